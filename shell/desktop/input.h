// Turns SDL's events into the messages of the window system.
#pragma once

#include <cstdint>

#include "shell/desktop/launch_options.h"

union SDL_Event;

// Translates every pending SDL event into posted messages; with waitMs,
// first waits up to that long for one (the loop asks only after a look
// found nothing). Also answers a second start of the program (see
// single_instance.h).
void PumpHostInput(uint32_t waitMs);

// From a present: answers a second start's request when the loop has not
// looked for one lately (the game is busy, settling a deal).
void AnswerSecondStartsWhileBusy();

// The session's end (SIGHUP) closes the program as SIGTERM and SIGINT do
// (SDL turns those into its quit event): through the close button's path,
// which saves the best score and gives up the lock and socket.
void InstallHangUpHandler();

// The keys of the key table as the keyboard's layout names them (SDL's video
// must be up; without it, or for a key the layout has no name for, the US
// names).
KeyNames LayoutKeyNames();

// One SDL event: pen messages for the window under the point (or the one
// that holds the capture), key messages for the focus window, close,
// activation, minimise and restore.
void TranslateSdlEvent(const SDL_Event& event);
