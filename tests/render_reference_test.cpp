// The drawing primitives against the plain versions they replaced, kept here
// as the reference: each pixel worked out on its own with BlendRGB565 and
// DarkenRGB565, every cell tested, no spans, no copies made ahead. Every
// primitive must give the same pixels bit for bit, on random screens and
// random art as well as on the game's own art, at every alpha and every k,
// and at every edge of the screen where it may clip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "assets/art.h"
#include "render/art_places.h"
#include "render/colour.h"
#include "render/draw.h"
#include "render/framebuffer.h"
#include "render/mask_rows.h"
#include "render/screen.h"
#include "tests/fakehost/fake_host.h"
#include "tests/mask_spans.h"

namespace {

// --- the reference: the primitives as they were written first ----------------

struct Art {
    // Tiles lie back to back, TILE_PIXELS values each and row by row, so tile t starts at t *
    // TILE_PIXELS. The three mask arrays are laid out the same way, one byte a cell: 48 x 24
    // words, 16 x 16 digits and 96 x 28 banners.
    const uint16_t* tiles;
    const uint8_t* words;
    const uint8_t* digits;
    const uint8_t* banners;
};

// Copies the whole rectangle, zeros included, with no clipping: dst is the tile's top left pixel
// and the tile must lie wholly on the screen. The source steps by TILE_WIDTH a row and the target
// by SCREEN_WIDTH.
void RefDrawTile(const Art& art, int tile, uint16_t* dst) {
    const uint16_t* src = art.tiles + tile * TILE_PIXELS;
    for (int r = 0; r < TILE_HEIGHT; ++r) {
        for (int c = 0; c < TILE_WIDTH; ++c) {
            dst[r * SCREEN_WIDTH + c] = src[r * TILE_WIDTH + c];
        }
    }
}

// Darkens from the tile's own colours, not from what the screen held, so drawing it twice gives
// the same pixels as drawing it once. It overwrites and does not clip, like RefDrawTile.
void RefDrawTileDimmed(const Art& art, int tile, int k, uint16_t* dst) {
    const uint16_t* src = art.tiles + tile * TILE_PIXELS;
    for (int r = 0; r < TILE_HEIGHT; ++r) {
        for (int c = 0; c < TILE_WIDTH; ++c) {
            dst[r * SCREEN_WIDTH + c] = DarkenRGB565(src[r * TILE_WIDTH + c], k);
        }
    }
}

// Takes the base of the whole screen rather than a pointer to the corner, because x and y may lie
// outside it. At x = -5 startX is 0 and skipX is 5, so the tile's column 5 lands on screen column
// 0.
void RefDrawTileClipped(const Art& art, int tile, int x, int y, uint16_t* pixels) {
    const int startX = x >= 0 ? x : 0;
    const int startY = y >= 0 ? y : 0;
    const int skipX = x < 0 ? -x : 0;
    const int skipY = y < 0 ? -y : 0;
    if (startX >= SCREEN_WIDTH || startY >= SCREEN_HEIGHT) {
        return;
    }
    int width = TILE_WIDTH - skipX;
    // At x = SCREEN_WIDTH - 10 a tile wider than that reaches past the edge and the width becomes
    // 10. A tile that ends exactly at the edge takes this branch too and keeps its full width.
    if (TILE_WIDTH - skipX + startX >= SCREEN_WIDTH) {
        width = SCREEN_WIDTH - startX;
    }
    int rows = TILE_HEIGHT - skipY;
    if (TILE_HEIGHT - skipY + startY >= SCREEN_HEIGHT) {
        rows = SCREEN_HEIGHT - startY;
    }
    // A tile far off to the left or above gets past the first test, since its start is held at 0.
    // At x = -1000 the width is TILE_WIDTH - 1000, below zero, and it is dropped here.
    if (width <= 0 || rows <= 0) {
        return;
    }
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < width; ++c) {
            const uint16_t v = art.tiles[tile * TILE_PIXELS + (skipY + r) * TILE_WIDTH + skipX + c];
            // Here 0 is the colour key and leaves the screen as it was, whereas RefDrawTile and
            // RefDrawTileDimmed write those pixels like the others.
            if (v != 0) {
                pixels[(startY + r) * SCREEN_WIDTH + startX + c] = v;
            }
        }
    }
}

// A cell of 255 blends the ink and a cell of 0 the shadow; the values between leave the pixel
// alone, so 0 does not mean transparent here. The mask is packed width cells to a row while dst
// steps by SCREEN_WIDTH, and nothing is clipped.
void RefBlendShadowed(const uint8_t* mask, int width, int height, uint16_t colour, uint16_t shadow,
                      int alpha, uint16_t* dst) {
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            uint16_t& p = dst[r * SCREEN_WIDTH + c];
            const uint8_t cell = mask[r * width + c];
            if (cell == 255) {
                p = BlendRGB565(colour, p, alpha);
            } else if (cell == 0) {
                p = BlendRGB565(shadow, p, alpha);
            }
        }
    }
}

// The pen moves on just for digits, so other characters leave no gap: "9x8 7-6" comes out as 9876,
// evenly spaced. The string must end in a NUL, and the line neither wraps nor clips.
void RefDrawDigitString(const Art& art, int x, int y, const char* text, uint16_t colour, int alpha,
                        uint16_t* pixels) {
    uint16_t* pen = pixels + y * SCREEN_WIDTH + x;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p >= '0' && *p <= '9') {
            // 256 is the 16 x 16 cells of one digit, so '7' starts at cell 1792.
            RefBlendShadowed(art.digits + (*p - '0') * 256, 16, 16, colour, 0x0000, alpha, pen);
            pen += DIGIT_ADVANCE;
        }
    }
}

void RefDrawWordGlyph(const Art& art, int x, int y, int index, uint16_t colour, int alpha,
                      uint16_t* pixels) {
    // Words 4 to 6 have a white shadow and the others a black one; the choice hangs on the index,
    // not on the colour passed in.
    const uint16_t shadow = (index >= 4 && index <= 6) ? 0xFFFF : 0x0000;
    RefBlendShadowed(art.words + index * 48 * 24, 48, 24, colour, shadow, alpha,
                     pixels + y * SCREEN_WIDTH + x);
}

void RefDrawBanner(const Art& art, int x, int y, int index, uint16_t colour, int alpha,
                   uint16_t* pixels) {
    RefBlendShadowed(art.banners + index * 96 * 28, 96, 28, colour, 0x0000, alpha,
                     pixels + y * SCREEN_WIDTH + x);
}

// Unlike RefBlendShadowed this has no shadow: a cell of 0 is left alone like the other values
// below 255. The area must lie on the screen, but a width or height of zero or less is allowed and
// draws nothing.
void RefDrawMask(int x, int y, int width, int height, uint16_t colour, int alpha, uint16_t* pixels,
                 const uint8_t* mask) {
    if (height <= 0 || width <= 0) {
        return;
    }
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            uint16_t& p = pixels[(y + r) * SCREEN_WIDTH + x + c];
            if (mask[r * width + c] == 255) {
                p = BlendRGB565(colour, p, alpha);
            }
        }
    }
}

// --- fixtures ---------------------------------------------------------------

using Screen = std::vector<uint16_t>;

// Takes the low 16 bits of each number. The generator is passed by reference and moves on, so one
// screen after another differs while a rerun from the same seed repeats them.
Screen RandomScreen(std::mt19937& random) {
    Screen screen(SCREEN_PIXELS);
    for (uint16_t& p : screen) {
        p = static_cast<uint16_t>(random());
    }
    return screen;
}

// Random tiles with 0 (the colour key) now and then; tile 49 all 0, as in
// the game's art.
std::vector<uint16_t> RandomSheet(std::mt19937& random) {
    std::vector<uint16_t> sheet(TILE_COUNT * TILE_PIXELS, 0);
    // Stops before tile 49, which keeps the zeros the vector was made with. Clipped drawing must
    // leave the screen untouched there, and plain drawing must fill the rectangle with 0.
    for (size_t i = 0; i < 49 * TILE_PIXELS; ++i) {
        sheet[i] = random() % 5 == 0 ? 0 : static_cast<uint16_t>(random());
    }
    return sheet;
}

// Random masks of ink, shadow and other values, with transparent margins of
// random width on each row and some rows left wholly transparent, so that
// the spans have something to skip.
std::vector<uint8_t> RandomMasks(std::mt19937& random, int count, int width, int height) {
    std::vector<uint8_t> masks(static_cast<size_t>(count * width * height));
    // The two drawn values come first and the five transparent ones after them, so an index of 2 +
    // 0..4 can pick a transparent value alone. 1 and 254 sit right beside the drawn values, to
    // catch a comparison that is off by one.
    const uint8_t values[] = {255, 0, 100, 1, 254, 128, 135};
    for (int row = 0; row < count * height; ++row) {
        // One row in six gets mode 0: first is then width, the modulus below is 1 and end is width
        // too, so no cell counts as inside.
        const int mode = static_cast<int>(random() % 6);
        const int first =
            mode == 0 ? width : static_cast<int>(random() % static_cast<unsigned>(width));
        // The + 1 lets end reach width, so ink can touch the right edge. With width 48 and first
        // 40 the modulus is 9 and end falls in 40 to 48; 40 itself gives another empty row.
        const int end =
            first + static_cast<int>(random() % static_cast<unsigned>(width - first + 1));
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= first && x < end;
            masks[static_cast<size_t>(row * width + x)] =
                inside ? values[random() % 7] : values[2 + random() % 5];
        }
    }
    return masks;
}

// Goes over the whole screen, so a pixel written outside the primitive's own rectangle is caught
// as well. It reports the first three wrong pixels and no more, and the failures are not fatal, so
// later comparisons still run.
void ExpectSame(const Screen& got, const Screen& want, const std::string& what) {
    int wrong = 0;
    for (int i = 0; i < SCREEN_PIXELS; ++i) {
        if (got[static_cast<size_t>(i)] != want[static_cast<size_t>(i)] && ++wrong <= 3) {
            ADD_FAILURE() << what << ": pixel (" << i % SCREEN_WIDTH << ", " << i / SCREEN_WIDTH
                          << ") is " << std::hex << got[static_cast<size_t>(i)] << ", want "
                          << want[static_cast<size_t>(i)];
        }
    }
}

// The primitives draw either from the game's own art or from random art of
// the same layout (with its spans worked out plainly).
struct ArtCase {
    const char* name;
    bool embedded;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name with it, instead
// of the bytes of the struct.
void PrintTo(const ArtCase& art, std::ostream* out) { *out << art.name; }

// Each test runs once for each ArtCase. The primitives find their art through the places recorded
// for the frame buffer, while the reference reads it through art, so SetUp has to point both at
// the same data. The drawing itself goes into plain vectors made by Compare.
class RenderReference : public ::testing::TestWithParam<ArtCase> {
protected:
    void SetUp() override {
        FakeHostReset();
        // A fatal failure here skips the test body, yet GoogleTest still calls TearDown.
        ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
        if (GetParam().embedded) {
            art = Art{tileSheet.data(), wordGlyphs.data(), digitGlyphs.data(), bannerGlyphs.data()};
            return;
        }
        // The spans are worked out from the finished masks, so the masks come first. What is
        // recorded are bare pointers into these vectors, which must not be resized or refilled
        // while a test draws.
        sheet = RandomSheet(random);
        words = RandomMasks(random, 8, 48, 24);
        digits = RandomMasks(random, 10, 16, 16);
        banners = RandomMasks(random, 3, 96, 28);
        wordSpans = MaskSpansOf(words, 48);
        digitSpans = MaskSpansOf(digits, 16);
        bannerSpans = MaskSpansOf(banners, 96);
        RecordArtPlaces(&fb, ArtPlaces{sheet.data(), words.data(), digits.data(), banners.data(),
                                       wordSpans.data(), digitSpans.data(), bannerSpans.data()});
        art = Art{sheet.data(), words.data(), digits.data(), banners.data()};
    }
    void TearDown() override {
        // The chosen loops are shared by the whole program, and WithEveryMaskRowVersion leaves its
        // last choice in place. Without this, later tests would run with that version.
        UseBestMaskRowKernels();
        DestroyFrameBuffer(&fb);
    }

    // Runs draw on one copy of a random screen and reference on another and
    // compares every pixel.
    template <typename Draw, typename Reference>
    void Compare(const std::string& what, Draw draw, Reference reference) {
        // Both copies start from the same random pixels. Blending reads what lies below, so any
        // difference in the start would show up as a false failure.
        Screen got = RandomScreen(random);
        Screen want = got;
        draw(got.data());
        reference(want.data());
        ExpectSame(got, want,
                   std::string(GetParam().name) + ", " + maskRowKernels->name + ", " + what);
    }

    // Runs check once with each version of the mask loops the processor can
    // run, the portable one always among them.
    template <typename Check>
    void WithEveryMaskRowVersion(Check check) {
        // Guards the call of front() below, which is undefined on an empty vector. A failed ASSERT
        // returns from this helper and not from the test that called it.
        ASSERT_FALSE(UsableMaskRowKernels().empty());
        EXPECT_STREQ(UsableMaskRowKernels().front()->name, "portable");
        for (const MaskRowKernels* kernels : UsableMaskRowKernels()) {
            UseMaskRowKernels(kernels);
            check();
        }
    }

    // GoogleTest builds a new fixture for each test, so each starts again from this seed and its
    // sequence does not depend on which tests ran before.
    std::mt19937 random{2027};
    HostWindowRecord window{3};
    FrameBuffer fb{};
    Art art{};
    std::vector<uint16_t> sheet;
    std::vector<uint8_t> words, digits, banners;
    std::vector<MaskRowSpan> wordSpans, digitSpans, bannerSpans;
};

// No bounds check: x and y must be on the screen, and the whole shape drawn from there must fit.
uint16_t* At(uint16_t* pixels, int x, int y) { return pixels + y * SCREEN_WIDTH + x; }

TEST_P(RenderReference, TilesPlainAndDimmedAtEveryK) {
    // Every k, each on tiles drawn before with another k and again with the
    // same one, so that darkened copies made earlier are reused and replaced;
    // the copies into the screen with each version of the loops.
    WithEveryMaskRowVersion([&] {
        for (int round = 0; round < 2; ++round) {
            for (int k = 0; k <= 16; ++k) {
                // Tile 49 holds zeros alone in the random sheet, which shows that these two
                // primitives treat 0 as a colour and copy it.
                for (int tile : {0, 7, 23, 47, 48, 49}) {
                    // The + 1 makes the last place that fits reachable, flush with the right edge.
                    // Nothing beyond it may come up, as these primitives are called without
                    // clipping.
                    const int x = static_cast<int>(random() % (SCREEN_WIDTH - TILE_WIDTH + 1));
                    const int y = static_cast<int>(random() % (SCREEN_HEIGHT - TILE_HEIGHT + 1));
                    const std::string what = "tile " + std::to_string(tile) + " at (" +
                                             std::to_string(x) + ", " + std::to_string(y) + ")";
                    Compare(
                        what + " dimmed by " + std::to_string(k),
                        [&](uint16_t* p) { DrawTileDimmed(tile, k, At(p, x, y)); },
                        [&](uint16_t* p) { RefDrawTileDimmed(art, tile, k, At(p, x, y)); });
                    Compare(
                        what, [&](uint16_t* p) { DrawTile(tile, At(p, x, y)); },
                        [&](uint16_t* p) { RefDrawTile(art, tile, At(p, x, y)); });
                }
            }
        }
        // The game's two amounts alternating over a whole board, as the title
        // and a flash do.
        for (int k : {12, 8, 12, 8}) {
            Compare(
                "a board dimmed by " + std::to_string(k),
                [&](uint16_t* p) {
                    for (int i = 0; i < 64; ++i) {
                        // 29 and 50 share no factor, so the first 50 cells show 50 different tiles
                        // (7, 36, 15, 44 and so on) before cell 50 comes back to 7. The 64 cells
                        // form a board of 8 by 8.
                        DrawTileDimmed((i * 29 + 7) % 50, k,
                                       At(p, 4 + 24 * (i % 8), 4 + 32 * (i / 8)));
                    }
                },
                [&](uint16_t* p) {
                    for (int i = 0; i < 64; ++i) {
                        RefDrawTileDimmed(art, (i * 29 + 7) % 50, k,
                                          At(p, 4 + 24 * (i % 8), 4 + 32 * (i / 8)));
                    }
                });
        }
    });
}

TEST_P(RenderReference, ClippedTilesAtEveryEdge) {
    // Every offset across each edge, from wholly off to wholly on, and far off.
    std::vector<std::array<int, 2>> places;
    for (int d = -33; d <= 33; ++d) {
        places.push_back({d, 100});
        places.push_back({SCREEN_WIDTH - TILE_WIDTH + d, 150});
        places.push_back({100, d});
        places.push_back({120, SCREEN_HEIGHT - TILE_HEIGHT + d});
        places.push_back({d, d});
        // Across goes out as down comes in: at d = 5 the tile is 5 past the right edge and 5 above
        // the bottom, at d = -5 the other way round. The pair {d, d} above cuts the left and top
        // edges together.
        places.push_back({SCREEN_WIDTH - TILE_WIDTH + d, SCREEN_HEIGHT - TILE_HEIGHT - d});
    }
    for (auto far : {std::array{-1000, 5}, {5, -1000}, {1000, 5}, {5, 1000}}) {
        places.push_back(far);
    }
    // x falls in -30 to 269 and y in -30 to 349, so whole and cut tiles are mixed. Braces evaluate
    // from left to right, which keeps the sequence the same with any compiler.
    for (int i = 0; i < 200; ++i) {
        places.push_back(
            {static_cast<int>(random() % 300) - 30, static_cast<int>(random() % 380) - 30});
    }
    int tile = 0;
    for (const std::array<int, 2>& place : places) {
        const int x = place[0], y = place[1];
        tile = (tile + 13) % TILE_COUNT;
        Compare(
            "tile " + std::to_string(tile) + " clipped at (" + std::to_string(x) + ", " +
                std::to_string(y) + ")",
            [&](uint16_t* p) { DrawTileClipped(tile, x, y, p); },
            [&](uint16_t* p) { RefDrawTileClipped(art, tile, x, y, p); });
    }
}

// Alpha runs over both ends, 0 and 32. The eight words take in both shadow colours, since 4 to 6
// are the white ones.
TEST_P(RenderReference, WordGlyphsBannersAndDigitsAtEveryAlpha) {
    WithEveryMaskRowVersion([&] {
        for (int alpha = 0; alpha <= 32; ++alpha) {
            const auto colour = static_cast<uint16_t>(random());
            const std::string a = " alpha " + std::to_string(alpha);
            for (int index = 0; index < 8; ++index) {
                // Anywhere on the screen, its corners included.
                const int x = index == 0   ? 0
                              : index == 1 ? SCREEN_WIDTH - 48
                                           : static_cast<int>(random() % 193);
                const int y = index == 0   ? 0
                              : index == 1 ? SCREEN_HEIGHT - 24
                                           : static_cast<int>(random() % 297);
                Compare(
                    "word " + std::to_string(index) + a,
                    [&](uint16_t* p) { DrawWordGlyph(x, y, index, colour, alpha, p); },
                    [&](uint16_t* p) { RefDrawWordGlyph(art, x, y, index, colour, alpha, p); });
            }
            for (int index = 0; index < 3; ++index) {
                // 144 + 96 = 240 and 292 + 28 = 320, so a banner can touch the edges but not cross
                // them; banner 2 is held flush with the bottom.
                const int x = static_cast<int>(random() % 145);
                const int y = index == 2 ? SCREEN_HEIGHT - 28 : static_cast<int>(random() % 293);
                Compare(
                    "banner " + std::to_string(index) + a,
                    [&](uint16_t* p) { DrawBanner(x, y, index, colour, alpha, p); },
                    [&](uint16_t* p) { RefDrawBanner(art, x, y, index, colour, alpha, p); });
            }
            // Even alphas draw all ten digits; odd ones mix in a letter, a space and a dash, which
            // must be skipped without moving the pen.
            const char* text = alpha % 2 == 0 ? "0123456789" : "9x8 7-6";
            Compare(
                std::string("digits ") + text + a,
                [&](uint16_t* p) { DrawDigitString(2, 300, text, colour, alpha, p); },
                [&](uint16_t* p) { RefDrawDigitString(art, 2, 300, text, colour, alpha, p); });
        }
    });
}

TEST_P(RenderReference, LabelsOverlappingOneAnother) {
    WithEveryMaskRowVersion([&] {
        // Neighbouring labels blend over what the one before drew, as a frame
        // full of labels does.
        Compare(
            "63 words and a banner",
            [&](uint16_t* p) {
                // Columns are 24 apart but words 48 wide, so each covers half of its neighbour.
                // Alpha falls from 31 to 31 - 62 / 3 = 11. Blending depends on the order, so both
                // sides must draw in the same one.
                for (int i = 0; i < 63; ++i) {
                    const int col = i % 8, row = (i / 8) % 8;
                    DrawWordGlyph(col != 0 ? 24 * col - 8 : 8, 32 * row + 12, i % 8, 0xF904,
                                  31 - i / 3, p);
                }
                // Covers rows 96 to 123, across words drawn earlier in the board's rows 2 and 3,
                // so it blends over pixels already blended more than once.
                DrawBanner(56, 96, 0, 0xA51F, 31, p);
            },
            [&](uint16_t* p) {
                for (int i = 0; i < 63; ++i) {
                    const int col = i % 8, row = (i / 8) % 8;
                    RefDrawWordGlyph(art, col != 0 ? 24 * col - 8 : 8, 32 * row + 12, i % 8, 0xF904,
                                     31 - i / 3, p);
                }
                RefDrawBanner(art, 56, 96, 0, 0xA51F, 31, p);
            });
    });
}

TEST_P(RenderReference, MasksOfEveryWidthAtEveryAlpha) {
    WithEveryMaskRowVersion([&] {
        for (int alpha = 0; alpha <= 32; ++alpha) {
            // The widths lie on and around 8, 16 and 32, where a loop that takes several cells at
            // a time has to finish the rest singly. 240 fills the row and forces x to 0.
            for (int width : {1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 33, 91, 132, 240}) {
                const int height = 1 + static_cast<int>(random() % 17);
                // These masks hold cells of 0 as well, which DrawMask must leave alone although
                // the labelled glyphs draw them as shadow.
                const std::vector<uint8_t> mask = RandomMasks(random, 1, width, height);
                const int x =
                    static_cast<int>(random() % static_cast<unsigned>(SCREEN_WIDTH - width + 1));
                const int y =
                    static_cast<int>(random() % static_cast<unsigned>(SCREEN_HEIGHT - height + 1));
                const auto colour = static_cast<uint16_t>(random());
                Compare(
                    "mask " + std::to_string(width) + " x " + std::to_string(height) + " alpha " +
                        std::to_string(alpha),
                    [&](uint16_t* p) {
                        DrawMask(x, y, width, height, colour, alpha, p, mask.data());
                    },
                    [&](uint16_t* p) {
                        RefDrawMask(x, y, width, height, colour, alpha, p, mask.data());
                    });
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Art, RenderReference,
                         ::testing::Values(ArtCase{"the game's art", true},
                                           ArtCase{"random art", false}),
                         [](const ::testing::TestParamInfo<ArtCase>& info) {
                             // GoogleTest allows no spaces or apostrophes in a test's name, so the
                             // case's own name cannot serve here.
                             return std::string(info.param.embedded ? "Embedded" : "Random");
                         });

// The converter's spans of the game's masks are exactly the drawn columns.
TEST(MaskSpans, TheConverterDerivesTheSpansOfTheGamesMasks) {
    struct Family {
        const char* name;
        const uint8_t* cells;
        // Counts cells, not rows; together with width it gives the number of rows and so the
        // number of spans to compare.
        size_t count;
        int width;
        const MaskRowSpan* spans;
    };
    const Family families[] = {
        {"words", wordGlyphs.data(), wordGlyphs.size(), WORD_GLYPH_WIDTH, wordGlyphSpans.data()},
        {"digits", digitGlyphs.data(), digitGlyphs.size(), DIGIT_GLYPH_SIZE,
         digitGlyphSpans.data()},
        {"banners", bannerGlyphs.data(), bannerGlyphs.size(), BANNER_WIDTH,
         bannerGlyphSpans.data()},
    };
    for (const Family& family : families) {
        const std::vector<MaskRowSpan> want = MaskSpansOf(family.cells, family.count, family.width);
        int skipped = 0;
        for (size_t row = 0; row < want.size(); ++row) {
            EXPECT_EQ(family.spans[row].first, want[row].first) << family.name << " row " << row;
            EXPECT_EQ(family.spans[row].end, want[row].end) << family.name << " row " << row;
            // end is one past the last drawn column, so a row 48 wide with first 5 and end 40 adds
            // 48 - 35 = 13 skipped cells.
            skipped += family.width - (want[row].end - want[row].first);
        }
        // The art has transparent margins for the spans to skip.
        EXPECT_GT(skipped, 0) << family.name;
    }
}

}  // namespace
