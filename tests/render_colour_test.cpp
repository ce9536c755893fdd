#include <gtest/gtest.h>

#include <cstdint>

#include "render/colour.h"

namespace {

struct Channels {
    uint32_t r, g, b;
};

Channels Split(uint16_t c) {
    return Channels{uint32_t(c >> 11) & 31, uint32_t(c >> 5) & 63, uint32_t(c) & 31};
}
uint16_t Join(uint32_t r, uint32_t g, uint32_t b) {
    return uint16_t((r << 11) | (g << 5) | b);
}

// The mixing rules one channel at a time, as plainly as they can be written.
uint16_t BlendByChannel(uint16_t fg, uint16_t bg, int alpha) {
    const Channels f = Split(fg), k = Split(bg);
    const uint32_t a = uint32_t(alpha), rest = 32 - a;
    return Join((f.r * a + k.r * rest) / 32, (f.g * a + k.g * rest) / 32,
                (f.b * a + k.b * rest) / 32);
}
uint16_t DarkenByChannel(uint16_t colour, int k) {
    const Channels c = Split(colour);
    const uint32_t kk = uint32_t(k);
    return Join(c.r - c.r * kk / 16, c.g - c.g * kk / 16, c.b - c.b * kk / 16);
}

// Colours that between them put every value into every channel: red and
// blue follow green's low bits, reversed for blue, so that a pair of these
// meets every pair of red, green and blue values.
uint16_t Probe(uint32_t g) {
    return Join(g & 31, g, 31 - (g & 31));
}

struct BlendCase {
    uint16_t fg, bg;
    int alpha;
    uint16_t expected;
};
struct DarkenCase {
    uint16_t colour;
    int k;
    uint16_t expected;
};

// The worked examples (the ones render/colour.h also checks at compile time)
// pin this file's per-channel rules, against which the code is held for every
// value below: a slip in a rule here cannot pass unseen.
TEST(RenderColour, TheRulesHereGiveTheWorkedExamples) {
    const BlendCase blends[] = {
        {0xFFFF, 0x0000, 16, 0x7BEF},  // rounds down, not to 0x8410
        {0xF800, 0x001F, 8, 0x3817},
        {0x0000, 0xFFFF, 31, 0x0020},  // black over white leaves green 1
        {0xA51F, 0x0000, 31, 0x9CDE},
    };
    for (const BlendCase& c : blends) {
        EXPECT_EQ(BlendByChannel(c.fg, c.bg, c.alpha), c.expected)
            << std::hex << "fg " << c.fg << " bg " << c.bg << std::dec << " alpha " << c.alpha;
    }
    const DarkenCase darkens[] = {
        {0xFFFF, 12, 0x4208},  // red 31 keeps 8, not 7
        {0xFFFF, 8, 0x8410},
        {0xF65C, 12, 0x41A7},
    };
    for (const DarkenCase& c : darkens) {
        EXPECT_EQ(DarkenByChannel(c.colour, c.k), c.expected)
            << std::hex << "colour " << c.colour << std::dec << " k " << c.k;
    }
}

TEST(RenderColour, BlendEndsReturnOneSideBitForBit) {
    for (uint32_t v = 0; v <= 0xFFFF; v += 7) {
        const uint16_t a = uint16_t(v), b = uint16_t(v * 40503u);
        ASSERT_EQ(BlendRGB565(a, b, 0), b) << v;
        ASSERT_EQ(BlendRGB565(a, b, 32), a) << v;
    }
}

TEST(RenderColour, DarkenEnds) {
    for (uint32_t v = 0; v <= 0xFFFF; ++v) {
        ASSERT_EQ(DarkenRGB565(uint16_t(v), 0), v);
        ASSERT_EQ(DarkenRGB565(uint16_t(v), 16), 0x0000) << v;
    }
    // Half brightness rounds up.
    EXPECT_EQ(DarkenRGB565(0xF800, 8), 16 << 11);
    EXPECT_EQ(DarkenRGB565(0x07E0, 8), 32 << 5);
    EXPECT_EQ(DarkenRGB565(Join(1, 1, 1), 8), Join(1, 1, 1));
}

// The channels must not leak into one another at any weight: every pair of
// channel values, every alpha and every k against the per-channel rules.
TEST(RenderColour, EveryChannelPairMatchesThePerChannelRule) {
    for (int alpha = 0; alpha <= 32; ++alpha) {
        for (uint32_t f = 0; f < 64; ++f) {
            for (uint32_t b = 0; b < 64; ++b) {
                const uint16_t fg = Probe(f), bg = Probe(b);
                ASSERT_EQ(BlendRGB565(fg, bg, alpha), BlendByChannel(fg, bg, alpha))
                    << std::hex << fg << " over " << bg << std::dec << " alpha " << alpha;
            }
        }
    }
    for (int k = 0; k <= 16; ++k) {
        for (uint32_t v = 0; v <= 0xFFFF; ++v) {
            ASSERT_EQ(DarkenRGB565(uint16_t(v), k), DarkenByChannel(uint16_t(v), k))
                << std::hex << v << std::dec << " k " << k;
        }
    }
}

}  // namespace
