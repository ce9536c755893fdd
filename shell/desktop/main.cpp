// The desktop program: reads the command line, then runs WinMain.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "shell/desktop/launch_options.h"
#include "shell/desktop/main_window.h"

int main(int argc, char** argv) {
    const LaunchOptions options = ParseLaunchOptions(argc, argv);
    // Tested before help and version, so a bad option after --help still gives the error and
    // status 2.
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
    // With SDL_MAIN_HANDLED the program keeps its own main, so SDL must be told this before it is
    // initialised.
    SDL_SetMainReady();
    const int code = WinMain(options);
    SDL_Quit();
    return code;
}
