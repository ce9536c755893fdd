/*
 * Drives the game's start, shutdown, new-game command and timer through the fake host, and checks
 * what each leaves behind. Results are read from the global game state, the recorded audio calls,
 * the host's timer and present records, and the score file in the temporary folder. Failures are
 * set up before GameInit, because they act on the calls it makes. The fixture shuts the game down
 * after every test, so a test that calls GameShutdown itself has it run again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "render/framebuffer.h"
#include "shell/game.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

HostWindowRecord window{7};

// Built afresh on each call, since FakeHostReset changes the data directory.
std::string ScorePath() { return std::string(FakeHostDataDirectory()) + "/tindara.dat"; }

class Init : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    // Runs even when an ASSERT has ended the test early.
    void TearDown() override { GameShutdown(); }
};

TEST_F(Init, ReadyGameShowsTheTitle) {
    ASSERT_EQ(GameInit(&window), 1);
    EXPECT_TRUE(GameReady());
    EXPECT_EQ(game.window, &window);
    EXPECT_EQ(game.flags, PF_TITLE);
    EXPECT_EQ(game.stage, 1);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.highScore, 100u);
    for (Card card : game.board) {
        EXPECT_EQ(card, CARD_EMPTY);
    }
    EXPECT_TRUE(FakeHostTimerRunning());
    EXPECT_EQ(FakeHostTimerPeriod(), 16u);
    // The fresh buffer is black and was shown once.
    EXPECT_EQ(FakeHostPresentCount(), 1);
    // ASSERT rather than EXPECT: a wrong picture stops at its first bad pixel instead of reporting
    // up to 76,800 of them.
    for (uint16_t pixel : FakeHostLastFrame()) {
        ASSERT_EQ(pixel, 0);
    }
    EXPECT_EQ(FakeAudioOpenStreams(), 11);
    EXPECT_NE(comboMask[0][0], 0);
}

TEST_F(Init, SoundsAreOpenedInTheirOrderWithTheirLengthsAndModes) {
    ASSERT_EQ(GameInit(&window), 1);
    std::vector<std::pair<int32_t, int32_t>> opens;  // mode, length
    for (const AudioCall& call : FakeAudioCalls()) {
        if (call.name == "FSOUND_Stream_Open") {
            // For an open, the fake records the mode as channel and the length as value.
            opens.emplace_back(call.channel, call.value);
        }
    }
    // In order of opening. Only the first sound uses the signed mode, 0x8129. Comparing whole
    // vectors also catches a missing or additional open.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {0x8129, 7896}, {0x80A9, 2492}, {0x80A9, 11420}, {0x80A9, 396},   {0x80A9, 800},
        {0x80A9, 256},  {0x80A9, 4154}, {0x80A9, 7934},  {0x80A9, 4842},  {0x80A9, 32136},
        {0x80A9, 54958}};
    EXPECT_EQ(opens, expected);
    ASSERT_GE(FakeAudioCalls().size(), 2u);
    // Fixed indexes pin the order: the buffer size has to be set before the library starts.
    EXPECT_EQ(FakeAudioCalls()[0].name, "FSOUND_SetBufferSize");
    EXPECT_EQ(FakeAudioCalls()[0].value, 50);
    EXPECT_EQ(FakeAudioCalls()[1].name, "FSOUND_Init");
    EXPECT_EQ(FakeAudioCalls()[1].value, 44100);
    EXPECT_EQ(FakeAudioCalls()[1].channel, 48);
}

TEST_F(Init, SoundLibraryThatStartsOnTheLastTryIsAccepted) {
    // Ten failures and then a success make 11 calls, with a 100 ms sleep after each failure.
    FakeAudioSetInitFailures(10);
    ASSERT_EQ(GameInit(&window), 1);
    EXPECT_EQ(CountCalls("FSOUND_Init"), 11);
    EXPECT_EQ(FakeHostSleeps(), std::vector<uint32_t>(10, 100));
}

TEST_F(Init, SoundLibraryThatNeverStartsFailsTheStart) {
    FakeAudioSetInitFailures(-1);
    EXPECT_EQ(GameInit(&window), 0);
    EXPECT_EQ(CountCalls("FSOUND_Init"), 11);
    EXPECT_EQ(CountCalls("FSOUND_Stream_Open"), 0);
    EXPECT_FALSE(FakeHostTimerRunning());
    EXPECT_FALSE(GameReady());
    // After a failed start the new-game command must do nothing, so the stage stays 0.
    GameCommandNew();
    EXPECT_EQ(game.flags & PF_TITLE, 0u);  // never reset: no title, no game
    EXPECT_EQ(game.stage, 0);
    GameShutdown();
    EXPECT_FALSE(std::filesystem::exists(ScorePath()));
    EXPECT_FALSE(FakeHostPixelsHeld());
    EXPECT_EQ(CountCalls("FSOUND_Close"), 0);
}

TEST_F(Init, NoPixelsStopsAtOnce) {
    // Pixels are acquired before the sound library is started, so this failure leaves no audio
    // call at all.
    FakeHostSetPixelsFail(true);
    EXPECT_EQ(GameInit(&window), 0);
    EXPECT_EQ(CountCalls("FSOUND_Init"), 0);
    EXPECT_EQ(FakeHostPresentCount(), 0);
    EXPECT_EQ(currentFrameBuffer, nullptr);
    GameShutdown();
    EXPECT_FALSE(std::filesystem::exists(ScorePath()));
}

TEST_F(Init, ShutdownSavesOnceAndReleasesEverything) {
    ASSERT_EQ(GameInit(&window), 1);
    game.highScore = 4444;
    // Dropped so that the counts below cover the shutdown alone.
    FakeAudioClearCalls();
    GameShutdown();
    EXPECT_TRUE(std::filesystem::exists(ScorePath()));
    EXPECT_EQ(std::filesystem::file_size(ScorePath()), 8u);
    EXPECT_FALSE(FakeHostTimerRunning());
    EXPECT_FALSE(FakeHostPixelsHeld());
    EXPECT_EQ(CountCalls("FSOUND_Stream_Close"), 11);
    // Guards the back() below, which is undefined on an empty vector.
    ASSERT_FALSE(FakeAudioCalls().empty());
    EXPECT_EQ(FakeAudioCalls().back().name, "FSOUND_Close");
    EXPECT_EQ(FakeAudioOpenStreams(), 0);
    // A second shutdown (a host that calls it twice) writes nothing more.
    std::filesystem::remove(ScorePath());
    GameShutdown();
    EXPECT_FALSE(std::filesystem::exists(ScorePath()));
}

TEST_F(Init, NewFromAnyStateStartsStageOneWithScoreZero) {
    ASSERT_EQ(GameInit(&window), 1);
    // The 0 entry is a game in play, with no title or end screen showing.
    const uint32_t states[] = {PF_TITLE, 0, PF_STAGE_CLEAR, PF_TIME_UP};
    for (uint32_t flags : states) {
        GameCommandNew();
        game.stage = 5;
        game.score = 999;
        game.flags |= flags;
        GameCommandNew();
        EXPECT_EQ(game.stage, 1);
        EXPECT_EQ(game.score, 0u);
        EXPECT_EQ(game.flags & (PF_TITLE | PF_STAGE_CLEAR | PF_TIME_UP), 0u);
    }
}

TEST_F(Init, TimerWithAnotherIdRunsNoFrame) {
    ASSERT_EQ(GameInit(&window), 1);
    const int presents = FakeHostPresentCount();
    OnTimer(2);
    OnTimer(0);
    EXPECT_EQ(FakeHostPresentCount(), presents);
    OnTimer(1);
    EXPECT_EQ(FakeHostPresentCount(), presents + 1);
}

}  // namespace
