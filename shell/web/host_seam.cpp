// The host seam in the browser: the pixels, the picture, the frame timer and
// the data folder. The tick and sleeping are in web_clock.cpp, which the
// replay build of the browser tests replaces with the virtual clock.
#include <emscripten.h>

#include <array>

#include "shell/host.h"
#include "shell/replay/replay_session.h"
#include "shell/web/web_host.h"

namespace {

constexpr int kPicturePixels = 240 * 320;

struct Seam {
    std::array<uint16_t, kPicturePixels> pixels;  // the game's back buffer, static
    bool held;
    const uint16_t* last;  // the picture presented last
    WebTimerState timer;
};

Seam seam{};

}  // namespace

uint16_t* HostAcquirePixels() {
    if (seam.held) {
        return nullptr;
    }
    seam.held = true;
    seam.pixels.fill(0);
    return seam.pixels.data();
}

void HostReleasePixels(uint16_t* pixels) {
    if (pixels == seam.pixels.data()) {
        seam.held = false;
        seam.last = nullptr;
    }
}

void HostPresent(HostWindow, const uint16_t* pixels) {
    if (pixels == nullptr) {
        return;
    }
    seam.last = pixels;
    WebPresented(pixels);
    WebTakePicture(pixels);
}

void SetTimer(HostWindow window, uint32_t id, uint32_t periodMs) {
    if (window == &webWindow) {
        seam.timer = WebTimerState{true, id, periodMs};
    }
}

void KillTimer(HostWindow window, uint32_t id) {
    if (window == &webWindow && seam.timer.id == id) {
        seam.timer.running = false;
    }
}

WebTimerState WebTimer() { return seam.timer; }

// The folder holds the page's copy of what its database stores. Before the
// game reads or saves its file there, the page brings the copy up to what
// the database holds now (another tab may have stored a higher score), and
// the game's read then sees it; with ASYNCIFY the entry waits meanwhile.
// (A build without ASYNCIFY, for measuring only, reads its copy as it is.)
#ifdef TINDARA_WEB_ASYNCIFY
EM_JS(int, PageStorageNeedsRefresh, (),
      { return Module.tindaraStorage && Module.tindaraStorage.needsRefresh() ? 1 : 0; });
EM_ASYNC_JS(void, PageStorageRefresh, (), { await Module.tindaraStorage.refresh(); });
#endif

// A replay's game keeps nothing: its best score is not the player's.
const char* HostDataDirectory() {
    if (ReplayWatching()) {
        return nullptr;
    }
#ifdef TINDARA_WEB_ASYNCIFY
    if (PageStorageNeedsRefresh() != 0) {
        PageStorageRefresh();
    }
#endif
    return WEB_DATA_DIRECTORY;
}

const uint16_t* WebLastPicture() { return seam.last; }
