// The embedded art, generated at build time from the sources in assets/.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int TILE_COUNT = 50;
inline constexpr int TILE_WIDTH = 24;
inline constexpr int TILE_HEIGHT = 32;
inline constexpr int TILE_PIXELS = TILE_WIDTH * TILE_HEIGHT;  // 768

inline constexpr int WORD_GLYPH_WIDTH = 48;
inline constexpr int WORD_GLYPH_HEIGHT = 24;
inline constexpr int DIGIT_GLYPH_SIZE = 16;
inline constexpr int BANNER_WIDTH = 96;
inline constexpr int BANNER_HEIGHT = 28;
inline constexpr int STAGE_CLEAR_CAPTION_WIDTH = 132;
inline constexpr int GAME_OVER_CAPTION_WIDTH = 91;
inline constexpr int CAPTION_HEIGHT = 16;
inline constexpr int FONT_ART_ROWS = 54;
inline constexpr int FONT_ART_COLUMNS = 128;

// Tile t, pixel (x, y) is element t * 768 + y * 24 + x; RGB565.
extern const std::array<uint16_t, TILE_COUNT * TILE_PIXELS> tileSheet;
// Byte masks: 255 ink, 0 shadow, any other value transparent.
extern const std::array<uint8_t, 8 * WORD_GLYPH_WIDTH * WORD_GLYPH_HEIGHT> wordGlyphs;
extern const std::array<uint8_t, 10 * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE> digitGlyphs;
extern const std::array<uint8_t, 3 * BANNER_WIDTH * BANNER_HEIGHT> bannerGlyphs;
// Where each row of a mask draws: its ink and shadow cells (255 and 0) all
// lie in columns first .. end - 1, so the drawing skips the transparent
// columns around them; a row with nothing to draw has first == end == 0.
// Derived from the masks by the converter, one span per mask row, row-major
// as the masks are.
struct MaskRowSpan {
    uint8_t first;
    uint8_t end;
};
static_assert(WORD_GLYPH_WIDTH <= 255 && DIGIT_GLYPH_SIZE <= 255 && BANNER_WIDTH <= 255,
              "a span's columns are bytes");
extern const std::array<MaskRowSpan, 8 * WORD_GLYPH_HEIGHT> wordGlyphSpans;
extern const std::array<MaskRowSpan, 10 * DIGIT_GLYPH_SIZE> digitGlyphSpans;
extern const std::array<MaskRowSpan, 3 * BANNER_HEIGHT> bannerGlyphSpans;
// Captions: 255 ink on 0.
extern const std::array<uint8_t, STAGE_CLEAR_CAPTION_WIDTH * CAPTION_HEIGHT> stageClearCaption;
extern const std::array<uint8_t, GAME_OVER_CAPTION_WIDTH * CAPTION_HEIGHT> gameOverCaption;
// 54 rows of 128 characters ('#', '.', ' '), row-major, no terminators.
extern const std::array<char, FONT_ART_ROWS * FONT_ART_COLUMNS> fontArt;
