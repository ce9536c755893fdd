// The Windows program: a GUI program, so no console window opens with it.
// Started from a console, it answers --help and --version (and a wrong
// command line) there; otherwise it says them in a message box, and what
// would go to stderr goes to tindara.log in the data folder.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/desktop/desktop_host.h"
#include "shell/desktop/input.h"
#include "shell/desktop/launch_options.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/windows_host.h"

namespace {

void Say(bool console, FILE* stream, const std::string& text) {
    if (console) {
        std::fputs(text.c_str(), stream);
    } else {
        ShowMessageBox(text.c_str());
    }
}

}  // namespace

int main(int, char**) {
    // The command line in UTF-16, so that a --data-dir in any script works.
    const std::vector<std::string> args = WideCommandLine();
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    const LaunchOptions options = ParseLaunchOptions(static_cast<int>(argv.size()), argv.data());
    const bool console = AttachToParentConsole();
    if (!options.error.empty()) {
        Say(console, stderr, "tindara: " + options.error + "\n\n" + LaunchUsage());
        return 2;
    }
    if (options.help) {
        // The keys' names as this keyboard's layout has them (Windows always
        // has a display to ask).
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        Say(console, stdout, LaunchUsage(LayoutKeyNames()));
        if (video) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        return 0;
    }
    if (options.version) {
        Say(console, stdout, std::string("tindara ") + TINDARA_VERSION + "\n");
        return 0;
    }
    if (!console) {
        std::string note;
        const std::string folder =
            options.dataDirectory.empty() ? DefaultDataFolder(&note) : options.dataDirectory;
        if (!folder.empty() && MakeDirectories(folder.c_str())) {
            OpenLogFile(folder);
        }
    }
    // Per-monitor DPI aware (the manifest says so too): window sizes are
    // real pixels, so the picture keeps whole-number scales on every monitor.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // The game's own window class, by which a second start finds the window.
    SDL_RegisterApp(WINDOWS_CLASS_NAME, 0, nullptr);
    // A second start's request puts the window on top of the others too
    // (SetWindowPos), not only in the foreground, which wine on an X server
    // without a window manager does not show as a raise.
    SDL_SetHint(SDL_HINT_FORCE_RAISEWINDOW, "1");
    SDL_SetMainReady();
    const int code = WinMain(options);
    SDL_Quit();
    SDL_UnregisterApp();
    CloseLogFile();
    return code;
}
