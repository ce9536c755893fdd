/*
 * Turns bits into bytes and back by narrowing an interval: the encoder keeps its start in low and
 * its width in range, the decoder keeps the stream's offset into it in code. CodeBit and
 * CodeDirect narrow it, then Normalize moves bytes until the width is at least kTop. The decoder
 * keeps in step only by making the same calls in the same order on models that began alike, so
 * both overloads must change together.
 */
#include "shell/replay/range_coder.h"

#include <bit>

namespace {

constexpr uint32_t kTop = 1u << 24;
// A bit moves its probability 1/32 of the way: from 16384 a 0 gives 16896, a 1 gives 15872. The
// shift rounds to nothing at 31 and 32737, so neither outcome's share shrinks to zero.
constexpr int kMoveBits = 5;

void Put(RangeEncoder* encoder, uint8_t byte) {
    if (encoder->size < encoder->capacity) {
        encoder->out[encoder->size++] = byte;
    } else {
        encoder->full = true;
    }
}

void ShiftLow(RangeEncoder* encoder) {
    // A top byte of 0xFF could still be changed by a later carry, so it is only counted in
    // pending. Once that is settled, cache 0x12 with pending 3 and a carry goes out as 0x13, 0x00,
    // 0x00.
    if (static_cast<uint32_t>(encoder->low) < 0xFF000000u || (encoder->low >> 32) != 0) {
        const auto carry = static_cast<uint8_t>(encoder->low >> 32);
        uint8_t byte = encoder->cache;
        do {
            Put(encoder, static_cast<uint8_t>(byte + carry));
            byte = 0xFF;
        } while (--encoder->pending != 0);
        encoder->cache = static_cast<uint8_t>(encoder->low >> 24);
    }
    ++encoder->pending;
    encoder->low = (encoder->low & 0x00FFFFFFu) << 8;
}

void Normalize(RangeEncoder* encoder) {
    while (encoder->range < kTop) {
        encoder->range <<= 8;
        ShiftLow(encoder);
    }
}

uint8_t Next(RangeDecoder* decoder) {
    if (decoder->position < decoder->size) {
        return decoder->in[decoder->position++];
    }
    decoder->overrun = true;
    return 0;
}

void Normalize(RangeDecoder* decoder) {
    while (decoder->range < kTop) {
        decoder->range <<= 8;
        decoder->code = (decoder->code << 8) | Next(decoder);
    }
}

// Steered by the bits CodeBit returns, since the decoder's value means nothing. Value 4 becomes 5,
// binary 101: length 2 as 1, 1, 0, then the bits 0, 1 below the implied leading 1.
template <typename Coder>
uint32_t CodeNumberWith(Coder* coder, NumberModel* model, uint32_t value, bool* bad) {
    const uint64_t shifted = static_cast<uint64_t>(value) + 1;
    const int wanted = std::bit_width(shifted) - 1;  // 0..32 (the encoder's length)
    int length = 0;
    while (length < 32 && CodeBit(coder, &model->length[length], length < wanted ? 1 : 0) != 0) {
        ++length;
    }
    uint64_t number = 1;
    if (length <= NUMBER_TREE_LENGTH) {
        Prob* tree = model->tree[length];
        uint32_t node = 1;
        for (int i = length - 1; i >= 0; --i) {
            const int bit = CodeBit(coder, &tree[node], static_cast<int>((shifted >> i) & 1));
            node = (node << 1) | static_cast<uint32_t>(bit);
            number = (number << 1) | static_cast<uint64_t>(bit);
        }
    } else {
        for (int i = length - 1; i >= 0; --i) {
            number = (number << 1) |
                     static_cast<uint64_t>(CodeDirect(coder, static_cast<int>((shifted >> i) & 1)));
        }
    }
    // Length 32 has room for 33-bit numbers, but only 2^32 itself, which stands for UINT32_MAX, is
    // valid.
    if (number - 1 > UINT32_MAX) {
        *bad = true;
        return 0;
    }
    return static_cast<uint32_t>(number - 1);
}

}  // namespace

void EncoderStart(RangeEncoder* encoder, uint8_t* out, size_t capacity) {
    *encoder = RangeEncoder{out, capacity, 0, false, 0, 0xFFFFFFFFu, 0, 1};
}

void EncoderFinish(RangeEncoder* encoder) {
    // Five shifts push out the cache and the four bytes of low. Bytes written then equal ShiftLow
    // calls, exactly what the decoder reads.
    for (int i = 0; i < 5; ++i) {
        ShiftLow(encoder);
    }
}

void DecoderStart(RangeDecoder* decoder, const uint8_t* in, size_t size) {
    *decoder = RangeDecoder{in, size, 0, 0xFFFFFFFFu, 0, false};
    // The first byte is the encoder's initial cache, 0, and the fifth shift drops it from the
    // 32-bit code.
    for (int i = 0; i < 5; ++i) {
        decoder->code = (decoder->code << 8) | Next(decoder);
    }
}

int CodeBit(RangeEncoder* encoder, Prob* p, int bit) {
    const uint32_t bound = (encoder->range >> PROB_BITS) * *p;
    if (bit == 0) {
        encoder->range = bound;
        *p = static_cast<Prob>(*p + (((1u << PROB_BITS) - *p) >> kMoveBits));
    } else {
        encoder->low += bound;
        encoder->range -= bound;
        *p = static_cast<Prob>(*p - (*p >> kMoveBits));
    }
    Normalize(encoder);
    return bit;
}

int CodeBit(RangeDecoder* decoder, Prob* p, int) {
    const uint32_t bound = (decoder->range >> PROB_BITS) * *p;
    int bit = 0;
    if (decoder->code < bound) {
        decoder->range = bound;
        *p = static_cast<Prob>(*p + (((1u << PROB_BITS) - *p) >> kMoveBits));
    } else {
        decoder->code -= bound;
        decoder->range -= bound;
        *p = static_cast<Prob>(*p - (*p >> kMoveBits));
        bit = 1;
    }
    Normalize(decoder);
    return bit;
}

int CodeDirect(RangeEncoder* encoder, int bit) {
    encoder->range >>= 1;
    if (bit != 0) {
        encoder->low += encoder->range;
    }
    Normalize(encoder);
    return bit;
}

int CodeDirect(RangeDecoder* decoder, int) {
    decoder->range >>= 1;
    int bit = 0;
    if (decoder->code >= decoder->range) {
        decoder->code -= decoder->range;
        bit = 1;
    }
    Normalize(decoder);
    return bit;
}

// Needed before first use: a probability left at 0 would give a 0 bit an empty interval.
void NumberModelReset(NumberModel* model) {
    for (Prob& p : model->length) {
        p = PROB_HALF;
    }
    for (auto& tree : model->tree) {
        for (Prob& p : tree) {
            p = PROB_HALF;
        }
    }
}

uint32_t CodeNumber(RangeEncoder* encoder, NumberModel* model, uint32_t value, bool* bad) {
    return CodeNumberWith(encoder, model, value, bad);
}

uint32_t CodeNumber(RangeDecoder* decoder, NumberModel* model, uint32_t value, bool* bad) {
    return CodeNumberWith(decoder, model, value, bad);
}
