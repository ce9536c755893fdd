// The Win32 side of the safe save (highscore_win32.cpp), for the Windows save
// of the best score and of any small file in highscore_windows.cpp. Kept
// apart because <windows.h> and the game's host seam both declare
// GetTickCount and Sleep. Paths come in as UTF-8 and are used as UTF-16,
// long-path form, throughout; everything lives in fixed buffers, so that a
// save never asks the heap for memory.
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
    SCORE_IN_THE_WAY,        // the temporary name, and every fresh name tried, are in the way
    SCORE_FOLDER_REFUSES,    // the folder takes no new file (access, space)
    SCORE_FILE_READ_ONLY,    // the file has the read-only attribute
    SCORE_NOT_A_SCORE_FILE,  // the in-place rewrite found a file that is not to be written over
    SCORE_SAVE_FAILED,
};

// Takes the folder (UTF-8; empty is the working folder) and the names of the
// file and its temporary file in it (plain ASCII names). False when it is no
// folder; nothing else works then.
bool OpenSaveFolder(const char* utf8Folder, const char* name, const char* temporary);
// Waits a moment at most for another copy's save into the same folder (a
// mutex named after the folder, in this session).
void LockSaveFolder();
// Lets go of the lock and the folder.
void CloseSaveFolder();

// The first bytes of the file.
ScoreFileRead ReadSavedFile(uint8_t* bytes, size_t* got);
// A fresh temporary file, written, flushed to the disk and moved over the
// file in one step; on failure the temporary file goes again. When something
// that cannot go is under the temporary name, a fresh name beside it is made
// instead (*passedBy then).
ScoreSave SaveByReplacing(const uint8_t* bytes, size_t count, bool* passedBy);
// `count` bytes written over the first ones of the file, then flushed, when
// `mayWriteOver` says so of its first bytes (at most 8) and its size.
ScoreSave SaveInPlace(const uint8_t* bytes, size_t count,
                      bool (*mayWriteOver)(const uint8_t* held, size_t got, uint64_t size));

// Writes to the standard error handle (a console, or the log file).
void WriteToStandardError(const char* text, size_t length);
