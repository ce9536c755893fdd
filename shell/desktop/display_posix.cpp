// The desktop host's display on POSIX systems: the window's real size, asked
// of the X server.
#include <SDL.h>
#include <SDL_syswm.h>

#include "shell/desktop/display_platform.h"

bool ServerWindowSize(SDL_Window* window, int* width, int* height) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
        *width = attributes.width;
        *height = attributes.height;
        return true;
    }
#endif
    (void)window;
    (void)width;
    (void)height;
    return false;
}
