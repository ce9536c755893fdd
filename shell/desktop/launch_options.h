// The command line of the desktop program.
#pragma once

#include <string>

struct LaunchOptions {
    int scale = 0;           // 0: the largest whole scale that fits
    bool mute = false;
    bool fullscreen = false;
    std::string dataDirectory;  // empty: SDL's per-user folder for Tindara
    std::string recordPath;     // empty: no record
    bool help = false;
    bool version = false;
    std::string error;          // not empty: the command line was wrong
};

LaunchOptions ParseLaunchOptions(int argc, const char* const* argv);

// The names the keyboard's layout gives the keys the game goes by (their
// places are those of A, Q and M on a US layout).
struct KeyNames {
    std::string about = "A";
    std::string quit = "Q";
    std::string mute = "M";
};
std::string LaunchUsage(const KeyNames& keys = KeyNames{});
