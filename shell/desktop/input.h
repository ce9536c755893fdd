// Turns SDL's events into the messages of the window system.
#pragma once

#include <cstdint>

union SDL_Event;

// Translates every pending SDL event into posted messages; when there is
// none, waits up to waitMs for one. Also answers a second start of the
// program (see single_instance.h).
void PumpHostInput(uint32_t waitMs);

// One SDL event: pen messages for the window under the point (or the one
// that holds the capture), key messages for the focus window, close,
// activation, minimise and restore.
void TranslateSdlEvent(const SDL_Event& event);
