#include "shell/desktop/keyboard_cursor.h"

#include <SDL.h>

#include "rules/state.h"
#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"

namespace {

constexpr int kBoardLeft = 4;
constexpr int kBoardTop = 4;
constexpr int kCellWidth = 24;
constexpr int kCellHeight = 32;
// Cyan, unlike the game's own yellow selection frame, so both can be seen at once.
constexpr uint16_t kCursorColour = 0x07FF;

struct Cursor {
    bool shown;
    int col;
    int row;
};

Cursor cursor{false, 3, 3};

// No board to play on: the title screen, or a game that could not start.
bool OnTitle() { return !GameReady() || (game.flags & PF_TITLE) != 0; }

void DrawCursorOverlay(uint16_t* output) {
    if (!cursor.shown || OnTitle()) {
        return;
    }
    const ScreenRect cell{kBoardLeft + kCellWidth * cursor.col, kBoardTop + kCellHeight * cursor.row,
                          kCellWidth, kCellHeight};
    FrameScreenRect(output, ScreenRect{cell.x + 1, cell.y + 1, cell.width - 2, cell.height - 2},
                    kCursorColour);
}

void Show() {
    if (!cursor.shown) {
        cursor.shown = true;
        SetOverlay(OVERLAY_CURSOR, DrawCursorOverlay);
    }
}

int Clamp(int value) { return value < 0 ? 0 : value >= BOARD_COLUMNS ? BOARD_COLUMNS - 1 : value; }

}  // namespace

intptr_t CellCentre(int col, int row) {
    return PackPoint(kBoardLeft + kCellWidth * col + kCellWidth / 2,
                     kBoardTop + kCellHeight * row + kCellHeight / 2);
}

bool HandleCursorKey(HostWindow window, int32_t key, bool repeat) {
    int dx = 0;
    int dy = 0;
    switch (key) {
        case SDLK_LEFT: dx = -1; break;
        case SDLK_RIGHT: dx = 1; break;
        case SDLK_UP: dy = -1; break;
        case SDLK_DOWN: dy = 1; break;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A held key taps once; on the title there is no board to tap.
            if (!repeat && !OnTitle()) {
                if (!cursor.shown) {
                    Show();
                }
                if (PostMessage(window, MSG_PEN_DOWN, 0, CellCentre(cursor.col, cursor.row))) {
                    PostMessage(window, MSG_PEN_UP, 0, CellCentre(cursor.col, cursor.row));
                }
                DisplayRefresh();
            }
            return true;
        default:
            return false;
    }
    if (OnTitle()) {
        return true;
    }
    if (!cursor.shown) {
        // The first arrow only shows the highlight where it is, or on the selection.
        if (game.selCol < BOARD_COLUMNS && game.selRow < BOARD_ROWS) {
            cursor.col = game.selCol;
            cursor.row = game.selRow;
        }
        Show();
    } else {
        cursor.col = Clamp(cursor.col + dx);
        cursor.row = Clamp(cursor.row + dy);
    }
    DisplayRefresh();
    return true;
}

void HideKeyboardCursor() {
    if (cursor.shown) {
        cursor.shown = false;
        SetOverlay(OVERLAY_CURSOR, nullptr);
        DisplayRefresh();
    }
}

bool KeyboardCursorShown() { return cursor.shown; }
int KeyboardCursorColumn() { return cursor.col; }
int KeyboardCursorRow() { return cursor.row; }
