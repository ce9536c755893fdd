// tindara-headless: the game with no window, no sound device and no real
// time, for replays, pictures and long unattended runs.
#include <cstdio>
#include <string>

#include "shell/headless/files.h"
#include "shell/headless/options.h"
#include "shell/headless/run.h"

int main(int argc, char** argv) {
    HeadlessOptions options;
    std::string error;
    if (!ParseHeadlessOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "tindara-headless: %s\n%s", error.c_str(), HeadlessUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(HeadlessUsage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("tindara-headless %s\n", TINDARA_VERSION);
        return 0;
    }
    IgnoreTheFileSizeSignal();
    RunStats stats;
    const int code = RunHeadless(options, RunHooks{}, &stats);
    if (code == 0) {
        std::printf("%s\n", RunSummary(options, stats).c_str());
    }
    return code;
}
