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
const char* LaunchUsage();
