// The desktop host's input on POSIX systems: the quiet wait on the X
// server's connection (and the second starts' socket), and the session's
// hang-up.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <signal.h>

#include <array>

#include "shell/desktop/display.h"
#include "shell/desktop/gamepad.h"
#include "shell/desktop/input.h"
#include "shell/desktop/input_platform.h"
#include "shell/desktop/single_instance.h"

namespace {

volatile sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

// A look at SDL's queue is a dozen system calls on X11, and most waits end
// with nothing on the display's connection. There a wait is one poll of the
// connection and of the socket a second start calls, and a look follows it
// only when it is owed: when the connection woke the wait (or a signal cut it
// short), while a gamepad is open (SDL reads the pads only when it looks),
// and now and then in any case (SDL's own news: devices added, a quit). What
// a poll cannot see, events already read off the connection (a present's sync
// reads whatever came before its answer) or queued by SDL, is looked at
// before any wait.
constexpr uint32_t kLongestWithoutLookMs = 250;
uint32_t lastLook = 0;
bool lookedFirst = false;   // the last wait was a look instead
bool nobodyCalled = false;  // the last wait heard the second starts' socket stay quiet

#if defined(SDL_VIDEO_DRIVER_X11)
// SDL's connection to the X server; nullptr on other drivers. Asked of SDL
// once a window: the loop wants it on every turn.
::Display* XConnection() {
    static SDL_Window* of = nullptr;
    static ::Display* connection = nullptr;
    if (DisplayWindow() != of) {
        of = DisplayWindow();
        connection = nullptr;
        SDL_SysWMinfo info{};
        SDL_VERSION(&info.version);
        if (of != nullptr && SDL_GetWindowWMInfo(of, &info) == SDL_TRUE &&
            info.subsystem == SDL_SYSWM_X11) {
            connection = info.info.x11.display;
        }
    }
    return connection;
}
#endif

}  // namespace

int DisplayConnectionFd() {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (::Display* connection = XConnection()) {
        return ConnectionNumber(connection);
    }
#endif
    return -1;
}

bool DisplayEventsWaiting() {
#if defined(SDL_VIDEO_DRIVER_X11)
    ::Display* connection = XConnection();
    if (connection != nullptr && XEventsQueued(connection, QueuedAlready) > 0) {
        return true;
    }
#endif
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

QuietWait WaitOnConnection(uint32_t waitMs) {
    nobodyCalled = false;
    const int fd = DisplayConnectionFd();
    if (fd < 0) {
        return WAIT_BY_SDL;
    }
    // Whatever a look leaves said to be waiting, the turn after it waits, so
    // that nothing left in a queue can spin the loop.
    lookedFirst = !lookedFirst && DisplayEventsWaiting();
    if (lookedFirst) {
        return WAIT_WOKEN;
    }
    std::array<pollfd, 2> files{{{fd, POLLIN, 0}, {RaiseRequestFd(), POLLIN, 0}}};
    const nfds_t count = files[1].fd >= 0 ? 2 : 1;
    const int ready = poll(files.data(), count, static_cast<int>(waitMs));
    // A call taken earlier and not read to its end has a socket of its own,
    // which the wait did not hear.
    nobodyCalled = (count == 1 || files[1].revents == 0) && !RaiseRequestsOpen();
    // A signal (a request to end) interrupts the poll; SDL's look turns it
    // into its quit event.
    const bool woken = ready < 0 || files[0].revents != 0;
    const bool owed = GamepadCount() > 0 || SDL_GetTicks() - lastLook >= kLongestWithoutLookMs;
    return woken || owed ? WAIT_WOKEN : WAIT_QUIET;
}

void NoteLook() { lastLook = SDL_GetTicks(); }

bool NobodyCalled() { return nobodyCalled; }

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
