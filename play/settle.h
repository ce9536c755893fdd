// Settling a fresh deal without reward, on screen: it blocks, presenting each
// pass and busy-waiting on the tick between them.
#pragma once

#include <cstdint>

// Clears every run of the board and refills, pass after pass, until no run is
// left; shows its own frames. Returns the number of cells emptied.
int SettleBoard();
// Closes every gap of the board at once, filling the top with new cards, and
// shows the result row by row (8 presented frames).
void CollapseColumns();
// Returns once more than ms milliseconds have passed on the tick.
void BusyWait(uint32_t ms);
