#include "render/draw.h"

#include <array>

#include "assets/art.h"
#include "render/art_places.h"
#include "render/colour.h"
#include "render/framebuffer.h"
#include "render/mask_rows.h"
#include "render/screen.h"

namespace {

// The strides are the art's constants, so every loop below knows its sizes at
// compile time.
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
template <int Width>
inline void KeyedRow(const uint16_t* __restrict src, uint16_t* __restrict dst) {
    for (int c = 0; c < Width; ++c) {
        const uint16_t v = src[c];
        dst[c] = v != 0 ? v : dst[c];
    }
}

inline void KeyedRow(const uint16_t* __restrict src, uint16_t* __restrict dst, int width) {
    for (int c = 0; c < width; ++c) {
        const uint16_t v = src[c];
        dst[c] = v != 0 ? v : dst[c];
    }
}

// Darkened copies of the tiles, made from the recorded sheet as they are
// first drawn, so that a dimmed board is a copy like a plain one. The game
// darkens by two amounts (12 behind the title and the stage ends, 8 in the
// flash), each with a set of its own; a third amount takes over the set used
// longest ago.
struct DimmedTiles {
    const uint16_t* source;  // the sheet they were made from; null: none yet
    int k;
    std::array<bool, TILE_COUNT> made;
    std::array<uint16_t, TILE_COUNT * TILE_PIXELS> pixels;
};

std::array<DimmedTiles, 2> dimmedTiles{};
size_t newestDimmedTiles = 0;

// Tile `tile` darkened by k, made now if it was not made before.
const uint16_t* DimmedTile(int tile, int k) {
    const uint16_t* source = currentFrameBuffer->tileSheet;
    DimmedTiles* set = nullptr;
    for (size_t i = 0; i < dimmedTiles.size() && set == nullptr; ++i) {
        if (dimmedTiles[i].source == source && dimmedTiles[i].k == k) {
            set = &dimmedTiles[i];
            newestDimmedTiles = i;
        }
    }
    if (set == nullptr) {
        newestDimmedTiles = (newestDimmedTiles + 1) % dimmedTiles.size();
        set = &dimmedTiles[newestDimmedTiles];
        set->source = source;
        set->k = k;
        set->made.fill(false);
    }
    uint16_t* pixels = set->pixels.data() + tile * TILE_PIXELS;
    if (!set->made[static_cast<size_t>(tile)]) {
        const uint16_t* src = source + tile * TILE_PIXELS;
        for (int r = 0; r < TILE_HEIGHT; ++r) {
            DarkenRow(src + r * TILE_WIDTH, pixels + r * TILE_WIDTH, k);
        }
        set->made[static_cast<size_t>(tile)] = true;
    }
    return pixels;
}

void CopyTile(const uint16_t* src, uint16_t* dst) { maskRowKernels->tile(src, dst); }

}  // namespace

void ForgetDimmedTiles() {
    for (DimmedTiles& set : dimmedTiles) {
        set.source = nullptr;
    }
}

void DrawTile(int tile, uint16_t* dst) { CopyTile(TileSource(tile), dst); }

void DrawTileDimmed(int tile, int k, uint16_t* dst) { CopyTile(DimmedTile(tile, k), dst); }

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
    // Most tiles lie wholly across the screen; their rows have a width known
    // at compile time.
    if (width == TILE_WIDTH) {
        for (int r = 0; r < rows; ++r) {
            KeyedRow<TILE_WIDTH>(src, dst);
            src += TILE_WIDTH;
            dst += SCREEN_WIDTH;
        }
        return;
    }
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
    const int digit = ch - '0';
    maskRowKernels->digits(maskPlaces.digitGlyphs + digit * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE,
                           maskPlaces.digitGlyphSpans + digit * DIGIT_GLYPH_SIZE, dst,
                           ShadowedBlendOf(colour, 0x0000, alpha));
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
    maskRowKernels->words(maskPlaces.wordGlyphs + index * WORD_GLYPH_WIDTH * WORD_GLYPH_HEIGHT,
                          maskPlaces.wordGlyphSpans + index * WORD_GLYPH_HEIGHT,
                          pixels + y * SCREEN_WIDTH + x, ShadowedBlendOf(colour, shadow, alpha));
}

void DrawBanner(int x, int y, int index, uint16_t colour, int alpha, uint16_t* pixels) {
    maskRowKernels->banners(maskPlaces.bannerGlyphs + index * BANNER_WIDTH * BANNER_HEIGHT,
                            maskPlaces.bannerGlyphSpans + index * BANNER_HEIGHT,
                            pixels + y * SCREEN_WIDTH + x, ShadowedBlendOf(colour, 0x0000, alpha));
}

void DrawMask(int x, int y, int width, int height, uint16_t colour, int alpha, uint16_t* pixels,
              const uint8_t* mask) {
    if (height <= 0 || width <= 0) {
        return;
    }
    maskRowKernels->ink(mask, width, height, pixels + y * SCREEN_WIDTH + x, uint16_t(32 - alpha),
                        TermsOf(colour, alpha));
}
