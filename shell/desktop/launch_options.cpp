/*
 * Turns the command line into a LaunchOptions and builds the usage text. Parsing prints nothing
 * and touches no file: a mistake comes back as text in the error field, which the caller must look
 * at before it trusts the other fields. The usage text takes its key names from the caller, so it
 * can follow the keyboard's layout.
 */
#include "shell/desktop/launch_options.h"

#include <cstdlib>
#include <cstring>

namespace {

bool ParseScale(const char* text, int* scale) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // An empty text leaves end at its start, and "3x" leaves it at the x; both are refused. A
    // number too big for long comes back as LONG_MAX or LONG_MIN, so the range test catches it.
    if (end == text || *end != '\0' || value < 1 || value > 16) {
        return false;
    }
    *scale = static_cast<int>(value);
    return true;
}

}  // namespace

LaunchOptions ParseLaunchOptions(int argc, const char* const* argv) {
    LaunchOptions options;
    // Stops at the first error, so options after it are not read; those before it stay set. An
    // option given twice keeps its last value.
    for (int i = 1; i < argc && options.error.empty(); ++i) {
        const char* arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.help = true;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.version = true;
        } else if (std::strcmp(arg, "--mute") == 0) {
            options.mute = true;
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            options.fullscreen = true;
        } else if (std::strcmp(arg, "--scale") == 0) {
            // The index moves only when a value exists, so argv is not read past its last
            // argument.
            if (!hasValue || !ParseScale(argv[++i], &options.scale)) {
                options.error = "--scale needs a whole number from 1 to 16";
            }
        } else if (std::strcmp(arg, "--data-dir") == 0) {
            if (!hasValue || argv[i + 1][0] == '\0') {
                options.error = "--data-dir needs a folder";
            } else {
                // The next argument is taken whatever it looks like: "--data-dir --mute" names a
                // folder "--mute" and leaves the sound on.
                options.dataDirectory = argv[++i];
            }
        } else if (std::strcmp(arg, "--record") == 0) {
            if (!hasValue || argv[i + 1][0] == '\0') {
                options.error = "--record needs a file";
            } else {
                options.recordPath = argv[++i];
            }
        } else {
            options.error = std::string("unknown option ") + arg;
        }
    }
    return options;
}

std::string LaunchUsage(const KeyNames& keys) {
    // The std::string must come first: + cannot join two bare literals.
    return std::string("Usage: tindara [options]\n"
           "Swap neighbouring cards to make runs of a month or of a scoring set.\n"
           "\n"
           "Options:\n"
           "  --scale N       show the screen N times its size (default: the largest\n"
           "                  whole size that fits the desktop)\n"
           "  --fullscreen    start full screen (F11 or Alt+Enter switch)\n"
           "  --mute          start with the sound off (") + keys.mute + " switches)\n" +
           "  --data-dir DIR  keep the best score in DIR (default: the per-user data\n"
           "                  folder, e.g. ~/.local/share/Tindara)\n"
           "  --record FILE   write every input of the run to FILE as a script for\n"
           "                  tindara-headless --input\n"
           "  --help          show this and exit\n"
           "  --version       show the version and exit\n"
           "\n"
           "Controls: mouse or touch on the board; arrow keys and Space or Enter;\n"
           "F2 New, Ctrl+" + keys.about + " About, Ctrl+" + keys.quit + " or Exit to quit, " + keys.mute +
           " sound off and on.\n"
           "A game pad: d-pad or left stick to move, A to tap, B to let go, Start New,\n"
           "Back About.\n"
           "Mute, scale, full screen and the window's place are kept in settings.ini in\n"
           "the data folder; an option given here wins for the run.\n";
}
