#include "shell/highscore.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "rules/state.h"
#include "shell/safe_save.h"

// Plain POSIX calls: unlike stdio they need no heap, and the save runs at the
// end of a game, which must not allocate. Every open is relative to the folder
// and never blocks: whatever sits under our names (a link, a FIFO, a device)
// is refused or removed, never waited on or written through.

namespace {

constexpr const char* kTemporaryFile = "tindara.dat.tmp";
// Another copy saving into the same folder holds its lock for a moment only;
// one that stopped while holding it must not stall this game for longer.
constexpr int kLockTries = 20;
constexpr long kLockPauseNs = 10 * 1000 * 1000;

enum FileRead {
    FILE_MISSING,        // no such file (or a dangling link)
    FILE_VALID,          // 8 bytes or more, check word right
    FILE_REJECTED,       // read, but short or with a wrong check word
    FILE_UNREADABLE,     // there, but it could not be read
    FILE_NOT_REGULAR,    // a folder, FIFO, device or socket
    FILE_NO_DESCRIPTOR,  // not opened: the process is out of file descriptors
};

enum Report {
    REPORT_NOT_REGULAR,
    REPORT_IN_THE_WAY,
    REPORT_NOT_A_SCORE_FILE,
    REPORT_SIZE_LIMIT,
    REPORT_SAVE_FAILED,
    REPORTS,
};

bool reported[REPORTS] = {};

const char* Folder(const char* dir) { return dir[0] == '\0' ? "." : dir; }

// One line on stderr: `format` takes the folder (%s) and may take the score (%u).
void Say(const char* dir, const char* format, uint32_t score = 0) {
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, format, Folder(dir), static_cast<unsigned>(score));
    if (length > 0) {
        const size_t count = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                       : sizeof line - 1;
        const ssize_t ignored = write(STDERR_FILENO, line, count);
        (void)ignored;
    }
}

// The same, once a run for each kind of trouble.
void ReportOnce(Report kind, const char* dir, const char* format) {
    if (!reported[kind]) {
        reported[kind] = true;
        Say(dir, format);
    }
}

int OpenFolder(const char* dir) { return open(Folder(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// ulimit -n reached (or the system's table full): nothing can be opened.
bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE; }

constexpr const char* kNotLoaded =
    "tindara: out of file descriptors: the best score in %s/tindara.dat is not loaded\n";
constexpr const char* kNotSaved =
    "tindara: out of file descriptors: nothing is saved in %s, and the best score %u is not kept\n";

void WriteLittleEndian(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

bool WriteAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// A file system that cannot sync at all (EINVAL) still gets the score.
bool Sync(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

FileRead ReadScoreFile(int folder, uint32_t* score) {
    const int fd = openat(folder, HIGH_SCORE_FILE, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno == ENOENT           ? FILE_MISSING
               : OutOfDescriptors(errno) ? FILE_NO_DESCRIPTOR
                                         : FILE_UNREADABLE;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        close(fd);
        return FILE_UNREADABLE;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return FILE_NOT_REGULAR;
    }
    uint8_t bytes[8];
    size_t got = 0;
    bool failed = false;
    while (got < sizeof bytes) {
        const ssize_t n = read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed = n < 0;
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (failed) {
        return FILE_UNREADABLE;
    }
    return DecodeHighScore(bytes, got, score) ? FILE_VALID : FILE_REJECTED;
}

// Waits a moment at most for another copy's save into the same folder.
void LockFolder(int folder) {
    for (int i = 0; i < kLockTries; ++i) {
        if (flock(folder, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
            return;
        }
        const timespec pause{0, kLockPauseNs};
        nanosleep(&pause, nullptr);
    }
}

// A fresh temporary file, made by this call and by nothing else. A regular
// file (or a link, a FIFO) under the name is a leftover or planted; the name
// is ours, so it goes -- removing a link never touches what it points at.
int CreateAtTheTemporaryName(int folder, const char* temporary) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            openat(folder, temporary,
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        struct stat info {};
        if (fstatat(folder, temporary, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (unlinkat(folder, temporary, 0) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Something that cannot be removed holds the temporary name: a folder, or
// (EPERM) another user's leftover in a sticky folder.
bool TemporaryNameInTheWay(int error) {
    return error == EISDIR || error == EEXIST || error == EPERM;
}

constexpr int kFreshNameTries = 16;
constexpr size_t kNameCapacity = 64;

// The temporary file under the usual name `temporary`, or, when that is in the
// way (said by *passedBy), under a fresh name of its own beside it, made with
// O_EXCL so that nothing else can be under it. `made` gets the name used.
int CreateTemporary(int folder, const char* temporary, char* made, bool* passedBy) {
    std::snprintf(made, kNameCapacity, "%s", temporary);
    *passedBy = false;
    const int fd = CreateAtTheTemporaryName(folder, temporary);
    if (fd >= 0 || !TemporaryNameInTheWay(errno)) {
        return fd;
    }
    *passedBy = true;
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
        std::snprintf(made, kNameCapacity, "%s.%ld.%u", temporary, static_cast<long>(getpid()),
                      serial++);
        const int fresh = openat(
            folder, made, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fresh >= 0 || errno != EEXIST) {
            return fresh;
        }
    }
    errno = EEXIST;
    return -1;
}

SaveResult SaveByRename(int folder, const char* name, const char* temporary, const uint8_t* bytes,
                        size_t count, bool* passedBy) {
    char made[kNameCapacity];
    const int fd = CreateTemporary(folder, temporary, made, passedBy);
    if (fd < 0) {
        if (OutOfDescriptors(errno)) {
            return NO_DESCRIPTOR;
        }
        if (errno == EACCES || errno == EROFS || errno == ENOSPC || errno == EDQUOT) {
            return FOLDER_REFUSES;
        }
        return TemporaryNameInTheWay(errno) ? IN_THE_WAY : FAILED;
    }
    const bool written = WriteAll(fd, bytes, count);
    const int writeError = errno;
    const bool synced = written && Sync(fd);
    const bool closed = close(fd) == 0;
    if (!written || !synced || !closed || renameat(folder, made, folder, name) != 0) {
        unlinkat(folder, made, 0);
        if (!written && writeError == EFBIG) {
            return SIZE_LIMIT;  // ulimit -f: no file of ours can grow
        }
        return !written && (writeError == ENOSPC || writeError == EDQUOT) ? FOLDER_REFUSES : FAILED;
    }
    // The new name must survive a power cut too.
    Sync(folder);
    return SAVED;
}

// Whether the open file holds a best score, or nothing at all yet: only such
// a file may be written over in place (a file rejected at the load may be
// anything, a notes file linked under the name).
bool HoldsAScoreOrNothing(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    if (info.st_size == 0) {
        return true;
    }
    uint8_t held[8];
    uint32_t score = 0;
    return pread(fd, held, sizeof held, 0) == static_cast<ssize_t>(sizeof held) &&
           DecodeHighScore(held, sizeof held, &score);
}

// When the folder takes no new file but the file itself may be written: 8
// bytes over the old 8, in one write, then synced.
SaveResult SaveInPlace(int folder, const uint8_t* bytes) {
    const int fd =
        openat(folder, HIGH_SCORE_FILE, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return FAILED;
    }
    if (!HoldsAScoreOrNothing(fd)) {
        close(fd);
        return NOT_A_SCORE_FILE;
    }
    const bool ok = pwrite(fd, bytes, 8, 0) == 8 && Sync(fd);
    return close(fd) == 0 && ok ? SAVED : FAILED;
}

// A save that did not go through, said once a run for each kind.
void ReportSaveResult(SaveResult result, const char* dir) {
    switch (result) {
        case SAVED:
            break;
        case NO_DESCRIPTOR:
            Say(dir, kNotSaved, game.highScore);  // each time: a record may be lost each time
            break;
        case NOT_A_SCORE_FILE:
            ReportOnce(REPORT_NOT_A_SCORE_FILE, dir,
                       "tindara: %s/tindara.dat holds no best score and the folder takes no new "
                       "file; it is left as it is, and the best score is not saved\n");
            break;
        case SIZE_LIMIT:
            ReportOnce(REPORT_SIZE_LIMIT, dir,
                       "tindara: cannot save the best score in %s: the file size limit (ulimit -f) "
                       "is reached\n");
            break;
        case IN_THE_WAY:
            ReportOnce(REPORT_IN_THE_WAY, dir,
                       "tindara: %s/tindara.dat.tmp is in the way and cannot be removed; the best "
                       "score is not saved\n");
            break;
        case FOLDER_REFUSES:
        case FAILED:
            ReportOnce(REPORT_SAVE_FAILED, dir, "tindara: cannot save the best score in %s\n");
            break;
    }
}

}  // namespace

void LoadHighScore() {
    game.highScore = DEFAULT_HIGH_SCORE;
    // A run loads once: from here on each kind of trouble is told once.
    for (bool& told : reported) {
        told = false;
    }
    const char* dir = HostDataDirectory();
    if (dir == nullptr) {
        return;
    }
    const int folder = OpenFolder(dir);
    if (folder < 0) {
        if (OutOfDescriptors(errno)) {
            Say(dir, kNotLoaded);
        }
        return;
    }
    uint32_t score = 0;
    const FileRead read = ReadScoreFile(folder, &score);
    close(folder);
    if (read == FILE_NO_DESCRIPTOR) {
        Say(dir, kNotLoaded);
    } else if (read == FILE_VALID) {
        game.highScore = score;
    } else if (read == FILE_UNREADABLE) {
        // It may hold a better score than any this run will make.
        Say(dir,
            "tindara: cannot read %s/tindara.dat; it is not replaced while it cannot be read\n");
    }
}

void SaveHighScore() {
    const char* dir = HostDataDirectory();
    if (dir == nullptr) {
        return;
    }
    const int folder = OpenFolder(dir);
    if (folder < 0) {
        if (OutOfDescriptors(errno)) {
            Say(dir, kNotSaved, game.highScore);
        }
        return;
    }
    LockFolder(folder);

    // Another copy may have stored a higher score since this one loaded.
    uint32_t stored = 0;
    const FileRead read = ReadScoreFile(folder, &stored);
    bool save = true;
    if (read == FILE_VALID && stored > game.highScore) {
        game.highScore = stored;
    } else if (read == FILE_NOT_REGULAR) {
        ReportOnce(REPORT_NOT_REGULAR, dir,
                   "tindara: %s/tindara.dat is not a regular file; the best score is not saved\n");
        save = false;
    } else if (read == FILE_UNREADABLE) {
        Say(dir, "tindara: cannot read %s/tindara.dat; the best score %u is not saved there\n",
            game.highScore);
        save = false;
    } else if (read == FILE_NO_DESCRIPTOR) {
        // Unread, it may hold a higher score than this one.
        Say(dir, kNotSaved, game.highScore);
        save = false;
    }

    if (save) {
        uint8_t bytes[8];
        WriteLittleEndian(bytes, game.highScore);
        WriteLittleEndian(bytes + 4, SCORE_CHECK_BASE - game.highScore);
        bool passedBy = false;
        SaveResult result = SaveByRename(folder, HIGH_SCORE_FILE, kTemporaryFile, bytes, 8, &passedBy);
        if (passedBy && result == SAVED) {
            ReportOnce(REPORT_IN_THE_WAY, dir,
                       "tindara: %s/tindara.dat.tmp is in the way and cannot be removed; the best "
                       "score is saved through another name beside it\n");
        }
        if (result == FOLDER_REFUSES && read != FILE_MISSING) {
            result = SaveInPlace(folder, bytes);
        }
        ReportSaveResult(result, dir);
    }
    flock(folder, LOCK_UN);
    close(folder);
}

SaveResult SaveFileInFolder(const char* dir, const char* name, const char* temporary,
                            const uint8_t* bytes, size_t count) {
    const int folder = OpenFolder(dir);
    if (folder < 0) {
        return FAILED;
    }
    LockFolder(folder);
    bool passedBy = false;
    const SaveResult result = SaveByRename(folder, name, temporary, bytes, count, &passedBy);
    flock(folder, LOCK_UN);
    close(folder);
    return result;
}
