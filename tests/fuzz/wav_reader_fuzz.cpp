// Fuzz target for the RIFF WAVE reader. The input is the whole file, in a
// buffer of exactly its length, so AddressSanitizer stops any read past it.
// Every result is also held to a second, deliberately plain reading of the
// same rules (64-bit arithmetic, no early exits), and to what a result must
// mean: the sample bytes lie inside the file, right after a "data" header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "sound/mix/wav_reader.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// The rules as the header states them: chunks from byte 12, each an 8-byte
// header and a body padded to even length; the first "fmt " (which must hold
// 16 bytes) and the first "data" count; a "data" body running past the end is
// cut there, any other chunk running past the end (or its pad) ends the walk.
bool Reference(const uint8_t* data, size_t length, WavInfo* out) {
    *out = WavInfo{};
    if (length < 12 || !Tag(data, "RIFF") || !Tag(data + 8, "WAVE")) {
        return false;
    }
    WavInfo info{};
    bool fmt = false;
    bool samples = false;
    uint64_t pos = 12;
    while (pos + 8 <= length && !(fmt && samples)) {
        const uint64_t body = pos + 8;
        const uint64_t size = Le32(data + pos + 4);
        const bool fits = body + size <= length;
        if (Tag(data + pos, "data") && !samples) {
            samples = true;
            info.dataOffset = static_cast<size_t>(body);
            info.dataSize = static_cast<size_t>(fits ? size : length - body);
        } else if (Tag(data + pos, "fmt ") && fits && !fmt) {
            if (size < 16) {
                return false;
            }
            fmt = true;
            info.format = Le16(data + body);
            info.channels = Le16(data + body + 2);
            info.rate = Le32(data + body + 4);
            info.bitsPerSample = Le16(data + body + 14);
        }
        const uint64_t next = body + size + (size % 2);
        if (!fits || next > length) {
            break;
        }
        pos = next;
    }
    if (!fmt || !samples) {
        return false;
    }
    *out = info;
    return true;
}

bool SameInfo(const WavInfo& a, const WavInfo& b) {
    return a.format == b.format && a.channels == b.channels && a.rate == b.rate &&
           a.bitsPerSample == b.bitsPerSample && a.dataOffset == b.dataOffset &&
           a.dataSize == b.dataSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WavInfo info;
    std::memset(&info, 0xA5, sizeof info);
    const bool read = ReadWav(data, size, &info);

    WavInfo expected;
    const bool expectedRead = Reference(data, size, &expected);
    Require(read == expectedRead);
    Require(SameInfo(info, expected));  // both zeroed when the file is refused

    if (read) {
        Require(info.dataOffset >= 20 && info.dataOffset <= size);
        Require(info.dataSize <= size - info.dataOffset);
        Require(Tag(data + info.dataOffset - 8, "data"));
        const bool playable = IsPlayablePcm8(info);
        Require(playable == (info.format == 1 && info.bitsPerSample == 8 &&
                             (info.channels == 1 || info.channels == 2) && info.rate >= 1000 &&
                             info.rate <= 192000));
    }

    // The reader keeps no state: the same bytes give the same answer.
    WavInfo again;
    Require(ReadWav(data, size, &again) == read && SameInfo(again, info));
    return 0;
}
