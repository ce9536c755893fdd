/*
 * Wraps the Win32 calls the Windows tests need, so that they pass UTF-8 strings and plain integers
 * while the wide API gets UTF-16. Handles go out as uintptr_t with 0 for failure, and the caller
 * owns them: a child from StartSelf ends in WaitChild, a held file in LetGo, a held mutex in
 * DropMutex. Capturing standard error keeps its state in one shared record, so each begin needs
 * its end before the next begin.
 */
#include "tests/windows/win32_support.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Length -1 makes both calls count the terminating null, which the resize then cuts off: "abc"
// measures 4 units and comes back as 3. A failed measurement leaves one null unit, so the result
// is empty.
std::wstring Wide(const std::string& text) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), units);
    wide.resize(std::wcslen(wide.c_str()));
    return wide;
}

std::string Narrow(const wchar_t* text) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
    narrow.resize(std::strlen(narrow.c_str()));
    return narrow;
}

struct Capture {
    HANDLE saved;
    HANDLE file;
    wchar_t path[MAX_PATH];
};

Capture capture{};

}  // namespace

uintptr_t StartSelf(const std::vector<std::string>& args) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\"";
    for (const std::string& arg : args) {
        line += L" \"" + Wide(arg) + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own mutable buffer.
    if (CreateProcessW(self, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &process) == 0) {
        return 0;
    }
    CloseHandle(process.hThread);
    return reinterpret_cast<uintptr_t>(process.hProcess);
}

// Termination is only requested here and the handle stays open, so WaitChild must follow to see
// the process gone and close it.
void KillChild(uintptr_t child) { TerminateProcess(reinterpret_cast<HANDLE>(child), 9); }

// Closes the handle even on a timeout, so it can be called only once per child; -1 then means the
// child may still be running.
int WaitChild(uintptr_t child, uint32_t ms) {
    const HANDLE process = reinterpret_cast<HANDLE>(child);
    DWORD code = 0;
    const bool ended = WaitForSingleObject(process, ms) == WAIT_OBJECT_0 &&
                       GetExitCodeProcess(process, &code) != 0;
    CloseHandle(process);
    return ended ? static_cast<int>(code) : -1;
}

void PauseMicroseconds(uint32_t us) {
    LARGE_INTEGER frequency{};
    LARGE_INTEGER start{};
    LARGE_INTEGER now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    // Multiplying before dividing keeps the fraction: at 10,000,000 counts a second, 5000 us is
    // 50,000 ticks.
    const LONGLONG ticks = frequency.QuadPart * us / 1000000;
    do {
        // Sleep is too coarse for short waits, so 2000 us or less spins on the counter; longer
        // ones yield and may overrun a little.
        if (us > 2000) {
            Sleep(1);
        }
        QueryPerformanceCounter(&now);
    } while (now.QuadPart - start.QuadPart < ticks);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    const std::wstring wide = Wide(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    DWORD wanted =
        readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~FILE_ATTRIBUTE_READONLY;
    // A file whose only attribute was read-only comes to 0 here; having no attributes is written
    // as FILE_ATTRIBUTE_NORMAL.
    if (wanted == 0) {
        wanted = FILE_ATTRIBUTE_NORMAL;
    }
    return SetFileAttributesW(wide.c_str(), wanted) != 0;
}

// Share mode 0 makes other opens for reading or writing fail until LetGo.
uintptr_t HoldExclusively(const std::string& path) {
    const HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? 0 : reinterpret_cast<uintptr_t>(file);
}

void LetGo(uintptr_t held) {
    if (held != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(held));
    }
}

bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool MakeHardLink(const std::string& link, const std::string& target) {
    return CreateHardLinkW(Wide(link).c_str(), Wide(target).c_str(), nullptr) != 0;
}

bool MakeSymbolicLink(const std::string& link, const std::string& target) {
    constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
    return CreateSymbolicLinkW(Wide(link).c_str(), Wide(target).c_str(), kUnprivileged) != 0;
}

bool IsSymbolicLink(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Names come in the file system's order, so callers that compare lists must sort. A folder that
// cannot be searched gives an empty list, just as an empty one does.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((Wide(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::string name = Narrow(found.cFileName);
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    } while (FindNextFileW(search, &found) != 0);
    FindClose(search);
    return names;
}

void BeginCapturingStandardError() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // The 0 makes Windows pick a unique name and create the file, which is why the open below must
    // accept an existing one.
    GetTempFileNameW(folder, L"err", 0, capture.path);
    capture.file =
        CreateFileW(capture.path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    capture.saved = GetStdHandle(STD_ERROR_HANDLE);
    // Only code that asks for the standard handle after this point writes into the file.
    SetStdHandle(STD_ERROR_HANDLE, capture.file);
}

std::string EndCapturingStandardError() {
    SetStdHandle(STD_ERROR_HANDLE, capture.saved);
    std::string text;
    if (capture.file != INVALID_HANDLE_VALUE && capture.file != nullptr) {
        // Writers share this handle and its position, so without the rewind the read would start
        // after their text.
        SetFilePointer(capture.file, 0, nullptr, FILE_BEGIN);
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(capture.file, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
            text.append(buffer, got);
        }
        // Closing also deletes the file, which was opened with delete-on-close.
        CloseHandle(capture.file);
    }
    capture = Capture{};
    return text;
}

namespace {

// The prefix lifts the MAX_PATH limit but also stops Windows from turning slashes round, so that
// is done here: C:/a/b becomes \\?\C:\a\b. The path must be absolute.
std::wstring LongForm(const std::string& path) {
    std::wstring wide = Wide(path);
    for (wchar_t& c : wide) {
        if (c == L'/') {
            c = L'\\';
        }
    }
    return L"\\\\?\\" + wide;
}

}  // namespace

bool MakeFoldersLong(const std::string& path) {
    const std::wstring wide = LongForm(path);
    // Past \\?\C:\, which is there.
    for (size_t i = 7; i <= wide.size(); ++i) {
        // Each separator ends one parent folder and the string's end the last: \\?\C:\a\b makes
        // \\?\C:\a at 8, then the whole at 10.
        if (i == wide.size() || wide[i] == L'\\') {
            const std::wstring partial = wide.substr(0, i);
            if (CreateDirectoryW(partial.c_str(), nullptr) == 0 &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return false;
            }
        }
    }
    return true;
}

bool FileExistsLong(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The mutex is created unowned; its name exists as long as a handle is open, which is what a claim
// by name meets.
uintptr_t HoldMutex(const std::string& name) {
    return reinterpret_cast<uintptr_t>(CreateMutexW(nullptr, FALSE, Wide(name).c_str()));
}

void DropMutex(uintptr_t mutex) {
    if (mutex != 0) {
        CloseHandle(reinterpret_cast<HANDLE>(mutex));
    }
}

std::string RoamingAppData() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", path, MAX_PATH);
    // A value too long for the buffer returns the size needed, not below MAX_PATH, and an unset
    // one returns 0; both give an empty string.
    return length > 0 && length < MAX_PATH ? Narrow(path) : std::string{};
}
