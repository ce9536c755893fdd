#include "shell/desktop/input_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/desktop/record_file.h"

namespace {

struct Record {
    std::FILE* file;
    uint32_t frames;
    std::string path;
    bool failed;  // a write or the close failed: the record is incomplete
};

Record record{nullptr, 0, {}, false};

// The first failure ends the record, said once; the rest of the run is not
// written, and the program's exit status tells of it.
void Fail(int error) {
    if (record.failed) {
        return;
    }
    record.failed = true;
    std::fprintf(stderr, "tindara: the record %s is incomplete (%s): it ends at frame %u\n",
                 record.path.c_str(), std::strerror(error), static_cast<unsigned>(record.frames));
    if (record.file != nullptr) {
        std::fclose(record.file);
        record.file = nullptr;
    }
}

// One write into the record: a negative count from stdio is a failure (its
// errno says why).
void Check(int written) {
    if (written < 0) {
        Fail(errno);
    }
}

}  // namespace

bool OpenInputRecord(const char* path, std::string* why) {
    CloseInputRecord();
    record = Record{nullptr, 0, path, false};
    record.file = OpenRecordFile(path, why);
    if (record.file == nullptr) {
        return false;
    }
    Check(std::fputs("# recorded by tindara: frame event x y\n", record.file));
    return true;
}

bool InputRecordOpen() { return record.file != nullptr; }

void RecordStartTick(uint32_t tick) {
    if (record.file != nullptr) {
        Check(std::fprintf(record.file, "tick %u\n", static_cast<unsigned>(tick)));
    }
}

void RecordInput(const char* event) {
    if (record.file != nullptr) {
        Check(std::fprintf(record.file, "%u %s\n", static_cast<unsigned>(record.frames), event));
    }
}

void RecordPenInput(const char* event, uint32_t x, uint32_t y) {
    if (record.file != nullptr) {
        Check(std::fprintf(record.file, "%u %s %u %u\n", static_cast<unsigned>(record.frames),
                           event, static_cast<unsigned>(x), static_cast<unsigned>(y)));
    }
}

void RecordFrameRun() { ++record.frames; }
uint32_t RecordedFrames() { return record.frames; }

void CloseInputRecord() {
    if (record.file == nullptr) {
        return;
    }
    // What stdio still holds is written now: the close can fail too.
    std::FILE* file = record.file;
    record.file = nullptr;
    if (std::fclose(file) != 0) {
        Fail(errno);
    }
}

bool InputRecordFailed() { return record.failed; }
