// Runs N frames of one kind and nothing else worth counting, for an
// instruction counter: under callgrind with collection switched on only inside
// RunFrames, the total divided by N is the instructions of one frame.
//   tindara_frame_run <kind> <frames>     kind: floor, or one of FRAME_KINDS
//   tindara_frame_run pictures <folder>   one frame of each kind as frame_<kind>.png
//   tindara_frame_run check               drives the game into every state and
//                                         checks each stays steady (CTest runs it)
// bench/frame_instructions.sh drives it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/frame_states.h"
#include "render/framebuffer.h"
#include "render/mask_rows.h"
#include "render/screen.h"
#include "tools/png/png_write.h"

// Not inlined and not in an unnamed namespace, so that callgrind's
// --toggle-collect=RunFrames* finds it under this name.
[[gnu::noinline]] void RunFrames(int kindIndex, long frames) {
    for (long i = 0; i < frames; ++i) {
        if (kindIndex < 0) {
            FloorFrame();
        } else {
            RunFrameOf(FRAME_KINDS[static_cast<size_t>(kindIndex)].kind);
        }
    }
}

namespace {

// The picture each kind's frame presents, to look at.
int WritePictures(const std::string& folder) {
    BuildFrameStates();
    for (const FrameKindName& k : FRAME_KINDS) {
        RunFrameOf(k.kind);
        const std::string path = folder + "/frame_" + std::string(k.name) + ".png";
        if (!WritePngRgb565(path.c_str(), SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH,
                            frameBuffer.pixels, 2)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "check") {
        // Building the states checks every one of them, or aborts saying which.
        BuildFrameStates();
        std::printf("all %zu frame states reached and steady\n", FRAME_KINDS.size());
        return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == "pictures") {
        return WritePictures(argv[2]);
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <kind> <frames>\nkinds: floor", argv[0]);
        for (const FrameKindName& k : FRAME_KINDS) {
            std::fprintf(stderr, " %.*s", static_cast<int>(k.name.size()), k.name.data());
        }
        std::fprintf(stderr, "\n");
        return 2;
    }
    const std::string_view name = argv[1];
    int kindIndex = -2;
    if (name == "floor") {
        kindIndex = -1;
    }
    for (size_t i = 0; i < FRAME_KINDS.size(); ++i) {
        if (FRAME_KINDS[i].name == name) {
            kindIndex = static_cast<int>(i);
        }
    }
    const long frames = std::strtol(argv[2], nullptr, 10);
    if (kindIndex == -2 || frames <= 0) {
        std::fprintf(stderr, "%s: unknown kind '%s' or bad frame count '%s'\n", argv[0], argv[1],
                     argv[2]);
        return 2;
    }
    BuildFrameStates();
    // Under valgrind the processor is valgrind's, which may lack what the
    // real one has: say which mask loops ran.
    std::fprintf(stderr, "mask rows: %s\n", maskRowKernels->name);
    RunFrames(kindIndex, frames);
    // A digest of the last picture, so that the frames visibly did something.
    uint32_t digest = 2166136261u;
    for (int i = 0; i < 240 * 320; ++i) {
        digest = (digest ^ frameBuffer.pixels[i]) * 16777619u;
    }
    std::printf("%s %ld frames, last picture %08x\n", argv[1], frames, digest);
    return 0;
}
