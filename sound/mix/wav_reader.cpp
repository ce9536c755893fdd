/*
 * Walks the chunks of a RIFF file held in memory, each an 8-byte header (tag, then size) followed
 * by its body, until a format and a data chunk are both found. Results gather in a local copy that
 * reaches the caller only on success. ReadWav accepts any format tag, depth and rate, so
 * IsPlayablePcm8 must judge the result separately.
 */
#include "sound/mix/wav_reader.h"

#include <cstring>

namespace {

uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p) {
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would reach the
    // sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsTag(const uint8_t* p, const char (&tag)[5]) {
    return std::memcmp(p, tag, 4) == 0;
}

constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr uint32_t kMinFmtBytes = 16;

}  // namespace

bool ReadWav(const uint8_t* data, size_t length, WavInfo* info) {
    *info = WavInfo{};
    if (data == nullptr || length < kRiffHeaderBytes || !IsTag(data, "RIFF") ||
        !IsTag(data + 8, "WAVE")) {
        return false;
    }
    WavInfo found{};
    bool haveFmt = false;
    bool haveData = false;
    // Invariant: pos <= length, so length - pos never wraps.
    size_t pos = kRiffHeaderBytes;
    while (!(haveFmt && haveData) && length - pos >= kChunkHeaderBytes) {
        const uint8_t* header = data + pos;
        const size_t body = pos + kChunkHeaderBytes;
        const size_t available = length - body;
        const uint32_t size = Le32(header + 4);
        const bool fits = size <= available;
        // Tested before `fits`, since only this chunk may be cut short: a size of 1000 with 600
        // bytes left gives a dataSize of 600.
        if (IsTag(header, "data")) {
            if (!haveData) {
                found.dataOffset = body;
                found.dataSize = fits ? size : available;
                haveData = true;
            }
        } else if (fits && IsTag(header, "fmt ") && !haveFmt) {
            if (size < kMinFmtBytes) {
                return false;
            }
            const uint8_t* fmt = data + body;
            found.format = Le16(fmt);
            found.channels = Le16(fmt + 2);
            found.rate = Le32(fmt + 4);
            found.bitsPerSample = Le16(fmt + 14);
            haveFmt = true;
        }
        if (!fits) {
            break;
        }
        // Odd-sized chunks are followed by a pad byte. size <= available <
        // SIZE_MAX, so adding the pad cannot wrap.
        const size_t step = static_cast<size_t>(size) + (size & 1u);
        // A last chunk may lack its pad byte: size 5 with 5 bytes left fits, but step is 6. Its
        // contents are already recorded, so ending here loses nothing.
        if (step > available) {
            break;
        }
        pos = body + step;
    }
    if (!haveFmt || !haveData) {
        return false;
    }
    *info = found;
    return true;
}

// A true result also means channels and rate are nonzero, so a caller may divide by them.
bool IsPlayablePcm8(const WavInfo& info) {
    return info.format == WAV_FORMAT_PCM && info.bitsPerSample == 8 &&
           (info.channels == 1 || info.channels == 2) && info.rate >= WAV_MIN_RATE &&
           info.rate <= WAV_MAX_RATE;
}
