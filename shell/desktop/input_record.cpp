/*
 * Writes the run's inputs as text lines to one open file, each stamped with a shared frame counter
 * that RecordFrameRun advances. After three frames, a press at 100, 50 becomes "3 down 100 50".
 * With no file open the writing calls do nothing, so callers need not ask first.
 */
#include "shell/desktop/input_record.h"

#include <cstdio>

namespace {

struct Record {
    std::FILE* file;
    uint32_t frames;
};

Record record{nullptr, 0};

}  // namespace

bool OpenInputRecord(const char* path) {
    CloseInputRecord();
    record.file = std::fopen(path, "w");
    // Frames are counted even with no file open, so each recording has to start again from 0.
    record.frames = 0;
    if (record.file != nullptr) {
        std::fputs("# recorded by tindara: frame event x y\n", record.file);
    }
    return record.file != nullptr;
}

bool InputRecordOpen() { return record.file != nullptr; }

void RecordStartTick(uint32_t tick) {
    if (record.file != nullptr) {
        std::fprintf(record.file, "tick %u\n", static_cast<unsigned>(tick));
    }
}

void RecordInput(const char* event) {
    if (record.file != nullptr) {
        std::fprintf(record.file, "%u %s\n", static_cast<unsigned>(record.frames), event);
    }
}

void RecordPenInput(const char* event, uint32_t x, uint32_t y) {
    if (record.file != nullptr) {
        std::fprintf(record.file, "%u %s %u %u\n", static_cast<unsigned>(record.frames), event,
                     static_cast<unsigned>(x), static_cast<unsigned>(y));
    }
}

void RecordFrameRun() { ++record.frames; }
uint32_t RecordedFrames() { return record.frames; }

void CloseInputRecord() {
    if (record.file != nullptr) {
        std::fclose(record.file);
        // Clearing the pointer makes a second close harmless.
        record.file = nullptr;
    }
}
