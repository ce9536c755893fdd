// Input scripts of the headless host: one stylus or menu event a line, each
// bound to the frame before whose timer it is delivered.
//
//   # a comment (from '#' to the end of the line)
//   tick 123456        the millisecond tick at start-up (the first deal's seed)
//   0 new              frame 0: the New command, before the first frame runs
//   40 down 100 52     stylus press at client pixel (100, 52)
//   41 move 104 60
//   43 up              release (coordinates optional, ignored)
//   900 about
//   1200 exit          ends the run before frame 1200, so 1200 frames run
//
// Frames count from 0 and never go backwards from one event line to the next.
// The parser is ordinary C++ (it runs before play); the writer allocates
// nothing, so a run can record its input while it plays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class InputKind : uint8_t { Down, Move, Up, New, About, Exit };

struct InputEvent {
    uint32_t frame;
    InputKind kind;
    uint16_t x;  // Down and Move only; 0 otherwise
    uint16_t y;
};

// Bounds of a script, so that a huge or endless file is a clear error rather
// than a run out of memory: its size in bytes and its lines, comments and
// blank ones included.
inline constexpr size_t SCRIPT_MAX_BYTES = size_t{64} << 20;
inline constexpr int SCRIPT_MAX_LINES = 4000000;

struct InputScript {
    bool hasTick = false;
    uint32_t tick = 0;
    std::vector<InputEvent> events;  // in file order, frames non-decreasing
};

struct ScriptError {
    int line = 0;  // 1-based line of the fault
    std::string message;
};

// Parses a whole script. On a fault returns false with the first bad line
// (line 0 when the whole text is larger than SCRIPT_MAX_BYTES).
bool ParseInputScript(std::string_view text, InputScript* script, ScriptError* error);

// The word of an event kind as scripts spell it ("down", "new", ...).
const char* InputKindName(InputKind kind);

// True for the kinds that carry a stylus point.
constexpr bool InputKindHasPoint(InputKind kind) {
    return kind == InputKind::Down || kind == InputKind::Move;
}

// Writes the event as one script line with its newline into out (NUL-terminated).
// Returns the length written, or 0 when out is too small.
size_t FormatInputEvent(const InputEvent& event, char* out, size_t capacity);
