// Frame costs in the browser: the frame states of frame_states.h run in the
// page's WebAssembly, timed with the page's clock. tests/web/measure.mjs
// drives it (see bench/README.md).
#include <emscripten.h>

#include <array>

#include "bench/frame_states.h"

namespace {

constexpr int kMaxSamples = 4096;
std::array<double, kMaxSamples> samples;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int FramesKindCount() { return static_cast<int>(FRAME_KINDS.size()); }

EMSCRIPTEN_KEEPALIVE const char* FramesKindName(int kind) { return FRAME_KINDS[kind].name.data(); }

// Times `count` samples of `batch` frames of one kind each; the page's clock
// is coarse (0.1 ms in chromium), so a sample is the mean of a batch.
// Returns the samples, in milliseconds per frame.
EMSCRIPTEN_KEEPALIVE const double* FramesRun(int kind, int count, int batch) {
    BuildFrameStates();
    const FrameKind which = FRAME_KINDS[kind].kind;
    for (int i = 0; i < count && i < kMaxSamples; ++i) {
        const double start = emscripten_get_now();
        for (int j = 0; j < batch; ++j) {
            RunFrameOf(which);
        }
        samples[i] = (emscripten_get_now() - start) / batch;
    }
    return samples.data();
}

}  // extern "C"
