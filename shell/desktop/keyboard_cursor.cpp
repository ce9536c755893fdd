/*
 * Moves a cell cursor by key and turns its tap into pen messages. A scancode becomes a
 * CursorInput, PressCursorKey updates the one shared cursor, and its answer decides what is posted
 * and redrawn. The overlay draws from that same cursor.
 */
#include "shell/desktop/keyboard_cursor.h"

#include <SDL.h>

#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/ui/keyboard_cursor.h"

namespace {

KeyboardCursor cursor = KEYBOARD_CURSOR_START;

void DrawCursorOverlay(uint16_t* output) { DrawKeyboardCursor(ScreenCanvas(output), cursor); }

void Show() {
    if (cursor.shown) {
        SetOverlay(OVERLAY_CURSOR, DrawCursorOverlay);
    }
}

}  // namespace

intptr_t CellCentre(int col, int row) { return PackPoint(CellCentreX(col), CellCentreY(row)); }

// True means the key is one of the cursor's, even when PressCursorKey answers Nothing.
bool HandleCursorKey(HostWindow window, int32_t scancode, bool repeat) {
    CursorInput input = CursorInput::Tap;
    switch (scancode) {
        case SDL_SCANCODE_LEFT: input = CursorInput::Left; break;
        case SDL_SCANCODE_RIGHT: input = CursorInput::Right; break;
        case SDL_SCANCODE_UP: input = CursorInput::Up; break;
        case SDL_SCANCODE_DOWN: input = CursorInput::Down; break;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER: input = CursorInput::Tap; break;
        default:
            return false;
    }
    HandleCursorInput(window, input, repeat);
    return true;
}

void HandleCursorInput(HostWindow window, CursorInput input, bool repeat) {
    const CursorAnswer answer = PressCursorKey(&cursor, input, repeat);
    if (answer == CursorAnswer::Nothing) {
        return;
    }
    Show();
    // The release is posted only if the queue took the press, so a refused press leaves no stray
    // release.
    if (answer == CursorAnswer::Tap &&
        PostMessage(window, MSG_PEN_DOWN, 0, CellCentre(cursor.col, cursor.row))) {
        PostMessage(window, MSG_PEN_UP, 0, CellCentre(cursor.col, cursor.row));
    }
    DisplayRefresh();
}

// Column and row survive hiding; when already hidden, no refresh is spent.
void HideKeyboardCursor() {
    if (cursor.shown) {
        cursor.shown = false;
        SetOverlay(OVERLAY_CURSOR, nullptr);
        DisplayRefresh();
    }
}

void ResetKeyboardCursor() {
    // Hiding goes by the old shown flag, so it must precede the overwrite, or the overlay could
    // stay set.
    HideKeyboardCursor();
    cursor = KEYBOARD_CURSOR_START;
}

bool KeyboardCursorShown() { return cursor.shown; }
int KeyboardCursorColumn() { return cursor.col; }
int KeyboardCursorRow() { return cursor.row; }
