// Assembles a RIFF WAVE file of 8-bit PCM from its sample bytes, with the
// chunks in the order asked for and a "JUNK" chunk sized so that the file
// comes out at exactly the byte count wanted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class Chunk {
    Format,   // "fmt "
    Data,     // "data"
    Info,     // "LIST" INFO: name, software, optional comment
    Sampler,  // "smpl" without loops: sample period and unity note
    Fact,     // "fact": frame count
    Display,  // "DISP" with the name as text
    Junk,     // filler that makes up the file size; at most one per file
};

struct WaveLayout {
    int rate = 11025;
    int channels = 1;
    int formatBytes = 16;  // 16, or 18 with a zero cbSize
    std::vector<Chunk> order;
    std::string name;
    std::string comment;  // empty: no ICMT
    int unityNote = 60;   // MIDI note for "smpl"
};

// Returns the whole file, or an empty vector (with why in *error) when the
// chunks asked for cannot add up to fileBytes.
std::vector<uint8_t> BuildWave(const WaveLayout& layout, const std::vector<uint8_t>& sampleBytes,
                               uint32_t fileBytes, std::string* error);

}  // namespace soundgen
