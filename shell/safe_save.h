// The safe save of a small file, as the best score is saved (where it lives:
// shell/highscore_posix.cpp, shell/highscore_windows.cpp): a fresh temporary
// file beside the old one, made by this save alone (never through a link,
// nor anything else planted under that name), written whole and synced, then
// renamed over the old file, and the folder synced (on Windows one
// MoveFileExW, written through); a crash or kill at any moment leaves the old
// file or the new one. Plain system calls, no heap.
#pragma once

#include <cstddef>
#include <cstdint>

enum SaveResult {
    SAVED,
    IN_THE_WAY,        // something under the temporary name, and every fresh name tried, is in the way
    FOLDER_REFUSES,    // no new file can be made there (read-only, full, no permission)
    NOT_A_SCORE_FILE,  // the in-place rewrite found a file that holds no best score
    SIZE_LIMIT,        // the file size limit (ulimit -f) lets no file grow
    NO_DESCRIPTOR,     // the process is out of file descriptors
    FAILED,
};

// Saves `count` bytes as file `name` of folder `dir` through the temporary
// file `temporary` of the same folder, under the lock on the folder that the
// best score's save takes too.
SaveResult SaveFileInFolder(const char* dir, const char* name, const char* temporary,
                            const uint8_t* bytes, size_t count);
