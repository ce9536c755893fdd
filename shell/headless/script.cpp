/*
 * Turns script text into a list of events, and an event back into a script line. The parser cuts
 * the text into lines, drops comments, splits what is left into words and checks them in order,
 * leaving at the first fault with a line number and a message. Parser and writer use the same word
 * table, so a recorded line is spelled the way the parser reads it. Nothing is kept from one call
 * to the next.
 */
#include "shell/headless/script.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <string>

namespace {

struct KindWord {
    const char* word;
    InputKind kind;
};

// Read in both directions: FindKind goes from word to kind, InputKindName from kind to word. The
// size is spelled out, so a new kind needs a row and a larger size; a size without its row would
// leave a null word for FindKind to compare with.
constexpr std::array<KindWord, 6> kKindWords = {{
    {"down", InputKind::Down},
    {"move", InputKind::Move},
    {"up", InputKind::Up},
    {"new", InputKind::New},
    {"about", InputKind::About},
    {"exit", InputKind::Exit},
}};

// The longest valid line, such as "40 down 100 52", has four words.
constexpr size_t kMaxTokens = 4;

// '\r' counts as a blank so that files with CRLF line ends parse too; otherwise "43 up" would end
// in the word "up\r" and match no kind.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line (comment already cut) into at most kMaxTokens words; returns
// the word count, or kMaxTokens + 1 when there are more.
size_t Tokenize(std::string_view line, std::array<std::string_view, kMaxTokens>* tokens) {
    // The words are views into the script text, not copies, so they are good only while that text
    // lives.
    size_t count = 0;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) {
            ++i;
        }
        // Blanks at the end of a line lead here; without the break an empty word would be counted.
        if (i == line.size()) {
            break;
        }
        const size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) {
            ++i;
        }
        // Tested before the store, so a fifth word never lands past the array: "1 down 2 3 4"
        // returns 5.
        if (count == kMaxTokens) {
            return kMaxTokens + 1;
        }
        (*tokens)[count++] = line.substr(start, i - start);
    }
    return count;
}

// A plain decimal number, no sign, that fits in max.
bool ParseNumber(std::string_view word, uint32_t max, uint32_t* value) {
    // The empty test comes first because word[0] must not be read on an empty view.
    if (word.empty() || word[0] < '0' || word[0] > '9') {
        return false;
    }
    // Read in 64 bits so that max is compared with the true value: 4294967296 is read whole and
    // then refused against UINT32_MAX. A number too large even for 64 bits shows up in ec, and
    // "12x" is refused because end stops at the x.
    uint64_t parsed = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), parsed);
    if (ec != std::errc() || end != word.data() + word.size() || parsed > max) {
        return false;
    }
    *value = static_cast<uint32_t>(parsed);
    return true;
}

// Returns false whatever happens, so the parser can report and leave in one statement. A caller
// that passes a null error just loses the message.
bool Fail(ScriptError* error, int line, std::string message) {
    if (error != nullptr) {
        error->line = line;
        error->message = std::move(message);
    }
    return false;
}

// The match is exact and case-sensitive; kind is left alone when no word fits.
bool FindKind(std::string_view word, InputKind* kind) {
    for (const KindWord& entry : kKindWords) {
        if (word == entry.word) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

const char* InputKindName(InputKind kind) {
    for (const KindWord& entry : kKindWords) {
        if (entry.kind == kind) {
            return entry.word;
        }
    }
    return "?";
}

// Events and tick collect in a local script that is moved out only after the last line has passed,
// so on a fault the caller's script keeps what it held.
bool ParseInputScript(std::string_view text, InputScript* script, ScriptError* error) {
    if (text.size() > SCRIPT_MAX_BYTES) {
        return Fail(error, 0,
                    "a script is at most " + std::to_string(SCRIPT_MAX_BYTES >> 20) + " MiB");
    }
    InputScript parsed;
    int lineNumber = 0;
    size_t position = 0;
    // A newline at the very end starts no further line: "0 new\n" and "0 new" both count as one.
    while (position < text.size()) {
        // Tested before the count goes up, so exactly SCRIPT_MAX_LINES lines pass and text after
        // them is reported as the line that follows.
        if (lineNumber == SCRIPT_MAX_LINES) {
            return Fail(error, lineNumber + 1,
                        "a script is at most " + std::to_string(SCRIPT_MAX_LINES) + " lines");
        }
        size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(position, end - position);
        position = end + 1;
        ++lineNumber;

        // Cut before splitting, so the words of a comment don't count towards the limit of four.
        const size_t hash = line.find('#');
        if (hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        std::array<std::string_view, kMaxTokens> tokens;
        const size_t count = Tokenize(line, &tokens);
        // Blank and comment lines are skipped only after being counted, which keeps reported line
        // numbers equal to those of the file.
        if (count == 0) {
            continue;
        }
        if (count > kMaxTokens) {
            return Fail(error, lineNumber, "too many words");
        }

        // The tick line may stand anywhere, even after events, and takes no part in the frame
        // order.
        if (tokens[0] == "tick") {
            if (parsed.hasTick) {
                return Fail(error, lineNumber, "a second tick line");
            }
            if (count != 2 || !ParseNumber(tokens[1], UINT32_MAX, &parsed.tick)) {
                return Fail(error, lineNumber, "tick needs one number 0..4294967295");
            }
            parsed.hasTick = true;
            continue;
        }

        InputEvent event{};
        if (!ParseNumber(tokens[0], UINT32_MAX, &event.frame)) {
            return Fail(error, lineNumber, "a line starts with a frame number or 'tick'");
        }
        // Equal frames pass, so several events can share a frame and keep their file order.
        // Comparing with the last event is enough, as those before it are already in order.
        if (!parsed.events.empty() && event.frame < parsed.events.back().frame) {
            return Fail(error, lineNumber, "frame goes backwards");
        }
        if (count < 2 || !FindKind(tokens[1], &event.kind)) {
            return Fail(error, lineNumber, "unknown event (down, move, up, new, about or exit)");
        }
        // Between two and four words are left here, so three means an x without its y.
        const bool pointGiven = count == 4;
        if (count == 3) {
            return Fail(error, lineNumber, "a point needs both x and y");
        }
        if (InputKindHasPoint(event.kind) && !pointGiven) {
            return Fail(error, lineNumber, std::string(InputKindName(event.kind)) + " needs x y");
        }
        // Up sits between the two groups: "43 up" and "43 up 100 52" both pass, while "900 about 1
        // 2" is refused.
        if (pointGiven && !InputKindHasPoint(event.kind) && event.kind != InputKind::Up) {
            return Fail(error, lineNumber,
                        std::string(InputKindName(event.kind)) + " takes no point");
        }
        if (pointGiven) {
            uint32_t x = 0;
            uint32_t y = 0;
            // The limit is the range of the uint16_t fields, so the casts below lose nothing.
            if (!ParseNumber(tokens[2], 65535, &x) || !ParseNumber(tokens[3], 65535, &y)) {
                return Fail(error, lineNumber, "x and y are numbers 0..65535");
            }
            // A release carries no point the game uses; it is checked, then dropped.
            if (InputKindHasPoint(event.kind)) {
                event.x = static_cast<uint16_t>(x);
                event.y = static_cast<uint16_t>(y);
            }
        }
        parsed.events.push_back(event);
    }
    *script = std::move(parsed);
    return true;
}

size_t FormatInputEvent(const InputEvent& event, char* out, size_t capacity) {
    int written = 0;
    if (InputKindHasPoint(event.kind)) {
        written = std::snprintf(out, capacity, "%u %s %u %u\n", static_cast<unsigned>(event.frame),
                                InputKindName(event.kind), static_cast<unsigned>(event.x),
                                static_cast<unsigned>(event.y));
    } else {
        written = std::snprintf(out, capacity, "%u %s\n", static_cast<unsigned>(event.frame),
                                InputKindName(event.kind));
    }
    // snprintf returns the length the full line needs without its NUL, so a result equal to
    // capacity already means a cut line. "40 down 100 52" with its newline is 15 characters and
    // needs a capacity of 16. A cut line is emptied rather than left half written.
    if (written <= 0 || static_cast<size_t>(written) >= capacity) {
        if (capacity > 0) {
            out[0] = '\0';
        }
        return 0;
    }
    return static_cast<size_t>(written);
}
