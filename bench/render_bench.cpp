// The drawing primitives against the floor of plain memory traffic: a board
// of 64 tiles writes 98,304 bytes, so a memcpy of that many bytes is the most
// a plain board could hope for, and memset of the whole screen is the clear.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/mask_rows.h"
#include "render/screen.h"

namespace {

constexpr int BOARD_CELLS = 64;
constexpr int TILE_BYTES = CELL_WIDTH * CELL_HEIGHT * 2;  // 1,536

// The offset counts pixels, not bytes, because the pointer is to uint16_t: a cell one row further
// down lies CELL_HEIGHT * SCREEN_WIDTH elements on. Neither col nor row is checked, so callers
// keep both in 0 to 7.
uint16_t* CellPixel(uint16_t* pixels, int col, int row) {
    return pixels + (BOARD_Y + CELL_HEIGHT * row) * SCREEN_WIDTH + BOARD_X + CELL_WIDTH * col;
}

// A board of all sorts of cards, as a game would have it.
constexpr std::array<int, BOARD_CELLS> Board() {
    std::array<int, BOARD_CELLS> board{};
    for (int i = 0; i < BOARD_CELLS; ++i) {
        // Since 29 and 48 share no factor, the first 48 cells get 48 different faces and the last
        // 16 repeat the first 16: cells 0, 1 and 2 hold 7, 36 and 17. The back (48) and the blank
        // (49) never occur.
        board[i] = (i * 29 + 7) % 48;
    }
    return board;
}
constexpr std::array<int, BOARD_CELLS> board = Board();

void BM_DrawTile(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    int tile = 0;
    // The source tile changes each time while the destination cell stays the same, so the loop
    // walks through the art but keeps writing to the same pixels.
    for (auto _ : state) {
        DrawTile(tile, CellPixel(pixels, 3, 4));
        tile = tile == 47 ? 0 : tile + 1;
        // Makes the compiler treat the pixels as read here, so it cannot drop writes that the next
        // iteration would cover.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * TILE_BYTES);
}
BENCHMARK(BM_DrawTile);

void BM_DrawTileDimmed(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    int tile = 0;
    for (auto _ : state) {
        DrawTileDimmed(tile, 12, CellPixel(pixels, 3, 4));
        tile = tile == 47 ? 0 : tile + 1;
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * TILE_BYTES);
}
BENCHMARK(BM_DrawTileDimmed);

void BM_BoardPlain(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    for (auto _ : state) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            // Cells run row by row, so i = 10 is column 2, row 1. One iteration is a whole board,
            // which makes its time directly comparable with BM_FloorMemcpyBoardBytes.
            DrawTile(board[i], CellPixel(pixels, i % 8, i / 8));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BOARD_CELLS * TILE_BYTES);
}
BENCHMARK(BM_BoardPlain);

void BM_BoardDimmed(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    for (auto _ : state) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            DrawTileDimmed(board[i], 12, CellPixel(pixels, i % 8, i / 8));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * BOARD_CELLS * TILE_BYTES);
}
BENCHMARK(BM_BoardDimmed);

void BM_DrawWordGlyph(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    int index = 0;
    for (auto _ : state) {
        DrawWordGlyph(60, 100, index, 0xFFE0, 24, pixels);
        // The mask wraps 7 back to 0, which keeps the index within the eight word glyphs. No byte
        // rate is reported, as a glyph's transparent pixels are not written.
        index = (index + 1) & 7;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawWordGlyph);

// The same with each version of the mask loops the processor runs
// (render/mask_rows.h), registered in main.
void BM_DrawWordGlyphWith(benchmark::State& state, const MaskRowKernels* kernels) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    // The kernels in use are a global shared by every mask drawing, so the current choice is kept
    // here and put back after the loop; otherwise later benchmarks would run on this one's.
    const MaskRowKernels* chosen = maskRowKernels;
    UseMaskRowKernels(kernels);
    int index = 0;
    for (auto _ : state) {
        DrawWordGlyph(60, 100, index, 0xFFE0, 24, pixels);
        index = (index + 1) & 7;
        benchmark::ClobberMemory();
    }
    UseMaskRowKernels(chosen);
}

void BM_DrawTextPanelLine(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    for (auto _ : state) {
        // The two lines start 8 rows apart at column 196, so one iteration draws 11 characters.
        DrawText("Score", 0xFFFF, pixels + 110 * SCREEN_WIDTH + 196);
        DrawText("123450", 0xFFFF, pixels + 118 * SCREEN_WIDTH + 196);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawTextPanelLine);

// --- the floor ------------------------------------------------------------------

void BM_FloorMemsetScreen(benchmark::State& state) {
    uint16_t* pixels = BenchFrameBuffer().pixels;
    for (auto _ : state) {
        std::memset(pixels, 0, SCREEN_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(SCREEN_BYTES));
}
BENCHMARK(BM_FloorMemsetScreen);

void BM_FloorMemcpyBoardBytes(benchmark::State& state) {
    constexpr size_t bytes = BOARD_CELLS * TILE_BYTES;  // 98,304
    // Stops the build if a change of cell size makes the floor differ from the byte count quoted
    // for it.
    static_assert(bytes == 98304);
    // From the tile sheet's size of source into the screen, like a board.
    static std::vector<uint16_t> source(bytes / 2, 0x1234);
    uint16_t* pixels = BenchFrameBuffer().pixels;
    for (auto _ : state) {
        // One unbroken copy from the top of the screen, about 204.8 rows of 240 pixels, without
        // the jump between rows that drawing tiles needs.
        std::memcpy(pixels, source.data(), bytes);
        benchmark::ClobberMemory();
    }
    // The cast keeps the product signed, as bytes is a size_t.
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
BENCHMARK(BM_FloorMemcpyBoardBytes);

}  // namespace

int main(int argc, char** argv) {
    benchmark::AddCustomContext("tindara_build_type", TINDARA_BENCH_BUILD_TYPE);
    BenchFrameBuffer();  // chooses the mask loops the primitives use
    benchmark::AddCustomContext("mask rows", maskRowKernels->name);
    // Registered at run time because the usable kernels depend on the processor. This has to come
    // before RunSpecifiedBenchmarks, which runs only what is registered by then.
    for (const MaskRowKernels* kernels : UsableMaskRowKernels()) {
        benchmark::RegisterBenchmark((std::string("BM_DrawWordGlyphWith/") + kernels->name).c_str(),
                                     BM_DrawWordGlyphWith, kernels);
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left is a mistyped argument
    // and ends the program before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
