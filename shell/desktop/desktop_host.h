// The desktop host's side of the host seam (shell/host.h) and its controls.
#pragma once

#include <cstdint>

// Sets the folder of the best-score file; false when it cannot be made.
bool SetDataDirectory(const char* path);

// For tests: make HostAcquirePixels give nothing, as when memory runs out.
void SetPixelsRefusedForTest(bool refused);
// True when the game asked for its pixels and got none.
bool PixelsWereRefused();
// True while the game holds the pixels of HostAcquirePixels.
bool PixelsHeld();

// Presents seen so far (each one also refreshes the window).
int PresentCount();
