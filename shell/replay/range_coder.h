// An adaptive binary range coder (the kind LZMA uses): every bit is coded with
// a probability that learns from the bits before it, so a replay's usual
// frames ("16 ms later", nothing pressed) cost a small fraction of a bit.
//
// The encoder writes into a fixed buffer and never allocates; a byte that does
// not fit marks it full. The decoder reads a fixed span and never reads past
// it: beyond its end it sees zeros and marks an overrun. Coding is written
// once for both directions: CodeBit(encoder, p, bit) codes `bit` and returns
// it, CodeBit(decoder, p, ignored) returns the bit it decodes.
#pragma once

#include <cstddef>
#include <cstdint>

using Prob = uint16_t;  // the chance of a 0, out of 2^PROB_BITS
// Fine enough that a bit that is nearly always the same costs about a
// thousandth of a bit (a probability stops 31 short of certain).
inline constexpr int PROB_BITS = 15;
inline constexpr Prob PROB_HALF = 1 << (PROB_BITS - 1);

struct RangeEncoder {
    uint8_t* out;
    size_t capacity;
    size_t size;
    bool full;  // a byte did not fit: what was written is cut short
    uint64_t low;
    uint32_t range;
    uint8_t cache;
    uint64_t pending;  // bytes held back for a carry (the cache and 0xFF bytes after it)
};

struct RangeDecoder {
    const uint8_t* in;
    size_t size;
    size_t position;
    uint32_t range;
    uint32_t code;
    bool overrun;  // wanted a byte past the end
};

void EncoderStart(RangeEncoder* encoder, uint8_t* out, size_t capacity);
// Writes the last bytes; the output is complete when `full` is still false.
void EncoderFinish(RangeEncoder* encoder);
// The bytes EncoderFinish will add at most.
inline constexpr size_t RANGE_FINISH_BYTES = 5;

void DecoderStart(RangeDecoder* decoder, const uint8_t* in, size_t size);

// One bit with an adaptive probability (which the call updates).
int CodeBit(RangeEncoder* encoder, Prob* p, int bit);
int CodeBit(RangeDecoder* decoder, Prob* p, int bit);
// One bit at even odds.
int CodeDirect(RangeEncoder* encoder, int bit);
int CodeDirect(RangeDecoder* decoder, int bit);

// A number of `bits` bits, high bit first, each bit's probability chosen by
// the bits before it (probs: 2^bits entries, [0] unused).
template <typename Coder>
uint32_t CodeTree(Coder* coder, Prob* probs, int bits, uint32_t value) {
    uint32_t node = 1;
    for (int i = bits - 1; i >= 0; --i) {
        node = (node << 1) | static_cast<uint32_t>(CodeBit(coder, &probs[node], (value >> i) & 1));
    }
    return node - (1u << bits);
}

// Any 32-bit number, small ones cheapest: the length of value + 1 in unary,
// then its bits (those of lengths up to NUMBER_TREE_LENGTH through adaptive
// trees, longer ones at even odds). Decoding marks *bad for a number past
// 32 bits, which no encoder writes.
inline constexpr int NUMBER_TREE_LENGTH = 5;
struct NumberModel {
    Prob length[32];
    Prob tree[NUMBER_TREE_LENGTH + 1][1 << NUMBER_TREE_LENGTH];
};
void NumberModelReset(NumberModel* model);
uint32_t CodeNumber(RangeEncoder* encoder, NumberModel* model, uint32_t value, bool* bad);
uint32_t CodeNumber(RangeDecoder* decoder, NumberModel* model, uint32_t value, bool* bad);

// Signed numbers as unsigned, small magnitudes small: 0, -1, 1, -2, ...
constexpr uint32_t ZigZag(int32_t n) {
    return (static_cast<uint32_t>(n) << 1) ^ static_cast<uint32_t>(n >> 31);
}
constexpr int32_t UnZigZag(uint32_t z) { return static_cast<int32_t>((z >> 1) ^ (0u - (z & 1))); }
