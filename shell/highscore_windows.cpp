// The best-score file on Windows: the rules of highscore_posix.cpp, on the
// Win32 calls of highscore_win32.cpp. The new file is written fresh beside the
// old one, flushed to the disk and moved over it in one step, so a save cut
// short at any instant leaves the old file or the new one; a higher score
// another copy stored is kept; nothing planted under the temporary name is
// ever written through, and what cannot be removed there is passed by for a
// fresh name; a file that is there but cannot be read is never replaced.
// Windows' own rule on top: a tindara.dat with the read-only attribute is
// left as it is. The same save keeps any small file (shell/safe_save.h).
#include <cstdio>

#include "rules/state.h"
#include "shell/highscore.h"
#include "shell/highscore_win32.h"
#include "shell/safe_save.h"

namespace {

constexpr const char* kTemporaryFile = "tindara.dat.tmp";

enum Report {
    REPORT_NOT_REGULAR,
    REPORT_IN_THE_WAY,
    REPORT_READ_ONLY,
    REPORT_NOT_A_SCORE_FILE,
    REPORT_SAVE_FAILED,
    REPORTS,
};

enum FileRead { FILE_MISSING, FILE_VALID, FILE_REJECTED, FILE_UNREADABLE, FILE_NOT_REGULAR };

bool reported[REPORTS] = {};

const char* FolderName(const char* dir) { return dir[0] == '\0' ? "." : dir; }

// One line on stderr: `format` takes the folder (%s) and may take the score (%u).
void Say(const char* dir, const char* format, uint32_t score = 0) {
    char line[512];
    const int length =
        std::snprintf(line, sizeof line, format, FolderName(dir), static_cast<unsigned>(score));
    if (length > 0) {
        const size_t count = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                       : sizeof line - 1;
        WriteToStandardError(line, count);
    }
}

// The same, once a run for each kind of trouble.
void ReportOnce(Report kind, const char* dir, const char* format) {
    if (!reported[kind]) {
        reported[kind] = true;
        Say(dir, format);
    }
}

void WriteLittleEndian(uint8_t* bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

FileRead ReadStored(uint32_t* score) {
    uint8_t bytes[8];
    size_t got = 0;
    switch (ReadSavedFile(bytes, &got)) {
        case SCORE_FILE_MISSING:
            return FILE_MISSING;
        case SCORE_FILE_UNREADABLE:
            return FILE_UNREADABLE;
        case SCORE_FILE_NOT_REGULAR:
            return FILE_NOT_REGULAR;
        case SCORE_FILE_READ:
            break;
    }
    return DecodeHighScore(bytes, got, score) ? FILE_VALID : FILE_REJECTED;
}

// Whether a file holds a best score, or nothing at all yet: only such a file
// may be written over in place (a file rejected at the load may be anything,
// a notes file linked under the name).
bool HoldsAScoreOrNothing(const uint8_t* held, size_t got, uint64_t size) {
    uint32_t score = 0;
    return size == 0 || (got == 8 && DecodeHighScore(held, got, &score));
}

// A save that did not go through, said once a run for each kind.
void ReportSaveResult(ScoreSave result, const char* dir) {
    switch (result) {
        case SCORE_SAVED:
            break;
        case SCORE_IN_THE_WAY:
            ReportOnce(REPORT_IN_THE_WAY, dir,
                       "tindara: %s\\tindara.dat.tmp is in the way and cannot be removed; the "
                       "best score is not saved\n");
            break;
        case SCORE_FILE_READ_ONLY:
            // Windows' own "do not change this file": it is kept so.
            ReportOnce(REPORT_READ_ONLY, dir,
                       "tindara: %s\\tindara.dat is read-only; the best score is not saved\n");
            break;
        case SCORE_NOT_A_SCORE_FILE:
            ReportOnce(REPORT_NOT_A_SCORE_FILE, dir,
                       "tindara: %s\\tindara.dat holds no best score and the folder takes no new "
                       "file; it is left as it is, and the best score is not saved\n");
            break;
        case SCORE_FOLDER_REFUSES:
        case SCORE_SAVE_FAILED:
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
    if (dir == nullptr || !OpenSaveFolder(dir, HIGH_SCORE_FILE, kTemporaryFile)) {
        return;
    }
    uint32_t score = 0;
    const FileRead read = ReadStored(&score);
    CloseSaveFolder();
    if (read == FILE_VALID) {
        game.highScore = score;
    } else if (read == FILE_UNREADABLE) {
        // It may hold a better score than any this run will make.
        Say(dir,
            "tindara: cannot read %s\\tindara.dat; it is not replaced while it cannot be read\n");
    }
}

void SaveHighScore() {
    const char* dir = HostDataDirectory();
    if (dir == nullptr || !OpenSaveFolder(dir, HIGH_SCORE_FILE, kTemporaryFile)) {
        return;
    }
    LockSaveFolder();

    // Another copy may have stored a higher score since this one loaded.
    uint32_t stored = 0;
    const FileRead read = ReadStored(&stored);
    bool save = true;
    if (read == FILE_VALID && stored > game.highScore) {
        game.highScore = stored;
    } else if (read == FILE_NOT_REGULAR) {
        ReportOnce(REPORT_NOT_REGULAR, dir,
                   "tindara: %s\\tindara.dat is not a regular file; the best score is not saved\n");
        save = false;
    } else if (read == FILE_UNREADABLE) {
        Say(dir, "tindara: cannot read %s\\tindara.dat; the best score %u is not saved there\n",
            game.highScore);
        save = false;
    }

    if (save) {
        uint8_t bytes[8];
        WriteLittleEndian(bytes, game.highScore);
        WriteLittleEndian(bytes + 4, SCORE_CHECK_BASE - game.highScore);
        bool passedBy = false;
        ScoreSave result = SaveByReplacing(bytes, sizeof bytes, &passedBy);
        if (passedBy && result == SCORE_SAVED) {
            ReportOnce(REPORT_IN_THE_WAY, dir,
                       "tindara: %s\\tindara.dat.tmp is in the way and cannot be removed; the "
                       "best score is saved through another name beside it\n");
        }
        if (result == SCORE_FOLDER_REFUSES && read != FILE_MISSING) {
            result = SaveInPlace(bytes, sizeof bytes, HoldsAScoreOrNothing);
        }
        ReportSaveResult(result, dir);
    }
    CloseSaveFolder();
}

SaveResult SaveFileInFolder(const char* dir, const char* name, const char* temporary,
                            const uint8_t* bytes, size_t count) {
    if (!OpenSaveFolder(dir, name, temporary)) {
        return FAILED;
    }
    LockSaveFolder();
    bool passedBy = false;
    const ScoreSave result = SaveByReplacing(bytes, count, &passedBy);
    CloseSaveFolder();
    switch (result) {
        case SCORE_SAVED:
            return SAVED;
        case SCORE_IN_THE_WAY:
            return IN_THE_WAY;
        case SCORE_FOLDER_REFUSES:
            return FOLDER_REFUSES;
        case SCORE_NOT_A_SCORE_FILE:
            return NOT_A_SCORE_FILE;
        case SCORE_FILE_READ_ONLY:  // Windows would refuse the move over it anyway
        case SCORE_SAVE_FAILED:
            break;
    }
    return FAILED;
}
