// The inner loops of the mask primitives, blending the rows of a mask into
// the screen, and the copy of a tile's rows. They are written once, in plain
// C++ that vectorises; on x86-64 (Linux and the like) the same code is also
// compiled for AVX2 and for AVX-512, which blend 16 and 32 pixels a step
// where the baseline's SSE2 blends 8, and the primitives use the best
// version the processor runs. Every version gives the same pixels (the tests
// compare each one the processor runs with the plain reference on every
// run).
#pragma once

#include <cstdint>
#include <span>

#include "assets/art.h"

// A blend by alpha of one colour, worked out once for a whole primitive:
// BlendRGB565 sums each channel as c * (32 - alpha) + f * alpha, and the
// second term is the same for every pixel the colour is drawn on.
struct BlendTerms {
    uint16_t red, green, blue;  // the colour's channels times alpha
};

BlendTerms TermsOf(uint16_t colour, int alpha);

// A shadowed mask's blend: ink cells take the colour, shadow cells the
// shadow colour, both by the same alpha.
struct ShadowedBlend {
    uint16_t keep;  // 32 - alpha
    BlendTerms ink;
    BlendTerms shadow;
};

ShadowedBlend ShadowedBlendOf(uint16_t colour, uint16_t shadow, int alpha);

// One version of the loops. The shadowed ones take a whole mask of their
// family (48 x 24, 16 x 16, 96 x 28) with its row spans, dst its top-left
// pixel; ink takes any mask, ink cells only; tile copies the 24 x 32 pixels
// at src (rows 24 apart) to dst.
struct MaskRowKernels {
    const char* name;
    void (*words)(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                  const ShadowedBlend& blend);
    void (*digits)(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                   const ShadowedBlend& blend);
    void (*banners)(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                    const ShadowedBlend& blend);
    void (*ink)(const uint8_t* mask, int width, int height, uint16_t* dst, uint16_t keep,
                BlendTerms ink);
    void (*tile)(const uint16_t* src, uint16_t* dst);
};

// The versions the processor can run, the portable one first and the best
// last.
std::span<const MaskRowKernels* const> UsableMaskRowKernels();

// The version the mask primitives use: the portable one until
// UseBestMaskRowKernels (CreateFrameBuffer calls it) or UseMaskRowKernels.
extern const MaskRowKernels* maskRowKernels;
void UseBestMaskRowKernels();
void UseMaskRowKernels(const MaskRowKernels* kernels);
