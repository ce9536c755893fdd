/*
 * Draws text, filled and framed rectangles and blended pictures into the caller's canvas, dropping
 * whatever falls outside it. Text goes through a shared strip: the font renders the line there,
 * then its pixels are sorted into ink, outline and background and copied over one by one.
 * PrepareUiFont has to run before the first DrawUiText. Each line of text overwrites the strip, so
 * nothing in it outlives a call.
 */
#include "shell/ui/ui_draw.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "render/font.h"

namespace {

// One line of text is drawn into this strip first, over a colour the font
// never writes, so that ink and outline can be told apart afterwards. The
// font draws rows of the game's back buffer, as wide as a canvas.
constexpr uint16_t kStripBackground = 0x0821;
constexpr uint16_t kStripInk = 0xFFFF;
std::array<uint16_t, UI_WIDTH * TEXT_HEIGHT> strip;

void PutPixel(UiCanvas canvas, int x, int y, uint16_t colour) {
    if (x >= 0 && y >= 0 && x < UI_WIDTH && y < canvas.height) {
        canvas.pixels[y * UI_WIDTH + x] = colour;
    }
}

// Takes channels of 0 to 255 and drops their low bits: red 131 becomes 131 >> 3 = 16.
uint16_t Rgb565(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

}  // namespace

void PrepareUiFont() { BuildFontGlyphs(); }

int TextWidth(const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    return length == 0 ? 0 : FONT_ADVANCE * length + 2;
}

void DrawUiText(UiCanvas canvas, int x, int y, const char* text, uint16_t colour, TextStyle style) {
    // The font draws no further than it is told; keep the line in the strip.
    constexpr int kMaxCharacters = (UI_WIDTH - 2) / FONT_ADVANCE;
    std::array<char, kMaxCharacters + 1> line{};
    // Longer text is cut, not wrapped. The cap keeps FONT_ADVANCE * length + 2 within UI_WIDTH, so
    // the copy below never reads past a strip row.
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(kMaxCharacters));
    std::memcpy(line.data(), text, length);
    line[length] = '\0';

    // Without this, ink of the previous line would show through wherever the new one leaves the
    // strip untouched.
    strip.fill(kStripBackground);
    DrawText(line.data(), kStripInk, strip.data());
    const int width = TextWidth(line.data());
    for (int row = 0; row < TEXT_HEIGHT; ++row) {
        for (int column = 0; column < width; ++column) {
            const uint16_t pixel = strip[row * UI_WIDTH + column];
            // Ink is only a marker here and takes the caller's colour; an outline pixel keeps the
            // value the font wrote.
            if (pixel == kStripInk) {
                PutPixel(canvas, x + column, y + row, colour);
            } else if (pixel != kStripBackground && style == TEXT_OUTLINED) {
                PutPixel(canvas, x + column, y + row, pixel);
            }
        }
    }
}

void FillScreenRect(UiCanvas canvas, ScreenRect rect, uint16_t colour) {
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, UI_WIDTH);
    const int bottom = std::min(rect.y + rect.height, canvas.height);
    for (int y = top; y < bottom; ++y) {
        uint16_t* row = canvas.pixels + y * UI_WIDTH;
        // A rectangle wholly off one side has right below left: x 250 gives left 250, right 240.
        // The max makes that an empty range instead of a reversed one, which std::fill would run
        // past.
        std::fill(row + left, row + std::max(left, right), colour);
    }
}

void FrameScreenRect(UiCanvas canvas, ScreenRect rect, uint16_t colour) {
    FillScreenRect(canvas, ScreenRect{rect.x, rect.y, rect.width, 1}, colour);
    FillScreenRect(canvas, ScreenRect{rect.x, rect.y + rect.height - 1, rect.width, 1}, colour);
    FillScreenRect(canvas, ScreenRect{rect.x, rect.y, 1, rect.height}, colour);
    FillScreenRect(canvas, ScreenRect{rect.x + rect.width - 1, rect.y, 1, rect.height}, colour);
}

void DrawArgbPicture(UiCanvas canvas, int x, int y, const uint32_t* argb, int width, int height) {
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int sx = x + column;
            const int sy = y + row;
            if (sx < 0 || sy < 0 || sx >= UI_WIDTH || sy >= canvas.height) {
                continue;
            }
            const uint32_t pixel = argb[row * width + column];
            const uint32_t alpha = pixel >> 24;
            if (alpha == 0) {
                continue;
            }
            uint16_t& under = canvas.pixels[sy * UI_WIDTH + sx];
            // Widens each channel to 0..255 to match the picture's: red 16 becomes 16 * 255 / 31 =
            // 131.
            const uint32_t ur = (under >> 11) * 255 / 31;
            const uint32_t ug = ((under >> 5) & 63) * 255 / 63;
            const uint32_t ub = (under & 31) * 255 / 31;
            const auto mix = [alpha](uint32_t over, uint32_t base) {
                // Alpha 255 gives exactly over; alpha 128 with over 255 on base 0 gives 128.
                return (over * alpha + base * (255 - alpha)) / 255;
            };
            under = Rgb565(mix((pixel >> 16) & 255, ur), mix((pixel >> 8) & 255, ug),
                           mix(pixel & 255, ub));
        }
    }
}
