// The soft-key bar below the application area: three text buttons, "New",
// "About" and "Exit", that send their command to the bar's owner.
#pragma once

#include "shell/desktop/window.h"
#include "shell/ui/soft_key_bar_draw.h"

// Creates the bar along the bottom of the screen, owned by `window`; returns
// it, or nullptr when it cannot be made.
HostWindow CreateSoftKeyBar(HostWindow window);

intptr_t SoftKeyBarProc(HostWindow bar, uint32_t kind, uintptr_t wParam, intptr_t lParam);

// Where button `index` lies on the screen (tests press it there).
ScreenRect SoftKeyRect(int index);
// The button held down, or -1.
int PressedSoftKey();

// When set, CreateSoftKeyBar fails (tests of a window without its bar).
void SetSoftKeyBarRefusedForTest(bool refused);
