#include "render/mask_rows.h"

#include <array>

#include "render/screen.h"

// The wider versions are built where GCC or Clang target x86-64 with an
// ABI that aligns the stack for them (Windows' does not, for AVX).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define TINDARA_WIDE_MASK_ROWS 1
#include <immintrin.h>
#else
#define TINDARA_WIDE_MASK_ROWS 0
#endif

namespace {

constexpr uint8_t kInk = 255;
constexpr uint8_t kShadow = 0;

// BlendRGB565 of a colour into p, given the colour's terms and keep =
// 32 - alpha. Each sum is at most 31 * 32 (63 * 32 for green), so every step
// fits in 16 bits, and each channel's sum >> 5 is taken where the channel
// lies: red as (sum << 6) & 0xF800, green as sum & 0x07E0, blue as sum >> 5.
[[gnu::always_inline]] inline uint16_t BlendTerm(uint16_t p, uint16_t keep, uint16_t red,
                                                 uint16_t green, uint16_t blue) {
    const uint16_t r = uint16_t(uint16_t(uint16_t(uint16_t(p >> 11) * keep) + red) << 6) & 0xF800;
    const uint16_t g = uint16_t(uint16_t(uint16_t((p >> 5) & 63) * keep) + green) & 0x07E0;
    const uint16_t b = uint16_t(uint16_t(uint16_t(p & 31) * keep) + blue) >> 5;
    return uint16_t(r | g | b);
}

// The row loops never see their source and destination overlap (mask into
// the screen); __restrict says so, which lets them vectorise without a
// run-time overlap check. Every pixel of a row is stored, a kept one back
// unchanged, so the loop has no branch.

// Ink blends colour in, shadow blends shadow in, any other cell keeps the
// pixel. The cell picks the colour's terms first, so each pixel costs one
// blend.
template <int W>
[[gnu::always_inline]] inline void ShadowedRow(const uint8_t* __restrict cells,
                                               uint16_t* __restrict row, const ShadowedBlend& b) {
    for (int c = 0; c < W; ++c) {
        const uint8_t cell = cells[c];
        const uint16_t p = row[c];
        const bool ink = cell == kInk;
        const uint16_t blended =
            BlendTerm(p, b.keep, ink ? b.ink.red : b.shadow.red, ink ? b.ink.green : b.shadow.green,
                      ink ? b.ink.blue : b.shadow.blue);
        row[c] = (ink || cell == kShadow) ? blended : p;
    }
}

// Rows without a drawn cell are skipped; the others are blended whole,
// which the compiler turns into vector code of a width known at compile
// time (a loop over the span alone, of a width known only at run time, came
// out slower than that).
template <int W, int H>
[[gnu::always_inline]] inline void ShadowedRows(const uint8_t* mask, const MaskRowSpan* spans,
                                                uint16_t* dst, const ShadowedBlend& blend) {
    const ShadowedBlend b = blend;
    for (int r = 0; r < H; ++r) {
        if (spans[r].end != 0) {
            ShadowedRow<W>(mask + r * W, dst + r * SCREEN_WIDTH, b);
        }
    }
}

// Ink only: every other cell, 0 included, keeps the pixel.
[[gnu::always_inline]] inline void InkRows(const uint8_t* mask, int width, int height,
                                           uint16_t* dst, uint16_t keep, BlendTerms ink) {
    for (int r = 0; r < height; ++r) {
        const uint8_t* __restrict cells = mask + r * width;
        uint16_t* __restrict row = dst + r * SCREEN_WIDTH;
        for (int c = 0; c < width; ++c) {
            const uint16_t p = row[c];
            const uint16_t blended = BlendTerm(p, keep, ink.red, ink.green, ink.blue);
            row[c] = cells[c] == kInk ? blended : p;
        }
    }
}

// One version: the loops above compiled with the given target attributes.
#define TINDARA_MASK_ROW_KERNELS(prefix, name, ...)                                                \
    __VA_ARGS__ void prefix##Words(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,   \
                                   const ShadowedBlend& blend) {                                   \
        ShadowedRows<WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT>(mask, spans, dst, blend);                \
    }                                                                                              \
    __VA_ARGS__ void prefix##Digits(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,  \
                                    const ShadowedBlend& blend) {                                  \
        ShadowedRows<DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE>(mask, spans, dst, blend);                 \
    }                                                                                              \
    __VA_ARGS__ void prefix##Banners(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst, \
                                     const ShadowedBlend& blend) {                                 \
        ShadowedRows<BANNER_WIDTH, BANNER_HEIGHT>(mask, spans, dst, blend);                        \
    }                                                                                              \
    __VA_ARGS__ void prefix##Ink(const uint8_t* mask, int width, int height, uint16_t* dst,        \
                                 uint16_t keep, BlendTerms ink) {                                  \
        InkRows(mask, width, height, dst, keep, ink);                                              \
    }                                                                                              \
    constexpr MaskRowKernels prefix##Kernels{name, prefix##Words, prefix##Digits, prefix##Banners, \
                                             prefix##Ink};

TINDARA_MASK_ROW_KERNELS(kPortable, "portable")

#if TINDARA_WIDE_MASK_ROWS
TINDARA_MASK_ROW_KERNELS(kAvx2, "AVX2", [[gnu::target("avx2")]])

// The shadowed rows once more, written out with AVX-512's mask registers:
// 16 pixels a step, only the steps of a row's span, and a store of only the
// drawn pixels, which the compiler's own vector code of the loops above
// cannot express (it blends with a select and stores every pixel). The same
// arithmetic as BlendTerm, lane by lane.
#define TINDARA_AVX512 [[gnu::target("avx512f,avx512bw,avx512vl")]]

template <int W, int H>
TINDARA_AVX512 inline void ShadowedRowsAvx512(const uint8_t* mask, const MaskRowSpan* spans,
                                              uint16_t* dst, const ShadowedBlend& b) {
    static_assert(W % 16 == 0, "a step reads 16 cells, which must lie in the row");
    const __m256i keep = _mm256_set1_epi16(static_cast<short>(b.keep));
    const __m256i inkRed = _mm256_set1_epi16(static_cast<short>(b.ink.red));
    const __m256i inkGreen = _mm256_set1_epi16(static_cast<short>(b.ink.green));
    const __m256i inkBlue = _mm256_set1_epi16(static_cast<short>(b.ink.blue));
    const __m256i shadowRed = _mm256_set1_epi16(static_cast<short>(b.shadow.red));
    const __m256i shadowGreen = _mm256_set1_epi16(static_cast<short>(b.shadow.green));
    const __m256i shadowBlue = _mm256_set1_epi16(static_cast<short>(b.shadow.blue));
    const __m256i low6 = _mm256_set1_epi16(63);
    const __m256i low5 = _mm256_set1_epi16(31);
    const __m256i redBits = _mm256_set1_epi16(static_cast<short>(0xF800));
    const __m256i greenBits = _mm256_set1_epi16(0x07E0);
    const __m256i inkCell = _mm256_set1_epi16(kInk);
    const __m256i shadowCell = _mm256_set1_epi16(kShadow);
    for (int r = 0; r < H; ++r) {
        const int end = spans[r].end;
        const uint8_t* cells = mask + r * W;
        uint16_t* row = dst + r * SCREEN_WIDTH;
        for (int c = spans[r].first & ~15; c < end; c += 16) {
            const __m256i cell =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + c)));
            const __mmask16 ink = _mm256_cmpeq_epi16_mask(cell, inkCell);
            const __mmask16 drawn = ink | _mm256_cmpeq_epi16_mask(cell, shadowCell);
            if (drawn == 0) {
                continue;
            }
            const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + c));
            const __m256i red = _mm256_mask_blend_epi16(ink, shadowRed, inkRed);
            const __m256i green = _mm256_mask_blend_epi16(ink, shadowGreen, inkGreen);
            const __m256i blue = _mm256_mask_blend_epi16(ink, shadowBlue, inkBlue);
            const __m256i r5 = _mm256_and_si256(
                _mm256_slli_epi16(
                    _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 11), keep), red), 6),
                redBits);
            const __m256i g6 = _mm256_and_si256(
                _mm256_add_epi16(
                    _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi16(p, 5), low6), keep),
                    green),
                greenBits);
            const __m256i b5 = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, low5), keep), blue), 5);
            // 0xFE: r5 | g6 | b5.
            _mm256_mask_storeu_epi16(row + c, drawn, _mm256_ternarylogic_epi32(r5, g6, b5, 0xFE));
        }
    }
}

TINDARA_AVX512 void Avx512Words(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                                const ShadowedBlend& blend) {
    ShadowedRowsAvx512<WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT>(mask, spans, dst, blend);
}
TINDARA_AVX512 void Avx512Digits(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                                 const ShadowedBlend& blend) {
    ShadowedRowsAvx512<DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE>(mask, spans, dst, blend);
}
TINDARA_AVX512 void Avx512Banners(const uint8_t* mask, const MaskRowSpan* spans, uint16_t* dst,
                                  const ShadowedBlend& blend) {
    ShadowedRowsAvx512<BANNER_WIDTH, BANNER_HEIGHT>(mask, spans, dst, blend);
}
TINDARA_AVX512 void Avx512Ink(const uint8_t* mask, int width, int height, uint16_t* dst,
                              uint16_t keep, BlendTerms ink) {
    InkRows(mask, width, height, dst, keep, ink);
}
constexpr MaskRowKernels kAvx512Kernels{"AVX-512", Avx512Words, Avx512Digits, Avx512Banners,
                                        Avx512Ink};
#endif

std::span<const MaskRowKernels* const> Usable() {
#if TINDARA_WIDE_MASK_ROWS
    static const auto usable = [] {
        __builtin_cpu_init();
        struct Choice {
            std::array<const MaskRowKernels*, 3> kernels{};
            size_t count = 0;
        } choice;
        choice.kernels[choice.count++] = &kPortableKernels;
        if (__builtin_cpu_supports("avx2")) {
            choice.kernels[choice.count++] = &kAvx2Kernels;
        }
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512vl")) {
            choice.kernels[choice.count++] = &kAvx512Kernels;
        }
        return choice;
    }();
    return {usable.kernels.data(), usable.count};
#else
    static constexpr std::array<const MaskRowKernels*, 1> usable{&kPortableKernels};
    return usable;
#endif
}

}  // namespace

const MaskRowKernels* maskRowKernels = &kPortableKernels;

BlendTerms TermsOf(uint16_t colour, int alpha) {
    const auto a = uint16_t(alpha);
    return BlendTerms{uint16_t((colour >> 11) * a), uint16_t(((colour >> 5) & 63) * a),
                      uint16_t((colour & 31) * a)};
}

ShadowedBlend ShadowedBlendOf(uint16_t colour, uint16_t shadow, int alpha) {
    return ShadowedBlend{uint16_t(32 - alpha), TermsOf(colour, alpha), TermsOf(shadow, alpha)};
}

std::span<const MaskRowKernels* const> UsableMaskRowKernels() { return Usable(); }

void UseBestMaskRowKernels() { maskRowKernels = Usable().back(); }

void UseMaskRowKernels(const MaskRowKernels* kernels) { maskRowKernels = kernels; }
