/*
 * Turns a UTF-8 path into a wide one, opens it and reads to its end into the caller's buffer,
 * leaving the length zero unless all of it succeeded.
 */
#include "shell/replay/replay_load.h"

#include <windows.h>

#include <array>
#include <cstdio>

namespace {

constexpr int kPathUnits = 32768;

// Inserts are ignored because there are no arguments to fill a message's placeholders; when the
// system has no text for the code, its number is given instead.
LoadResult Failed(DWORD error, char* why, size_t whyCapacity) {
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, why, static_cast<DWORD>(whyCapacity), nullptr) == 0) {
        std::snprintf(why, whyCapacity, "Windows error %lu", static_cast<unsigned long>(error));
    }
    // FormatMessage ends its text with a line break.
    for (char* c = why; *c != '\0'; ++c) {
        if (*c == '\r' || *c == '\n') {
            *c = '\0';
            break;
        }
    }
    return LOAD_FAILED;
}

}  // namespace

LoadResult ReadWholeFile(const char* path, uint8_t* out, size_t capacity, size_t* size, char* why,
                         size_t whyCapacity) {
    *size = 0;
    // Static, as 32768 wide characters would take 64 KB of stack; two calls at once would share
    // it.
    static std::array<wchar_t, kPathUnits> wide;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), kPathUnits) ==
        0) {
        return Failed(GetLastError(), why, whyCapacity);
    }
    const HANDLE file = CreateFileW(wide.data(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // Opening a directory this way fails with access denied, so the attributes tell it from a
        // file that is really denied. INVALID_FILE_ATTRIBUTES has every bit set, the directory bit
        // too, and so must be ruled out.
        return error == ERROR_ACCESS_DENIED &&
                       (GetFileAttributesW(wide.data()) & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                       GetFileAttributesW(wide.data()) != INVALID_FILE_ATTRIBUTES
                   ? LOAD_NOT_REGULAR
                   : Failed(error, why, whyCapacity);
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return LOAD_NOT_REGULAR;
    }
    size_t got = 0;
    for (;;) {
        uint8_t spare = 0;
        uint8_t* into = got < capacity ? out + got : &spare;
        const DWORD want = static_cast<DWORD>(got < capacity ? capacity - got : 1);
        DWORD n = 0;
        if (!ReadFile(file, into, want, &n, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return Failed(error, why, whyCapacity);
        }
        if (n == 0) {
            break;
        }
        if (got >= capacity) {
            CloseHandle(file);
            return LOAD_TOO_LARGE;
        }
        got += n;
    }
    CloseHandle(file);
    *size = got;
    return LOAD_OK;
}
