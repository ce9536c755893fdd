// The desktop program: reads the command line, then runs WinMain.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <csignal>
#include <cstdio>

#include "shell/desktop/launch_options.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/session_bus.h"

int main(int argc, char** argv) {
    const LaunchOptions options = ParseLaunchOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "tindara: %s\n\n%s", options.error.c_str(), LaunchUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(LaunchUsage(), stdout);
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
