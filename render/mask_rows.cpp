#include "render/mask_rows.h"

#include <array>
#include <cstring>
#include <numeric>
#include <utility>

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

// A tile's rows copied into the screen, 48 bytes each.
void CopyTilePortable(const uint16_t* src, uint16_t* dst) {
    for (int r = 0; r < TILE_HEIGHT; ++r) {
        std::memcpy(dst, src, TILE_WIDTH * sizeof(uint16_t));
        src += TILE_WIDTH;
        dst += SCREEN_WIDTH;
    }
}

// One version: the loops above compiled with the given target attributes.
#define TINDARA_MASK_ROW_KERNELS(prefix, name, tile, ...)                                          \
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
    constexpr MaskRowKernels prefix##Kernels{                                                      \
        name, prefix##Words, prefix##Digits, prefix##Banners, prefix##Ink, tile};

TINDARA_MASK_ROW_KERNELS(kPortable, "portable", CopyTilePortable)

#if TINDARA_WIDE_MASK_ROWS
// A tile two rows a step, each row one 32-byte and one 16-byte move, the
// loads of both rows ahead of their stores. On this kind of machine a
// board copied so takes about 1.6 times a memcpy of its bytes, against 2.0
// for 16-byte moves a row at a time (bench/README.md says what else was
// tried).
[[gnu::target("avx2")]] void CopyTileAvx2(const uint16_t* src, uint16_t* dst) {
    static_assert(TILE_WIDTH == 24 && TILE_HEIGHT % 2 == 0, "a row is 32 + 16 bytes");
#pragma GCC unroll 16
    for (int r = 0; r < TILE_HEIGHT; r += 2) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + TILE_WIDTH));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + TILE_WIDTH + 16));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), a);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + SCREEN_WIDTH), c);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + SCREEN_WIDTH + 16), d);
        src += 2 * TILE_WIDTH;
        dst += 2 * SCREEN_WIDTH;
    }
}

TINDARA_MASK_ROW_KERNELS(kAvx2, "AVX2", CopyTileAvx2, [[gnu::target("avx2")]])

// The shadowed masks once more, written out with AVX-512: 32 cells a step,
// taken in the mask's own order (a row-major mask of a width that is a
// multiple of 16 is a run of 32-cell chunks, each lying in one row or in the
// last 16 cells of one row and the first 16 of the next), a chunk without a
// drawn cell passed over, and only the drawn pixels stored through a mask
// register, which the compiler's own vector code of the loops above cannot
// say (it blends with a select and stores every pixel).
//
// The arithmetic is BlendTerm's with fewer steps. With k = 32 - alpha below
// 32, (p & 0xF800) * (k << 11) >> 16 is red * k * 64 and
// (p & 0x07E0) * (k << 11) >> 16 is green * k, each already where its sum
// is shifted down (the same as BlendTerm's red and green products, without
// moving the channel first); blue is (p & 31) * k as before. The colour's
// terms are added only to ink lanes when the shadow is black (its terms are
// 0), else picked per lane; two bit selects pack the channels.
#define TINDARA_AVX512 [[gnu::target("avx512f,avx512bw,avx512vl")]]

struct Avx512Blend {
    __m512i keep, keepHigh;             // k, k << 11
    __m512i inkRed, inkGreen, inkBlue;  // the colour's terms, red's times 64
    __m512i shadowRed, shadowGreen, shadowBlue;
    __m512i redBits, greenBits, blueBits;  // 0xF800, 0x07E0, 0x001F
    __m512i aboveBlue;                     // 0xFFE0
};

TINDARA_AVX512 inline __m512i Broadcast(unsigned v) {
    return _mm512_set1_epi16(static_cast<short>(static_cast<uint16_t>(v)));
}

TINDARA_AVX512 inline Avx512Blend Avx512BlendOf(const ShadowedBlend& b) {
    return Avx512Blend{Broadcast(b.keep),
                       Broadcast(unsigned(b.keep) << 11),
                       Broadcast(unsigned(b.ink.red) << 6),
                       Broadcast(b.ink.green),
                       Broadcast(b.ink.blue),
                       Broadcast(unsigned(b.shadow.red) << 6),
                       Broadcast(b.shadow.green),
                       Broadcast(b.shadow.blue),
                       Broadcast(0xF800),
                       Broadcast(0x07E0),
                       Broadcast(0x001F),
                       Broadcast(0xFFE0)};
}

// 32 pixels blended, ink lanes with the colour and the others with the
// shadow colour.
template <bool BlackShadow>
[[gnu::always_inline]] TINDARA_AVX512 inline __m512i Blend32(__m512i p, __mmask32 ink,
                                                             const Avx512Blend& k) {
    const __m512i red = _mm512_mulhi_epu16(_mm512_and_si512(p, k.redBits), k.keepHigh);
    const __m512i green = _mm512_mulhi_epu16(_mm512_and_si512(p, k.greenBits), k.keepHigh);
    const __m512i blue = _mm512_mullo_epi16(_mm512_and_si512(p, k.blueBits), k.keep);
    __m512i redSum, greenSum, blueSum;
    if constexpr (BlackShadow) {
        redSum = _mm512_mask_add_epi16(red, ink, red, k.inkRed);
        greenSum = _mm512_mask_add_epi16(green, ink, green, k.inkGreen);
        blueSum = _mm512_mask_add_epi16(blue, ink, blue, k.inkBlue);
    } else {
        redSum = _mm512_add_epi16(red, _mm512_mask_blend_epi16(ink, k.shadowRed, k.inkRed));
        greenSum = _mm512_add_epi16(green, _mm512_mask_blend_epi16(ink, k.shadowGreen, k.inkGreen));
        blueSum = _mm512_add_epi16(blue, _mm512_mask_blend_epi16(ink, k.shadowBlue, k.inkBlue));
    }
    // 0xE4: the third operand's set bits take the first operand, the others
    // the second.
    const __m512i redGreen = _mm512_ternarylogic_epi32(redSum, greenSum, k.redBits, 0xE4);
    return _mm512_ternarylogic_epi32(redGreen, _mm512_srli_epi16(blueSum, 5), k.aboveBlue, 0xE4);
}

// Chunk J of a group of rows: the mask's cells 32 * J .. 32 * J + 31 from
// the group's first, pixels from the group's top-left pixel.
template <int W, bool BlackShadow, int J>
[[gnu::always_inline]] TINDARA_AVX512 inline void Chunk(const uint8_t* cells, uint16_t* top,
                                                        const Avx512Blend& k) {
    constexpr int kRow = 32 * J / W;
    constexpr int kColumn = 32 * J % W;
    const __m256i chunk = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 32 * J));
    const __mmask32 ink = _mm256_cmpeq_epi8_mask(chunk, _mm256_set1_epi8(static_cast<char>(kInk)));
    const __mmask32 drawn = ink | _mm256_cmpeq_epi8_mask(chunk, _mm256_set1_epi8(kShadow));
    if (drawn == 0) {
        return;
    }
    uint16_t* at = top + kRow * SCREEN_WIDTH + kColumn;
    if constexpr (kColumn + 32 <= W) {
        const __m512i p = _mm512_loadu_si512(at);
        _mm512_mask_storeu_epi16(at, drawn, Blend32<BlackShadow>(p, ink, k));
    } else {
        // The row's last 16 pixels in lanes 0-15 and the next row's first 16
        // in lanes 16-31: masked loads and stores, each of one half, the
        // second addressed 16 pixels before the next row.
        static_assert(W - kColumn == 16);
        uint16_t* next = top + (kRow + 1) * SCREEN_WIDTH - 16;
        constexpr __mmask32 kLow = 0x0000FFFF;
        const __m512i p = _mm512_mask_loadu_epi16(_mm512_maskz_loadu_epi16(kLow, at), ~kLow, next);
        const __m512i blended = Blend32<BlackShadow>(p, ink, k);
        _mm512_mask_storeu_epi16(at, drawn & kLow, blended);
        _mm512_mask_storeu_epi16(next, drawn & ~kLow, blended);
    }
}

template <int W, bool BlackShadow, int... J>
[[gnu::always_inline]] TINDARA_AVX512 inline void Chunks(std::integer_sequence<int, J...>,
                                                         const uint8_t* cells, uint16_t* top,
                                                         const Avx512Blend& k) {
    (Chunk<W, BlackShadow, J>(cells, top, k), ...);
}

// The mask in groups of rows that are a whole number of chunks: two rows of
// 48 (three chunks) or of 16 (one), one row of 96 (three).
template <int W, int H, bool BlackShadow>
TINDARA_AVX512 void ShadowedChunks(const uint8_t* mask, uint16_t* dst, const Avx512Blend& k) {
    static_assert(W % 16 == 0, "a chunk holds whole halves of rows");
    constexpr int kGroupCells = std::lcm(W, 32);
    constexpr int kGroupRows = kGroupCells / W;
    static_assert(H % kGroupRows == 0, "the rows make whole groups");
    for (int g = 0; g < H / kGroupRows; ++g) {
        Chunks<W, BlackShadow>(std::make_integer_sequence<int, kGroupCells / 32>{},
                               mask + g * kGroupCells, dst + g * kGroupRows * SCREEN_WIDTH, k);
    }
}

template <int W, int H>
TINDARA_AVX512 void ShadowedMaskAvx512(const uint8_t* mask, uint16_t* dst, const ShadowedBlend& b) {
    // alpha 0 keeps every pixel (and k << 11 would not fit 16 bits).
    if (b.keep >= 32) {
        return;
    }
    const Avx512Blend k = Avx512BlendOf(b);
    if (b.shadow.red == 0 && b.shadow.green == 0 && b.shadow.blue == 0) {
        ShadowedChunks<W, H, true>(mask, dst, k);
    } else {
        ShadowedChunks<W, H, false>(mask, dst, k);
    }
}

// The spans are not needed: the chunks say for themselves what they draw.
TINDARA_AVX512 void Avx512Words(const uint8_t* mask, const MaskRowSpan*, uint16_t* dst,
                                const ShadowedBlend& blend) {
    ShadowedMaskAvx512<WORD_GLYPH_WIDTH, WORD_GLYPH_HEIGHT>(mask, dst, blend);
}
TINDARA_AVX512 void Avx512Digits(const uint8_t* mask, const MaskRowSpan*, uint16_t* dst,
                                 const ShadowedBlend& blend) {
    ShadowedMaskAvx512<DIGIT_GLYPH_SIZE, DIGIT_GLYPH_SIZE>(mask, dst, blend);
}
TINDARA_AVX512 void Avx512Banners(const uint8_t* mask, const MaskRowSpan*, uint16_t* dst,
                                  const ShadowedBlend& blend) {
    ShadowedMaskAvx512<BANNER_WIDTH, BANNER_HEIGHT>(mask, dst, blend);
}
TINDARA_AVX512 void Avx512Ink(const uint8_t* mask, int width, int height, uint16_t* dst,
                              uint16_t keep, BlendTerms ink) {
    InkRows(mask, width, height, dst, keep, ink);
}
constexpr MaskRowKernels kAvx512Kernels{"AVX-512",     Avx512Words, Avx512Digits,
                                        Avx512Banners, Avx512Ink,   CopyTileAvx2};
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
