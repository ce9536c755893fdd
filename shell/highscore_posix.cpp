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
    FILE_MISSING,      // no such file (or a dangling link)
    FILE_VALID,        // 8 bytes or more, check word right
    FILE_REJECTED,     // read, but short or with a wrong check word
    FILE_UNREADABLE,   // there, but it could not be read
    FILE_NOT_REGULAR,  // a folder, FIFO, device or socket
};

enum Report {
    REPORT_UNREADABLE,
    REPORT_NOT_REGULAR,
    REPORT_IN_THE_WAY,
    REPORT_SAVE_FAILED,
    REPORTS,
};

// The stored score as far as this run knows it: what the load found, then
// what each save wrote. A file that cannot be read is left alone unless the
// best score has been raised above this.
uint32_t knownScore = DEFAULT_HIGH_SCORE;
bool reported[REPORTS] = {};

const char* Folder(const char* dir) { return dir[0] == '\0' ? "." : dir; }

// One line on stderr, once a run for each kind of trouble.
void ReportOnce(Report kind, const char* dir, const char* format) {
    if (reported[kind]) {
        return;
    }
    reported[kind] = true;
    char line[512];
    const int length = std::snprintf(line, sizeof line, format, Folder(dir));
    if (length > 0) {
        const size_t count = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                       : sizeof line - 1;
        const ssize_t ignored = write(STDERR_FILENO, line, count);
        (void)ignored;
    }
}

int OpenFolder(const char* dir) { return open(Folder(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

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
        return errno == ENOENT ? FILE_MISSING : FILE_UNREADABLE;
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
int CreateTemporary(int folder) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd =
            openat(folder, kTemporaryFile,
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
        struct stat info {};
        if (fstatat(folder, kTemporaryFile, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        if (unlinkat(folder, kTemporaryFile, 0) != 0 && errno != ENOENT) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

enum SaveResult { SAVED, IN_THE_WAY, FOLDER_REFUSES, FAILED };

SaveResult SaveByRename(int folder, const uint8_t* bytes) {
    const int fd = CreateTemporary(folder);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM || errno == EROFS || errno == ENOSPC ||
            errno == EDQUOT) {
            // EPERM also comes from someone else's leftover in a sticky folder.
            return errno == EPERM ? IN_THE_WAY : FOLDER_REFUSES;
        }
        return errno == EISDIR || errno == EEXIST ? IN_THE_WAY : FAILED;
    }
    const bool written = WriteAll(fd, bytes, 8);
    const int writeError = errno;
    const bool synced = written && Sync(fd);
    const bool closed = close(fd) == 0;
    if (!written || !synced || !closed ||
        renameat(folder, kTemporaryFile, folder, HIGH_SCORE_FILE) != 0) {
        unlinkat(folder, kTemporaryFile, 0);
        return !written && (writeError == ENOSPC || writeError == EDQUOT) ? FOLDER_REFUSES : FAILED;
    }
    // The new name must survive a power cut too.
    Sync(folder);
    return SAVED;
}

// When the folder takes no new file but the file itself may be written: 8
// bytes over the old 8, in one write, then synced.
bool SaveInPlace(int folder, const uint8_t* bytes) {
    const int fd =
        openat(folder, HIGH_SCORE_FILE, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool ok =
        fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && pwrite(fd, bytes, 8, 0) == 8 && Sync(fd);
    return close(fd) == 0 && ok;
}

}  // namespace

void LoadHighScore() {
    game.highScore = DEFAULT_HIGH_SCORE;
    knownScore = DEFAULT_HIGH_SCORE;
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
        return;
    }
    uint32_t score = 0;
    const FileRead read = ReadScoreFile(folder, &score);
    close(folder);
    if (read == FILE_VALID) {
        game.highScore = score;
        knownScore = score;
    } else if (read == FILE_UNREADABLE) {
        ReportOnce(
            REPORT_UNREADABLE, dir,
            "tindara: cannot read %s/tindara.dat; it is kept as it is unless a game beats the "
            "best score shown\n");
    }
}

void SaveHighScore() {
    const char* dir = HostDataDirectory();
    if (dir == nullptr) {
        return;
    }
    const int folder = OpenFolder(dir);
    if (folder < 0) {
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
    } else if (read == FILE_UNREADABLE && game.highScore <= knownScore) {
        ReportOnce(
            REPORT_UNREADABLE, dir,
            "tindara: cannot read %s/tindara.dat; it is kept as it is unless a game beats the "
            "best score shown\n");
        save = false;
    }

    if (save) {
        uint8_t bytes[8];
        WriteLittleEndian(bytes, game.highScore);
        WriteLittleEndian(bytes + 4, SCORE_CHECK_BASE - game.highScore);
        SaveResult result = SaveByRename(folder, bytes);
        if (result == FOLDER_REFUSES && read != FILE_MISSING && SaveInPlace(folder, bytes)) {
            result = SAVED;
        }
        if (result == SAVED) {
            knownScore = game.highScore;
        } else if (result == IN_THE_WAY) {
            ReportOnce(REPORT_IN_THE_WAY, dir,
                       "tindara: %s/tindara.dat.tmp is in the way and cannot be removed; the best "
                       "score is not saved\n");
        } else {
            ReportOnce(REPORT_SAVE_FAILED, dir, "tindara: cannot save the best score in %s\n");
        }
    }
    flock(folder, LOCK_UN);
    close(folder);
}
