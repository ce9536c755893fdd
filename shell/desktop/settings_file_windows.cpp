// settings.ini on Windows: CreateFileW on the UTF-16 path; only a disk file
// is read (a pipe's or a device's name is refused, never waited on).
#include <windows.h>

#include <array>
#include <cerrno>

#include "shell/desktop/settings_file.h"
#include "shell/desktop/windows_host.h"

namespace {

// Translates to errno values because the caller reports failures through strerror; codes not
// listed become a general I/O error.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        default:
            return EIO;
    }
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::string& path, std::string* text) {
    const std::wstring wide = Utf8ToWide(path);
    if (wide.empty()) {
        errno = EINVAL;
        return READ_FAILED;
    }
    // Sharing everything lets the open succeed while another program, such as an editor, has the
    // file open for writing, and does not block that program.
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        // A missing folder counts as a missing file, not as a failure, so settings may still be
        // saved later.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return READ_MISSING;
        }
        errno = ErrnoOf(error);
        return READ_FAILED;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Checked on the open handle, so the answer concerns the very object that will be read.
    if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        errno = EINVAL;
        return READ_FAILED;
    }
    std::array<char, 4096> buffer{};
    text->clear();
    for (;;) {
        DWORD n = 0;
        if (ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &n, nullptr) == 0) {
            // The error is fetched before CloseHandle, which could replace it.
            errno = ErrnoOf(GetLastError());
            CloseHandle(file);
            return READ_FAILED;
        }
        // ReadFile reports the end of a file as success with zero bytes. The size limit is tested
        // before appending, so full reads stop at 65536 bytes.
        if (n == 0 || text->size() >= SETTINGS_LONGEST_FILE) {
            break;
        }
        text->append(buffer.data(), n);
    }
    CloseHandle(file);
    return READ_DONE;
}
