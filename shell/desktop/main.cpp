// The desktop program: reads the command line, then runs WinMain.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>

#include "shell/desktop/input.h"
#include "shell/desktop/launch_options.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/session_bus.h"

int main(int argc, char** argv) {
    const LaunchOptions options = ParseLaunchOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "tindara: %s\n\n%s", options.error.c_str(), LaunchUsage().c_str());
        return 2;
    }
    if (options.help) {
        // The keys' names as this keyboard's layout has them, when there is a
        // display to ask (without one SDL's tries would only say so on stderr).
        const bool display = SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
        const bool video = display && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        std::fputs(LaunchUsage(LayoutKeyNames()).c_str(), stdout);
        if (video) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return 0;
    }
    if (options.version) {
        std::printf("tindara %s\n", TINDARA_VERSION);
        return 0;
    }
    // Past the file size limit (ulimit -f) a write fails and is reported, as
    // on a full disk, instead of ending the program mid-save.
    signal(SIGXFSZ, SIG_IGN);
    KeepFromStartingASessionBus();
    SDL_SetMainReady();
    const int code = WinMain(options);
    SDL_Quit();
    return code;
}
