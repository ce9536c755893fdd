/*
 * Changes the caller's KeyboardCursor for one key and answers what the host has to do; it sends no
 * tap itself. On Tap the host taps at CellCentreX and CellCentreY of the cursor's cell, which
 * count from the same board origin and cell size as the drawn frame.
 */
#include "shell/ui/keyboard_cursor.h"

#include "render/screen.h"
#include "shell/game.h"

namespace {

// Cyan, unlike the game's own yellow selection frame, so both can be seen at once.
constexpr uint16_t kCursorColour = 0x07FF;
// Keeps a cell index in 0..count-1: with a count of 8, -1 gives 0 and 8 gives 7, so the highlight
// stops at the edge and does not wrap.
int Clamp(int value, int count) { return value < 0 ? 0 : value >= count ? count - 1 : value; }

}  // namespace

CursorAnswer PressCursorKey(KeyboardCursor* cursor, CursorInput input, bool repeat) {
    if (GameOnTitle()) {
        return CursorAnswer::Nothing;
    }
    if (input == CursorInput::Deselect) {
        int col = 0;
        int row = 0;
        // Leaves the cursor untouched unless a tap will follow, so a refused Deselect neither
        // moves nor shows it.
        if (repeat || GameReadFacts().swapPhase != 0 || !GameSelection(&col, &row)) {
            return CursorAnswer::Nothing;
        }
        cursor->col = col;
        cursor->row = row;
        cursor->shown = true;
        return CursorAnswer::Tap;
    }
    if (input == CursorInput::Tap) {
        if (repeat) {
            return CursorAnswer::Nothing;
        }
        cursor->shown = true;
        return CursorAnswer::Tap;
    }
    if (!cursor->shown) {
        int col = 0;
        int row = 0;
        if (GameSelection(&col, &row)) {
            cursor->col = col;
            cursor->row = row;
        }
        cursor->shown = true;
        return CursorAnswer::Moved;
    }
    const int dx = input == CursorInput::Left ? -1 : input == CursorInput::Right ? 1 : 0;
    const int dy = input == CursorInput::Up ? -1 : input == CursorInput::Down ? 1 : 0;
    cursor->col = Clamp(cursor->col + dx, BOARD_COLUMNS);
    cursor->row = Clamp(cursor->row + dy, BOARD_ROWS);
    return CursorAnswer::Moved;
}

int CellCentreX(int col) { return BOARD_X + CELL_WIDTH * col + CELL_WIDTH / 2; }
int CellCentreY(int row) { return BOARD_Y + CELL_HEIGHT * row + CELL_HEIGHT / 2; }

void DrawKeyboardCursor(UiCanvas canvas, const KeyboardCursor& cursor) {
    if (!cursor.shown || GameOnTitle()) {
        return;
    }
    // One pixel in from the cell on each side, hence the size less 2: neighbouring cells' pixels
    // stay uncovered.
    FrameScreenRect(canvas,
                    ScreenRect{BOARD_X + CELL_WIDTH * cursor.col + 1,
                               BOARD_Y + CELL_HEIGHT * cursor.row + 1, CELL_WIDTH - 2,
                               CELL_HEIGHT - 2},
                    kCursorColour);
}
