#include "shell/highscore_win32.h"

#include <windows.h>

#include <array>
#include <cwchar>

namespace {

// The longest path Windows takes in its long form, in UTF-16 units.
constexpr size_t kPathUnits = 32768;
// The file names given are short: the best score's and the settings'.
constexpr size_t kNameUnits = 64;
constexpr wchar_t kLongPrefix[] = L"\\\\?\\";
constexpr wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";
// Another copy saving into the same folder holds the lock for a moment only;
// one that stopped while holding it gives it up (the mutex is abandoned).
constexpr DWORD kLockWaitMs = 200;
// Fresh temporary names tried when the usual one is in the way.
constexpr int kFreshNameTries = 16;

struct Folder {
    std::array<wchar_t, kPathUnits> given;
    std::array<wchar_t, kPathUnits> full;
    std::array<wchar_t, kPathUnits> path;  // long form, no trailing separator
    std::array<wchar_t, kPathUnits + kNameUnits> file;
    std::array<wchar_t, kPathUnits + kNameUnits> temporary;
    std::array<wchar_t, kPathUnits + kNameUnits + 32> made;  // the temporary name used
    std::array<wchar_t, 64> lockName;
    size_t length;
    HANDLE lock;
    bool locked;
};

Folder folder{};

bool Append(wchar_t* out, size_t capacity, size_t* at, const wchar_t* text) {
    const size_t length = std::wcslen(text);
    if (*at + length >= capacity) {
        return false;
    }
    std::wmemcpy(out + *at, text, length + 1);
    *at += length;
    return true;
}

// The folder's long-form path: \\?\C:\... or \\?\UNC\server\share\..., so
// that neither MAX_PATH nor a name Windows would rewrite gets in the way.
bool LongPath(const wchar_t* full) {
    size_t at = 0;
    wchar_t* out = folder.path.data();
    const size_t capacity = folder.path.size();
    bool ok = true;
    if (std::wcsncmp(full, kLongPrefix, 4) == 0) {
        ok = Append(out, capacity, &at, full);
    } else if (full[0] == L'\\' && full[1] == L'\\') {
        ok = Append(out, capacity, &at, kLongUncPrefix) && Append(out, capacity, &at, full + 2);
    } else {
        ok = Append(out, capacity, &at, kLongPrefix) && Append(out, capacity, &at, full);
    }
    while (ok && at > 0 && out[at - 1] == L'\\') {
        out[--at] = L'\0';
    }
    folder.length = at;
    return ok;
}

// folder\name, from a plain ASCII name.
bool NameInFolder(std::array<wchar_t, kPathUnits + kNameUnits>* out, const char* name) {
    std::array<wchar_t, kNameUnits> wide{};
    wide[0] = L'\\';
    size_t length = 1;
    for (; name[length - 1] != '\0'; ++length) {
        const auto c = static_cast<unsigned char>(name[length - 1]);
        if (length + 1 >= wide.size() || c >= 0x80) {
            return false;
        }
        wide[length] = static_cast<wchar_t>(c);
    }
    wide[length] = L'\0';
    size_t at = 0;
    return Append(out->data(), out->size(), &at, folder.path.data()) &&
           Append(out->data(), out->size(), &at, wide.data());
}

// The temporary name, or a fresh one beside it: TEMPORARY.PID.SERIAL.
void MakeFreshName(unsigned serial) {
    size_t at = 0;
    wchar_t* out = folder.made.data();
    const size_t capacity = folder.made.size();
    Append(out, capacity, &at, folder.temporary.data());
    for (const unsigned long number :
         {static_cast<unsigned long>(GetCurrentProcessId()), static_cast<unsigned long>(serial)}) {
        wchar_t digits[24];
        size_t count = 0;
        unsigned long rest = number;
        do {
            digits[count++] = static_cast<wchar_t>(L'0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        if (at + count + 2 >= capacity) {
            return;
        }
        out[at++] = L'.';
        while (count > 0) {
            out[at++] = digits[--count];
        }
        out[at] = L'\0';
    }
}

// The lock's name: the folder's path, folded to upper case (the file system
// does not tell the case apart), hashed (FNV-1a, 64 bits).
void MakeLockName() {
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < folder.length; ++i) {
        wchar_t unit = folder.path[i];
        CharUpperBuffW(&unit, 1);
        hash = (hash ^ static_cast<uint16_t>(unit)) * 1099511628211ull;
    }
    constexpr wchar_t kPrefix[] = L"Local\\Tindara-save-";
    constexpr wchar_t kDigits[] = L"0123456789abcdef";
    size_t at = 0;
    Append(folder.lockName.data(), folder.lockName.size(), &at, kPrefix);
    for (int shift = 60; shift >= 0; shift -= 4) {
        folder.lockName[at++] = kDigits[(hash >> shift) & 0xF];
    }
    folder.lockName[at] = L'\0';
}

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

bool Flush(HANDLE file) {
    // A file system that cannot flush at all still gets the score.
    return FlushFileBuffers(file) != 0 || GetLastError() == ERROR_INVALID_FUNCTION;
}

bool WriteAll(HANDLE file, const uint8_t* bytes, DWORD count) {
    DWORD written = 0;
    return WriteFile(file, bytes, count, &written, nullptr) != 0 && written == count;
}

enum Leftover { LEFTOVER_GONE, LEFTOVER_STAYS };

// Whatever sits under the temporary name is a leftover or planted, and the
// name is ours: it goes, name only. A link (symbolic, a junction) is opened
// as itself, never followed, and removing a hard link's name leaves the
// other names' file as it was. A real folder, or a read-only file that
// shares its data with another name (its attribute belongs to both), stays.
Leftover RemoveLeftover() {
    const HANDLE leftover =
        CreateFileW(folder.temporary.data(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (leftover == INVALID_HANDLE_VALUE) {
        return Missing(GetLastError()) ? LEFTOVER_GONE : LEFTOVER_STAYS;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    bool gone = false;
    if (GetFileInformationByHandle(leftover, &info) != 0) {
        const DWORD attributes = info.dwFileAttributes;
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        const bool realFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !link;
        const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        const bool shared = !link && info.nNumberOfLinks > 1;
        bool deletable = !realFolder && !(readOnly && shared);
        if (deletable && readOnly) {
            // Zero times leave the times alone; zero attributes would too.
            FILE_BASIC_INFO basic{};
            const DWORD rest = attributes & ~FILE_ATTRIBUTE_READONLY;
            basic.FileAttributes = rest != 0 ? rest : FILE_ATTRIBUTE_NORMAL;
            deletable =
                SetFileInformationByHandle(leftover, FileBasicInfo, &basic, sizeof basic) != 0;
        }
        if (deletable) {
            FILE_DISPOSITION_INFO disposition{};
            disposition.DeleteFile = TRUE;
            gone = SetFileInformationByHandle(leftover, FileDispositionInfo, &disposition,
                                              sizeof disposition) != 0;
        }
    }
    CloseHandle(leftover);
    return gone ? LEFTOVER_GONE : LEFTOVER_STAYS;
}

bool Exists(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

// A new file under `name`, made by this call and by nothing else: never
// anything that was there (a link is not followed, it exists).
HANDLE CreateNew(const wchar_t* name) {
    return CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A fresh temporary file under the usual name, a leftover there removed
// first; *inTheWay when what is there cannot go.
HANDLE CreateAtTheTemporaryName(DWORD* error, bool* inTheWay) {
    *inTheWay = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const HANDLE file = CreateNew(folder.temporary.data());
        if (file != INVALID_HANDLE_VALUE) {
            return file;
        }
        *error = GetLastError();
        if (!Exists(*error)) {
            return INVALID_HANDLE_VALUE;
        }
        if (RemoveLeftover() == LEFTOVER_STAYS) {
            *inTheWay = true;
            return INVALID_HANDLE_VALUE;
        }
    }
    *inTheWay = true;
    return INVALID_HANDLE_VALUE;
}

// The temporary file under the usual name, or, when that is in the way (said
// by *passedBy), under a fresh name of its own beside it, made with
// CREATE_NEW so that nothing else can be under it. folder.made gets the name.
HANDLE CreateTemporary(DWORD* error, bool* passedBy) {
    size_t at = 0;
    Append(folder.made.data(), folder.made.size(), &at, folder.temporary.data());
    *passedBy = false;
    bool inTheWay = false;
    const HANDLE file = CreateAtTheTemporaryName(error, &inTheWay);
    if (file != INVALID_HANDLE_VALUE || !inTheWay) {
        return file;
    }
    *passedBy = true;
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
        MakeFreshName(serial++);
        const HANDLE fresh = CreateNew(folder.made.data());
        if (fresh != INVALID_HANDLE_VALUE) {
            return fresh;
        }
        *error = GetLastError();
        if (!Exists(*error)) {
            return INVALID_HANDLE_VALUE;
        }
    }
    *error = ERROR_FILE_EXISTS;
    return INVALID_HANDLE_VALUE;
}

bool Refused(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ||
           error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ||
           error == ERROR_NOT_ENOUGH_QUOTA;
}

bool FileIsReadOnly() {
    const DWORD attributes = GetFileAttributesW(folder.file.data());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

}  // namespace

bool OpenSaveFolder(const char* utf8Folder, const char* name, const char* temporary) {
    CloseSaveFolder();
    const char* given = utf8Folder[0] == '\0' ? "." : utf8Folder;
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, given, -1, folder.given.data(),
                            static_cast<int>(folder.given.size())) == 0) {
        return false;
    }
    const DWORD length = GetFullPathNameW(
        folder.given.data(), static_cast<DWORD>(folder.full.size()), folder.full.data(), nullptr);
    if (length == 0 || length >= folder.full.size() || !LongPath(folder.full.data()) ||
        !NameInFolder(&folder.file, name) || !NameInFolder(&folder.temporary, temporary)) {
        return false;
    }
    const DWORD attributes = GetFileAttributesW(folder.path.data());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return false;
    }
    MakeLockName();
    return true;
}

void LockSaveFolder() {
    folder.lock = CreateMutexW(nullptr, FALSE, folder.lockName.data());
    if (folder.lock == nullptr) {
        return;
    }
    const DWORD waited = WaitForSingleObject(folder.lock, kLockWaitMs);
    folder.locked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

void CloseSaveFolder() {
    if (folder.locked) {
        ReleaseMutex(folder.lock);
    }
    if (folder.lock != nullptr) {
        CloseHandle(folder.lock);
    }
    folder.lock = nullptr;
    folder.locked = false;
}

ScoreFileRead ReadSavedFile(uint8_t* bytes, size_t* got) {
    *got = 0;
    const DWORD attributes = GetFileAttributesW(folder.file.data());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Missing(GetLastError()) ? SCORE_FILE_MISSING : SCORE_FILE_UNREADABLE;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return SCORE_FILE_NOT_REGULAR;
    }
    const HANDLE file = CreateFileW(folder.file.data(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // A link whose target has gone is no file either.
        return Missing(GetLastError()) ? SCORE_FILE_MISSING : SCORE_FILE_UNREADABLE;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return SCORE_FILE_NOT_REGULAR;
    }
    bool failed = false;
    while (*got < 8) {
        DWORD n = 0;
        if (ReadFile(file, bytes + *got, static_cast<DWORD>(8 - *got), &n, nullptr) == 0) {
            failed = true;
            break;
        }
        if (n == 0) {
            break;
        }
        *got += n;
    }
    CloseHandle(file);
    return failed ? SCORE_FILE_UNREADABLE : SCORE_FILE_READ;
}

ScoreSave SaveByReplacing(const uint8_t* bytes, size_t count, bool* passedBy) {
    *passedBy = false;
    // Windows refuses to move a file over a read-only one (wine does not):
    // the user said the file is not to change.
    if (FileIsReadOnly()) {
        return SCORE_FILE_READ_ONLY;
    }
    DWORD error = 0;
    const HANDLE file = CreateTemporary(&error, passedBy);
    if (file == INVALID_HANDLE_VALUE) {
        return Exists(error)    ? SCORE_IN_THE_WAY
               : Refused(error) ? SCORE_FOLDER_REFUSES
                                : SCORE_SAVE_FAILED;
    }
    const bool written = WriteAll(file, bytes, static_cast<DWORD>(count));
    const DWORD writeError = written ? 0 : GetLastError();
    const bool flushed = written && Flush(file);
    const bool closed = CloseHandle(file) != 0;
    // One rename, done when the call returns: the old file or the new one,
    // whenever the program or the machine stops. (ReplaceFileW keeps the
    // old file's attributes, but in several steps.)
    if (written && flushed && closed &&
        MoveFileExW(folder.made.data(), folder.file.data(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        return SCORE_SAVED;
    }
    DeleteFileW(folder.made.data());
    return !written && Refused(writeError) ? SCORE_FOLDER_REFUSES : SCORE_SAVE_FAILED;
}

ScoreSave SaveInPlace(const uint8_t* bytes, size_t count,
                      bool (*mayWriteOver)(const uint8_t* held, size_t got, uint64_t size)) {
    // A link under the name is opened as itself, and refused.
    const HANDLE file =
        CreateFileW(folder.file.data(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return SCORE_SAVE_FAILED;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        CloseHandle(file);
        return SCORE_SAVE_FAILED;
    }
    if (!known || GetFileType(file) != FILE_TYPE_DISK ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return SCORE_NOT_A_SCORE_FILE;
    }
    const uint64_t size = static_cast<uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    uint8_t held[8];
    DWORD got = 0;
    if (ReadFile(file, held, sizeof held, &got, nullptr) == 0 || !mayWriteOver(held, got, size)) {
        CloseHandle(file);
        return SCORE_NOT_A_SCORE_FILE;
    }
    const bool ok = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
                    WriteAll(file, bytes, static_cast<DWORD>(count)) && Flush(file);
    return CloseHandle(file) != 0 && ok ? SCORE_SAVED : SCORE_SAVE_FAILED;
}

void WriteToStandardError(const char* text, size_t length) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(error, text, static_cast<DWORD>(length), &written, nullptr);
}
