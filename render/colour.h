// RGB565 colour mixing: red in bits 15-11, green 10-5, blue 4-0.
//
// Integer multiplies, adds, subtractions and shifts only, rounding down as
// each rule below says. Everything is written in 16-bit steps whose true
// values always fit in 16 bits, so that the pixel loops of the drawing
// primitives vectorise at eight pixels per 16-bit multiply.
#pragma once

#include <cstdint>

namespace colour_detail {

constexpr uint16_t Red(uint16_t c) {
    return uint16_t(c >> 11);
}
constexpr uint16_t Green(uint16_t c) {
    return uint16_t((c >> 5) & 63);
}
constexpr uint16_t Blue(uint16_t c) {
    return uint16_t(c & 31);
}

// (f * a + b * (32 - a)) >> 5 for one channel, as b * 32 + (f - b) * a: one
// multiply instead of two. f - b may be negative, but the sum is the same
// non-negative number (at most 63 * 32) and wraps back to it in 16 bits.
constexpr uint16_t MixChannel(uint16_t f, uint16_t b, uint16_t a) {
    return uint16_t(uint16_t(uint16_t(b << 5) + uint16_t(uint16_t(f - b) * a)) >> 5);
}

}  // namespace colour_detail

// Mixes fg into bg by alpha 32nds (0-32), rounding every channel down:
// c = (fg_c * alpha + bg_c * (32 - alpha)) >> 5.
// alpha 32 gives fg, alpha 0 gives bg: white over black at 16 is 0x7BEF.
constexpr uint16_t BlendRGB565(uint16_t fg, uint16_t bg, int alpha) {
    using namespace colour_detail;
    const uint16_t a = uint16_t(alpha);
    return uint16_t((MixChannel(Red(fg), Red(bg), a) << 11) |
                    (MixChannel(Green(fg), Green(bg), a) << 5) | MixChannel(Blue(fg), Blue(bg), a));
}

// Takes k 16ths (0-16) of the brightness away from each channel:
// c = c - ((c * k) >> 4), which rounds the remaining c * (16 - k) / 16 up
// (red 31 darkened by 12 keeps 8). k 0 gives the colour, k 16 black; the
// result never goes below zero, so there is nothing to clamp.
//
// Each channel is multiplied by k on its own, without first moving it down
// to bit 0: red and green are masked out of colour >> 4, where they lie as
// r * 128 and g * 2, blue out of colour itself. Every product still fits in
// 16 bits (at most 31 * 16 * 128 for red), and masking it keeps (c * k) >> 4
// in the channel's own bits, dropping the fraction below; the shifts that
// would split and re-pack the channels are saved.
constexpr uint16_t DarkenRGB565(uint16_t colour, int k) {
    const uint16_t kk = uint16_t(k);
    const uint16_t high = uint16_t(colour >> 4);
    const uint16_t red = uint16_t(uint16_t(high & 0x0F80) * kk) & 0xF800;
    const uint16_t green = uint16_t(uint16_t(high & 0x007E) * kk) & 0x07E0;
    const uint16_t blue = uint16_t(uint16_t(colour & 0x001F) * kk) >> 4;
    return uint16_t(colour - (red | green | blue));
}

// The values the game's look depends on, checked at compile time.
static_assert(BlendRGB565(0xFFFF, 0x0000, 16) == 0x7BEF);
static_assert(BlendRGB565(0xF800, 0x001F, 8) == 0x3817);
static_assert(BlendRGB565(0x0000, 0xFFFF, 31) == 0x0020);
static_assert(BlendRGB565(0xA51F, 0x0000, 31) == 0x9CDE);
static_assert(DarkenRGB565(0xFFFF, 12) == 0x4208);
static_assert(DarkenRGB565(0xFFFF, 8) == 0x8410);
static_assert(DarkenRGB565(0xF65C, 12) == 0x41A7);
