/*
 * Holds the hashes to two opposite demands: they must change with each listed piece of content,
 * yet ignore bytes that carry no meaning. In the game record those are the window pointer and
 * alignment padding; in a frame's sound calls, the entries past count. Most cases hash a baseline,
 * alter something and compare. Fnv1a is checked first on its own, with the running hash passed in
 * as its first argument.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

#include "shell/headless/digest.h"

namespace {

TEST(HeadlessDigest, FnvMatchesThePublishedVectors) {
    // The length is passed apart from the text, so the terminating zero is not hashed; with length
    // 0 nothing is folded in and the starting value comes back.
    EXPECT_EQ(Fnv1a(FNV_OFFSET_BASIS, "", 0), 0xCBF29CE484222325ull);
    EXPECT_EQ(Fnv1a(FNV_OFFSET_BASIS, "a", 1), 0xAF63DC4C8601EC8Cull);
    EXPECT_EQ(Fnv1a(FNV_OFFSET_BASIS, "foobar", 6), 0x85944171F73967E8ull);
    // Folding in pieces is folding the whole.
    EXPECT_EQ(Fnv1a(Fnv1a(FNV_OFFSET_BASIS, "foo", 3), "bar", 3), 0x85944171F73967E8ull);
}

struct HeadlessDigestState : testing::Test {
    GameState state{};
    void SetUp() override {
        // The braces above need not clear padding, so memset gives those bytes a known value too.
        std::memset(&state, 0, sizeof state);
        state.flags = PF_TITLE;
        state.stage = 1;
        state.board.fill(CARD_EMPTY);
    }
};

TEST_F(HeadlessDigestState, TheWindowPointerDoesNotCount) {
    const uint64_t before = HashGameState(state);
    // These addresses are only stored, not followed, by the test. A real pointer can differ from
    // run to run, so hashing it would make equal games look different.
    HostWindowRecord* windows[] = {nullptr, reinterpret_cast<HostWindowRecord*>(0x1000),
                                   reinterpret_cast<HostWindowRecord*>(~uintptr_t{0})};
    for (HostWindowRecord* window : windows) {
        state.window = window;
        EXPECT_EQ(HashGameState(state), before);
    }
}

TEST_F(HeadlessDigestState, PaddingBetweenFieldsDoesNotCount) {
    const uint64_t before = HashGameState(state);
    auto* bytes = reinterpret_cast<unsigned char*>(&state);
    // The bytes between two fields that alignment leaves unused.
    auto spoil = [&](size_t end, size_t next) {
        // Where two fields touch, end equals next and nothing is written.
        for (size_t i = end; i < next; ++i) {
            bytes[i] = 0xA5;
        }
    };
    spoil(offsetof(GameState, inputLocked) + sizeof state.inputLocked,
          offsetof(GameState, cursorBlink));
    spoil(offsetof(GameState, swapPhase) + sizeof state.swapPhase, offsetof(GameState, flashFrame));
    spoil(offsetof(GameState, marks) + sizeof state.marks, offsetof(GameState, labels));
    spoil(offsetof(GameState, labels) + sizeof state.labels, sizeof state);
    EXPECT_EQ(HashGameState(state), before);
}

TEST_F(HeadlessDigestState, EveryPartOfTheRecordAfterTheWindowCounts) {
    // The first field after the window, fields beside padding, and the last
    // byte of the record's last field.
    const std::pair<const char*, std::function<void(GameState&)>> changes[] = {
        {"flags", [](GameState& s) { s.flags ^= PF_TAP; }},
        {"inputLocked", [](GameState& s) { s.inputLocked = 1; }},
        {"cursorBlink", [](GameState& s) { s.cursorBlink = 1; }},
        {"swapPhase", [](GameState& s) { s.swapPhase = 2; }},
        {"highScore", [](GameState& s) { s.highScore = 100; }},
        {"colRunLength", [](GameState& s) { s.colRunLength = 3; }},
        {"board[63]", [](GameState& s) { s.board[63] = 0; }},
        {"marks[63]", [](GameState& s) { s.marks[63] = 1; }},
        {"labels[0].x", [](GameState& s) { s.labels[0].x = 8; }},
        {"labels[63].text[7]", [](GameState& s) { s.labels[63].text[7] = '1'; }},
    };
    const uint64_t before = HashGameState(state);
    for (const auto& [name, change] : changes) {
        // A fresh copy for each change keeps the differences from adding up, so a failure names
        // the one field that was missed.
        GameState changed = state;
        change(changed);
        EXPECT_NE(HashGameState(changed), before) << name;
    }
}

// A frame's sound hash tells every part of every call: a fault in one cue
// (another channel, stream or volume, a stop left out, calls swapped) must
// show in the replays.
TEST(HeadlessDigestSound, EveryPartOfEveryCallCounts) {
    SoundCallRecord base{};
    base.count = 2;
    base.calls[0] = SoundCall{SoundCallKind::Play, 8, 8, 0};
    base.calls[1] = SoundCall{SoundCallKind::Volume, 8, -1, 96};
    // The first two entries lower only count and leave both calls in the array, so the hash has to
    // follow count.
    const std::pair<const char*, std::function<void(SoundCallRecord&)>> changes[] = {
        {"silent", [](SoundCallRecord& r) { r.count = 0; }},
        {"one call fewer", [](SoundCallRecord& r) { r.count = 1; }},
        {"kind", [](SoundCallRecord& r) { r.calls[0].kind = SoundCallKind::StopChannel; }},
        {"channel", [](SoundCallRecord& r) { r.calls[0].channel = 7; }},
        {"stream", [](SoundCallRecord& r) { r.calls[0].stream = 7; }},
        {"volume", [](SoundCallRecord& r) { r.calls[1].volume = 64; }},
        {"order", [](SoundCallRecord& r) { std::swap(r.calls[0], r.calls[1]); }},
    };
    const uint64_t before = HashSoundCalls(base);
    for (const auto& [name, change] : changes) {
        SoundCallRecord changed = base;
        change(changed);
        EXPECT_NE(HashSoundCalls(changed), before) << name;
    }
    // Both records have count 1 and differ only in the unused second entry, volume 12 against 96;
    // a hash over the whole array would tell them apart.
    SoundCallRecord stale = base;
    stale.count = 1;
    stale.calls[1].volume = 12;
    SoundCallRecord clean = base;
    clean.count = 1;
    EXPECT_EQ(HashSoundCalls(stale), HashSoundCalls(clean)) << "only the calls made count";
}

}  // namespace
