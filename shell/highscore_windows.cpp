// The best-score file on Windows: the rules of highscore_posix.cpp, on the
// Win32 calls of highscore_win32.cpp. The new file is written fresh beside the
// old one, flushed to the disk and moved over it in one step, so a save cut
// short at any instant leaves the old file or the new one; a higher score
// another copy stored is kept; nothing planted under the temporary name is
// ever written through.
#include <cstdio>

#include "rules/state.h"
#include "shell/highscore.h"
#include "shell/highscore_win32.h"

namespace {

enum Report {
    REPORT_UNREADABLE,
    REPORT_NOT_REGULAR,
    REPORT_IN_THE_WAY,
    REPORT_READ_ONLY,
    REPORT_SAVE_FAILED,
    REPORTS,
};

enum FileRead { FILE_MISSING, FILE_VALID, FILE_REJECTED, FILE_UNREADABLE, FILE_NOT_REGULAR };

// The stored score as far as this run knows it (see highscore_posix.cpp).
uint32_t knownScore = DEFAULT_HIGH_SCORE;
bool reported[REPORTS] = {};

const char* FolderName(const char* dir) { return dir[0] == '\0' ? "." : dir; }

void ReportOnce(Report kind, const char* dir, const char* format) {
    if (reported[kind]) {
        return;
    }
    reported[kind] = true;
    char line[512];
    const int length = std::snprintf(line, sizeof line, format, FolderName(dir));
    if (length > 0) {
        const size_t count = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length)
                                                                       : sizeof line - 1;
        WriteToStandardError(line, count);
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
    switch (ReadScoreFile(bytes, &got)) {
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

constexpr const char* kUnreadable =
    "tindara: cannot read %s\\tindara.dat; it is kept as it is unless a game beats the best "
    "score shown\n";

}  // namespace

void LoadHighScore() {
    game.highScore = DEFAULT_HIGH_SCORE;
    knownScore = DEFAULT_HIGH_SCORE;
    for (bool& told : reported) {
        told = false;
    }
    const char* dir = HostDataDirectory();
    if (dir == nullptr || !OpenScoreFolder(dir)) {
        return;
    }
    uint32_t score = 0;
    const FileRead read = ReadStored(&score);
    CloseScoreFolder();
    if (read == FILE_VALID) {
        game.highScore = score;
        knownScore = score;
    } else if (read == FILE_UNREADABLE) {
        ReportOnce(REPORT_UNREADABLE, dir, kUnreadable);
    }
}

void SaveHighScore() {
    const char* dir = HostDataDirectory();
    if (dir == nullptr || !OpenScoreFolder(dir)) {
        return;
    }
    LockScoreFolder();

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
    } else if (read == FILE_UNREADABLE && game.highScore <= knownScore) {
        ReportOnce(REPORT_UNREADABLE, dir, kUnreadable);
        save = false;
    }

    if (save) {
        uint8_t bytes[8];
        WriteLittleEndian(bytes, game.highScore);
        WriteLittleEndian(bytes + 4, SCORE_CHECK_BASE - game.highScore);
        ScoreSave result = SaveScoreByReplacing(bytes);
        if (result == SCORE_FOLDER_REFUSES && read != FILE_MISSING && SaveScoreInPlace(bytes)) {
            result = SCORE_SAVED;
        }
        switch (result) {
            case SCORE_SAVED:
                knownScore = game.highScore;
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
            case SCORE_FOLDER_REFUSES:
            case SCORE_SAVE_FAILED:
                ReportOnce(REPORT_SAVE_FAILED, dir, "tindara: cannot save the best score in %s\n");
                break;
        }
    }
    CloseScoreFolder();
}
