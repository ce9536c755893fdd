// The desktop host's input on Windows: SDL's own wait, and what SDL does not
// turn into events: a second start's request to come forward (caught by
// SDL's message hook), and the end of the session.
#include <SDL.h>

#include <cstdlib>

#include "shell/desktop/input.h"
#include "shell/desktop/input_platform.h"
#include "shell/desktop/windows_host.h"
#include "shell/game.h"

namespace {

// On the game thread, inside SDL's pump: a second start's request.
void SDLCALL OnWindowsMessage(void*, void*, unsigned int message, Uint64, Sint64) {
    if (message == RaiseMessageId()) {
        NoteRaiseMessage();
    }
}

// Windows may end the process as soon as the end of the session has been
// answered, so the best score is saved here, as Exit saves it, and the
// program ends at once.
void OnSessionEnd() {
    GameShutdown();
    std::_Exit(0);
}

}  // namespace

QuietWait WaitOnConnection(uint32_t) { return WAIT_BY_SDL; }

void NoteLook() {}

bool TakeHangUp() { return false; }

void InstallHangUpHandler() {
    SDL_SetWindowsMessageHook(OnWindowsMessage, nullptr);
    WatchSessionEnd(OnSessionEnd);
}
