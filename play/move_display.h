// The move scan on screen: the moves framed on the game-over screen, and the
// reshuffle of a stuck board.
#pragma once

// Frames every cell that has a move (light green month, light yellow combo).
void ShowMoves();
// When no move is left: empties four alternate rows, shows them, and starts
// the refill with the selection dropped and input locked.
void ReshuffleIfStuck();
