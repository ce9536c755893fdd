/*
 * Checks the text form of recorded input in both directions. ParseInputScript turns lines of frame
 * number, event word and optional point into InputEvent records, plus an optional tick, and
 * FormatInputEvent writes one record back as a line. Good scripts are compared event by event; bad
 * ones must be refused with a line number and a message. The size limits and a too-small output
 * buffer are covered as well.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "shell/headless/script.h"
#include "tests/param_name.h"

namespace {

// The defaults stand for events without a point, for which the parser is expected to give x and y
// as 0.
InputEvent Event(uint32_t frame, InputKind kind, uint16_t x = 0, uint16_t y = 0) {
    return InputEvent{frame, kind, x, y};
}

void ExpectSameEvents(const std::vector<InputEvent>& got, const std::vector<InputEvent>& want) {
    // A size mismatch leaves this helper before the loop can index past a shorter want; the
    // calling test itself carries on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].frame, want[i].frame) << "event " << i;
        EXPECT_EQ(got[i].kind, want[i].kind) << "event " << i;
        EXPECT_EQ(got[i].x, want[i].x) << "event " << i;
        EXPECT_EQ(got[i].y, want[i].y) << "event " << i;
    }
}

TEST(HeadlessScript, ReadsEveryEventKindWithCommentsBlankLinesAndTheTick) {
    const char* text =
        "# a recorded game\n"
        "\n"
        "tick 4294967295   # the largest tick\n"
        "0 new\n"
        "  12\tdown 100 52\r\n"
        "12 move 65535 0\n"
        "13 up\n"
        "13 up 7 9\n"
        "400 about\n"
        "400 exit";  // no newline at the end
    InputScript script;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript(text, &script, &error)) << error.line << ": " << error.message;
    EXPECT_TRUE(script.hasTick);
    EXPECT_EQ(script.tick, 4294967295u);
    // "13 up 7 9" gives the same event as a bare up: its point is accepted and dropped. Events may
    // share a frame, as at 12, 13 and 400.
    ExpectSameEvents(script.events, {Event(0, InputKind::New), Event(12, InputKind::Down, 100, 52),
                                     Event(12, InputKind::Move, 65535, 0), Event(13, InputKind::Up),
                                     Event(13, InputKind::Up), Event(400, InputKind::About),
                                     Event(400, InputKind::Exit)});
}

TEST(HeadlessScript, AScriptWithoutATickLineHasNone) {
    InputScript script;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript("5 new\n", &script, &error));
    EXPECT_FALSE(script.hasTick);
    ASSERT_EQ(script.events.size(), 1u);
}

// The line number counts from 1, and messagePart need only occur somewhere in the message.
struct BadScript {
    const char* text;
    int line;
    const char* messagePart;
};

class HeadlessScriptFaults : public testing::TestWithParam<BadScript> {};

TEST_P(HeadlessScriptFaults, NamesTheFirstBadLine) {
    const BadScript& bad = GetParam();
    InputScript script;
    script.events.push_back(Event(1, InputKind::New));  // must survive a failed parse
    ScriptError error;
    EXPECT_FALSE(ParseInputScript(bad.text, &script, &error));
    EXPECT_EQ(error.line, bad.line);
    EXPECT_NE(error.message.find(bad.messagePart), std::string::npos) << error.message;
    EXPECT_EQ(script.events.size(), 1u);
}

// The row as CTest and a failing test name it.
void PrintTo(const BadScript& row, std::ostream* os) {
    *os << ParamName(row.text);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HeadlessScriptFaults,
    testing::Values(
        BadScript{"0 jump\n", 1, "unknown event"},
        BadScript{"0 new\n# fine\n3 down 10\n", 3, "both x and y"},
        BadScript{"3 down\n", 1, "down needs x y"}, BadScript{"3 move\n", 1, "move needs x y"},
        BadScript{"3 new 1 2\n", 1, "new takes no point"},
        BadScript{"3 exit 1 2\n", 1, "exit takes no point"},
        BadScript{"3 down 65536 0\n", 1, "0..65535"}, BadScript{"3 down -1 0\n", 1, "0..65535"},
        BadScript{"3 down 1x 0\n", 1, "0..65535"}, BadScript{"3 down 1 2 3\n", 1, "too many words"},
        BadScript{"5 new\n4 new\n", 2, "backwards"}, BadScript{"-1 new\n", 1, "frame number"},
        BadScript{"4294967296 new\n", 1, "frame number"}, BadScript{"new\n", 1, "frame number"},
        BadScript{"7\n", 1, "unknown event"}, BadScript{"tick\n", 1, "tick needs"},
        BadScript{"tick 4294967296\n", 1, "tick needs"}, BadScript{"tick 1 2\n", 1, "tick needs"},
        BadScript{"tick 1\ntick 2\n", 2, "second tick"}),
    testing::PrintToStringParamName());

TEST(HeadlessScript, AScriptPastItsBoundsIsRefusedAtTheFirstLineTooMany) {
    InputScript script;
    ScriptError error;
    // Blank lines and comments count: an endless file of them is no script.
    std::string text(SCRIPT_MAX_LINES, '\n');
    ASSERT_TRUE(ParseInputScript(text, &script, &error)) << error.message;
    text += "5 new\n";
    EXPECT_FALSE(ParseInputScript(text, &script, &error));
    EXPECT_EQ(error.line, SCRIPT_MAX_LINES + 1);
    EXPECT_NE(error.message.find("at most 4000000 lines"), std::string::npos) << error.message;

    std::string large(SCRIPT_MAX_BYTES + 1, ' ');
    EXPECT_FALSE(ParseInputScript(large, &script, &error));
    EXPECT_EQ(error.line, 0);
    EXPECT_NE(error.message.find("at most 64 MiB"), std::string::npos) << error.message;
}

TEST(HeadlessScript, WrittenLinesReadBackAsTheSameEvents) {
    const std::vector<InputEvent> events = {Event(0, InputKind::New),
                                            Event(7, InputKind::Down, 0, 65535),
                                            Event(8, InputKind::Move, 195, 259),
                                            Event(9, InputKind::Up),
                                            Event(4000000000u, InputKind::About),
                                            Event(4000000000u, InputKind::Exit)};
    std::string text = "tick 77\n";
    for (const InputEvent& event : events) {
        char line[64];
        const size_t length = FormatInputEvent(event, line, sizeof line);
        ASSERT_GT(length, 0u);
        // The returned length leaves out the terminating zero, which the += below relies on.
        ASSERT_EQ(line[length - 1], '\n');
        text += line;
    }
    InputScript script;
    ScriptError error;
    ASSERT_TRUE(ParseInputScript(text, &script, &error)) << error.message;
    EXPECT_EQ(script.tick, 77u);
    ExpectSameEvents(script.events, events);
}

TEST(HeadlessScript, WritingIntoTooSmallABufferWritesNothing) {
    char line[8] = "unused";
    // The whole line would take 20 characters with its newline, far over 8. The buffer must end up
    // as an empty string, not a cut-off line that could be read as another event.
    EXPECT_EQ(FormatInputEvent(Event(123456, InputKind::Down, 100, 100), line, sizeof line), 0u);
    EXPECT_EQ(line[0], '\0');
    EXPECT_EQ(FormatInputEvent(Event(1, InputKind::Up), line, sizeof line), 5u);
    EXPECT_STREQ(line, "1 up\n");
}

}  // namespace
