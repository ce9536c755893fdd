// RGB565 colour mixing: red in bits 15-11, green 10-5, blue 4-0.
//
// Both functions work on the three channels at once: the colour is spread
// into a 32-bit word as 00000GGGGGG00000RRRRR000000BBBBB, so that every channel
// has at least five free bits above it. Multiplying by a weight of at most 32
// then cannot carry from one channel into the next, and one multiply, one add
// and one shift do the work of three. The results are exactly the per-channel
// integer formulas written beside each function (floor throughout); the unit
// tests hold them to the per-channel forms over every channel pair.
#pragma once

#include <cstdint>

namespace colour_detail {

inline constexpr uint32_t SPREAD_MASK = 0x07E0F81Fu;

constexpr uint32_t Spread(uint16_t c) {
    const uint32_t v = c;
    return (v | (v << 16)) & SPREAD_MASK;
}

constexpr uint16_t Pack(uint32_t spread) {
    return static_cast<uint16_t>(spread | (spread >> 16));
}

}  // namespace colour_detail

// Mixes fg into bg by alpha 32nds (0-32), rounding every channel down:
// c = (fg_c * alpha + bg_c * (32 - alpha)) >> 5.
// alpha 32 gives fg, alpha 0 gives bg.
constexpr uint16_t BlendRGB565(uint16_t fg, uint16_t bg, int alpha) {
    using namespace colour_detail;
    const uint32_t a = static_cast<uint32_t>(alpha);
    const uint32_t sum = Spread(fg) * a + Spread(bg) * (32u - a);
    return Pack((sum >> 5) & SPREAD_MASK);
}

// Takes k 16ths (0-16) of the brightness away: c = c - ((c * k) >> 4), which
// rounds the remaining c * (16 - k) / 16 up. k 0 gives the colour, k 16 black.
// For k within 0-16 the subtraction never goes below zero, so no clamp is needed.
constexpr uint16_t DarkenRGB565(uint16_t colour, int k) {
    using namespace colour_detail;
    const uint32_t c = Spread(colour);
    const uint32_t taken = ((c * static_cast<uint32_t>(k)) >> 4) & SPREAD_MASK;
    return Pack(c - taken);
}

// The values the game's look depends on, checked at compile time.
static_assert(BlendRGB565(0xFFFF, 0x0000, 16) == 0x7BEF);
static_assert(BlendRGB565(0xF800, 0x001F, 8) == 0x3817);
static_assert(BlendRGB565(0x0000, 0xFFFF, 31) == 0x0020);
static_assert(BlendRGB565(0xA51F, 0x0000, 31) == 0x9CDE);
static_assert(DarkenRGB565(0xFFFF, 12) == 0x4208);
static_assert(DarkenRGB565(0xFFFF, 8) == 0x8410);
static_assert(DarkenRGB565(0xF65C, 12) == 0x41A7);
