// Keyboard play: the arrow keys move a highlight over the board and Space or
// Enter taps the highlighted cell through the same pen messages a stylus tap
// makes; a pad's d-pad, stick, A and B do the same (MSG_PAD). The highlight
// is drawn over the shown picture, never into the game's.
#pragma once

#include <cstdint>

#include "shell/desktop/window.h"
#include "shell/ui/keyboard_cursor.h"

// Handles an arrow, Space or Enter key (by scancode) for the main window;
// false for any other key.
bool HandleCursorKey(HostWindow window, int32_t scancode, bool repeat);
// Moves or taps as the cursor answers; a tap posts MSG_PEN_DOWN and
// MSG_PEN_UP at the cell's centre.
void HandleCursorInput(HostWindow window, CursorInput input, bool repeat);
// The stylus was used: the highlight goes until the next arrow key.
void HideKeyboardCursor();
// Hidden in the middle of the board, as at the program's start.
void ResetKeyboardCursor();
bool KeyboardCursorShown();
int KeyboardCursorColumn();
int KeyboardCursorRow();
// The centre of board cell (col, row) in the game's pixels.
intptr_t CellCentre(int col, int row);
