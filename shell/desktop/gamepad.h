// Game controllers through SDL's GameController API: opened as they are
// plugged in, closed as they go, any number at once. Their buttons and left
// sticks are read by the hosts' shared pad reader (shell/ui/pad.h), and what
// they mean goes as MSG_PAD messages to the window that takes the keys (the
// about box while it is open), so that a pad plays as the keys do: through
// the keyboard cursor's stylus taps and the bar's commands.
#pragma once

#include <cstdint>

union SDL_Event;

// Starts SDL's game controllers (a machine without them plays on without a
// pad); the pads already plugged in come as added events.
void StartGamepads();
void StopGamepads();

// A controller's event (added, removed, button, axis); false for any other.
bool TranslateGamepadEvent(const SDL_Event& event);
// The held direction's repeats that are due by `now` (LoopNow's ms).
void PollGamepads(uint32_t now);
// The window lost the input: what is held now acts no more until pressed again.
void LetGoOfGamepads();

// Controllers open now.
int GamepadCount();
