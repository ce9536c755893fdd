// The desktop host's input on POSIX systems: the quiet wait on the X
// server's connection, and the session's hang-up.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>

#include "shell/desktop/display.h"
#include "shell/desktop/input.h"
#include "shell/desktop/input_platform.h"

namespace {

volatile sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

// A look at SDL's queue is a dozen system calls on X11, and most waits end
// with nothing on the display's connection. There a wait is a poll of the
// connection alone. Only a look drains what Xlib has already read, and a
// present reads (its sync's reply and whatever came before it), so a look
// is owed a little after a present, and now and then in any case.
constexpr uint32_t kLookAfterPresentMs = 48;
constexpr uint32_t kLongestWithoutLookMs = 250;

struct Looks {
    uint32_t last;        // SDL_GetTicks of the last look
    int refreshesAtLast;  // DisplayRefreshCount() then
};

Looks looks{};

}  // namespace

int DisplayConnectionFd() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (DisplayWindow() != nullptr && SDL_GetWindowWMInfo(DisplayWindow(), &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#endif
    return -1;
}

QuietWait WaitOnConnection(uint32_t waitMs) {
    const int fd = DisplayConnectionFd();
    if (fd < 0) {
        return WAIT_BY_SDL;
    }
    const uint32_t sinceLook = SDL_GetTicks() - looks.last;
    const bool presented = DisplayRefreshCount() != looks.refreshesAtLast;
    if ((presented && sinceLook >= kLookAfterPresentMs) || sinceLook >= kLongestWithoutLookMs) {
        return WAIT_BY_SDL;
    }
    pollfd connection{fd, POLLIN, 0};
    // A signal (a request to end) interrupts the poll; SDL's look turns it
    // into its quit event.
    return poll(&connection, 1, static_cast<int>(waitMs)) == 0 ? WAIT_QUIET : WAIT_WOKEN;
}

void NoteLook() { looks = Looks{SDL_GetTicks(), DisplayRefreshCount()}; }

bool TakeHangUp() {
    if (hungUp == 0) {
        return false;
    }
    hungUp = 0;
    return true;
}

void InstallHangUpHandler() {
    struct sigaction action {};
    action.sa_handler = OnHangUp;
    // Calls under way go on (a save is not cut short); the loop sees the flag.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}
