// The record file on Windows: CreateFileW on the UTF-16 path, opening a link
// as itself (so that it is refused, never followed), then stdio on the
// handle, in binary so that a record is the same bytes as on Linux.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "shell/desktop/record_file.h"
#include "shell/desktop/windows_host.h"

namespace {

std::string Said(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return "Permission denied";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return "No such file or directory";
        case ERROR_WRITE_PROTECT:
            return "Read-only file system";
        case ERROR_SHARING_VIOLATION:
            return "in use by another program";
        default:
            return "Windows error " + std::to_string(error);
    }
}

}  // namespace

std::FILE* OpenRecordFile(const char* path, std::string* why) {
    const std::wstring wide = Utf8ToWide(path);
    if (wide.empty()) {
        *why = "not a valid file name";
        return nullptr;
    }
    // A folder cannot be opened for writing at all: say what it is.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        *why = "a symbolic link";
        return nullptr;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        *why = "not a regular file";
        return nullptr;
    }
    // Never waits: a pipe's or a device's name opens as no disk file and is
    // refused at once, and nothing else opens it at the same time.
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *why = Said(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular =
        GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) != 0 &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!regular) {
        *why = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? "a symbolic link"
                                                                           : "not a regular file";
        CloseHandle(file);
        return nullptr;
    }
    if (SetEndOfFile(file) == 0) {
        *why = Said(GetLastError());
        CloseHandle(file);
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        *why = "no descriptor for the file";
        CloseHandle(file);
        return nullptr;
    }
    std::FILE* stream = _fdopen(fd, "wb");
    if (stream == nullptr) {
        *why = "no stream for the file";
        _close(fd);
    }
    return stream;
}
