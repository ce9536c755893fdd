#include "shell/headless/digest.h"

#include <array>
#include <cstring>

namespace {

struct FieldSpan {
    size_t offset;
    size_t size;
    size_t align;
};

#define TINDARA_FIELD(name)                                                                    \
    FieldSpan {                                                                                \
        offsetof(GameState, name), sizeof(GameState::name), alignof(decltype(GameState::name)) \
    }

// Every field but window, in declaration order.
constexpr std::array kFields = {
    TINDARA_FIELD(flags),          TINDARA_FIELD(remain),         TINDARA_FIELD(gameOverTicks),
    TINDARA_FIELD(comboBlink),     TINDARA_FIELD(stageEndTicks),  TINDARA_FIELD(stage),
    TINDARA_FIELD(boardDim),       TINDARA_FIELD(titleTicks),     TINDARA_FIELD(titleSeed),
    TINDARA_FIELD(titlePage),      TINDARA_FIELD(monthCount),     TINDARA_FIELD(kindCount),
    TINDARA_FIELD(score),          TINDARA_FIELD(highScore),      TINDARA_FIELD(newlyCleared),
    TINDARA_FIELD(penDown),        TINDARA_FIELD(penX),           TINDARA_FIELD(penY),
    TINDARA_FIELD(timeLeft),       TINDARA_FIELD(lastTimeTick),   TINDARA_FIELD(reshuffled),
    TINDARA_FIELD(swapFrame),      TINDARA_FIELD(inputLocked),    TINDARA_FIELD(cursorBlink),
    TINDARA_FIELD(swapPhase),      TINDARA_FIELD(flashFrame),     TINDARA_FIELD(fallFrame),
    TINDARA_FIELD(hintMonthCount), TINDARA_FIELD(hintComboCount), TINDARA_FIELD(selCol),
    TINDARA_FIELD(selRow),         TINDARA_FIELD(swapCol),        TINDARA_FIELD(swapRow),
    TINDARA_FIELD(rowRunStart),    TINDARA_FIELD(colRunStart),    TINDARA_FIELD(rowRunLength),
    TINDARA_FIELD(colRunLength),   TINDARA_FIELD(monthOrder),     TINDARA_FIELD(kindOrder),
    TINDARA_FIELD(spawnRow),       TINDARA_FIELD(board),          TINDARA_FIELD(marks),
    TINDARA_FIELD(labels),
};

#undef TINDARA_FIELD

constexpr size_t AlignUp(size_t at, size_t align) {
    return (at + align - 1) / align * align;
}

// The list must lay out to the record: each field where alignment puts it
// after the one before, ending where the record ends. A field added to the
// record moves what follows it and fails this (unless it fits exactly into
// existing padding).
constexpr bool FieldsCoverRecord() {
    size_t at = offsetof(GameState, window) + sizeof(GameState::window);
    for (const FieldSpan& field : kFields) {
        if (field.offset != AlignUp(at, field.align)) {
            return false;
        }
        at = field.offset + field.size;
    }
    return AlignUp(at, alignof(GameState)) == sizeof(GameState);
}
static_assert(FieldsCoverRecord(), "the digest's field list does not match GameState");

}  // namespace

uint64_t Fnv1a(uint64_t hash, const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        hash ^= p[i];
        hash *= FNV_PRIME;
    }
    return hash;
}

// The hashed span: from the first field after window to the end of the last
// field, rounded up to 8 bytes. Tail padding differs between ABIs (the record
// is 2,056 bytes on x86-64 and 2,048 on wasm32), so it is not part of the
// span; the rounding keeps the x86-64 digests as they were when the whole
// record was hashed.
constexpr size_t kHashedFirst = kFields.front().offset;
constexpr size_t kHashedSize =
    AlignUp(kFields.back().offset + kFields.back().size - kHashedFirst, 8);
static_assert(sizeof(void*) != 8 || kHashedFirst + kHashedSize == sizeof(GameState),
              "on 64-bit ABIs the hashed span must stay the whole record after window");

uint64_t HashGameState(const GameState& state) {
    // A copy with every padding byte zeroed.
    static std::array<uint8_t, kHashedFirst + kHashedSize> scratch;
    scratch.fill(0);
    const auto* source = reinterpret_cast<const uint8_t*>(&state);
    for (const FieldSpan& field : kFields) {
        std::memcpy(scratch.data() + field.offset, source + field.offset, field.size);
    }
    return Fnv1a(FNV_OFFSET_BASIS, scratch.data() + kHashedFirst, kHashedSize);
}

uint64_t HashSoundCalls(const SoundCallRecord& record) {
    uint64_t hash = Fnv1a(FNV_OFFSET_BASIS, &record.count, sizeof record.count);
    const uint32_t kept = record.count < SOUND_CALLS_KEPT ? record.count : SOUND_CALLS_KEPT;
    for (uint32_t i = 0; i < kept; ++i) {
        const SoundCall& call = record.calls[i];
        const uint8_t kind = static_cast<uint8_t>(call.kind);
        hash = Fnv1a(hash, &kind, sizeof kind);
        hash = Fnv1a(hash, &call.channel, sizeof call.channel);
        hash = Fnv1a(hash, &call.stream, sizeof call.stream);
        hash = Fnv1a(hash, &call.volume, sizeof call.volume);
    }
    return hash;
}
