// The replay file: its coder gives back every op it was given, a usual frame
// costs a fraction of a byte, a busy wait kept as 32 reads a value still ends
// where it ended, the player notices a game that goes another way, and a file
// that is cut short, damaged or edited by hand is refused with a plain reason.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "shell/replay/replay_file.h"
#include "shell/replay/replay_format.h"
#include "shell/replay/replay_play.h"
#include "shell/replay/replay_record.h"
#include "tests/param_name.h"
#include "tests/test_support.h"

namespace {

// The op is zeroed first, so the fields its kind does not use have a known value. delta is the
// distance from the tick before, not a time of its own.
ReplayOp Step(uint32_t delta, uint8_t repeat = 0) {
    ReplayOp op{};
    op.kind = OP_STEP;
    op.delta = delta;
    op.repeat = repeat;
    return op;
}
ReplayOp Event(ReplayEventKind kind, uint16_t x = 0, uint16_t y = 0) {
    ReplayOp op{};
    op.kind = OP_EVENT;
    op.event = kind;
    op.x = x;
    op.y = y;
    return op;
}
ReplayOp Answer(uint8_t answer) {
    ReplayOp op{};
    op.kind = OP_ANSWER;
    op.answer = answer;
    return op;
}
ReplayOp Frame() {
    ReplayOp op{};
    op.kind = OP_FRAME;
    return op;
}

// Compares just the fields the kind carries, so what lies in the others does not matter. Events
// compare x and y even for EVENT_UP and EVENT_NEW, so the decoder has to give back the zeros Event
// put there.
bool SameOp(const ReplayOp& a, const ReplayOp& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
        case OP_STEP:
            return a.delta == b.delta && a.repeat == b.repeat;
        case OP_EVENT:
            return a.event == b.event && a.x == b.x && a.y == b.y;
        case OP_ANSWER:
            return a.answer == b.answer;
        case OP_FRAME:
            return true;
    }
    return false;
}

std::vector<uint8_t> Encode(const std::vector<ReplayOp>& ops) {
    // One buffer of 1 MiB shared by all calls, kept off the stack; the result is copied out at the
    // end, so a later call cannot change it.
    static std::array<uint8_t, 1 << 20> out;
    RangeEncoder encoder;
    EncoderStart(&encoder, out.data(), out.size());
    static ReplayModel model;
    // The model is static and still holds what the last call left in it. The decoding side starts
    // from a reset model too, and the two must start alike or they read different ops from the
    // same bytes.
    ReplayModelReset(&model);
    // Copied by value because CodeOp takes a pointer it may write through: the same function
    // decodes when it is given a decoder.
    for (ReplayOp op : ops) {
        EXPECT_TRUE(CodeOp(&encoder, &model, &op));
    }
    // Must come before size is read, since a range coder holds back its last bytes until it is
    // finished.
    EncoderFinish(&encoder);
    EXPECT_FALSE(encoder.full);
    return std::vector<uint8_t>(out.begin(), out.begin() + static_cast<long>(encoder.size));
}

// A little generator of its own, so the tables are the same everywhere.
uint32_t Next(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after a short cycle, so the lowest eight are
    // dropped. The result is below 2^24.
    return *state >> 8;
}

// One row of the round-trip table; the ops are built in full when the table is.
struct OpsCase {
    const char* name;
    std::vector<ReplayOp> ops;
};

void PrintTo(const OpsCase& row, std::ostream* os) { *os << ParamName(row.name); }

std::vector<ReplayOp> DesktopFrames(int frames) {
    // One read a frame, 16 ms later give or take the millisecond it lands in.
    std::vector<ReplayOp> ops;
    uint32_t state = 7;
    int landed = 0;
    for (int i = 0; i < frames; ++i) {
        const int now = Next(&state) % 5 == 0 ? 1 : 0;
        // now and landed are how late this read and the one before it were, so lateness does not
        // add up: on time then late gives 17, late then on time gives 15, and two alike give 16.
        ops.push_back(Step(static_cast<uint32_t>(16 + now - landed)));
        landed = now;
        // A tap in frames 3, 100, 197 and so on, down and up in the same frame, both ahead of the
        // op that ends it.
        if (i % 97 == 3) {
            ops.push_back(Event(EVENT_DOWN, static_cast<uint16_t>(Next(&state) % 240),
                                static_cast<uint16_t>(Next(&state) % 294)));
            ops.push_back(Event(EVENT_UP));
        }
        ops.push_back(Frame());
    }
    return ops;
}

std::vector<ReplayOp> Settle() {
    // The New, a deal's waits read on a real clock (each millisecond a spin),
    // and a millisecond a pre-emption skipped.
    std::vector<ReplayOp> ops = {Event(EVENT_NEW), Step(0, 1)};
    for (int ms = 0; ms < 400; ++ms) {
        // Each fiftieth step (ms 49, 99 and so on) moves the clock by 2, eight times in all, so
        // the 400 steps cover 408 ms.
        ops.push_back(Step(ms % 50 == 49 ? 2 : 1, REPLAY_SPIN_READS - 1));
    }
    // A full spin has to be followed by a change of value, or the wait would have no end; this
    // single read is that change.
    ops.push_back(Step(1));
    ops.push_back(Frame());
    return ops;
}

std::vector<ReplayOp> Edges() {
    // Ticks add up modulo 2^32, so a delta of UINT32_MAX is a step back by one. 30 repeats lie one
    // short of a full spin's 31, and the events jump between the ends of the 16-bit range.
    return {Step(0xFFFFFFF0u),  // the tick wraps
            Step(0x80000000u),
            Step(UINT32_MAX, 30),
            Step(16, REPLAY_SPIN_READS - 1),
            Step(5000),
            Event(EVENT_DOWN, 0, 0),
            Event(EVENT_MOVE, 65535, 65535),
            Event(EVENT_MOVE, 0, 65535),
            Event(EVENT_DOWN, 511, 512),
            Event(EVENT_DOWN, 65535, 0),
            Event(EVENT_MOVE, 65534, 1),
            Event(EVENT_UP),
            Answer(1),
            Answer(0),
            Answer(1),
            Frame(),
            Frame(),
            Event(EVENT_NEW),
            Frame()};
}

class ReplayCoder : public ::testing::TestWithParam<OpsCase> {};

// Encodes the ops, then decodes the bytes with a fresh model, asking for exactly as many ops as
// went in: the coded bytes carry no count of their own here.
TEST_P(ReplayCoder, GivesBackEveryOpItWasGiven) {
    const std::vector<ReplayOp>& ops = GetParam().ops;
    const std::vector<uint8_t> bytes = Encode(ops);
    RangeDecoder decoder;
    DecoderStart(&decoder, bytes.data(), bytes.size());
    static ReplayModel model;
    ReplayModelReset(&model);
    for (size_t i = 0; i < ops.size(); ++i) {
        ReplayOp op{};
        // Fatal, because after one wrong op the decoder's model no longer matches the encoder's
        // and what follows would be noise.
        ASSERT_TRUE(CodeOp(&decoder, &model, &op)) << "op " << i;
        ASSERT_TRUE(SameOp(op, ops[i])) << "op " << i << " of " << ops.size();
    }
    EXPECT_FALSE(decoder.overrun);
    EXPECT_EQ(decoder.position, bytes.size()) << "the decoder ends where the encoder did";
}

INSTANTIATE_TEST_SUITE_P(Table, ReplayCoder,
                         ::testing::Values(OpsCase{"desktop frames", DesktopFrames(3000)},
                                           OpsCase{"a settle on a real clock", Settle()},
                                           OpsCase{"edges", Edges()}));

TEST(ReplayCoder, AUsualFrameCostsAFractionOfAByte) {
    // 10,000 frames of one read each, 16 ms apart: standing play costs next to
    // nothing, and even the real clock's jitter (a fifth of the reads a
    // millisecond late) well under two bits a frame.
    std::vector<ReplayOp> steady;
    // 20,000 ops in under 100 bytes is less than a twentieth of a bit an op. The second limit is
    // 10000 * 2 / 8 = 2500 bytes, two bits a frame, taps included.
    for (int i = 0; i < 10000; ++i) {
        steady.push_back(Step(16));
        steady.push_back(Frame());
    }
    EXPECT_LT(Encode(steady).size(), 100u);
    EXPECT_LT(Encode(DesktopFrames(10000)).size(), 10000u * 2 / 8);
}

// --- the recorder and the player ---------------------------------------------------

class ReplayPlayer : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    // The player is held outside the fixture, so a replay left open would carry over into the next
    // test.
    void TearDown() override { ReplayPlayStop(); }

    // Records what the calls make, then opens it for playing.
    template <typename Body>
    void RecordAndOpen(Body body) {
        // Takes the recorder through start, body and finish, then opens the result. A failed
        // ASSERT leaves this helper alone, so the tests check HasFatalFailure before they play
        // anything.
        ReplayRecordStart(REPLAY_FROM_LAUNCH);
        body();
        const uint8_t* file = nullptr;
        const size_t size = ReplayRecordFinish(&file);
        ASSERT_GT(size, 0u);
        bytes_.assign(file, file + size);
        ReplayError error{};
        ASSERT_TRUE(ReplayPlayOpen(bytes_.data(), bytes_.size(), &error)) << error.message;
    }

    // Lives as long as the fixture, so the bytes handed to ReplayPlayOpen stay in place for the
    // whole play.
    std::vector<uint8_t> bytes_;
};

// BusyWait as the settle has it (giving up, rather than hanging the test, if
// the clock never gets there).
uint32_t WaitOnPlayer(uint32_t ms, uint32_t* reads) {
    const uint32_t start = ReplayPlayTick();
    uint32_t now = start;
    *reads = 1;
    // The difference is unsigned and stays right when the tick wraps. The wait ends at the first
    // value more than ms past the start: from 5000 with 30 that is 5031. reads counts the first
    // read and the last.
    while (now - start <= ms && *reads < 100000) {
        now = ReplayPlayTick();
        ++*reads;
    }
    return now;
}

TEST_F(ReplayPlayer, ABusyWaitKeptAs32ReadsAValueEndsWhereItEnded) {
    // On a real clock each millisecond of a wait is read thousands of times.
    RecordAndOpen([] {
        // 31 values of 3000 reads are 93,000 reads, which must fit in fewer than 200 bytes.
        for (uint32_t t = 5000; t <= 5030; ++t) {
            for (int i = 0; i < 3000; ++i) {
                ReplayRecordTick(t);
            }
        }
        ReplayRecordTick(5031);  // ends the wait
        ReplayRecordFrame();
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_LT(bytes_.size(), 200u);
    uint32_t reads = 0;
    EXPECT_EQ(WaitOnPlayer(30, &reads), 5031u);
    // 31 * 32 + 1 = 993 reads instead of 93,001: the wait ends on the same value after far fewer
    // turns.
    EXPECT_EQ(reads, 31 * REPLAY_SPIN_READS + 1) << "5000 to 5030 32 times each, then 5031";
    ReplayPlayFrameEnd();
    EXPECT_FALSE(ReplayPlayDesynced()) << ReplayPlayDesyncWhat();
    EXPECT_TRUE(ReplayPlayFinished());
}

TEST_F(ReplayPlayer, GivesTheTicksAnswersAndInputsInTheirFrames) {
    RecordAndOpen([] {
        ReplayRecordTick(100);
        ReplayRecordFrame();
        ReplayRecordEvent(EVENT_DOWN, 40, 60);
        ReplayRecordEvent(EVENT_MOVE, 64, 61);
        ReplayRecordAnswer(1);
        // Two reads of one value are far below a spin, so both must come back one by one.
        ReplayRecordTick(116);
        ReplayRecordTick(116);
        ReplayRecordFrame();
        ReplayRecordEvent(EVENT_UP, 0, 0);
        ReplayRecordFrame();
    });
    ASSERT_FALSE(HasFatalFailure());
    ReplayOp event{};
    // Frame 0 recorded no input, so the tap of frame 1 must not show up before ReplayPlayFrameEnd.
    EXPECT_FALSE(ReplayPlayNextEvent(&event));
    EXPECT_EQ(ReplayPlayTick(), 100u);
    ReplayPlayFrameEnd();
    ASSERT_TRUE(ReplayPlayNextEvent(&event));
    EXPECT_TRUE(SameOp(event, Event(EVENT_DOWN, 40, 60)));
    ASSERT_TRUE(ReplayPlayNextEvent(&event));
    EXPECT_TRUE(SameOp(event, Event(EVENT_MOVE, 64, 61)));
    // The EVENT_UP is next in the recording but belongs to the following frame, so it is held back
    // here.
    EXPECT_FALSE(ReplayPlayNextEvent(&event));
    EXPECT_EQ(ReplayPlayAnswer(0), 1) << "the recorded answer, not the library's";
    EXPECT_EQ(ReplayPlayTick(), 116u);
    EXPECT_EQ(ReplayPlayTick(), 116u);
    ReplayPlayFrameEnd();
    ASSERT_TRUE(ReplayPlayNextEvent(&event));
    EXPECT_EQ(event.event, EVENT_UP);
    ReplayPlayFrameEnd();
    EXPECT_TRUE(ReplayPlayFinished());
    EXPECT_FALSE(ReplayPlayDesynced()) << ReplayPlayDesyncWhat();
}

// play makes the calls that stray from the recording, frame is where that must be noticed, and
// what is a piece of the message expected.
struct DesyncCase {
    const char* name;
    void (*play)();
    uint32_t frame;
    const char* what;
};

void PrintTo(const DesyncCase& row, std::ostream* os) { *os << ParamName(row.name); }

// ReplayPlayer is already a ::testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReplayDesync : public ReplayPlayer, public ::testing::WithParamInterface<DesyncCase> {};

TEST_P(ReplayDesync, IsNoticedInItsFrameAndEveryWaitStillEnds) {
    // Recorded: frame 0 reads 100, frame 1 asks the sound and reads 116.
    RecordAndOpen([] {
        ReplayRecordTick(100);
        ReplayRecordFrame();
        ReplayRecordAnswer(1);
        ReplayRecordTick(116);
        ReplayRecordFrame();
    });
    ASSERT_FALSE(HasFatalFailure());
    GetParam().play();
    EXPECT_TRUE(ReplayPlayDesynced());
    EXPECT_EQ(ReplayPlayDesyncFrame(), GetParam().frame);
    EXPECT_NE(std::string(ReplayPlayDesyncWhat()).find(GetParam().what), std::string::npos)
        << ReplayPlayDesyncWhat();
    // From there the clock moves on a millisecond a read: a wait ends.
    uint32_t reads = 0;
    WaitOnPlayer(30, &reads);
    // One read for the start, then 31 more at a millisecond each until the clock stands 31 past
    // it, the first value over 30.
    EXPECT_EQ(reads, 32u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayDesync,
    ::testing::Values(
        DesyncCase{"a read too many",
                   [] {
                       // The first read matches the recorded 100; the second comes where the
                       // recording has the end of frame 0.
                       ReplayPlayTick();
                       ReplayPlayTick();
                   },
                   0, "read the clock where the recorded one did not"},
        DesyncCase{"no read at all", [] { ReplayPlayFrameEnd(); }, 0, "ended before it took all"},
        DesyncCase{"a question it did not ask", [] { ReplayPlayAnswer(0); }, 0, "asked the sound"},
        DesyncCase{"the read before the question",
                   [] {
                       // Frame 0 is played as recorded. Frame 1 recorded an answer before its
                       // read, so reading first is noticed there and not in frame 0.
                       ReplayPlayTick();
                       ReplayPlayFrameEnd();
                       ReplayPlayTick();
                   },
                   1, "read the clock where the recorded one did not"}));

TEST_F(ReplayPlayer, AGameThatOutgrowsTheBudgetStopsBeingRecorded) {
    ReplayRecordStart(REPLAY_FROM_LAUNCH);
    // Every tick a large, random jump costs some 7 bytes: the budget holds
    // fewer than 100,000 of them.
    uint32_t state = 1;
    uint32_t tick = 0;
    // Ends as soon as the recorder switches itself off; the count is there so that the test ends
    // even if it does not.
    for (int i = 0; i < 200000 && ReplayRecordOn(); ++i) {
        tick += Next(&state);
        ReplayRecordTick(tick);
        ReplayRecordFrame();
    }
    EXPECT_TRUE(ReplayRecordOverflowed());
    EXPECT_FALSE(ReplayRecordOn());
    const uint8_t* file = nullptr;
    // Nothing of an overflowed game is handed out: the size is 0 and the pointer stays null, so a
    // caller cannot save half a game.
    EXPECT_EQ(ReplayRecordFinish(&file), 0u);
    EXPECT_EQ(file, nullptr);
}

// --- reading a file ---------------------------------------------------------------------

// A small valid file: two frames of play with a tap, a question and a wait.
std::vector<uint8_t> SmallReplay(ReplayStartKind start = REPLAY_FROM_LAUNCH) {
    ResetWorld();
    ReplayRecordStart(start);
    if (start == REPLAY_FROM_NEW) {
        // A replay that starts from New must have this as its first op; the reader refuses the
        // file otherwise.
        ReplayRecordEvent(EVENT_NEW, 0, 0);
    }
    ReplayRecordTick(1000);
    // 40 reads of each value go past the 32 of a spin, so the file holds spins, and the 1010 after
    // the loop gives the last one its end.
    for (uint32_t t = 1000; t < 1010; ++t) {
        for (int i = 0; i < 40; ++i) {
            ReplayRecordTick(t);
        }
    }
    ReplayRecordTick(1010);  // the wait ends
    ReplayRecordFrame();
    ReplayRecordEvent(EVENT_DOWN, 100, 52);
    ReplayRecordEvent(EVENT_UP, 0, 0);
    ReplayRecordAnswer(1);
    ReplayRecordTick(1026);
    ReplayRecordFrame();
    // The tallies the tests below rely on: 2 frames, 2 events (3 with the New), 1 answer and a
    // first tick of 1000.
    const uint8_t* file = nullptr;
    const size_t size = ReplayRecordFinish(&file);
    return std::vector<uint8_t>(file, file + size);
}

// Where the fields after the version lie (the version is "1.0.0" or the like).
size_t Fixed(const std::vector<uint8_t>& bytes) { return 13 + bytes[12]; }

void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01. The four bytes must already exist,
    // as nothing is grown here.
    for (int i = 0; i < 4; ++i) {
        (*bytes)[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// A hand edit keeps the check word right: it is no secret.
void Reseal(std::vector<uint8_t>* bytes) {
    // The check word is the last four bytes and covers all those before it, so this has to be the
    // last change made to a file.
    Put32(bytes, bytes->size() - 4, ReplayCrc32(bytes->data(), bytes->size() - 4));
}

// make is a function and not finished bytes, so the recording it does runs inside the test and not
// while the table is being built. says is a part of the message, enough to tell one refusal from
// another.
struct BadFileCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    const char* says;
};

void PrintTo(const BadFileCase& row, std::ostream* os) { *os << ParamName(row.name); }

// Reseals after the edit, so the reader gets past the check word and has to find the edited field
// itself. edit is a plain function pointer, so the lambdas passed in cannot capture anything.
std::vector<uint8_t> Edited(void (*edit)(std::vector<uint8_t>*)) {
    std::vector<uint8_t> bytes = SmallReplay();
    edit(&bytes);
    Reseal(&bytes);
    return bytes;
}

class ReplayBadFile : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(ReplayBadFile, IsRefusedWithAPlainReason) {
    const std::vector<uint8_t> bytes = GetParam().make();
    ReplayInfo info{};
    ReplayError error{};
    ASSERT_FALSE(ReplayRead(bytes.data(), bytes.size(), &info, &error));
    EXPECT_NE(std::string(error.message).find(GetParam().says), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayBadFile,
    ::testing::Values(
        BadFileCase{"not a replay",
                    [] { return std::vector<uint8_t>{'t', 'i', 'c', 'k', ' ', '1', '\n'}; },
                    "not a Tindara replay"},
        BadFileCase{"empty", [] { return std::vector<uint8_t>{}; }, "not a Tindara replay"},
        BadFileCase{"only the magic",
                    [] { return std::vector<uint8_t>(REPLAY_MAGIC, REPLAY_MAGIC + 8); },
                    "cut short"},
        BadFileCase{"cut short",
                    [] {
                        std::vector<uint8_t> bytes = SmallReplay();
                        // Three bytes fewer makes the last four a mixture of body and check word,
                        // so they no longer match what lies before them.
                        bytes.resize(bytes.size() - 3);
                        return bytes;
                    },
                    "check word does not match"},
        BadFileCase{"a bit flipped",
                    [] {
                        std::vector<uint8_t> bytes = SmallReplay();
                        bytes[bytes.size() / 2] ^= 0x10;
                        return bytes;
                    },
                    "check word does not match"},
        BadFileCase{"too large",
                    [] {
                        std::vector<uint8_t> bytes = SmallReplay();
                        // The file is filled up with zeros to one byte over the limit. Its check
                        // word is wrong as well, so the expected message shows that the size is
                        // tested first.
                        bytes.resize(REPLAY_MAX_BYTES + 1);
                        return bytes;
                    },
                    "larger than 512 KiB"},
        BadFileCase{"a later format",
                    [] { return Edited([](std::vector<uint8_t>* b) { (*b)[8] = 2; }); },
                    "format 2, which a later Tindara writes"},
        BadFileCase{"other rules",
                    [] { return Edited([](std::vector<uint8_t>* b) { (*b)[10] = 7; }); },
                    "plays by rules 7; this Tindara"},
        BadFileCase{"a version that is no text",
                    [] { return Edited([](std::vector<uint8_t>* b) { (*b)[13] = 0x07; }); },
                    "header is damaged"},
        BadFileCase{
            "no frames",
            [] { return Edited([](std::vector<uint8_t>* b) { Put32(b, Fixed(*b) + 2, 0); }); },
            "claims 0 frames"},
        BadFileCase{
            "more frames than it holds",
            [] { return Edited([](std::vector<uint8_t>* b) { Put32(b, Fixed(*b) + 2, 3); }); },
            "damaged in frame 2"},
        BadFileCase{
            "fewer frames than it holds",
            [] { return Edited([](std::vector<uint8_t>* b) { Put32(b, Fixed(*b) + 2, 1); }); },
            "do not agree"},
        BadFileCase{"a byte after the last frame",
                    [] {
                        return Edited([](std::vector<uint8_t>* b) {
                            // One more byte of body before the check word.
                            const size_t at = Fixed(*b) + 28;
                            // Two bytes are enough to read the length back, as the body of this
                            // small file is far below 65,536 bytes.
                            const uint32_t body =
                                static_cast<uint32_t>((*b)[at] | (*b)[at + 1] << 8);
                            // The length grows along with the body, so the header still agrees
                            // with the size of the file and the extra byte is found just by
                            // decoding to the end.
                            Put32(b, at, body + 1);
                            b->insert(b->end() - 4, 0x00);
                        });
                    },
                    "goes on after the last frame"},
        BadFileCase{"frames for days",
                    [] {
                        return Edited([](std::vector<uint8_t>* b) {
                            Put32(b, Fixed(*b) + 2, REPLAY_MAX_FRAMES + 1);
                        });
                    },
                    "a replay holds 1 to 10000000"},
        BadFileCase{"an unknown start",
                    [] { return Edited([](std::vector<uint8_t>* b) { (*b)[Fixed(*b)] = 2; }); },
                    "header is damaged"},
        BadFileCase{"an unknown flag",
                    [] { return Edited([](std::vector<uint8_t>* b) { (*b)[Fixed(*b) + 1] = 4; }); },
                    "header is damaged"},
        BadFileCase{"a length past the end",
                    [] {
                        // Added to an offset in 32 bits, a length this close to 2^32 would wrap
                        // round to a small number and seem to fit.
                        return Edited(
                            [](std::vector<uint8_t>* b) { Put32(b, Fixed(*b) + 28, 0xFFFFFFF0u); });
                    },
                    "header is damaged"},
        BadFileCase{
            "an input more than it holds",
            [] { return Edited([](std::vector<uint8_t>* b) { Put32(b, Fixed(*b) + 16, 3); }); },
            "do not agree"},
        BadFileCase{"a game that does not begin with New",
                    [] {
                        // SmallReplay records a launch here, so its first op is a clock read,
                        // which does not suit the start kind now claimed.
                        return Edited(
                            [](std::vector<uint8_t>* b) { (*b)[Fixed(*b)] = REPLAY_FROM_NEW; });
                    },
                    "begins with its New command"},
        BadFileCase{"a start past the deck",
                    [] {
                        // The carry: best score 100 (one byte), the generator (4),
                        // then the first month of the order: made 12.
                        std::vector<uint8_t> bytes = SmallReplay();
                        ReplayInfo info{};
                        ReplayError error{};
                        EXPECT_TRUE(ReplayRead(bytes.data(), bytes.size(), &info, &error));
                        GameStart start = info.carry;
                        // The carry is range coded, so a value in it has no byte of its own to
                        // edit; it is decoded by ReplayRead, changed here and coded afresh.
                        start.monthOrder[0] = 12;
                        std::array<uint8_t, 4096> carry{};
                        RangeEncoder encoder;
                        EncoderStart(&encoder, carry.data(), carry.size());
                        CodeCarry(&encoder, &start);
                        EncoderFinish(&encoder);
                        std::array<uint8_t, 8192> out{};
                        // Builds a whole new file around the changed carry with the old body, so
                        // no Reseal is needed. bytes must live until this call, as info was read
                        // from it.
                        const size_t size =
                            ReplayWriteFile(info, carry.data(), encoder.size, info.body,
                                            info.bodySize, out.data(), out.size());
                        return std::vector<uint8_t>(out.begin(),
                                                    out.begin() + static_cast<long>(size));
                    },
                    "start it records is damaged"},
        BadFileCase{"a wait whose clock stands still",
                    [] {
                        ResetWorld();
                        ReplayRecordStart(REPLAY_FROM_LAUNCH);
                        // 40 reads of one value make a spin, and the frame ends with no other
                        // value after it. The recorder still gives out a file; it is the reader
                        // that has to refuse it.
                        for (int i = 0; i < 40; ++i) {
                            ReplayRecordTick(10);
                        }
                        ReplayRecordFrame();  // a spin no change of value ended
                        const uint8_t* file = nullptr;
                        const size_t size = ReplayRecordFinish(&file);
                        return std::vector<uint8_t>(file, file + size);
                    },
                    "clock stands still in a wait"}));

// First makes sure the file is valid, as otherwise the refusals below would prove nothing. The
// cuts run from an empty file to one byte short.
TEST(ReplayFile, EveryCutAndEveryFlippedByteIsRefused) {
    const std::vector<uint8_t> bytes = SmallReplay();
    ReplayInfo info{};
    ReplayError error{};
    ASSERT_TRUE(ReplayRead(bytes.data(), bytes.size(), &info, &error)) << error.message;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        EXPECT_FALSE(ReplayRead(bytes.data(), cut, &info, &error)) << "cut to " << cut;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            // A new copy for each bit, so exactly one is wrong at a time. A CRC finds any single
            // flipped bit, those in the check word itself included.
            std::vector<uint8_t> damaged = bytes;
            damaged[at] ^= static_cast<uint8_t>(1 << bit);
            EXPECT_FALSE(ReplayRead(damaged.data(), damaged.size(), &info, &error))
                << "byte " << at << " bit " << bit;
        }
    }
}

TEST(ReplayFile, AValidFileSaysWhatItHolds) {
    const std::vector<uint8_t> bytes = SmallReplay(REPLAY_FROM_NEW);
    ReplayInfo info{};
    ReplayError error{};
    ASSERT_TRUE(ReplayRead(bytes.data(), bytes.size(), &info, &error)) << error.message;
    EXPECT_EQ(info.format, REPLAY_FORMAT);
    EXPECT_EQ(info.rules, REPLAY_RULES);
    EXPECT_STREQ(info.version, ReplayGameVersion());
    EXPECT_EQ(info.start, REPLAY_FROM_NEW);
    EXPECT_EQ(info.frames, 2u);
    // The New, the press and the release; the New counts as an event like the others.
    EXPECT_EQ(info.events, 3u);
    EXPECT_EQ(info.answers, 1u);
    EXPECT_EQ(info.startTick, 1000u);
    // Starts at a value the file does not hold, so the 0 below must have been written by
    // ReplayPeekScore.
    uint32_t score = 99;
    EXPECT_TRUE(ReplayPeekScore(bytes.data(), bytes.size(), &score));
    EXPECT_EQ(score, 0u);
}

}  // namespace
