#include "shell/desktop/input_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Record {
    std::FILE* file;
    uint32_t frames;
    std::string path;
    bool failed;  // a write or the close failed: the record is incomplete
};

Record record{nullptr, 0, {}, false};

// Opens the record file as the best-score file is opened: never through a
// link planted under the name, never waiting (on a FIFO), and only when it is
// a regular file, which is then emptied. -1 with *why on failure.
int OpenRegularFile(const char* path, std::string* why) {
    const int fd =
        open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A FIFO nobody reads (or a socket) gives ENXIO, a folder EISDIR, a link ELOOP.
        const bool notAFile = errno == ENXIO || errno == EISDIR;
        *why = notAFile         ? "not a regular file"
               : errno == ELOOP ? "a symbolic link"
                                : std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = "not a regular file";
        close(fd);
        return -1;
    }
    if (ftruncate(fd, 0) != 0) {
        *why = std::strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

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
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) {
        return false;
    }
    record.file = fdopen(fd, "w");
    if (record.file == nullptr) {
        *why = std::strerror(errno);
        close(fd);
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
