// The soft-key bar as every host draws it: New, About and Exit as text
// buttons in the handheld's blue bar. The hosts keep what the buttons do.
#pragma once

#include "shell/ui/ui_draw.h"

inline constexpr int SOFT_KEY_COUNT = 3;

// The label of button index: 0 "New", 1 "About", 2 "Exit".
const char* SoftKeyLabel(int index);

// Button index of a bar lying at bar, in the same coordinates as bar.
ScreenRect SoftKeyButton(ScreenRect bar, int index);

// The button of a bar lying at bar that holds (x, y), or -1.
int SoftKeyAt(ScreenRect bar, int x, int y);

// Draws the bar at bar; pressed is the button shown held down, -1 for none.
void DrawSoftKeyBar(UiCanvas canvas, ScreenRect bar, int pressed);
