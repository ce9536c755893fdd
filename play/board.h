// The board of a play frame: every cell's card, dimmed by game.boardDim, or
// the blank tile for an empty cell.
#pragma once

void DrawBoard();
