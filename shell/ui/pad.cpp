/*
 * Turns the state of a pad, read again and again, into single events. The host passes the stick
 * through PadStickDirections, joins the result to the button bits and calls ReadPad, which
 * compares them with the last reading held in PadReader. Events come in table order, so the order
 * of the two tables is part of the behaviour.
 */
#include "shell/ui/pad.h"

#include <array>
#include <cstdlib>

namespace {

struct ButtonAction {
    uint32_t button;
    PadAction action;
};

constexpr std::array<ButtonAction, 4> kButtons = {{
    {PAD_A, PadAction::Tap},
    {PAD_B, PadAction::Back},
    {PAD_START, PadAction::New},
    {PAD_BACK, PadAction::About},
}};

constexpr std::array<ButtonAction, 4> kDirections = {{
    {PAD_UP, PadAction::Up},
    {PAD_DOWN, PadAction::Down},
    {PAD_LEFT, PadAction::Left},
    {PAD_RIGHT, PadAction::Right},
}};

// Wrap-safe "a is at or after b" on the 32-bit millisecond clock.
bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// One axis: +1, -1 or 0, with the dead zone's two thresholds.
int AxisDirection(int value, bool heldPositive, bool heldNegative) {
    // The lower threshold counts only for the side already held: 13000 stays 1 after a push to the
    // right, but gives 0 from rest.
    if (value >= PAD_STICK_ENGAGE || (heldPositive && value >= PAD_STICK_RELEASE)) {
        return 1;
    }
    if (value <= -PAD_STICK_ENGAGE || (heldNegative && value <= -PAD_STICK_RELEASE)) {
        return -1;
    }
    return 0;
}

}  // namespace

uint32_t PadStickDirections(uint32_t heldBefore, int x, int y) {
    const int dx = AxisDirection(x, (heldBefore & PAD_RIGHT) != 0, (heldBefore & PAD_LEFT) != 0);
    const int dy = AxisDirection(y, (heldBefore & PAD_DOWN) != 0, (heldBefore & PAD_UP) != 0);
    if (dx == 0 && dy == 0) {
        return 0;
    }
    // A diagonal is the axis pushed further; a tie keeps the one held before.
    const bool horizontal =
        dy == 0 || (dx != 0 && (std::abs(x) > std::abs(y) ||
                                (std::abs(x) == std::abs(y) &&
                                 (heldBefore & (PAD_LEFT | PAD_RIGHT)) != 0)));
    if (horizontal) {
        return dx > 0 ? PAD_RIGHT : PAD_LEFT;
    }
    return dy > 0 ? PAD_DOWN : PAD_UP;
}

int ReadPad(PadReader* reader, uint32_t buttons, uint32_t now, PadEvent* events) {
    int count = 0;
    const uint32_t pressed = buttons & ~reader->held;
    reader->held = buttons;
    for (const ButtonAction& b : kButtons) {
        if ((pressed & b.button) != 0) {
            events[count++] = PadEvent{b.action, false};
        }
    }
    // Letting go of the repeating direction ends the repeat; another one still held does not take
    // it over.
    if ((reader->repeating & buttons) == 0) {
        reader->repeating = 0;
    }
    bool moved = false;
    for (const ButtonAction& d : kDirections) {
        if ((pressed & d.button) != 0) {
            events[count++] = PadEvent{d.action, false};
            // Of several directions pressed in one reading, the last in the table repeats: Up with
            // Right sends both moves, then repeats Right.
            reader->repeating = d.button;
            reader->repeatAt = now + PAD_REPEAT_DELAY_MS;
            moved = true;
        }
    }
    if (!moved && reader->repeating != 0 && AtOrAfter(now, reader->repeatAt)) {
        for (const ButtonAction& d : kDirections) {
            if (d.button == reader->repeating) {
                events[count++] = PadEvent{d.action, true};
            }
        }
        // Counted from now, not from the time that was due: due at 1400 but read at 1950, it sends
        // one move and waits until 2050, so a late reading leaves no backlog.
        reader->repeatAt = now + PAD_REPEAT_PERIOD_MS;
    }
    return count;
}
