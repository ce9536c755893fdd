// The stream handles an audio library hands out: a serial number dressed as
// a pointer, never the address of anything, so a stale or made-up handle is
// found out by lookup instead of being followed. Shared by every
// implementation of the library; each keeps a fixed table of records that
// carry a `serial` field (STREAM_NONE for a free entry).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "sound/fsound.h"

inline constexpr uint32_t STREAM_NONE = 0;

inline FSOUND_STREAM* StreamHandle(uint32_t serial) {
    return reinterpret_cast<FSOUND_STREAM*>(static_cast<uintptr_t>(serial));
}

inline uint32_t StreamSerial(const FSOUND_STREAM* stream) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(stream);
    return value <= UINT32_MAX ? static_cast<uint32_t>(value) : STREAM_NONE;
}

// The serial after last, skipping STREAM_NONE when the count wraps.
inline uint32_t NextStreamSerial(uint32_t& last) {
    ++last;
    if (last == STREAM_NONE) {
        ++last;
    }
    return last;
}

// The record a handle names, or nullptr.
template <typename Record, size_t N>
Record* FindStreamRecord(std::array<Record, N>& records, const FSOUND_STREAM* stream) {
    const uint32_t serial = StreamSerial(stream);
    if (serial == STREAM_NONE) {
        return nullptr;
    }
    for (Record& record : records) {
        if (record.serial == serial) {
            return &record;
        }
    }
    return nullptr;
}

// A free record, or nullptr when every one is in use.
template <typename Record, size_t N>
Record* FreeStreamRecord(std::array<Record, N>& records) {
    for (Record& record : records) {
        if (record.serial == STREAM_NONE) {
            return &record;
        }
    }
    return nullptr;
}
