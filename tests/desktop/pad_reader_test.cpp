// The pad reader every host shares: which presses act, in what order, how a
// held direction repeats, and where the stick's dead zone lies.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/ui/pad.h"
#include "tests/param_name.h"

namespace {

// What one reading gave, as words: "Tap", "Right" for a first move, "Right*"
// for a repeat.
std::string Words(const PadEvent* events, int count) {
    // Indexed by the numeric value of the event's action, so the words must stand in the enum's
    // order: value 4 has to be Tap. An action added to or moved in the enum needs the same change
    // here.
    static constexpr const char* kNames[] = {"Up", "Down", "Left", "Right", "Tap", "Back", "New", "About"};
    std::ostringstream text;
    for (int i = 0; i < count; ++i) {
        text << (i > 0 ? " " : "") << kNames[static_cast<int>(events[i].action)] << (events[i].repeat ? "*" : "");
    }
    return text.str();
}

// Buttons holds the whole set that is down at that moment, not what changed since the last
// reading. Expected is empty when the reading gives no event.
struct Reading {
    uint32_t buttons;
    uint32_t now;
    const char* expected;
};

// The readings go to one reader in turn, so the result of each depends on those before it.
struct ReaderCase {
    const char* name;
    std::vector<Reading> readings;
};

// The suite takes its test names from this text, and gtest wants them unique and free of spaces
// and punctuation.
void PrintTo(const ReaderCase& row, std::ostream* os) { *os << ParamName(row.name); }

class PadReading : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(PadReading, GivesWhatTheButtonsMeanInOrder) {
    // Made once per row, outside the loop: it carries the held buttons and the repeat's timing
    // from one reading to the next.
    PadReader reader = PAD_READER_START;
    for (size_t i = 0; i < GetParam().readings.size(); ++i) {
        const Reading& r = GetParam().readings[i];
        PadEvent events[PAD_EVENTS_MAX];
        const int count = ReadPad(&reader, r.buttons, r.now, events);
        // An assertion that ends the test, because Words below reads count entries of the array.
        // The row with everything at once needs room for eight.
        ASSERT_LE(count, PAD_EVENTS_MAX);
        EXPECT_EQ(Words(events, count), r.expected) << "reading " << i << " at " << r.now << " ms";
    }
}

constexpr uint32_t kAll = PAD_A | PAD_B | PAD_BACK | PAD_START | PAD_DIRECTIONS;
// Adding 400 wraps to 144, a smaller number than the start. Only an unsigned difference still
// gives 400 ms, which is when the repeat is due.
constexpr uint32_t kLate = 0xFFFFFF00u;  // 256 ms before the clock wraps

// The times are written out for a delay of 400 ms and a period of 100 ms, so a change to either
// means new rows. A direction taking over starts the delay again: Up pressed at 550 first repeats
// at 950.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadReading,
    ::testing::Values(
        ReaderCase{"a held A taps once, a new press taps again",
                   {{PAD_A, 0, "Tap"}, {PAD_A, 500, ""}, {0, 600, ""}, {PAD_A, 700, "Tap"}}},
        ReaderCase{"B, Start and Back act once each",
                   {{PAD_B, 0, "Back"}, {PAD_B | PAD_START, 10, "New"}, {PAD_B | PAD_START | PAD_BACK, 20, "About"},
                    {PAD_B | PAD_START | PAD_BACK, 900, ""}}},
        ReaderCase{"a held direction moves, repeats after the delay, then every period",
                   {{PAD_RIGHT, 0, "Right"}, {PAD_RIGHT, 399, ""}, {PAD_RIGHT, 400, "Right*"},
                    {PAD_RIGHT, 499, ""}, {PAD_RIGHT, 500, "Right*"}, {0, 600, ""}, {0, 2000, ""}}},
        ReaderCase{"a late reading repeats once, never a burst",
                   {{PAD_DOWN, 0, "Down"}, {PAD_DOWN, 2000, "Down*"}, {PAD_DOWN, 2050, ""}, {PAD_DOWN, 2100, "Down*"}}},
        ReaderCase{"the direction pressed last repeats, and letting it go stops the repeat",
                   {{PAD_UP, 0, "Up"}, {PAD_UP | PAD_LEFT, 100, "Left"}, {PAD_UP | PAD_LEFT, 499, ""},
                    {PAD_UP | PAD_LEFT, 500, "Left*"}, {PAD_UP, 550, ""}, {PAD_UP, 3000, ""}}},
        ReaderCase{"another button leaves the repeat alone, a new direction takes it over afresh",
                   {{PAD_LEFT, 0, "Left"}, {PAD_LEFT, 400, "Left*"}, {PAD_LEFT | PAD_A, 450, "Tap"},
                    {PAD_LEFT | PAD_A, 500, "Left*"}, {PAD_LEFT, 520, ""}, {PAD_LEFT | PAD_UP, 550, "Up"},
                    {PAD_LEFT | PAD_UP, 900, ""}, {PAD_LEFT | PAD_UP, 950, "Up*"}}},
        ReaderCase{"everything at once comes in its order",
                   {{kAll, 0, "Tap Back New About Up Down Left Right"}, {kAll, 400, "Right*"}}},
        ReaderCase{"the repeat keeps time across the clock's wrap",
                   {{PAD_RIGHT, kLate, "Right"}, {PAD_RIGHT, kLate + 399, ""}, {PAD_RIGHT, kLate + 400, "Right*"}}}),
    ::testing::PrintToStringParamName());

// Before is the set of directions the stick held until now, which decides the threshold that
// applies. Positive x is right and positive y is down.
struct StickCase {
    uint32_t before;
    int x;
    int y;
    uint32_t expected;
};

// Rows for opposite pushes differ only in a minus sign, so the name must keep it to stay unique.
void PrintTo(const StickCase& row, std::ostream* os) {
    std::ostringstream name;
    name << "held " << row.before << " at " << row.x << " " << row.y;
    *os << ParamName(name.str());
}

class PadStick : public ::testing::TestWithParam<StickCase> {};

TEST_P(PadStick, HoldsADirectionPastTheDeadZone) {
    const StickCase c = GetParam();
    EXPECT_EQ(PadStickDirections(c.before, c.x, c.y), c.expected);
}

// The lowest 16-bit value, -32768, has no positive twin in 16 bits, so its size must be taken in a
// wider type. In the last row Right loses to Down although still held, because 30000 exceeds
// 13000.
INSTANTIATE_TEST_SUITE_P(
    DeadZone, PadStick,
    ::testing::Values(
        StickCase{0, 0, 0, 0}, StickCase{0, PAD_STICK_ENGAGE - 1, 0, 0},
        StickCase{0, PAD_STICK_ENGAGE, 0, PAD_RIGHT}, StickCase{0, -PAD_STICK_ENGAGE, 0, PAD_LEFT},
        StickCase{0, -32768, 0, PAD_LEFT}, StickCase{0, 0, 32767, PAD_DOWN}, StickCase{0, 0, -20000, PAD_UP},
        // Once held, a direction lets go only below the lower threshold.
        StickCase{PAD_RIGHT, PAD_STICK_RELEASE, 0, PAD_RIGHT}, StickCase{PAD_RIGHT, PAD_STICK_RELEASE - 1, 0, 0},
        StickCase{PAD_LEFT, -PAD_STICK_RELEASE, 0, PAD_LEFT}, StickCase{0, PAD_STICK_RELEASE, 0, 0},
        StickCase{PAD_UP, 0, -PAD_STICK_RELEASE, PAD_UP},
        // A diagonal is the axis pushed further; a tie keeps the axis held.
        StickCase{0, 20000, -25000, PAD_UP}, StickCase{0, 25000, 20000, PAD_RIGHT},
        StickCase{PAD_RIGHT, 20000, 20000, PAD_RIGHT}, StickCase{PAD_DOWN, 20000, 20000, PAD_DOWN},
        StickCase{PAD_RIGHT, 13000, 30000, PAD_DOWN}),
    ::testing::PrintToStringParamName());

}  // namespace
