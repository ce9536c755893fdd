// What the best-score tests share: the file's paths in the fake host's data
// folder, its bytes, and the fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/highscore.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

inline std::string ScorePath() { return std::string(FakeHostDataDirectory()) + "/tindara.dat"; }

inline std::string TemporaryPath() { return ScorePath() + ".tmp"; }

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> Encode(uint32_t score, uint32_t check) {
    std::vector<uint8_t> bytes;
    for (uint32_t word : {score, check}) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
        }
    }
    return bytes;
}

// The score a file holds, or -1 when it is not a valid best-score file.
inline int64_t StoredScore(const std::string& path) {
    const auto bytes = ReadBytes(path);
    uint32_t score = 0;
    return DecodeHighScore(bytes.data(), bytes.size(), &score) ? int64_t{score} : -1;
}

class HighScore : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
};
