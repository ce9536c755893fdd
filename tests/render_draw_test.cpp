#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/art_places.h"
#include "render/colour.h"
#include "render/draw.h"
#include "render/framebuffer.h"
#include "render/screen.h"
#include "tests/fakehost/fake_host.h"
#include "tests/mask_spans.h"

namespace {

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;

// A tile sheet in which every face pixel names its own place (tile, x, y) and
// is never 0; the gutter column and row are 0 and tile 49 is all 0, as in the
// real art. Tile 48 is plain white to its very edge, with no gutter, so that
// clipping shows on every side.
std::vector<uint16_t> MakeTileSheet() {
    std::vector<uint16_t> sheet(50 * 768, 0);
    for (int t = 0; t < 48; ++t) {
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 23; ++x) {
                sheet[t * 768 + y * 24 + x] = uint16_t(t * 768 + y * 24 + x + 1);
            }
        }
    }
    std::fill(sheet.begin() + 48 * 768, sheet.begin() + 49 * 768, 0xFFFF);
    return sheet;
}

// Masks whose cells run through ink, shadow, the family's filler and a few
// other values in a pattern that differs from mask to mask and from row to
// row, so that a wrong stride, a wrong mask or a missed cell shows.
std::vector<uint8_t> MakeMasks(int count, int width, int height, uint8_t filler) {
    const uint8_t values[] = {255, 0, filler, 255, filler, 1, 0, 254, filler, 255, 128};
    std::vector<uint8_t> masks(size_t(count * width * height));
    for (int n = 0; n < count; ++n) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                masks[size_t(n * width * height + y * width + x)] =
                    values[(x * 3 + y * 7 + n * 5 + (x * y) % 4) % 11];
            }
        }
    }
    return masks;
}

// A screen where every pixel differs from its neighbours and from every tile
// pixel of the fixture sheet (those stay below 0xC000).
std::vector<uint16_t> PatternScreen() {
    std::vector<uint16_t> screen(W * H);
    for (int i = 0; i < W * H; ++i) {
        screen[i] = uint16_t(0xC000 | ((i * 37) & 0x3FFF));
    }
    return screen;
}

uint16_t& At(std::vector<uint16_t>& screen, int x, int y) {
    return screen[y * W + x];
}

struct Rect {
    int x0, y0, x1, y1;  // inclusive
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Every pixel outside the rectangle is as it was.
void ExpectUnchangedOutside(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after,
                            Rect keep, const std::string& what) {
    int changed = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (!keep.Holds(x, y) && before[y * W + x] != after[y * W + x] && ++changed <= 3) {
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") changed";
            }
        }
    }
}

// The mask drawn at (x, y): ink blended with colour, shadow with shadow (when
// the primitive has one), anything else left alone; nothing outside touched.
void ExpectMaskDrawn(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after, int x,
                     int y, int width, int height, const uint8_t* mask, uint16_t colour,
                     const uint16_t* shadow, int alpha, const std::string& what) {
    ExpectUnchangedOutside(before, after, Rect{x, y, x + width - 1, y + height - 1}, what);
    int wrong = 0;
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const uint8_t cell = mask[r * width + c];
            const uint16_t old = before[(y + r) * W + x + c];
            uint16_t want = old;
            if (cell == 255) {
                want = BlendRGB565(colour, old, alpha);
            } else if (cell == 0 && shadow != nullptr) {
                want = BlendRGB565(*shadow, old, alpha);
            }
            if (after[(y + r) * W + x + c] != want && ++wrong <= 3) {
                ADD_FAILURE() << what << ": cell (" << c << ", " << r << ") of value " << int(cell)
                              << " gives " << std::hex << after[(y + r) * W + x + c] << ", want "
                              << want;
            }
        }
    }
}

// Creates a frame buffer on the fake host and points the art at the fixtures.
class RenderDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeHostReset();
        ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
        Record(digits, digitSpans);
    }
    void Record(const std::vector<uint8_t>& digitMasks, const std::vector<MaskRowSpan>& spans) {
        RecordArtPlaces(&fb,
                        ArtPlaces{sheet.data(), words.data(), digitMasks.data(), banners.data(),
                                  wordSpans.data(), spans.data(), bannerSpans.data()});
    }
    void TearDown() override { DestroyFrameBuffer(&fb); }

    HostWindowRecord window{7};
    FrameBuffer fb{};
    std::vector<uint16_t> sheet = MakeTileSheet();
    std::vector<uint8_t> words = MakeMasks(8, 48, 24, 100);
    std::vector<uint8_t> digits = MakeMasks(10, 16, 16, 135);
    std::vector<uint8_t> banners = MakeMasks(3, 96, 28, 90);
    std::vector<MaskRowSpan> wordSpans = MaskSpansOf(words, 48);
    std::vector<MaskRowSpan> digitSpans = MaskSpansOf(digits, 16);
    std::vector<MaskRowSpan> bannerSpans = MaskSpansOf(banners, 96);
    std::vector<uint16_t> screen = PatternScreen();
    const std::vector<uint16_t> before = PatternScreen();
};

TEST_F(RenderDrawTest, DrawTileCopiesEveryPixelGutterIncluded) {
    struct Case {
        int tile, x, y;
    };
    const Case cases[] = {{0, 4, 4}, {17, 100, 200}, {47, 216, 288}, {48, 0, 0}};
    for (const Case& c : cases) {
        screen = before;
        DrawTile(c.tile, &At(screen, c.x, c.y));
        const std::string what = "tile " + std::to_string(c.tile);
        ExpectUnchangedOutside(before, screen, Rect{c.x, c.y, c.x + 23, c.y + 31}, what);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 24; ++x) {
                ASSERT_EQ(At(screen, c.x + x, c.y + y), sheet[c.tile * 768 + y * 24 + x])
                    << what << " (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(RenderDrawTest, DrawTileOfTheBlankTilePaintsABlackBlock) {
    DrawTile(49, &At(screen, 52, 68));
    ExpectUnchangedOutside(before, screen, Rect{52, 68, 75, 99}, "blank");
    for (int y = 68; y < 100; ++y) {
        for (int x = 52; x < 76; ++x) {
            ASSERT_EQ(At(screen, x, y), 0) << x << ", " << y;
        }
    }
}

TEST_F(RenderDrawTest, DrawTileDimmedDarkensEveryPixel) {
    for (int k : {0, 8, 12, 16}) {
        for (int tile : {5, 48, 49}) {
            screen = before;
            DrawTileDimmed(tile, k, &At(screen, 28, 36));
            const std::string what = "tile " + std::to_string(tile) + " k " + std::to_string(k);
            ExpectUnchangedOutside(before, screen, Rect{28, 36, 51, 67}, what);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 24; ++x) {
                    ASSERT_EQ(At(screen, 28 + x, 36 + y),
                              DarkenRGB565(sheet[tile * 768 + y * 24 + x], k))
                        << what << " (" << x << ", " << y << ")";
                }
            }
        }
    }
    // A white face pixel dimmed by 12, as behind the title and stage-end screens.
    screen = before;
    DrawTileDimmed(48, 12, &At(screen, 0, 0));
    EXPECT_EQ(At(screen, 10, 10), 0x4208);
}

TEST_F(RenderDrawTest, DrawCellFrameCoversExactlyTheOuterTwoRingsOfTheFace) {
    struct Case {
        int col, row;
        Rect face;
    };
    const Case cases[] = {
        {0, 0, {4, 4, 26, 34}}, {7, 7, {172, 228, 194, 258}}, {3, 5, {76, 164, 98, 194}}};
    const uint16_t colour = 0x07FF;
    for (const Case& c : cases) {
        screen = before;
        DrawCellFrame(c.col, c.row, colour, screen.data());
        const Rect inside{c.face.x0 + 2, c.face.y0 + 2, c.face.x1 - 2, c.face.y1 - 2};
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const bool frame = c.face.Holds(x, y) && !inside.Holds(x, y);
                ASSERT_EQ(At(screen, x, y), frame ? colour : before[y * W + x])
                    << "cell (" << c.col << ", " << c.row << ") pixel (" << x << ", " << y << ")";
            }
        }
    }
}

// The tile at (x, y) as a per-pixel rule: every screen pixel that the tile
// covers takes the tile's pixel unless that is 0.
void ExpectClippedTile(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after,
                       const std::vector<uint16_t>& sheet, int tile, int x, int y) {
    for (int sy = 0; sy < H; ++sy) {
        for (int sx = 0; sx < W; ++sx) {
            const int tx = sx - x, ty = sy - y;
            uint16_t want = before[sy * W + sx];
            if (tx >= 0 && tx < 24 && ty >= 0 && ty < 32 && sheet[tile * 768 + ty * 24 + tx] != 0) {
                want = sheet[tile * 768 + ty * 24 + tx];
            }
            ASSERT_EQ(after[sy * W + sx], want) << "tile " << tile << " at (" << x << ", " << y
                                                << "), pixel (" << sx << ", " << sy << ")";
        }
    }
}

TEST_F(RenderDrawTest, DrawTileClippedKeepsTheScreenAndTheColourKey) {
    struct Case {
        int tile, x, y;
    };
    const Case cases[] = {
        {9, 100, 100},
        {9, 4, -28},
        {9, 230, 40},
        {9, 240, 40},
        {9, 40, 320},
        {9, -24, 40},
        {9, 40, -32},
        {9, -10, 50},
        {9, 60, 300},
        {9, 220, 290},
        {9, -23, -31},
        {9, 216, 288},
        {9, 239, 319},
        {49, 100, 100},
        {49, -5, -5},
        {9, -1000, 5},
        {9, 5, 9000},
        // The white tile has no colour key, so every edge of the clip shows.
        {48, 217, 100},
        {48, 239, 5},
        {48, -23, 7},
        {48, 30, -31},
        {48, 100, 289},
        {48, 216, 288},
        {48, 217, 289},
        {48, 0, 0},
    };
    for (const Case& c : cases) {
        screen = before;
        DrawTileClipped(c.tile, c.x, c.y, screen.data());
        ExpectClippedTile(before, screen, sheet, c.tile, c.x, c.y);
    }
}

TEST_F(RenderDrawTest, DrawTileClippedAtTheEdges) {
    // Entering from the top: source rows 28-30 on screen rows 0-2; row 31 is
    // the gutter, so row 3 stays.
    DrawTileClipped(9, 4, -28, screen.data());
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 23; ++c) {
            ASSERT_EQ(At(screen, 4 + c, r), sheet[9 * 768 + (28 + r) * 24 + c]);
        }
    }
    ExpectUnchangedOutside(before, screen, Rect{4, 0, 26, 2}, "y -28");

    // At the right edge: source columns 0-9 on screen columns 230-239.
    screen = before;
    DrawTileClipped(9, 230, 40, screen.data());
    for (int c = 0; c < 10; ++c) {
        ASSERT_EQ(At(screen, 230 + c, 40), sheet[9 * 768 + c]);
    }
    ExpectUnchangedOutside(before, screen, Rect{230, 40, 239, 70}, "x 230");

    // Wholly off the screen, or the blank tile: nothing at all.
    for (auto [tile, x, y] : {std::array{9, 240, 40}, {9, 40, 320}, {9, -24, 40}, {49, 100, 100}}) {
        screen = before;
        DrawTileClipped(tile, x, y, screen.data());
        ASSERT_EQ(screen, before) << "tile " << tile << " at (" << x << ", " << y << ")";
    }
}

TEST_F(RenderDrawTest, DrawDigitGlyphDrawsDigitsOnly) {
    const uint16_t colour = 0xFFE0;
    for (char ch = '0'; ch <= '9'; ++ch) {
        screen = before;
        DrawDigitGlyph(ch, colour, 20, &At(screen, 50, 60));
        const uint16_t black = 0x0000;
        ExpectMaskDrawn(before, screen, 50, 60, 16, 16, digits.data() + (ch - '0') * 256, colour,
                        &black, 20, std::string("digit ") + ch);
    }
    for (char ch : {'/', ':', ' ', 'a', '-', '\x7f', '\xb0'}) {
        screen = before;
        DrawDigitGlyph(ch, colour, 32, &At(screen, 50, 60));
        ASSERT_EQ(screen, before) << "character " << int(ch);
    }
}

// Digits whose ink is one row, the row of their value, in columns 2-13, with
// the shadow on the row below: neighbours 12 apart then never overlap, and
// which digit landed where can be read off the screen.
std::vector<uint8_t> RowDigits() {
    std::vector<uint8_t> masks(10 * 256, 136);
    for (int n = 0; n < 10; ++n) {
        for (int x = 2; x < 14; ++x) {
            masks[n * 256 + n * 16 + x] = 255;
            masks[n * 256 + (n + 1) * 16 + x] = 0;
        }
        for (int y = 0; y < 16; ++y) {
            masks[n * 256 + y * 16] = masks[n * 256 + y * 16 + 1] = 135;
        }
    }
    return masks;
}

TEST_F(RenderDrawTest, DrawDigitStringSetsDigitsTwelveApartAndPassesOverTheRest) {
    const std::vector<uint8_t> rows = RowDigits();
    const std::vector<MaskRowSpan> rowSpans = MaskSpansOf(rows, 16);
    Record(rows, rowSpans);
    struct Case {
        const char* text;
        const char* digits;  // what should land, in order
    };
    const Case cases[] = {{"372", "372"}, {"0", "0"},       {"", ""},
                          {"9x1", "91"},  {" -8+.5", "85"}, {"1234567890", "1234567890"}};
    const int x = 20, y = 100;
    const uint16_t colour = 0x07E0;
    for (const Case& c : cases) {
        screen = before;
        DrawDigitString(x, y, c.text, colour, 32, screen.data());
        std::vector<uint16_t> want = before;
        const std::string digits = c.digits;
        for (size_t i = 0; i < digits.size(); ++i) {
            const int d = digits[i] - '0';
            for (int col = 2; col < 14; ++col) {
                At(want, x + 12 * int(i) + col, y + d) = colour;
                At(want, x + 12 * int(i) + col, y + d + 1) = 0x0000;
            }
        }
        ASSERT_EQ(screen, want) << '"' << c.text << '"';
    }
    // Blended: half the colour into what was there.
    screen = before;
    DrawDigitString(x, y, "4", colour, 16, screen.data());
    EXPECT_EQ(At(screen, x + 2, y + 4), BlendRGB565(colour, before[(y + 4) * W + x + 2], 16));
}

TEST_F(RenderDrawTest, DrawWordGlyphShadowFollowsTheIndex) {
    const uint16_t colour = 0xF81F;
    for (int index = 0; index < 8; ++index) {
        const uint16_t shadow = (index >= 4 && index <= 6) ? 0xFFFF : 0x0000;
        for (int alpha : {32, 15, 1}) {
            screen = before;
            DrawWordGlyph(150, 230, index, colour, alpha, screen.data());
            ExpectMaskDrawn(before, screen, 150, 230, 48, 24, words.data() + index * 48 * 24,
                            colour, &shadow, alpha,
                            "word " + std::to_string(index) + " alpha " + std::to_string(alpha));
        }
    }
    // At full weight ink is exactly the colour and shadow exactly its colour.
    for (int index : {3, 5}) {
        screen = before;
        DrawWordGlyph(0, 0, index, colour, 32, screen.data());
        const uint8_t* mask = words.data() + index * 48 * 24;
        for (int i = 0; i < 48 * 24; ++i) {
            const uint16_t p = At(screen, i % 48, i / 48);
            if (mask[i] == 255) {
                ASSERT_EQ(p, colour);
            } else if (mask[i] == 0) {
                ASSERT_EQ(p, index == 5 ? 0xFFFF : 0x0000);
            }
        }
    }
}

TEST_F(RenderDrawTest, DrawBannerAlwaysHasABlackShadow) {
    const uint16_t black = 0x0000;
    for (int index = 0; index < 3; ++index) {
        screen = before;
        DrawBanner(144, 292, index, 0xFFFF, 24, screen.data());
        ExpectMaskDrawn(before, screen, 144, 292, 96, 28, banners.data() + index * 96 * 28, 0xFFFF,
                        &black, 24, "banner " + std::to_string(index));
    }
}

TEST_F(RenderDrawTest, DrawMaskBlendsInkOnlyAndNoShadow) {
    const std::vector<uint8_t> caption = MakeMasks(1, 37, 5, 0);
    struct Case {
        int x, y, width, height, alpha;
    };
    const Case cases[] = {{40, 120, 37, 5, 16}, {0, 0, 37, 5, 32}, {203, 315, 37, 5, 7}};
    for (const Case& c : cases) {
        screen = before;
        DrawMask(c.x, c.y, c.width, c.height, 0x1234, c.alpha, screen.data(), caption.data());
        ExpectMaskDrawn(before, screen, c.x, c.y, c.width, c.height, caption.data(), 0x1234,
                        nullptr, c.alpha,
                        "mask at " + std::to_string(c.x) + ", " + std::to_string(c.y));
    }
    // Over black at alpha 16: ink is half the colour, rounded down per
    // channel; the 0 cells stay black.
    std::vector<uint16_t> black(W * H, 0);
    DrawMask(40, 120, 37, 5, 0xFFFF, 16, black.data(), caption.data());
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 37; ++c) {
            ASSERT_EQ(At(black, 40 + c, 120 + r), caption[r * 37 + c] == 255 ? 0x7BEF : 0x0000);
        }
    }
    // No rows or no columns: nothing.
    for (auto [width, height] : {std::array{37, 0}, {0, 5}, {-3, 5}, {37, -1}}) {
        screen = before;
        DrawMask(40, 120, width, height, 0xFFFF, 32, screen.data(), caption.data());
        ASSERT_EQ(screen, before) << width << " x " << height;
    }
}

}  // namespace
