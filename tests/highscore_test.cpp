// The best-score file on every platform: what is loaded, what is written, and
// what an interrupted save leaves.
#include <filesystem>

#include "tests/highscore_support.h"

namespace {

TEST_F(HighScore, MissingFileGivesTheDefault) {
    game.highScore = 5;
    LoadHighScore();
    EXPECT_EQ(game.highScore, 100u);
}

TEST_F(HighScore, FilesThatAreNotValidGiveTheDefault) {
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {1, 2, 3},
        {0x2C, 0x01, 0, 0, 0, 0, 0},                         // 7 bytes
        Encode(300, SCORE_CHECK_BASE - 301),                 // score edited
        Encode(300, 0),                                      // check edited
        Encode(300, 300 - SCORE_CHECK_BASE),                 // wrong sign
    };
    for (const auto& bytes : bad) {
        WriteBytes(ScorePath(), bytes);
        game.highScore = 5;
        LoadHighScore();
        EXPECT_EQ(game.highScore, 100u) << bytes.size() << " bytes";
        EXPECT_EQ(ReadBytes(ScorePath()), bytes) << "the file stays as it was";
    }
}

TEST_F(HighScore, RoundTripIncludingScoresBelowTheDefault) {
    for (uint32_t score : {0u, 7u, 100u, 123456u, 0xFFFFFFFFu}) {
        game.highScore = score;
        SaveHighScore();
        const auto bytes = ReadBytes(ScorePath());
        ASSERT_EQ(bytes.size(), 8u);
        EXPECT_EQ(bytes, Encode(score, SCORE_CHECK_BASE - score));
        game.highScore = 1;
        LoadHighScore();
        EXPECT_EQ(game.highScore, score);
    }
}

TEST_F(HighScore, SavesThatGoThroughSayNothing) {
    testing::internal::CaptureStderr();
    for (uint32_t score : {100u, 200u}) {
        game.highScore = score;
        SaveHighScore();
        LoadHighScore();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(StoredScore(ScorePath()), 200);
}

TEST_F(HighScore, BytesPastEightAreIgnored) {
    auto bytes = Encode(4242, SCORE_CHECK_BASE - 4242);
    bytes.push_back(0xEE);
    bytes.push_back(0xFF);
    WriteBytes(ScorePath(), bytes);
    LoadHighScore();
    EXPECT_EQ(game.highScore, 4242u);
}

TEST_F(HighScore, SaveInterruptedBeforeTheRenameKeepsTheOldScore) {
    game.highScore = 900;
    SaveHighScore();
    // A crash after the new file was partly written leaves it beside the old one.
    WriteBytes(ScorePath() + ".tmp", {0x85, 0x03});
    LoadHighScore();
    EXPECT_EQ(game.highScore, 900u);
    // The next save replaces the leftover and the file.
    game.highScore = 950;
    SaveHighScore();
    LoadHighScore();
    EXPECT_EQ(game.highScore, 950u);
    EXPECT_FALSE(std::filesystem::exists(ScorePath() + ".tmp"));
}

TEST_F(HighScore, MissingDirectoryIsSkippedSilently) {
    FakeHostSetDataDirectory("/nonexistent/tindara/dir");
    game.highScore = 333;
    SaveHighScore();
    LoadHighScore();
    EXPECT_EQ(game.highScore, 100u);
}

TEST_F(HighScore, SaveKeepsAHigherScoreThatAnotherCopyStored) {
    // This copy loaded 300; another stored 900 since. Lower or equal scores of
    // this copy leave the 900; a higher one replaces it.
    for (auto [mine, kept] : {std::pair{500u, 900u}, {900u, 900u}, {901u, 901u}}) {
        WriteBytes(ScorePath(), Encode(300, SCORE_CHECK_BASE - 300));
        LoadHighScore();
        WriteBytes(ScorePath(), Encode(900, SCORE_CHECK_BASE - 900));
        game.highScore = mine;
        SaveHighScore();
        EXPECT_EQ(StoredScore(ScorePath()), int64_t{kept}) << mine;
        EXPECT_EQ(game.highScore, kept) << mine;
    }
}

}  // namespace
