// What the desktop host's input loop needs of the platform (input_posix.cpp,
// input_windows.cpp): a wait that may skip SDL's costly look at its queue, and
// the session's request to end.
#pragma once

#include <cstdint>

enum QuietWait {
    WAIT_BY_SDL,  // wait in SDL's own wait
    WAIT_QUIET,   // waited the whole time; nothing came
    WAIT_WOKEN,   // something came: look at SDL's queue
};

// Waits up to waitMs for the display when that can be done without SDL, and
// says whether SDL's queue is owed a look all the same.
QuietWait WaitOnConnection(uint32_t waitMs);
// After every look at SDL's queue.
void NoteLook();
// Whether the last WaitOnConnection heard that no second start is calling,
// so that none needs to be looked for.
bool NobodyCalled();
// True once for each time the session asked the program to end since the
// last call.
bool TakeHangUp();
