// Writes the eleven recordings of the game into a folder (assets/sounds/):
//   tindara_soundgen <folder>
// The output depends on nothing but this source, so running it again gives
// the same bytes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/soundgen/master.h"
#include "tools/soundgen/recipes.h"
#include "tools/soundgen/riff.h"

namespace {

using namespace soundgen;

constexpr double kEffectLoudness = -10;
constexpr double kPeakOnly = 0;

struct SoundFile {
    const char* fileName;
    int rate;
    int channels;
    uint32_t sampleBytes;  // the "data" chunk
    uint32_t fileBytes;
    bool signedSamples;    // every byte XOR 0x80: the game opens it as signed
    int formatBytes;
    std::vector<Chunk> order;
    const char* name;
    const char* comment;
    int unityNote;
    Track (*render)(int rate, int frames);
    // Loudest 50 ms at most this loud. Effects share one level; the warning
    // and the stage-clear tune are turned down by the game (volume 96 and 64
    // of 255), so they only take the peak limit.
    double loudnessDb = kEffectLoudness;
};

using C = Chunk;

// In bank order; the sizes are those the game's bank expects.
const std::vector<SoundFile> kFiles = {
    {"swap.wav", 11025, 1, 2184, 2492, false, 16, {C::Format, C::Info, C::Junk, C::Data},
     "Swap", "Rising swish of band-passed noise", 0, RenderSwap},
    {"swap_back.wav", 22050, 1, 11376, 11420, false, 16, {C::Format, C::Data}, "", "", 0,
     RenderSwapBack},
    {"select.wav", 11025, 1, 352, 396, false, 16, {C::Format, C::Data}, "", "", 0, RenderSelect},
    {"clear.wav", 11000, 1, 756, 800, false, 16, {C::Format, C::Data}, "", "", 0, RenderClear},
    {"fall.wav", 11025, 1, 1920, 1964, false, 16, {C::Format, C::Data}, "", "", 0, RenderFall},
    {"combo_brights.wav", 11025, 1, 3968, 4154, false, 16,
     {C::Format, C::Data, C::Sampler, C::Info, C::Junk}, "Brights combo", "", 79,
     RenderComboBrights},
    {"combo_birds.wav", 11025, 1, 7889, 7934, false, 16, {C::Format, C::Data}, "", "", 0,
     RenderComboBirds},
    {"combo.wav", 22050, 1, 4798, 4842, false, 16, {C::Format, C::Data}, "", "", 0, RenderCombo},
    {"low_time.wav", 11025, 1, 7770, 7896, true, 16, {C::Format, C::Data, C::Info, C::Junk},
     "Low time", "", 0, RenderLowTime, kPeakOnly},
    {"stage_clear.wav", 11025, 2, 54210, 54958, false, 16,
     {C::Format, C::Display, C::Data, C::Info, C::Junk}, "Stage clear",
     "Jingle in C: lead right, chords left", 0, RenderStageClear, kPeakOnly},
    {"game_over.wav", 11025, 1, 32078, 32136, false, 18, {C::Format, C::Fact, C::Data}, "", "", 0,
     RenderGameOver, -9},
};

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::printf("%-18s %6s %3s %7s %7s %8s %8s %8s\n", "file", "rate", "ch", "data", "bytes",
                "gain dB", "peak dB", "loud dB");
    uint64_t seed = 0x7104D4A;
    for (const SoundFile& f : kFiles) {
        const int frames = static_cast<int>(f.sampleBytes / f.channels);
        MasterSettings settings;
        settings.signedSamples = f.signedSamples;
        settings.loudnessDb = f.loudnessDb;
        settings.ditherSeed = ++seed;
        const Mastered m = Master(f.render(f.rate, frames), settings);

        WaveLayout layout;
        layout.rate = f.rate;
        layout.channels = f.channels;
        layout.formatBytes = f.formatBytes;
        layout.order = f.order;
        layout.name = f.name;
        layout.comment = f.comment;
        layout.unityNote = f.unityNote;
        std::string error;
        const std::vector<uint8_t> file = BuildWave(layout, m.bytes, f.fileBytes, &error);
        if (file.empty()) {
            std::fprintf(stderr, "%s: %s\n", f.fileName, error.c_str());
            return 1;
        }
        const std::string path = folder + "/" + f.fileName;
        if (!WriteFile(path, file)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-18s %6d %3d %7u %7zu %8.2f %8.2f %8.2f\n", f.fileName, f.rate, f.channels,
                    f.sampleBytes, file.size(), m.gainDb, m.peakDb, m.loudnessDb);
    }
    return 0;
}
