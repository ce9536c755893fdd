// WAV files built in memory for the sound tests: any chunks in any order,
// with sizes that may lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct TestChunk {
    TestChunk(std::string tag, std::vector<uint8_t> bytes, std::optional<uint32_t> size = std::nullopt,
              bool padOdd = true)
        : id(std::move(tag)), body(std::move(bytes)), declaredSize(size), pad(padOdd) {}
    std::string id;                        // four characters
    std::vector<uint8_t> body;
    std::optional<uint32_t> declaredSize;  // written instead of body.size()
    bool pad;                              // add the pad byte after an odd body
};

// The body of a "fmt " chunk: 16 bytes, plus `extra` bytes (the first two of
// them the extension size, extra - 2).
std::vector<uint8_t> FmtBody(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                             size_t extra = 0);

std::vector<uint8_t> RiffFile(const std::vector<TestChunk>& chunks, const char* riff = "RIFF",
                              const char* wave = "WAVE");

// The plain 44-byte-header file of 8-bit PCM.
std::vector<uint8_t> Pcm8File(uint32_t rate, uint16_t channels, const std::vector<uint8_t>& samples);

// Unsigned 8-bit samples of a sine: `count` samples, `period` samples per
// cycle, peak `amplitude` around 128.
std::vector<uint8_t> ToneSamples(size_t count, double period, int amplitude);

// Unsigned 8-bit samples sweeping upwards in pitch, so that no stretch of
// the sound repeats another.
std::vector<uint8_t> ChirpSamples(size_t count, int amplitude);

// The signed twin of unsigned 8-bit samples: every byte XOR 0x80.
std::vector<uint8_t> SignedTwin(std::vector<uint8_t> samples);
