// The desktop host's input on Windows: SDL's own wait, and what SDL does not
// turn into an event: the end of the session. (A second start's request comes
// to single_instance_windows.cpp's own window.)
#include <SDL.h>

#include <cstdlib>

#include "shell/desktop/display.h"
#include "shell/desktop/input.h"
#include "shell/desktop/input_platform.h"
#include "shell/desktop/settings.h"
#include "shell/desktop/sound_mute.h"
#include "shell/desktop/windows_host.h"
#include "shell/game.h"

namespace {

// Windows may end the process as soon as the end of the session has been
// answered, so the settings and the best score are saved here, as Exit saves
// them, and the program ends at once.
void OnSessionEnd() {
    int x = 0;
    int y = 0;
    if (DisplayPlainWindow() && DisplayWindowPlace(&x, &y)) {
        NoteWindowPlace(x, y);
    }
    StoreSettings(SoundMuted(), DisplayFullscreen());
    GameShutdown();
    std::_Exit(0);
}

}  // namespace

QuietWait WaitOnConnection(uint32_t) { return WAIT_BY_SDL; }

void NoteLook() {}

bool NobodyCalled() { return false; }

bool TakeHangUp() { return false; }

void InstallHangUpHandler() { WatchSessionEnd(OnSessionEnd); }
