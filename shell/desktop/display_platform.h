// What the desktop host's display needs of the platform (display_posix.cpp,
// display_windows.cpp).
#pragma once

struct SDL_Window;

// The window's size as the display server has it, when SDL can tell: on X11
// one round trip to the server. SDL's own idea of it can be wrong: with no
// window manager to make a window full screen, SDL takes the request as done
// and the display's size as the window's, while the window keeps its size.
// False when it cannot be asked.
bool ServerWindowSize(SDL_Window* window, int* width, int* height);
