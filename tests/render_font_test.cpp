#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/screen.h"

namespace {

constexpr int W = SCREEN_WIDTH;
constexpr int H = SCREEN_HEIGHT;
constexpr uint16_t GROUND = 0x52AA;  // neither the ink colours used nor black

using Glyph = std::array<const char*, 9>;

// The three glyphs whose every cell is fixed, spaces as spaces.
const Glyph ZERO = {"  ..    ", " .##.   ", ".#.##.  ", ".#.##.  ", ".##.#.  ",
                    ".##.#.  ", " .##.   ", "  ..    ", "        "};
const Glyph LETTER_A = {"  ..    ", " .##.   ", ".#..#.  ", ".#..#.  ", ".####.  ",
                        ".#..#.  ", ".#..#.  ", " .  .   ", "        "};
const Glyph LETTER_G = {"        ", "        ", "  ...   ", " .###.  ", ".#..#.  ",
                        " .###.  ", " ...#.  ", ".###.   ", " ...    "};

std::array<char, FONT_GLYPH_BYTES> Cells(const Glyph& g) {
    std::array<char, FONT_GLYPH_BYTES> cells{};
    for (int r = 0; r < 9; ++r) {
        std::copy(g[r], g[r] + 8, cells.begin() + r * 8);
    }
    return cells;
}

// Builds the table from the real art; fixtures written into slots are put
// back afterwards, since other tests draw text with the real glyphs.
class RenderFontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved = fontGlyphs;
        BuildFontGlyphs();
    }
    void TearDown() override { fontGlyphs = saved; }
    std::array<std::array<char, FONT_GLYPH_BYTES>, FONT_GLYPH_COUNT> saved{};
    std::vector<uint16_t> screen = std::vector<uint16_t>(W * H, GROUND);
};

TEST_F(RenderFontTest, TheTableHoldsTheArtGlyphsByCode) {
    EXPECT_EQ(fontGlyphs['0' - 32], Cells(ZERO));
    EXPECT_EQ(fontGlyphs['A' - 32], Cells(LETTER_A));
    EXPECT_EQ(fontGlyphs['g' - 32], Cells(LETTER_G));
    // Code 127 is left out of the build: its slot stays empty.
    EXPECT_TRUE(
        std::all_of(fontGlyphs[95].begin(), fontGlyphs[95].end(), [](char c) { return c == 0; }));
    for (int i = 0; i < 95; ++i) {
        for (char c : fontGlyphs[i]) {
            ASSERT_TRUE(c == '#' || c == '.' || c == ' ') << "slot " << i << " holds " << int(c);
        }
    }
}

TEST_F(RenderFontTest, DrawCharPutsInkInTheColourAndOutlineInBlack) {
    for (uint16_t colour :
         {uint16_t(0xFFFF), uint16_t(0x0000), uint16_t(0xF800), uint16_t(0x1234)}) {
        std::fill(screen.begin(), screen.end(), GROUND);
        DrawChar('A', colour, screen.data() + 50 * W + 100);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const int c = x - 100, r = y - 50;
                uint16_t want = GROUND;
                if (c >= 0 && c < 8 && r >= 0 && r < 9) {
                    const char cell = LETTER_A[r][c];
                    want = cell == '#' ? colour : cell == '.' ? 0x0000 : GROUND;
                }
                ASSERT_EQ(screen[y * W + x], want)
                    << "colour " << colour << " (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(RenderFontTest, UndrawableCharactersChangeNothing) {
    const std::vector<uint16_t> before = screen;
    for (int code : {32, 127, 0, 1, 9, 10, 31, 128, 160, 200, 255}) {
        DrawChar(char(code), 0xFFFF, screen.data() + 20 * W + 20);
        ASSERT_EQ(screen, before) << "code " << code;
    }
    DrawText("", 0xFFFF, screen.data() + 20 * W + 20);
    EXPECT_EQ(screen, before);
}

TEST_F(RenderFontTest, ScoreStaysInItsBox) {
    DrawText("Score", 0xFFFF, screen.data() + 110 * W + 196);
    int ink = 0, outline = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const uint16_t p = screen[y * W + x];
            if (p == GROUND) {
                continue;
            }
            ASSERT_TRUE(x >= 196 && x <= 227 && y >= 110 && y <= 118)
                << "(" << x << ", " << y << ")";
            ASSERT_TRUE(p == 0xFFFF || p == 0x0000) << "(" << x << ", " << y << ") is " << p;
            (p == 0xFFFF ? ink : outline) += 1;
        }
    }
    EXPECT_GT(ink, 0);
    EXPECT_GT(outline, ink);  // an outline goes all the way round the strokes
    // Every letter has ink in its own six columns.
    for (int i = 0; i < 5; ++i) {
        int letterInk = 0;
        for (int y = 110; y < 119; ++y) {
            for (int x = 196 + 6 * i; x < 202 + 6 * i; ++x) {
                letterInk += screen[y * W + x] == 0xFFFF;
            }
        }
        EXPECT_GT(letterInk, 0) << "letter " << i;
    }
}

// Later characters are drawn over earlier ones six pixels on; where the later
// glyph has spaces the earlier one shows through.
TEST_F(RenderFontTest, NeighboursOverlapLaterOnTop) {
    // 'a' is ink in all eight columns, 'b' outline in its first column and
    // spaces elsewhere.
    fontGlyphs['a' - 32].fill('#');
    fontGlyphs['b' - 32].fill(' ');
    for (int r = 0; r < 9; ++r) {
        fontGlyphs['b' - 32][r * 8] = '.';
    }
    const uint16_t colour = 0x07E0;
    struct Case {
        const char* text;
        const char* row;  // one screen row from x = 10: I ink, o outline, - ground
    };
    const Case cases[] = {
        {"ab", "IIIIIIoI------"},  // b's outline over a's column 6
        {"ba", "o-----IIIIIIII"},  // a's ink covers b's next columns
        {"aa", "IIIIIIIIIIIIII"},
        {" a", "------IIIIIIII"},  // a space still takes six pixels
        {"\x01"
         "b",
         "------o-------"},  // so does an undrawable character
    };
    for (const Case& c : cases) {
        std::fill(screen.begin(), screen.end(), GROUND);
        DrawText(c.text, colour, screen.data() + 30 * W + 10);
        for (int r = 0; r < 9; ++r) {
            for (int i = 0; c.row[i] != '\0'; ++i) {
                const uint16_t want = c.row[i] == 'I' ? colour : c.row[i] == 'o' ? 0x0000 : GROUND;
                ASSERT_EQ(screen[(30 + r) * W + 10 + i], want)
                    << '"' << c.text << "\" column " << i << " row " << r;
            }
            ASSERT_EQ(screen[(30 + r) * W + 10 + int(std::string(c.row).size())], GROUND);
        }
    }
}

}  // namespace
