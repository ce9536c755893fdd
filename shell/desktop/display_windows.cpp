// The desktop host's display on Windows: SDL's own idea of the window's size
// is Windows' (it makes a full-screen window full screen itself).
#include "shell/desktop/display_platform.h"

bool ServerWindowSize(SDL_Window*, int*, int*) { return false; }
