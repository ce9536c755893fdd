// The benchmark host: link tindara_bench_host and call BenchFrameBuffer()
// before drawing.
#pragma once

#include "render/framebuffer.h"

// The game's back buffer, created once on the benchmark host with the
// embedded art; aborts the run if it cannot be made.
FrameBuffer& BenchFrameBuffer();
