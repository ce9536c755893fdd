// Draws contact sheets of the converted art, to look at what the game gets:
//
//   tindara_artpreview OUTPUT_DIR
//
// writes tiles.png, word_glyphs.png, digits.png, banners.png, captions.png and
// font.png. Masks show ink white, outline black and filler in a colour of its
// own; the font and the labels are drawn on mid grey so the outline shows.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/art.h"
#include "tools/png/png_write.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

constexpr Rgb GROUND = {128, 128, 128};
constexpr Rgb INK = {255, 255, 255};
constexpr Rgb OUTLINE = {0, 0, 0};
constexpr Rgb FILLER = {40, 150, 150};
// Marks the filler cells whose value equals the padding value given to Mask, to tell them from the
// other filler.
constexpr Rgb FILLER_PADDING = {180, 90, 170};
constexpr Rgb LABEL = {255, 236, 140};
// The ink colours of the word glyphs in the title legend.
constexpr uint16_t LEGEND_COLOURS[8] = {0xFFFF, 0xFFFF, 0xFFF4, 0xFFFF,
                                        0xFD14, 0xA51F, 0xA514, 0xFFFF};

// A picture in memory with three bytes a pixel, rows from the top down and no gap between them.
// Save hands this buffer to the PNG writer as it is.
struct Canvas {
    int width;
    int height;
    std::vector<uint8_t> rgb;

    Canvas(int w, int h, Rgb fill) : width(w), height(h), rgb(static_cast<size_t>(w * h * 3)) {
        for (int i = 0; i < w * h; ++i) {
            rgb[static_cast<size_t>(i * 3)] = fill.r;
            rgb[static_cast<size_t>(i * 3 + 1)] = fill.g;
            rgb[static_cast<size_t>(i * 3 + 2)] = fill.b;
        }
    }

    void Put(int x, int y, Rgb c) {
        // Drawing beyond the edges is dropped, so callers need not clip. Without the test on x, a
        // pixel at x = -1 in row 1 would land on the last pixel of row 0.
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }

    // Draws one cell of the art as a square of scale by scale pixels. The position is in canvas
    // pixels, so callers multiply their cell coordinates by scale first.
    void Block(int x, int y, int scale, Rgb c) {
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
                Put(x + dx, y + dy, c);
            }
        }
    }

    // Prints the outcome for each sheet and also returns it, which decides whether main goes on to
    // the next.
    bool Save(const std::filesystem::path& path) const {
        const bool ok = WritePngRgb(path.string().c_str(), width, height, rgb.data());
        std::printf("%s %s (%d x %d)\n", ok ? "wrote" : "FAILED", path.string().c_str(), width,
                    height);
        return ok;
    }
};

Rgb From565(uint16_t colour) {
    uint8_t rgb[3];
    Rgb565ToRgb888(colour, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// The game's own font: cell (x, y) of code ch, as the font build reads it.
char FontCell(char ch, int x, int y) {
    // The art holds 16 glyphs to a row, each 8 cells wide and 9 high, starting at the space. 'A'
    // is code 65, so index 33: it lies in the third row of glyphs, second column, and its top left
    // cell is at row 18, column 8.
    const int index = static_cast<unsigned char>(ch) - 32;
    // Index 94 is '~', the last printable code. Anything outside the range reads as blank, so Text
    // skips over it but still advances.
    if (index < 0 || index > 94) {
        return ' ';
    }
    const int row = (index / 16) * 9 + y;
    const int column = (index % 16) * 8 + x;
    return fontArt[static_cast<size_t>(row * FONT_ART_COLUMNS + column)];
}

// Text with the real 6-pixel advance: later characters over earlier ones,
// '#' in ink, '.' black, ' ' leaves the canvas.
void Text(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgb ink) {
    for (size_t i = 0; i < text.size(); ++i) {
        for (int cy = 0; cy < 9; ++cy) {
            for (int cx = 0; cx < 8; ++cx) {
                const char cell = FontCell(text[i], cx, cy);
                // A glyph is 8 cells wide but the next one starts after 6, so the last two columns
                // of one lie under the first two of the next. A text of n characters is therefore
                // n * 6 + 2 cells wide, the formula the sheets use to measure their labels and
                // samples.
                const int px = x + (static_cast<int>(i) * 6 + cx) * scale;
                if (cell == '#') {
                    canvas.Block(px, y + cy * scale, scale, ink);
                } else if (cell == '.') {
                    canvas.Block(px, y + cy * scale, scale, OUTLINE);
                }
            }
        }
    }
}

Rgb MaskColour(uint8_t value, uint8_t padding) {
    // Ink and outline are tested before the padding, so a padding value of 255 or 0 would have no
    // effect.
    if (value == 255) {
        return INK;
    }
    if (value == 0) {
        return OUTLINE;
    }
    return value == padding ? FILLER_PADDING : FILLER;
}

// One mask at scale, cells in the three colours.
void Mask(Canvas& canvas, int x, int y, const uint8_t* mask, int w, int h, int scale,
          uint8_t padding = 1) {
    // Masks are stored row by row with one byte a cell and no gap, so w is also the step from one
    // row to the next.
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            canvas.Block(x + mx * scale, y + my * scale, scale,
                         MaskColour(mask[my * w + mx], padding));
        }
    }
}

// One mask as the game shows it: ink in colour, shadow in shadow, the rest
// leaves the ground.
void MaskInGame(Canvas& canvas, int x, int y, const uint8_t* mask, int w, int h, int scale,
                Rgb ink, Rgb shadow, bool withShadow) {
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            const uint8_t v = mask[my * w + mx];
            // Values between 0 and 255 are filler and are never drawn here. Without a shadow the
            // outline cells are left out as well.
            if (v == 255) {
                canvas.Block(x + mx * scale, y + my * scale, scale, ink);
            } else if (v == 0 && withShadow) {
                canvas.Block(x + mx * scale, y + my * scale, scale, shadow);
            }
        }
    }
}

bool TileSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    // The extra 16 pixels separate the columns, and the extra 36 below each tile make room for its
    // number.
    const int cellW = TILE_WIDTH * scale + 16;
    const int cellH = TILE_HEIGHT * scale + 36;
    // The grid has room for 50 tiles, ten to a row: tile 13 goes to column 3 of row 1. Tiles
    // beyond the fifth row would be clipped away by Put.
    Canvas canvas(10 * cellW + 16, 5 * cellH + 16, GROUND);
    for (int t = 0; t < TILE_COUNT; ++t) {
        const int x0 = 16 + (t % 10) * cellW;
        const int y0 = 16 + (t / 10) * cellH;
        for (int y = 0; y < TILE_HEIGHT; ++y) {
            for (int x = 0; x < TILE_WIDTH; ++x) {
                canvas.Block(x0 + x * scale, y0 + y * scale, scale,
                             From565(tileSheet[static_cast<size_t>(t * TILE_PIXELS + y * TILE_WIDTH + x)]));
            }
        }
        const std::string label = std::to_string(t);
        // The width at text scale 2, used to centre the number under its tile: "13" takes (2 * 6 +
        // 2) * 2 = 28 pixels.
        const int labelWidth = static_cast<int>(label.size() * 6 + 2) * 2;
        Text(canvas, x0 + (TILE_WIDTH * scale - labelWidth) / 2, y0 + TILE_HEIGHT * scale + 6,
             label, 2, INK);
    }
    return canvas.Save(dir / "tiles.png");
}

bool WordGlyphSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    const int w = WORD_GLYPH_WIDTH * scale;
    const int h = WORD_GLYPH_HEIGHT * scale;
    // Each row holds a number in the left 40 pixels, the raw mask, a gap of 16 and the glyph in
    // its game colours.
    Canvas canvas(2 * w + 3 * 16 + 40, 8 * (h + 12) + 16, GROUND);
    for (int n = 0; n < 8; ++n) {
        const uint8_t* mask = &wordGlyphs[static_cast<size_t>(n * WORD_GLYPH_WIDTH * WORD_GLYPH_HEIGHT)];
        const int y = 16 + n * (h + 12);
        // Text at scale 2 is 18 pixels high, so taking 9 from the middle of the glyph centres the
        // number beside it.
        Text(canvas, 4, y + h / 2 - 9, std::to_string(n), 2, INK);
        Mask(canvas, 40, y, mask, WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT, scale);
        // As the title legend shows them; indices 4..6 get a white shadow.
        const bool white = n >= 4 && n <= 6;
        MaskInGame(canvas, 40 + w + 16, y, mask, WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT, scale,
                   From565(LEGEND_COLOURS[static_cast<size_t>(n)]), white ? INK : OUTLINE, true);
    }
    return canvas.Save(dir / "word_glyphs.png");
}

bool DigitSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    const int s = DIGIT_GLYPH_SIZE * scale;
    Canvas canvas(10 * (s + 8) + 24, 2 * s + 3 * 16 + 24, GROUND);
    for (int n = 0; n < 10; ++n) {
        // For the digits the padding value is 135 instead of the default 1, so it is passed
        // explicitly.
        Mask(canvas, 16 + n * (s + 8), 16,
             &digitGlyphs[static_cast<size_t>(n * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE)],
             DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE, scale, 135);
    }
    // The digits as a number is drawn: 12 pixels apart, later over earlier.
    const std::string sample = "0123456789";
    for (size_t i = 0; i < sample.size(); ++i) {
        // The step of 12 is in art pixels and has to be scaled: at scale 4 the digits start 48
        // canvas pixels apart.
        MaskInGame(canvas, 16 + static_cast<int>(i) * 12 * scale, 2 * 16 + s + 8,
                   &digitGlyphs[static_cast<size_t>((sample[i] - '0') * DIGIT_GLYPH_SIZE * DIGIT_GLYPH_SIZE)],
                   DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE, scale, From565(0xFE16), OUTLINE, true);
    }
    return canvas.Save(dir / "digits.png");
}

bool BannerSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    const int w = BANNER_WIDTH * scale;
    const int h = BANNER_HEIGHT * scale;
    // Two columns, the raw mask on the left and the game's look on the right, with margins and gap
    // of 16 each.
    Canvas canvas(2 * w + 3 * 16, 3 * (h + 16) + 16, GROUND);
    for (int n = 0; n < 3; ++n) {
        const uint8_t* mask = &bannerGlyphs[static_cast<size_t>(n * BANNER_WIDTH * BANNER_HEIGHT)];
        Mask(canvas, 16, 16 + n * (h + 16), mask, BANNER_WIDTH, BANNER_HEIGHT, scale);
        MaskInGame(canvas, 32 + w, 16 + n * (h + 16), mask, BANNER_WIDTH, BANNER_HEIGHT, scale,
                   From565(0xA51F), OUTLINE, true);
    }
    return canvas.Save(dir / "banners.png");
}

bool CaptionSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    const int w = STAGE_CLEAR_CAPTION_WIDTH * scale;
    const int h = CAPTION_HEIGHT * scale;
    // Four rows, each h + 16 below the one before: each caption as a raw mask and then in its game
    // colour. The width comes from the stage clear caption, so a wider game over caption would be
    // cut off at the right.
    Canvas canvas(w + 32, 4 * (h + 16) + 16, GROUND);
    Mask(canvas, 16, 16, stageClearCaption.data(), STAGE_CLEAR_CAPTION_WIDTH, CAPTION_HEIGHT,
         scale);
    // With the last argument false only the ink is drawn, so the OUTLINE passed as shadow colour
    // is not used.
    MaskInGame(canvas, 16, 32 + h, stageClearCaption.data(), STAGE_CLEAR_CAPTION_WIDTH,
               CAPTION_HEIGHT, scale, From565(0xFD0A), OUTLINE, false);
    Mask(canvas, 16, 48 + 2 * h, gameOverCaption.data(), GAME_OVER_CAPTION_WIDTH, CAPTION_HEIGHT,
         scale);
    MaskInGame(canvas, 16, 64 + 3 * h, gameOverCaption.data(), GAME_OVER_CAPTION_WIDTH,
               CAPTION_HEIGHT, scale, From565(0xFA8A), OUTLINE, false);
    return canvas.Save(dir / "captions.png");
}

bool FontSheet(const std::filesystem::path& dir) {
    const int scale = 4;
    const int cellW = 8 * scale + 8;
    const int cellH = 9 * scale + 8;
    const std::vector<std::string> samples = {
        "Tindara",
        "Score 12345  Remain 60  Stage 3",
        "Time Bonus : 80",
        "Your score : 1234",
        "High-Score : 5000",
        "Tap <New> to start a game",
        "Same Month ",
        "The quick brown fox jumps over the lazy dog.",
        "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
        "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
    };
    const int sampleScale = 3;
    int sampleWidth = 0;
    for (const std::string& s : samples) {
        // The canvas must hold the longest sample as well as the glyph grid, so the widest is
        // found before the canvas is made.
        sampleWidth = std::max(sampleWidth, static_cast<int>(s.size() * 6 + 2) * sampleScale);
    }
    const int gridW = 16 * cellW + 16;
    Canvas canvas(std::max(gridW, sampleWidth + 32),
                  6 * cellH + 32 + static_cast<int>(samples.size()) * 11 * sampleScale + 16,
                  GROUND);
    // Every glyph cell in its three kinds: '#' white, '.' black, ' ' grey,
    // with a darker frame around the cell to show its extent.
    for (int i = 0; i < 96; ++i) {
        // All 96 cells of the art are shown, one more than FontCell accepts, so this reads fontArt
        // directly.
        const int x0 = 16 + (i % 16) * cellW;
        const int y0 = 16 + (i / 16) * cellH;
        // Going one cell beyond the glyph on each side draws the frame. At scale 4 it is 4 pixels
        // thick and glyphs are 8 pixels apart, so neighbouring frames just meet: the first glyph
        // covers x 16 to 47 and its frame ends at 51, while the next frame starts at 52.
        for (int y = -1; y <= 9; ++y) {
            for (int x = -1; x <= 8; ++x) {
                Rgb c = {100, 100, 100};
                if (x >= 0 && x < 8 && y >= 0 && y < 9) {
                    const char cell =
                        fontArt[static_cast<size_t>(((i / 16) * 9 + y) * FONT_ART_COLUMNS +
                                                    (i % 16) * 8 + x)];
                    c = cell == '#' ? INK : cell == '.' ? OUTLINE : GROUND;
                }
                canvas.Block(x0 + x * scale, y0 + y * scale, scale, c);
            }
        }
    }
    int y = 16 + 6 * cellH + 16;
    for (const std::string& s : samples) {
        Text(canvas, 16, y, s, sampleScale, s == "Tindara" ? INK : LABEL);
        // Eleven cell rows a line for glyphs of nine: at scale 3 that is 33 pixels a line, with 6
        // of them free.
        y += 11 * sampleScale;
    }
    return canvas.Save(dir / "font.png");
}

}  // namespace

// Returns 2 for wrong usage, 1 if a sheet could not be written and 0 if all were.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tindara_artpreview OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    // The form with an error code does not throw, and a directory that already exists is not an
    // error.
    std::filesystem::create_directories(dir, ec);
    // The first sheet that fails ends the chain, so the ones after it are not drawn. Sheets
    // written before it stay in the directory.
    const bool ok = TileSheet(dir) && WordGlyphSheet(dir) && DigitSheet(dir) &&
                    BannerSheet(dir) && CaptionSheet(dir) && FontSheet(dir);
    return ok ? 0 : 1;
}
