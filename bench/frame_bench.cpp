// The cost of one whole frame of the game, by kind, against a floor of plain
// memory traffic measured in the same run: the clear of the screen plus one
// board's worth of tile pixels copied, the least any play frame has to do.
//
// Each benchmark reports its time per frame and x_floor, its time divided by
// the floor's. bench/frame_instructions.sh adds the instruction counts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/frame_states.h"
#include "render/mask_rows.h"

namespace {

using Clock = std::chrono::steady_clock;

double NanosecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The floor's time per frame, measured right after a benchmark's own loop
// for as many frames, so that both see the same clock speed and the same
// neighbours on the machine.
double FloorNanoseconds(benchmark::IterationCount frames) {
    const Clock::time_point start = Clock::now();
    for (benchmark::IterationCount i = 0; i < frames; ++i) {
        FloorFrame();
        benchmark::ClobberMemory();
    }
    return NanosecondsSince(start) / static_cast<double>(frames);
}

// Times the loop itself rather than trusting the library's total, so that the
// ratio compares like with like.
template <typename Frame>
void TimeAgainstFloor(benchmark::State& state, Frame frame) {
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    const double perFrame = NanosecondsSince(start) / static_cast<double>(state.iterations());
    state.counters["x_floor"] = perFrame / FloorNanoseconds(state.iterations());
}

void BM_FrameFloor(benchmark::State& state) {
    TimeAgainstFloor(state, [] { FloorFrame(); });
}

void BM_Frame(benchmark::State& state, FrameKind kind) {
    TimeAgainstFloor(state, [kind] { RunFrameOf(kind); });
}

}  // namespace

int main(int argc, char** argv) {
    // First, before anything else reads the host clock, so that the states
    // are the same as those bench/frame_run counts instructions on.
    BuildFrameStates();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::AddCustomContext("build type", TINDARA_BENCH_BUILD_TYPE);
    benchmark::AddCustomContext("game-over move frames", std::to_string(FramedCells()));
    benchmark::AddCustomContext("mask rows", maskRowKernels->name);
    benchmark::RegisterBenchmark("BM_FrameFloor", BM_FrameFloor);
    for (const FrameKindName& k : FRAME_KINDS) {
        benchmark::RegisterBenchmark(("BM_Frame/" + std::string(k.name)).c_str(), BM_Frame, k.kind);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
