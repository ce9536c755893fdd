// A game begun by New depends on the play before it only through GameStart:
// started from the same GameStart on a record that holds anything at all, with
// the same clock and the same input, it is the same game, frame for frame, in
// every field of the record and every picture. A field that a new game takes
// over but GameStart leaves out shows here as a difference.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "rules/random.h"
#include "rules/state.h"
#include "shell/game.h"
#include "shell/headless/autoplayer.h"
#include "shell/headless/digest.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

struct FrameDigest {
    uint64_t state;
    uint64_t picture;
    bool operator==(const FrameDigest&) const = default;
};

// The record, and every picture presented since the digest before.
FrameDigest DigestNow() { return FrameDigest{HashGameState(game), FakeHostTakePresentsHash()}; }

void Deliver(const InputEvent& event) {
    switch (event.kind) {
        case InputKind::Down:
            GamePenPress(event.x, event.y);
            break;
        case InputKind::Move:
            OnPenMove(event.x, event.y);
            break;
        case InputKind::Up:
            GamePenRelease();
            break;
        case InputKind::New:
            GameCommandNew();
            break;
        default:
            break;
    }
}

// Lets the autoplayer play `frames` frames (its frame numbers from 0).
std::vector<FrameDigest> Play(Autoplayer* player, uint32_t frames) {
    std::vector<FrameDigest> digests;
    InputEvent events[64];
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const int count = AutoplayerInput(player, frame, events, 64);
        for (int i = 0; i < count; ++i) {
            Deliver(events[i]);
        }
        RunFrame();
        digests.push_back(DigestNow());
    }
    return digests;
}

HostWindowRecord window{1};
constexpr uint32_t kNewAt = 800001;  // a deal that settles in 19 pictures
constexpr uint32_t kGameFrames = 3000;

// Plays a first game, then New: the start it took and the second game's
// frames. fromTitle: the first game is played to its end and the title shows
// a while; else the New comes in the middle of play.
struct Recorded {
    GameStart start;
    FrameDigest afterNew;
    std::vector<FrameDigest> frames;
};

Recorded PlayTwoGames(bool fromTitle) {
    ResetWorld();
    FakeClockSet(4242);
    EXPECT_EQ(GameInit(&window), 1);
    Autoplayer first;
    AutoplayerStart(&first, 31);
    InputEvent events[64];
    bool over = false;
    for (uint32_t frame = 0; frame < (fromTitle ? 40000u : 5000u); ++frame) {
        over = over || GameIsOver();
        if (fromTitle && over && GameOnTitle()) {
            break;
        }
        const int count = AutoplayerInput(&first, frame, events, 64);
        for (int i = 0; i < count; ++i) {
            Deliver(events[i]);
        }
        RunFrame();
    }
    if (fromTitle) {
        EXPECT_TRUE(over && GameOnTitle()) << "the first game never ended";
        RunFrames(300);  // the title, into its legend pages
    }
    GamePenPress(CellX(3), CellY(5));  // held across the New
    FakeClockSet(kNewAt);
    FakeHostTakePresentsHash();
    const int presentsBefore = FakeHostPresentCount();
    GameCommandNew();
    // The deal settles: its first picture is the one the New came on.
    EXPECT_GT(FakeHostPresentCount() - presentsBefore, 2) << "pick a tick whose deal settles";
    Recorded recorded{GameLastStart(), DigestNow(), {}};
    Autoplayer second;
    AutoplayerStart(&second, 77);
    recorded.frames = Play(&second, kGameFrames);
    GameShutdown();
    return recorded;
}

// The same game from a fresh start whose record is scrambled: every field the
// New does not set afresh holds something else, unless the start puts it back.
Recorded PlayFromStart(const GameStart& start) {
    ResetWorld();
    FakeClockSet(99);
    EXPECT_EQ(GameInit(&window), 1);
    RunFrames(40);  // another title picture in the back buffer
    uint32_t noise = 0x2545F491u;
    auto* bytes = reinterpret_cast<uint8_t*>(&game);
    for (size_t i = sizeof game.window; i < sizeof game; ++i) {
        noise = noise * 1103515245u + 12345u;
        bytes[i] = static_cast<uint8_t>(noise >> 16);
    }
    GameSrand(noise);
    FakeClockSet(kNewAt);
    FakeHostTakePresentsHash();
    GameCommandNewFrom(start);
    Recorded replayed{start, DigestNow(), {}};
    Autoplayer again;
    AutoplayerStart(&again, 77);
    replayed.frames = Play(&again, kGameFrames);
    GameShutdown();
    return replayed;
}

TEST(ReplayStart, ANewGameFromTheTitleDependsOnThePlayBeforeItOnlyThroughItsStart) {
    const Recorded recorded = PlayTwoGames(true);
    EXPECT_EQ(recorded.start.picture, START_PICTURE_TITLE);
    const Recorded replayed = PlayFromStart(recorded.start);
    EXPECT_EQ(replayed.afterNew, recorded.afterNew) << "the fresh deal differs";
    ASSERT_EQ(replayed.frames.size(), recorded.frames.size());
    for (size_t frame = 0; frame < recorded.frames.size(); ++frame) {
        ASSERT_EQ(replayed.frames[frame], recorded.frames[frame])
            << "first difference in frame " << frame;
    }
}

TEST(ReplayStart, ANewGameInThePlayOfAnotherIsTheSameButForItsFirstPictures) {
    // The deal's first pictures show the panel of the game it cut short, which
    // the start does not keep; from the first frame of play on, all is equal.
    const Recorded recorded = PlayTwoGames(false);
    EXPECT_EQ(recorded.start.picture, START_PICTURE_OTHER);
    const Recorded replayed = PlayFromStart(recorded.start);
    EXPECT_EQ(replayed.afterNew.state, recorded.afterNew.state);
    EXPECT_NE(replayed.afterNew.picture, recorded.afterNew.picture)
        << "it keeps the picture after all?";
    ASSERT_EQ(replayed.frames.size(), recorded.frames.size());
    EXPECT_EQ(replayed.frames[0].state, recorded.frames[0].state);
    for (size_t frame = 1; frame < recorded.frames.size(); ++frame) {
        ASSERT_EQ(replayed.frames[frame], recorded.frames[frame])
            << "first difference in frame " << frame;
    }
}

TEST(ReplayStart, TheStartIsTakenAfterAGameOverCutShortKeptItsRecord) {
    // New during a game over raises the best score first; the start has it.
    ResetWorld();
    ASSERT_EQ(GameInit(&window), 1);
    GameCommandNew();
    game.score = 4321;
    game.flags |= PF_TIME_UP;
    GameCommandNew();
    EXPECT_EQ(GameLastStart().highScore, 4321u);
    GameShutdown();
}

}  // namespace
