// Draws one frame with every primitive over the real art and writes it as a
// PNG at 3x, to be looked at: all 50 tiles, frames, blended glyphs, digits, a
// banner, a caption, text in several colours and a dimmed row.
//   tindara_render_picture [out.png [x y width height scale crop.png]]
// The optional second picture is a close-up of one region.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "assets/art.h"
#include "bench/bench_host.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/screen.h"
#include "tools/png/png_write.h"

namespace {

uint16_t* At(uint16_t* pixels, int x, int y) {
    return pixels + y * SCREEN_WIDTH + x;
}
uint16_t* Cell(uint16_t* pixels, int col, int row) {
    return At(pixels, BOARD_X + CELL_WIDTH * col, BOARD_Y + CELL_HEIGHT * row);
}

}  // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "render_picture.png";
    uint16_t* pixels = BenchFrameBuffer().pixels;
    std::memset(pixels, 0, SCREEN_BYTES);

    // Rows 0-5: the 48 faces; row 6: the back, the blank, then faces dimmed
    // by 8 as when they flash; row 7: faces dimmed by 12 as behind the title.
    for (int t = 0; t < 48; ++t) {
        DrawTile(t, Cell(pixels, t % 8, t / 8));
    }
    DrawTile(48, Cell(pixels, 0, 6));
    DrawTile(49, Cell(pixels, 1, 6));
    for (int col = 2; col < 8; ++col) {
        DrawTileDimmed(col * 4, 8, Cell(pixels, col, 6));
    }
    for (int col = 0; col < 8; ++col) {
        DrawTileDimmed(col * 4 + 1, 12, Cell(pixels, col, 7));
    }
    DrawCellFrame(1, 1, 0xFFE0, pixels);
    DrawCellFrame(6, 3, 0x07FF, pixels);
    DrawCellFrame(7, 7, 0xF81F, pixels);

    // A card entering from the top, one leaving the right edge.
    DrawTileClipped(29, 196, -20, pixels);
    DrawTileClipped(33, 226, 200, pixels);

    // Labels over the board, blended as they fade.
    DrawWordGlyph(20, 40, 0, 0xFFE0, 28, pixels);
    DrawWordGlyph(100, 72, 5, 0x001F, 31, pixels);
    DrawWordGlyph(40, 150, 7, 0xFFFF, 18, pixels);
    DrawDigitString(110, 120, "1230", 0xFFE0, 28, pixels);
    DrawDigitString(20, 110, "45", 0xF800, 32, pixels);
    DrawBanner(60, 190, 0, 0xFD20, 30, pixels);

    // The side panel and lines of text below the board.
    DrawText("Score", 0xFFFF, At(pixels, 196, 110));
    DrawText("123450", 0xFFFF, At(pixels, 196, 118));
    DrawText("Remain", 0xFFE0, At(pixels, 196, 62));
    DrawText("60", 0x07E0, At(pixels, 196, 70));
    // Over the cards, where the black outline has to show.
    DrawText("Text on cards: 42 Wg", 0xFFFF, At(pixels, 12, 240));
    DrawText("Tindara 0123456789 ~!@#$%^&*()", 0xFFFF, At(pixels, 4, 264));
    DrawText("ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]", 0xF800, At(pixels, 4, 274));
    DrawText("abcdefghijklmnopqrstuvwxyz{|}", 0x07FF, At(pixels, 4, 284));
    DrawMask(4, 298, STAGE_CLEAR_CAPTION_WIDTH, CAPTION_HEIGHT, 0xFFE0, 26, pixels,
             stageClearCaption.data());
    DrawMask(140, 298, GAME_OVER_CAPTION_WIDTH, CAPTION_HEIGHT, 0xF800, 30, pixels,
             gameOverCaption.data());

    if (!WritePngRgb565(path, SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_WIDTH, pixels, 3)) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    std::printf("%s\n", path);
    if (argc > 7) {
        const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
        const int w = std::atoi(argv[4]), h = std::atoi(argv[5]), scale = std::atoi(argv[6]);
        if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > SCREEN_WIDTH || y + h > SCREEN_HEIGHT ||
            scale <= 0 || !WritePngRgb565(argv[7], w, h, SCREEN_WIDTH, At(pixels, x, y), scale)) {
            std::fprintf(stderr, "cannot write the close-up %s\n", argv[7]);
            return 1;
        }
        std::printf("%s\n", argv[7]);
    }
    return 0;
}
