#include "render/draw.h"

#include <cstring>

#include "assets/art.h"
#include "render/art_places.h"
#include "render/colour.h"
#include "render/framebuffer.h"
#include "render/screen.h"

namespace {

// The strides are the art's constants, so every loop below knows its sizes at
// compile time.
constexpr uint8_t kInk = 255;
constexpr uint8_t kShadow = 0;

const uint16_t* TileSource(int tile) { return currentFrameBuffer->tileSheet + tile * TILE_PIXELS; }

// The row loops below never see their source and destination overlap (art
// or mask into the screen); __restrict says so, which lets them vectorise
// without a run-time overlap check. Stores are unconditional where a pixel
// may be kept: it is stored back unchanged, and the loop needs no branch.

inline void DarkenRow(const uint16_t* __restrict src, uint16_t* __restrict dst, int k) {
    for (int c = 0; c < TILE_WIDTH; ++c) {
        dst[c] = DarkenRGB565(src[c], k);
    }
}

// 0 is the colour key.
inline void KeyedRow(const uint16_t* __restrict src, uint16_t* __restrict dst, int width) {
    for (int c = 0; c < width; ++c) {
        const uint16_t v = src[c];
        dst[c] = v != 0 ? v : dst[c];
    }
}

// Ink blends colour in, shadow blends shadow in, any other cell keeps the
// pixel. The cell picks the colour first, so each pixel costs one blend.
inline void BlendMaskRow(const uint8_t* __restrict cells, uint16_t* __restrict row, int width,
                         uint16_t colour, uint16_t shadow, int alpha) {
    for (int c = 0; c < width; ++c) {
        const uint8_t cell = cells[c];
        const uint16_t p = row[c];
        const uint16_t blended = BlendRGB565(cell == kInk ? colour : shadow, p, alpha);
        row[c] = (cell == kInk || cell == kShadow) ? blended : p;
    }
}

// Ink only: every other cell, 0 included, keeps the pixel.
inline void BlendInkRow(const uint8_t* __restrict cells, uint16_t* __restrict row, int width,
                        uint16_t colour, int alpha) {
    for (int c = 0; c < width; ++c) {
        const uint16_t p = row[c];
        const uint16_t blended = BlendRGB565(colour, p, alpha);
        row[c] = cells[c] == kInk ? blended : p;
    }
}

template <int W, int H>
void BlendShadowedMask(const uint8_t* mask, uint16_t* dst, uint16_t colour, uint16_t shadow,
                       int alpha) {
    for (int r = 0; r < H; ++r) {
        BlendMaskRow(mask + r * W, dst + r * SCREEN_WIDTH, W, colour, shadow, alpha);
    }
}

}  // namespace

void DrawTile(int tile, uint16_t* dst) {
    const uint16_t* src = TileSource(tile);
    for (int r = 0; r < TILE_HEIGHT; ++r) {
        std::memcpy(dst, src, TILE_WIDTH * sizeof(uint16_t));
        src += TILE_WIDTH;
        dst += SCREEN_WIDTH;
    }
}

void DrawTileDimmed(int tile, int k, uint16_t* dst) {
    const uint16_t* src = TileSource(tile);
    for (int r = 0; r < TILE_HEIGHT; ++r) {
        DarkenRow(src, dst, k);
        src += TILE_WIDTH;
        dst += SCREEN_WIDTH;
    }
}

void DrawCellFrame(int col, int row, uint16_t colour, uint16_t* pixels) {
    // The face is 23 x 31; the frame covers its two outermost rings.
    constexpr int kFaceWidth = TILE_WIDTH - 1;
    constexpr int kFaceHeight = TILE_HEIGHT - 1;
    uint16_t* origin =
        pixels + (BOARD_Y + CELL_HEIGHT * row) * SCREEN_WIDTH + BOARD_X + CELL_WIDTH * col;
    for (int i = 0; i < kFaceWidth; ++i) {
        origin[i] = colour;
        origin[SCREEN_WIDTH + i] = colour;
        origin[(kFaceHeight - 2) * SCREEN_WIDTH + i] = colour;
        origin[(kFaceHeight - 1) * SCREEN_WIDTH + i] = colour;
    }
    for (int j = 0; j < kFaceHeight; ++j) {
        uint16_t* line = origin + j * SCREEN_WIDTH;
        line[0] = colour;
        line[1] = colour;
        line[kFaceWidth - 2] = colour;
        line[kFaceWidth - 1] = colour;
    }
}

void DrawTileClipped(int tile, int x, int y, uint16_t* pixels) {
    const int startX = x >= 0 ? x : 0;
    const int startY = y >= 0 ? y : 0;
    const int skipX = x < 0 ? -x : 0;
    const int skipY = y < 0 ? -y : 0;
    if (startX >= SCREEN_WIDTH || startY >= SCREEN_HEIGHT) {
        return;
    }
    int width = TILE_WIDTH - skipX;
    if (width + startX >= SCREEN_WIDTH) {
        width = SCREEN_WIDTH - startX;
    }
    int rows = TILE_HEIGHT - skipY;
    if (rows + startY >= SCREEN_HEIGHT) {
        rows = SCREEN_HEIGHT - startY;
    }
    if (width <= 0 || rows <= 0) {
        return;
    }
    const uint16_t* src = TileSource(tile) + skipY * TILE_WIDTH + skipX;
    uint16_t* dst = pixels + startY * SCREEN_WIDTH + startX;
    for (int r = 0; r < rows; ++r) {
        KeyedRow(src, dst, width);
        src += TILE_WIDTH;
        dst += SCREEN_WIDTH;
    }
}

void DrawDigitGlyph(char ch, uint16_t colour, int alpha, uint16_t* dst) {
    if (ch < '0' || ch > '9') {
        return;
    }
    const uint8_t* mask = maskPlaces.digitGlyphs + (ch - '0') * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE;
    BlendShadowedMask<DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE>(mask, dst, colour, 0x0000, alpha);
}

void DrawDigitString(int x, int y, const char* text, uint16_t colour, int alpha, uint16_t* pixels) {
    uint16_t* pen = pixels + y * SCREEN_WIDTH + x;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            DrawDigitGlyph(*p, colour, alpha, pen);
            pen += DIGIT_ADVANCE;
        }
    }
}

void DrawWordGlyph(int x, int y, int index, uint16_t colour, int alpha, uint16_t* pixels) {
    // The ribbon words sit on a white shadow, the others on black.
    const uint16_t shadow = (index >= 4 && index <= 6) ? 0xFFFF : 0x0000;
    const uint8_t* mask = maskPlaces.wordGlyphs + index * WORD_GLYPH_WIDTH * WORD_GLYPH_HEIGHT;
    BlendShadowedMask<WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT>(mask, pixels + y * SCREEN_WIDTH + x,
                                                           colour, shadow, alpha);
}

void DrawBanner(int x, int y, int index, uint16_t colour, int alpha, uint16_t* pixels) {
    const uint8_t* mask = maskPlaces.bannerGlyphs + index * BANNER_WIDTH * BANNER_HEIGHT;
    BlendShadowedMask<BANNER_WIDTH, BANNER_HEIGHT>(mask, pixels + y * SCREEN_WIDTH + x, colour,
                                                   0x0000, alpha);
}

void DrawMask(int x, int y, int width, int height, uint16_t colour, int alpha, uint16_t* pixels,
              const uint8_t* mask) {
    if (height <= 0 || width <= 0) {
        return;
    }
    uint16_t* row = pixels + y * SCREEN_WIDTH + x;
    for (int r = 0; r < height; ++r) {
        BlendInkRow(mask, row, width, colour, alpha);
        mask += width;
        row += SCREEN_WIDTH;
    }
}
