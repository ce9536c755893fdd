// Invariants of the embedded art that the drawing code relies on: the colour
// key of the tiles, the value sets of the masks, the digits' placement and the
// font's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "assets/art.h"
#include "assets/icon.h"

namespace {

// --- tiles --------------------------------------------------------------------

uint16_t TilePixel(int tile, int x, int y) {
    // Tiles lie one after another, each row by row, so a pixel is found by skipping whole tiles,
    // then whole rows. Nothing checks the range: an x equal to TILE_WIDTH would read the first
    // pixel of the next row, so callers keep x and y inside the tile.
    return tileSheet[static_cast<size_t>(tile * TILE_PIXELS + y * TILE_WIDTH + x)];
}

TEST(ArtTiles, GutterIsZeroAndFaceNeverZeroOnEveryCardAndTheBack) {
    // Runs through 48 inclusive; tile 49 is the blank one and has its own test below.
    for (int tile = 0; tile <= 48; ++tile) {
        for (int y = 0; y < TILE_HEIGHT; ++y) {
            for (int x = 0; x < TILE_WIDTH; ++x) {
                // The gutter is the last column and the last row. There the pixel must be 0, the
                // colour key; a 0 anywhere else in the tile would be a key pixel inside the
                // picture.
                const bool gutter = x == TILE_WIDTH - 1 || y == TILE_HEIGHT - 1;
                if (gutter) {
                    ASSERT_EQ(TilePixel(tile, x, y), 0)
                        << "tile " << tile << " gutter pixel (" << x << ", " << y << ")";
                } else {
                    ASSERT_NE(TilePixel(tile, x, y), 0)
                        << "tile " << tile << " face pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(ArtTiles, BlankTileIsAllZero) {
    for (int i = 0; i < TILE_PIXELS; ++i) {
        ASSERT_EQ(tileSheet[static_cast<size_t>(49 * TILE_PIXELS + i)], 0) << "pixel " << i;
    }
}

TEST(ArtTiles, NoTwoCardsAreTheSamePicture) {
    // A source pasted twice or a month file shifted by a tile shows up here.
    for (int a = 0; a <= 48; ++a) {
        // Starting at a + 1 compares each pair once and keeps a tile from being compared with
        // itself.
        for (int b = a + 1; b <= 48; ++b) {
            bool same = true;
            // The loop ends at the first differing pixel, so only identical tiles are read to the
            // end.
            for (int i = 0; i < TILE_PIXELS && same; ++i) {
                same = tileSheet[static_cast<size_t>(a * TILE_PIXELS + i)] ==
                       tileSheet[static_cast<size_t>(b * TILE_PIXELS + i)];
            }
            EXPECT_FALSE(same) << "tiles " << a << " and " << b << " are identical";
        }
    }
}

// One pixel of tile 0's left edge stands for the frame colour of all the cards. Each card's ring
// is then counted for pixels close to that colour.
TEST(ArtTiles, EveryPictureStandsApartFromTheFrame) {
    // The ring of pixels just inside the red frame may touch the frame's red
    // here and there (a red leaf at the edge), but a ground of that red all
    // round makes the card read as one red slab.
    const uint16_t frame = TilePixel(0, 1, 16);
    // Splits a 5-6-5 pixel into channels on a common scale of about 0 to 255: five-bit values are
    // shifted by 3, the six-bit green by 2. For example, 0xF800 becomes {248, 0, 0}.
    const auto channels = [](uint16_t v) {
        return std::array<int, 3>{v >> 11 << 3, (v >> 5 & 0x3F) << 2, (v & 0x1F) << 3};
    };
    // Close means the three channel differences add up to less than 60. Seven steps of red alone
    // make 56 and still count as the frame's red; eight make 64 and do not.
    const auto likeFrame = [&](uint16_t v) {
        const auto a = channels(v);
        const auto b = channels(frame);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 60;
    };
    for (int tile = 0; tile < 48; ++tile) {
        int ring = 0;
        int red = 0;
        for (int y = 3; y <= 27; ++y) {
            for (int x = 3; x <= 19; ++x) {
                // Keeps just the border of the 17 x 25 rectangle: 2 * 17 + 2 * 25 - 4 = 80 pixels.
                if (x == 3 || x == 19 || y == 3 || y == 27) {
                    ++ring;
                    red += likeFrame(TilePixel(tile, x, y)) ? 1 : 0;
                }
            }
        }
        // At most an eighth of the ring may be red. With 80 pixels in the ring, 10 red ones pass
        // and 11 fail.
        EXPECT_LE(red * 8, ring) << "tile " << tile << ": " << red << " of the " << ring
                                 << " pixels inside the frame are the frame's red";
    }
}

// --- byte masks -----------------------------------------------------------------

struct MaskFamily {
    const char* name;
    // Points into the art array itself, not a copy. The masks of a family follow one another
    // without gaps, width * height bytes each.
    const uint8_t* data;
    int width;
    int height;
    int count;
    // The bytes the family may hold. 255 is ink; in outlined families 0 is the outline, and what
    // remains is filler. The digits have two filler values, 135 and 136.
    std::set<uint8_t> values;
    bool outlined;  // ink is ringed by shadow cells
};

std::vector<MaskFamily> Families() {
    return {
        {"wordGlyphs", wordGlyphs.data(), WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT, 8, {255, 0, 100},
         true},
        {"digitGlyphs", digitGlyphs.data(), DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE, 10,
         {255, 0, 135, 136}, true},
        {"bannerGlyphs", bannerGlyphs.data(), BANNER_WIDTH, BANNER_HEIGHT, 3, {255, 0, 90}, true},
        {"stageClearCaption", stageClearCaption.data(), STAGE_CLEAR_CAPTION_WIDTH, CAPTION_HEIGHT,
         1, {255, 0}, false},
        {"gameOverCaption", gameOverCaption.data(), GAME_OVER_CAPTION_WIDTH, CAPTION_HEIGHT, 1,
         {255, 0}, false},
    };
}

// The sizes are written out as bytes, not elements, so a changed dimension or element type shows
// up here. The font, for instance, is 6 lines of 16 cells, each cell 8 x 9 characters: 6 * 9 * 128
// = 6912.
TEST(ArtMasks, ArraysHaveTheByteCountsTheDrawingCodeWalks) {
    struct Size {
        const char* name;
        size_t bytes;
        size_t expected;
    };
    const Size sizes[] = {
        {"tileSheet", sizeof tileSheet, 76800},
        {"wordGlyphs", sizeof wordGlyphs, 9216},
        {"digitGlyphs", sizeof digitGlyphs, 2560},
        {"bannerGlyphs", sizeof bannerGlyphs, 8064},
        {"stageClearCaption", sizeof stageClearCaption, 2112},
        {"gameOverCaption", sizeof gameOverCaption, 1456},
        {"fontArt", sizeof fontArt, 6912},
        {"appIcon32", sizeof appIcon32, 4096},
    };
    for (const Size& s : sizes) {
        EXPECT_EQ(s.bytes, s.expected) << s.name;
    }
}

TEST(ArtMasks, EveryFamilyHoldsOnlyItsOwnValues) {
    for (const MaskFamily& f : Families()) {
        const int cells = f.width * f.height * f.count;
        for (int i = 0; i < cells; ++i) {
            const uint8_t v = f.data[i];
            // Turns the running index back into mask, column and row for the message. With 16 x 16
            // digits, index 300 is mask 1, column 12, row 2: 300 / 16 gives 18, and the remainder
            // by the height drops the 16 rows of mask 0.
            const int n = i / (f.width * f.height);
            const int x = i % f.width;
            const int y = (i / f.width) % f.height;
            ASSERT_TRUE(f.values.count(v) != 0)
                << f.name << " mask " << n << " cell (" << x << ", " << y << ") holds "
                << static_cast<int>(v);
        }
    }
}

TEST(ArtMasks, EveryMaskHasInkAndOutlinedInkNeverTouchesFiller) {
    for (const MaskFamily& f : Families()) {
        for (int n = 0; n < f.count; ++n) {
            const uint8_t* m = f.data + n * f.width * f.height;
            int ink = 0;
            for (int y = 0; y < f.height; ++y) {
                for (int x = 0; x < f.width; ++x) {
                    if (m[y * f.width + x] != 255) {
                        continue;
                    }
                    // Counted before the outline check is skipped, so the captions, which have no
                    // outline, must still contain ink.
                    ++ink;
                    if (!f.outlined) {
                        continue;
                    }
                    // Ink on the mask's edge could not carry its outline.
                    ASSERT_TRUE(x > 0 && y > 0 && x < f.width - 1 && y < f.height - 1)
                        << f.name << " mask " << n << " ink on the edge at (" << x << ", " << y
                        << ")";
                    // Neighbours by a side only; filler that meets ink at a corner is allowed.
                    const int sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& d : sides) {
                        // The edge assertion above also guards this read: it leaves the test
                        // before ink on the border could lead to a neighbour in another row,
                        // another mask or outside the array.
                        const uint8_t next = m[(y + d[1]) * f.width + x + d[0]];
                        EXPECT_TRUE(next == 255 || next == 0)
                            << f.name << " mask " << n << " ink at (" << x << ", " << y
                            << ") has no outline towards (" << x + d[0] << ", " << y + d[1]
                            << ")";
                    }
                }
            }
            EXPECT_GT(ink, 0) << f.name << " mask " << n << " is empty";
        }
    }
}

TEST(ArtMasks, DigitsDrawOnlyInColumnsTwoToFifteen) {
    for (int n = 0; n < 10; ++n) {
        const uint8_t* m = digitGlyphs.data() + n * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE;
        for (int y = 0; y < DIGIT_GLYPH_SIZE; ++y) {
            for (int x = 0; x < 2; ++x) {
                const uint8_t v = m[y * DIGIT_GLYPH_SIZE + x];
                // Either filler value will do. Ink or outline in columns 0 and 1 would break the
                // 12-pixel spacing that the next test works with.
                EXPECT_TRUE(v == 135 || v == 136)
                    << "digit " << n << " draws at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(ArtMasks, NeighbouringDigitsTouchWithoutInkOverlap) {
    // Set 12 pixels apart, a digit's ink must not run into the next digit's
    // drawn cells, and the widest digits must reach across to meet it.
    int widest = 0;
    for (int n = 0; n < 10; ++n) {
        const uint8_t* m = digitGlyphs.data() + n * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE;
        int right = 0;
        for (int y = 0; y < DIGIT_GLYPH_SIZE; ++y) {
            for (int x = 0; x < DIGIT_GLYPH_SIZE; ++x) {
                const uint8_t v = m[y * DIGIT_GLYPH_SIZE + x];
                if (v == 255) {
                    // The next digit starts 12 pixels on and draws from its own column 2, which is
                    // column 14 here. Ink may therefore go as far as column 13.
                    EXPECT_LT(x, 12 + 2) << "digit " << n << " ink at column " << x
                                         << " lies under the next digit's drawing";
                }
                // Outline counts as drawn too, so `right` is the last column of the whole figure,
                // not of its ink alone.
                if (v == 0 || v == 255) {
                    right = std::max(right, x);
                }
            }
        }
        widest = std::max(widest, right);
    }
    // Column 13 lies directly beside column 14, where the next digit's drawing begins, so reaching
    // it is enough for the two to meet.
    EXPECT_GE(widest, 13) << "no digit's outline reaches the next digit's first drawn column";
}

// --- font ---------------------------------------------------------------------------

char Art(int code, int x, int y) {
    const int index = code - 32;
    return fontArt[static_cast<size_t>(((index / 16) * 9 + y) * FONT_ART_COLUMNS +
                                       (index % 16) * 8 + x)];
}

// Gives the cell as 9 lines of 8 characters, each ended by a newline. That is the form of the
// literals in the example test, and it makes a failed comparison readable as a picture.
std::string Cell(int code) {
    std::string rows;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 8; ++x) {
            rows += Art(code, x, y);
        }
        rows += '\n';
    }
    return rows;
}

TEST(ArtFont, OnlyInkOutlineAndSpace) {
    for (size_t i = 0; i < fontArt.size(); ++i) {
        const char c = fontArt[i];
        ASSERT_TRUE(c == '#' || c == '.' || c == ' ')
            << "character " << static_cast<int>(c) << " at (" << i % FONT_ART_COLUMNS << ", "
            << i / FONT_ART_COLUMNS << ")";
    }
}

TEST(ArtFont, ExampleGlyphsAreCellForCell) {
    struct Example {
        char ch;
        const char* rows;
    };
    // Trailing spaces and the empty rows count, since the strings are compared whole. The 'g'
    // covers the descender: its ink goes down to row 7 and its outline fills row 8, which the
    // other two leave empty.
    const Example examples[] = {
        {'0',
         "  ..    \n"
         " .##.   \n"
         ".#.##.  \n"
         ".#.##.  \n"
         ".##.#.  \n"
         ".##.#.  \n"
         " .##.   \n"
         "  ..    \n"
         "        \n"},
        {'A',
         "  ..    \n"
         " .##.   \n"
         ".#..#.  \n"
         ".#..#.  \n"
         ".####.  \n"
         ".#..#.  \n"
         ".#..#.  \n"
         " .  .   \n"
         "        \n"},
        {'g',
         "        \n"
         "        \n"
         "  ...   \n"
         " .###.  \n"
         ".#..#.  \n"
         " .###.  \n"
         " ...#.  \n"
         ".###.   \n"
         " ...    \n"},
    };
    for (const Example& e : examples) {
        EXPECT_EQ(Cell(e.ch), e.rows) << "glyph '" << e.ch << "'";
    }
}

TEST(ArtFont, InkSitsInTheMiddleOfItsAdvance) {
    // Ink may use columns 1-5; the 6-pixel advance puts the next character's
    // ink after one more column. A narrow glyph against the left of that box
    // reads as a gap after it ("Ti me"), so its margins may differ by one at
    // most.
    for (int code = 33; code <= 126; ++code) {
        // Start values outside the cell, so the first ink found replaces both. A glyph without ink
        // would keep them and pass, with margins of 7 and 6; the test for blank characters further
        // down catches that case.
        int left = 8;
        int right = -1;
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (Art(code, x, y) == '#') {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        // Compares the free columns on either side within columns 1 to 5. The 'A' has ink in
        // columns 1 to 4, so margins of 0 and 1, and passes; a stroke in column 1 alone would have
        // 0 and 4 and fail.
        EXPECT_LE(std::abs((left - 1) - (5 - right)), 1)
            << "glyph '" << static_cast<char>(code) << "' has ink in columns " << left << "-"
            << right;
    }
}

// Cells where the art departs from "outline exactly where a non-ink cell
// touches ink by a side". Any new one must be added here on purpose.
const std::vector<std::string> OUTLINE_EXCEPTIONS = {};

TEST(ArtFont, OutlineIsExactlyTheCellsTouchingInk) {
    // Departures are collected rather than reported one by one, then compared with the list as a
    // whole. An entry there must match the text built below and stand in scan order: by code, then
    // row, then column.
    std::vector<std::string> found;
    for (int code = 32; code <= 126; ++code) {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 8; ++x) {
                const char c = Art(code, x, y);
                if (c == '#') {
                    continue;
                }
                bool touches = false;
                const int sides[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& d : sides) {
                    const int nx = x + d[0];
                    const int ny = y + d[1];
                    // The range is tested before Art is called, so a neighbour outside the cell
                    // counts as no ink instead of being read from the adjoining glyph.
                    touches = touches ||
                              (nx >= 0 && nx < 8 && ny >= 0 && ny < 9 && Art(code, nx, ny) == '#');
                }
                // Catches both directions: a cell beside ink without its outline, and an outline
                // dot with no ink beside it. Corners do not count, which is why the top-left of
                // the '0' stays blank.
                if (touches != (c == '.')) {
                    found.push_back("code " + std::to_string(code) + " (" + std::to_string(x) +
                                    ", " + std::to_string(y) + ")");
                }
            }
        }
    }
    EXPECT_EQ(found, OUTLINE_EXCEPTIONS);
}

TEST(ArtFont, InkStaysInColumnsOneToFiveAndRowsOneToSeven) {
    // Outside that box the outline would leave the cell or run under the next
    // character by more than the shared column.
    for (int code = 32; code <= 126; ++code) {
        for (int y = 0; y < 9; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (Art(code, x, y) == '#') {
                    // Leaves a cell for the outline on each side: columns 0 and 6, rows 0 and 8.
                    // With an advance of 6, column 6 falls on column 0 of the next character, the
                    // one column they share.
                    EXPECT_TRUE(x >= 1 && x <= 5 && y >= 1 && y <= 7)
                        << "code " << code << " ink at (" << x << ", " << y << ")";
                }
            }
        }
    }
}

TEST(ArtFont, EveryPrintableCharacterHasInkAndSpaceHasNone) {
    for (int code = 33; code <= 126; ++code) {
        EXPECT_NE(Cell(code).find('#'), std::string::npos) << "code " << code << " is blank";
    }
    // The space must be free of outline dots as well as ink.
    EXPECT_EQ(Cell(' ').find_first_not_of(" \n"), std::string::npos);
}

TEST(ArtFont, NoTwoCharactersShareAGlyph) {
    for (int a = 33; a <= 126; ++a) {
        for (int b = a + 1; b <= 126; ++b) {
            EXPECT_NE(Cell(a), Cell(b)) << "codes " << a << " and " << b;
        }
    }
}

// --- icon ---------------------------------------------------------------------------

TEST(ArtIcon, CardIsOpaqueOnATransparentGround) {
    // The alpha is the top byte of each 32-bit pixel.
    const auto alpha = [](int x, int y) { return appIcon32[static_cast<size_t>(y * 32 + x)] >> 24; };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(31, 0), 0u);
    EXPECT_EQ(alpha(0, 31), 0u);
    EXPECT_EQ(alpha(31, 31), 0u);
    // The corners and this one pixel near the middle are samples; the rest of the icon's shape is
    // not checked here.
    EXPECT_EQ(alpha(16, 16), 0xFFu);
}

}  // namespace
