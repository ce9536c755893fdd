// Keyboard play, as every host offers it: the arrow keys move a highlight over
// the board and a tap key taps the highlighted cell, through the same stylus
// entry points a tap uses (shell/game.h). The highlight is drawn over the
// shown picture, never into the game's. A host turns its own keys (or a pad's
// buttons) into CursorInput and does what the answer says.
#pragma once

#include "shell/ui/ui_draw.h"

// Deselect (a pad's B) taps the game's selected card, which lets it go.
enum class CursorInput { Left, Right, Up, Down, Tap, Deselect };

struct KeyboardCursor {
    bool shown;
    int col;
    int row;
};

// Hidden, in the middle of the board.
inline constexpr KeyboardCursor KEYBOARD_CURSOR_START{false, 3, 3};

// What a key did.
enum class CursorAnswer {
    Nothing,  // on the title, or a held tap key: no change
    Moved,    // shown or moved: draw again
    Tap,      // tap the cell under it (CursorCellCentre), then draw again
};

// On the title there is no board to move over or tap. The first arrow only
// shows the highlight where it was, or on the game's selection when there is
// one; later arrows move it, stopping at the board's edges. A tap shows it
// too; a held tap key taps once. Deselect, while a card is selected and no
// swap runs, puts the highlight on that card and taps it; otherwise nothing.
CursorAnswer PressCursorKey(KeyboardCursor* cursor, CursorInput input, bool repeat);

// The centre of board cell (col, row), in the pixels of the game's picture.
int CellCentreX(int col);
int CellCentreY(int row);

// Frames the highlighted cell on the canvas, when shown and not on the title.
void DrawKeyboardCursor(UiCanvas canvas, const KeyboardCursor& cursor);
