// The host seam on SDL2: the tick, sleeping, the picture, the frame timer and
// the data folder.
#include "shell/host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/desktop/desktop_host.h"
#include "shell/desktop/display.h"
#include "shell/desktop/input.h"
#include "shell/desktop/watch.h"
#include "shell/desktop/window.h"
#include "shell/replay/replay_session.h"

namespace {

constexpr int kPicturePixels = SCREEN_WIDTH * PICTURE_HEIGHT;
constexpr size_t kPathCapacity = 4096;

struct SeamState {
    std::array<uint16_t, kPicturePixels> pixels;
    bool held;
    bool refuseForTest;
    bool refused;
    int presents;
    std::array<char, kPathCapacity> dataDirectory;
    bool noDataDirectory;
};

SeamState seam{};

}  // namespace

// The tick goes through the replays: recorded while a game is, the replay's
// own (at its pace) while one is watched.
uint32_t GetTickCount() { return WatchPacedTick(ReplayTick(SDL_GetTicks())); }

void Sleep(uint32_t ms) { SDL_Delay(ms); }

uint16_t* HostAcquirePixels() {
    // A refusal leaves held as it was and hands out nothing; refused then stays set until an
    // acquire succeeds.
    if (seam.refuseForTest) {
        seam.refused = true;
        return nullptr;
    }
    seam.refused = false;
    seam.held = true;
    return seam.pixels.data();
}

void HostReleasePixels(uint16_t* pixels) {
    // Null or a foreign pointer changes nothing. There is one buffer and no count, so one release
    // ends any number of acquires.
    if (pixels == seam.pixels.data()) {
        seam.held = false;
    }
}

void HostPresent(HostWindow window, const uint16_t* pixels) {
    ++seam.presents;
    AnswerSecondStartsWhileBusy();
    if (!IsWindowAlive(window) || pixels == nullptr) {
        return;
    }
    // The window shows the top of the picture, as far down as it reaches.
    const ScreenRect rect = window->rect;
    const int rows = std::min(rect.height, PICTURE_HEIGHT);
    const size_t rowBytes = static_cast<size_t>(std::min(rect.width, SCREEN_WIDTH)) * sizeof(uint16_t);
    uint16_t* screen = ScreenPixels();
    int first = rows;
    int last = -1;
    for (int y = 0; y < rows; ++y) {
        uint16_t* row = screen + (rect.y + y) * SCREEN_WIDTH + rect.x;
        if (std::memcmp(row, pixels + y * SCREEN_WIDTH, rowBytes) != 0) {
            std::memcpy(row, pixels + y * SCREEN_WIDTH, rowBytes);
            first = std::min(first, y);
            last = y;
        }
    }
    // Many frames of a quiet board are the same picture again; the window
    // already shows it, and uploading and rendering it would only cost time.
    // Of the others only the rows that changed are looked at again.
    if (last >= 0) {
        DisplayRefreshRows(rect.y + first, rect.y + last + 1);
    }
}

void SetTimer(HostWindow window, uint32_t id, uint32_t periodMs) {
    StartWindowTimer(window, id, periodMs);
}

void KillTimer(HostWindow window, uint32_t id) { StopWindowTimer(window, id); }

const char* HostDataDirectory() {
    // A replay's game keeps nothing: its best score is not the player's.
    if (Watching()) {
        return nullptr;
    }
    return seam.noDataDirectory ? nullptr : seam.dataDirectory.data();
}

void SetNoDataDirectory() {
    seam.noDataDirectory = true;
    seam.dataDirectory[0] = '\0';
}

bool SetDataDirectory(const char* path) {
    seam.noDataDirectory = false;
    size_t length = std::strlen(path);
    // Trailing slashes go, but a lone root stays: "/a//" becomes "/a" and "//" becomes "/".
    while (length > 1 && path[length - 1] == '/') {
        --length;
    }
    if (length >= seam.dataDirectory.size()) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(seam.dataDirectory.data(), path, length);
    seam.dataDirectory[length] = '\0';
    // An empty path is stored and accepted without creating anything; otherwise the result tells
    // whether the folder could be made, and the path stays stored either way.
    return length == 0 || MakeDirectories(seam.dataDirectory.data());
}

void SetPixelsRefusedForTest(bool refused) { seam.refuseForTest = refused; }
bool PixelsWereRefused() { return seam.refused; }
bool PixelsHeld() { return seam.held; }
int PresentCount() { return seam.presents; }
