/*
 * Drives the end of a stage and the end of a game frame by frame, and checks the score, best
 * score, score file, board and sound calls. Typically a test starts a quiet game, writes the state
 * it needs straight into the global game, raises PF_STAGE_CLEAR or PF_TIME_UP, and then steps with
 * RunFrame or RunFrames. The exact counts matter: the bonus falls due in frame 100 of a cleared
 * stage, the next stage starts in frame 201, and a game over ends in frame 401.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "play/stage_end.h"
#include "shell/game.h"
#include "shell/highscore.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using StageEnd = GameTest;

// Reads the file afresh at each call. One that cannot be opened gives an empty vector, so an empty
// result also stands for a file that was never written.
std::vector<uint8_t> ScoreFile() {
    std::ifstream in(std::string(FakeHostDataDirectory()) + "/tindara.dat", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(StageEnd, StageClearPaysTheBonusOnceInFrame100AndDealsTheNextStage) {
    StartQuietPlay();
    game.score = 1000;
    game.timeLeft = 160;
    game.remain = 0;
    game.flags |= PF_STAGE_CLEAR;
    // Drops the calls made so far, so that the list compared at the end starts with the stage end.
    FakeAudioClearCalls();
    for (int frame = 1; frame <= 200; ++frame) {
        RunFrame();
        // Half of the 160 left is 80. Looking at each frame up to 200 would also catch a bonus
        // paid early or paid twice.
        EXPECT_EQ(game.score, frame < 100 ? 1000u : 1080u) << "frame " << frame;
        EXPECT_EQ(game.stage, 1) << "frame " << frame;
        EXPECT_EQ(game.timeLeft, 160) << "the clock stands still, frame " << frame;
        EXPECT_EQ(game.boardDim, 12);
    }
    RunFrame();  // the 201st starts stage 2
    EXPECT_EQ(game.stage, 2);
    EXPECT_EQ(game.score, 1080u);
    EXPECT_EQ(game.flags & (PF_STAGE_CLEAR | PF_TITLE), 0u);
    EXPECT_EQ(game.boardDim, 0);
    EXPECT_EQ(game.remain, 60);
    EXPECT_EQ(game.kindCount, 3);
    // Channel 8 stopped, then the tune on 9 at volume 64; 9 stopped at the end.
    const auto& calls = FakeAudioCalls();
    ASSERT_GE(calls.size(), 3u);
    std::vector<std::string> first;
    for (const AudioCall& call : calls) {
        // Calls on other channels are passed over; those on these two must match in number, order
        // and value.
        if (call.channel == SND_LOW_TIME || call.channel == TUNE_STAGE_CLEAR) {
            first.push_back(call.name + " " + std::to_string(call.channel) + " " +
                            std::to_string(call.value));
        }
    }
    const std::vector<std::string> expected = {
        "FSOUND_StopSound 8 0", "FSOUND_Stream_Play 9 0", "FSOUND_SetVolume 9 64",
        "FSOUND_StopSound 9 0"};
    EXPECT_EQ(first, expected);
}

TEST_F(StageEnd, BonusIsHalfTheTimeLeftRoundedDown) {
    for (auto [timeLeft, bonus] : {std::pair{1, 0u}, {7, 3u}, {160, 80u}}) {
        StartQuietPlay();
        // Set back to 0 for each pair, so that the final score is the bonus alone: 7 / 2 gives 3,
        // and 1 / 2 gives nothing.
        game.score = 0;
        game.timeLeft = timeLeft;
        game.flags |= PF_STAGE_CLEAR;
        RunFrames(100);
        EXPECT_EQ(game.score, bonus) << "timeLeft " << timeLeft;
    }
}

TEST_F(StageEnd, GameOverRaisesAndSavesTheBestScoreAfter401Frames) {
    StartQuietPlay();
    game.highScore = 500;
    game.score = 501;
    game.timeLeft = 0;
    game.flags |= PF_TIME_UP;
    // Marked as playing beforehand, or the check at the end that it was stopped would prove
    // nothing.
    FakeAudioSetPlaying(SND_LOW_TIME, true);
    // One frame short of the end, so the record and the file must still be untouched; the single
    // RunFrame further down changes them all at once.
    RunFrames(400);
    EXPECT_EQ(game.flags & PF_TITLE, 0u);
    EXPECT_EQ(game.highScore, 500u);
    EXPECT_TRUE(ScoreFile().empty());
    RunFrame();
    // Compared whole and not masked, so PF_TIME_UP must be gone as well.
    EXPECT_EQ(game.flags, PF_TITLE);
    EXPECT_EQ(game.highScore, 501u);
    EXPECT_EQ(game.score, 0u);
    const auto file = ScoreFile();
    ASSERT_EQ(file.size(), 8u);
    // The best score fills the first four bytes, low byte first: 501 is stored as F5 01 00 00.
    EXPECT_EQ(file[0] | file[1] << 8 | file[2] << 16 | file[3] << 24, 501);
    // The warning was stopped, the tune played on 10 and stopped at the end.
    EXPECT_FALSE(FSOUND_IsPlaying(SND_LOW_TIME));
    EXPECT_EQ(PlayedChannels(), std::vector<int>{TUNE_GAME_OVER});
}

TEST_F(StageEnd, EqualScoreKeepsTheBestScoreAndStillWritesTheFile) {
    StartQuietPlay();
    game.highScore = 300;
    game.score = 300;
    game.flags |= PF_TIME_UP;
    RunFrames(401);
    EXPECT_EQ(game.highScore, 300u);
    EXPECT_EQ(ScoreFile().size(), 8u);
}

TEST_F(StageEnd, BestScoreComparisonIsUnsigned) {
    StartQuietPlay();
    // Read as signed 32-bit numbers, 0x80000000 would be negative and lose to 0x7FFFFFFF, and the
    // record would stay as it was.
    game.highScore = 0x7FFFFFFFu;
    game.score = 0x80000000u;
    game.flags |= PF_TIME_UP;
    RunFrames(401);
    EXPECT_EQ(game.highScore, 0x80000000u);
}

TEST_F(StageEnd, GameOverCutShortByNewOrShutdownStillKeepsTheRecord) {
    // New or Exit at any moment of the game over does what its last frame
    // would have done for the best score, unsigned comparison included.
    struct Case {
        uint32_t highScore;
        uint32_t score;
        int framesRun;
        bool byNew;
        uint32_t kept;
    };
    const Case cases[] = {
        {500, 501, 0, true, 501},
        {500, 501, 200, true, 501},
        {500, 501, 400, false, 501},
        {500, 499, 200, true, 500},
        {0x7FFFFFFFu, 0x80000000u, 10, false, 0x80000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + (c.byNew ? " by New" : " by shutdown") + " after " +
                     std::to_string(c.framesRun));
        StartQuietPlay();
        // A file left by the case before could otherwise satisfy the checks below without anything
        // having been written.
        std::filesystem::remove(std::string(FakeHostDataDirectory()) + "/tindara.dat");
        game.highScore = c.highScore;
        game.score = c.score;
        game.timeLeft = 0;
        game.flags |= PF_TIME_UP;
        RunFrames(c.framesRun);
        // Proves that the sequence really was cut short. 400 is the largest usable framesRun,
        // since frame 401 clears the flag.
        ASSERT_NE(game.flags & PF_TIME_UP, 0u);
        if (c.byNew) {
            GameCommandNew();
            EXPECT_EQ(game.score, 0u) << "a fresh game";
            EXPECT_EQ(game.flags & (PF_TIME_UP | PF_TITLE), 0u);
        } else {
            GameShutdown();
        }
        EXPECT_EQ(game.highScore, c.kept);
        const auto file = ScoreFile();
        ASSERT_EQ(file.size(), 8u);
        // The top byte is widened before its shift: in the last case it is 0x80, and shifted by 24
        // that does not fit an int.
        EXPECT_EQ(
            static_cast<uint32_t>(file[0] | file[1] << 8 | file[2] << 16) | uint32_t{file[3]} << 24,
            c.kept);
        if (!c.byNew) {
            // After GameShutdown the fixture is set up again before the next case plays.
            SetUp();
        }
    }
}

TEST_F(StageEnd, NewDuringPlayLeavesTheBestScoreAlone) {
    StartQuietPlay();
    game.highScore = 500;
    // Higher than the best score, so an unchanged 500 shows that New takes over the score only
    // from a game that had ended.
    game.score = 900;
    GameCommandNew();
    EXPECT_EQ(game.highScore, 500u);
    EXPECT_TRUE(ScoreFile().empty());
}

TEST_F(StageEnd, GameOverFreezesARefillInProgress) {
    StartQuietPlay();
    game.board[CellIndex(4, 4)] = CARD_EMPTY;
    game.flags |= PF_FALLING;
    game.fallFrame = 2;
    game.timeLeft = 1;
    // With timeLeft at 1, a last tick 600 back makes the time run out in the very next frame.
    game.lastTimeTick = FakeClockNow() - 600;
    RunFrame();
    EXPECT_NE(game.flags & PF_TIME_UP, 0u);
    EXPECT_EQ(game.gameOverTicks, 1);
    RunFrames(20);
    EXPECT_EQ(game.board[CellIndex(4, 4)], CARD_EMPTY);
    // The counter goes from 2 to 3 and no further, although 21 frames have run, and the empty cell
    // is never filled.
    EXPECT_EQ(game.fallFrame, 3);
}

// Time runs out in the frame that finds the board stuck: the reshuffle still
// empties its four rows in that frame, and the game-over sequence never lets
// them refill, as the game always has.
TEST_F(StageEnd, TimeUpInTheFrameOfAReshuffleKeepsFourEmptyRows) {
    StartQuietPlay();
    RunFrame();
    // With both hint counts at 0 the board passes for stuck, so the next frame brings the
    // reshuffle and the end of the time together.
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    game.timeLeft = 1;
    game.lastTimeTick = FakeClockNow() - 600;
    RunFrame();
    ASSERT_NE(game.flags & PF_TIME_UP, 0u);
    ASSERT_EQ(game.reshuffled, 1);
    RunFrames(300);
    // One tick from the frame in which the time ran out and 300 since; still short of the 401 that
    // end the sequence.
    EXPECT_EQ(game.gameOverTicks, 301);
    int emptyRows = 0;
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            empty += game.board[CellIndex(col, row)] == CARD_EMPTY;
        }
        emptyRows += empty == 8;
    }
    EXPECT_EQ(emptyRows, 4);
}

}  // namespace
