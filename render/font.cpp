#include "render/font.h"

#include "assets/art.h"
#include "render/screen.h"

std::array<std::array<char, FONT_GLYPH_BYTES>, FONT_GLYPH_COUNT> fontGlyphs{};

namespace {

// The art holds 16 glyphs side by side in each band of 9 rows.
constexpr int kGlyphsPerBand = 16;
// Code 127 has a cell in the art, but its slot stays empty.
constexpr int kFilledSlots = FONT_GLYPH_COUNT - 1;

}  // namespace

void BuildFontGlyphs() {
    for (int i = 0; i < kFilledSlots; ++i) {
        const int band = i / kGlyphsPerBand;
        const int firstColumn = (i % kGlyphsPerBand) * FONT_CELL_WIDTH;
        for (int r = 0; r < FONT_CELL_HEIGHT; ++r) {
            const int artRow = FONT_CELL_HEIGHT * band + r;
            for (int c = 0; c < FONT_CELL_WIDTH; ++c) {
                fontGlyphs[i][r * FONT_CELL_WIDTH + c] =
                    fontArt[artRow * FONT_ART_COLUMNS + firstColumn + c];
            }
        }
    }
}

namespace {

// One row of a glyph. Every cell is stored, a kept pixel back unchanged, over
// pointers that cannot alias: the row becomes a vector compare-and-select
// instead of two unpredictable branches a cell, which made the side panel
// cost as much as the whole board.
inline void DrawGlyphRow(const char* __restrict cells, uint16_t* __restrict row, uint16_t colour) {
    for (int c = 0; c < FONT_CELL_WIDTH; ++c) {
        const char v = cells[c];
        row[c] = v == '#' ? colour : (v == '.' ? uint16_t{0} : row[c]);
    }
}

}  // namespace

void DrawChar(char ch, uint16_t colour, uint16_t* dst) {
    // Read as a signed byte, so every code of 128 or more falls below 0.
    const int index = static_cast<int8_t>(ch) - FONT_FIRST_CODE;
    if (index < 0 || index > FONT_GLYPH_COUNT - 1) {
        return;
    }
    const char* cell = fontGlyphs[index].data();
    for (int r = 0; r < FONT_CELL_HEIGHT; ++r) {
        DrawGlyphRow(cell, dst, colour);
        cell += FONT_CELL_WIDTH;
        dst += SCREEN_WIDTH;
    }
}

void DrawText(const char* text, uint16_t colour, uint16_t* dst) {
    for (const char* p = text; *p != '\0'; ++p) {
        DrawChar(*p, colour, dst);
        dst += FONT_ADVANCE;
    }
}
