// The Win32 side of the best-score file (highscore_win32.cpp), for the
// Windows save in highscore_windows.cpp. Kept apart because <windows.h> and
// the game's host seam both declare GetTickCount and Sleep. Paths come in as
// UTF-8 and are used as UTF-16, long-path form, throughout; everything lives
// in fixed buffers, so that a save never asks the heap for memory.
#pragma once

#include <cstddef>
#include <cstdint>

enum ScoreFileRead {
    SCORE_FILE_MISSING,      // no such file
    SCORE_FILE_READ,         // *got bytes read (at most 8)
    SCORE_FILE_UNREADABLE,   // there, but it could not be read
    SCORE_FILE_NOT_REGULAR,  // a folder or a device
};

enum ScoreSave {
    SCORE_SAVED,
    SCORE_IN_THE_WAY,      // something under the temporary name cannot go
    SCORE_FOLDER_REFUSES,  // the folder takes no new file (access, space)
    SCORE_FILE_READ_ONLY,  // tindara.dat has the read-only attribute
    SCORE_SAVE_FAILED,
};

// Takes the folder (UTF-8; empty is the working folder). False when it is
// no folder; nothing else works then.
bool OpenScoreFolder(const char* utf8Folder);
// Waits a moment at most for another copy's save into the same folder (a
// mutex named after the folder, in this session).
void LockScoreFolder();
// Lets go of the lock and the folder.
void CloseScoreFolder();

ScoreFileRead ReadScoreFile(uint8_t* bytes, size_t* got);
// A fresh tindara.dat.tmp, written, flushed to the disk and moved over
// tindara.dat in one step; on failure the temporary file goes again.
ScoreSave SaveScoreByReplacing(const uint8_t* bytes);
// 8 bytes written over the first 8 of tindara.dat, then flushed.
bool SaveScoreInPlace(const uint8_t* bytes);

// Writes to the standard error handle (a console, or the log file).
void WriteToStandardError(const char* text, size_t length);
