// A game pad as every host reads it: the buttons and the left stick become
// the keyboard cursor's moves and taps and the bar's commands, so that a pad
// plays through the same stylus entry points as the keys (shell/game.h).
// The host reads its pads (SDL's game controllers, the browser's Gamepad API)
// into PadButton bits and feeds them in with the time; what comes out is
// what to do, in order.
#pragma once

#include <cstdint>

// The buttons, in the positions of the usual layout (A at the bottom of the
// face buttons, B on its right). The stick's directions count as the d-pad's.
enum PadButton : uint32_t {
    PAD_A = 1u << 0,      // taps the highlighted card; OK in the about box
    PAD_B = 1u << 1,      // deselects; OK in the about box
    PAD_BACK = 1u << 2,   // About (Back, Select, View, Share)
    PAD_START = 1u << 3,  // New (Start, Menu, Options)
    PAD_UP = 1u << 4,
    PAD_DOWN = 1u << 5,
    PAD_LEFT = 1u << 6,
    PAD_RIGHT = 1u << 7,
};
inline constexpr uint32_t PAD_DIRECTIONS = PAD_UP | PAD_DOWN | PAD_LEFT | PAD_RIGHT;

// The stick's dead zone, on its travel of -32768..32767 from the middle: a
// direction counts from PAD_STICK_ENGAGE on and lets go only below
// PAD_STICK_RELEASE, so a stick held near the edge does not flicker.
inline constexpr int PAD_STICK_ENGAGE = 16000;
inline constexpr int PAD_STICK_RELEASE = 12000;

// A direction held moves once, then again after PAD_REPEAT_DELAY_MS and every
// PAD_REPEAT_PERIOD_MS after that, as a held arrow key does.
inline constexpr uint32_t PAD_REPEAT_DELAY_MS = 400;
inline constexpr uint32_t PAD_REPEAT_PERIOD_MS = 100;

enum class PadAction { Up, Down, Left, Right, Tap, Back, New, About };

struct PadEvent {
    PadAction action;
    bool repeat;  // a move of a held direction, after the first
};

// At most this many events come of one reading (every button pressed at once).
inline constexpr int PAD_EVENTS_MAX = 9;

struct PadReader {
    uint32_t held;       // PadButton bits as last read
    uint32_t repeating;  // the direction that repeats while held, 0 none
    uint32_t repeatAt;   // when it repeats next
};

inline constexpr PadReader PAD_READER_START{0, 0, 0};

// The directions a stick at (x, y) holds (y grows downwards), given those it
// held before: the stronger axis only, past the dead zone.
uint32_t PadStickDirections(uint32_t heldBefore, int x, int y);

// Reads the buttons held now (PadButton bits, the stick's directions among
// them) at `now` ms: a button pressed since the last reading acts once, in
// the order A, B, Start, Back, then the directions; the direction pressed
// last repeats while it is held (at most once a reading, never a burst to
// catch up). Fills `events`, returns how many.
int ReadPad(PadReader* reader, uint32_t buttons, uint32_t now, PadEvent* events);
