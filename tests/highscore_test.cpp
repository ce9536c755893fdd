#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "shell/highscore.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

std::string ScorePath() { return std::string(FakeHostDataDirectory()) + "/tindara.dat"; }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Encode(uint32_t score, uint32_t check) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : {score, check}) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    }
    return bytes;
}

class HighScore : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};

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

TEST_F(HighScore, BytesPastEightAreIgnored) {
    auto bytes = Encode(4242, SCORE_CHECK_BASE - 4242);
    bytes.push_back(0xEE);
    bytes.push_back(0xFF);
    WriteBytes(ScorePath(), bytes);
    LoadHighScore();
    EXPECT_EQ(game.highScore, 4242u);
}

TEST_F(HighScore, FailedSaveLeavesTheOldFileWhole) {
    game.highScore = 900;
    SaveHighScore();
    const auto good = ReadBytes(ScorePath());
    // Something in the way of the new file: the save cannot even start.
    std::filesystem::create_directory(ScorePath() + ".tmp");
    game.highScore = 901;
    SaveHighScore();
    EXPECT_EQ(ReadBytes(ScorePath()), good);
    std::filesystem::remove(ScorePath() + ".tmp");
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

TEST_F(HighScore, ReadOnlyDirectoryKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not bind root";
    }
    game.highScore = 700;
    SaveHighScore();
    const auto good = ReadBytes(ScorePath());
    chmod(FakeHostDataDirectory(), 0500);
    game.highScore = 800;
    SaveHighScore();
    chmod(FakeHostDataDirectory(), 0700);
    EXPECT_EQ(ReadBytes(ScorePath()), good);
}

}  // namespace
