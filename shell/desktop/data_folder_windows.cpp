// The desktop host's data folder on Windows: SDL's per-user folder
// (%APPDATA%\Tindara\), made with UTF-16 calls, so that a user name in any
// script works.
#include <SDL.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "shell/desktop/desktop_host.h"
#include "shell/desktop/windows_host.h"

namespace {

bool Separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Where the folders of a path begin: past "C:\", "\\server\share\" or
// "\\?\C:\" (those are never made).
size_t FirstFolder(const std::wstring& path) {
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0 ||
        (path.size() > 2 && Separator(path[0]) && Separator(path[1]))) {
        // The first folder follows the second separator after start: "\\server\share\a" gives 15.
        // "\\?\C:\a" comes this way too, with "?" and "C:" in the places of server and share, and
        // gives 7.
        const size_t start = path.rfind(L"\\\\?\\UNC\\", 0) == 0 ? 8 : 2;
        const size_t server = path.find_first_of(L"\\/", start);
        const size_t share =
            server == std::wstring::npos ? server : path.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? path.size() : share + 1;
    }
    const size_t at = path.rfind(L"\\\\?\\", 0) == 0 ? 4 : 0;
    if (path.size() >= at + 2 && path[at + 1] == L':') {
        return at + 3;
    }
    // "\a" gives 1 and a relative path 0. Reading path[0] needs a path that is not empty, which
    // MakeDirectories has checked.
    return Separator(path[0]) ? 1 : 0;
}

}  // namespace

bool MakeDirectories(const char* path) {
    const std::wstring wide = Utf8ToWide(path);
    // Also empty when the path is not valid UTF-8.
    if (wide.empty()) {
        errno = EINVAL;
        return false;
    }
    // For "C:\a\b" this starts at 3 and makes "C:\a", then "C:\a\b".
    for (size_t i = FirstFolder(wide); i <= wide.size(); ++i) {
        if (i == wide.size() || Separator(wide[i])) {
            const std::wstring partial = wide.substr(0, i);
            if (!partial.empty() && CreateDirectoryW(partial.c_str(), nullptr) == 0 &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
                return false;
            }
        }
    }
    // A plain file also reports ERROR_ALREADY_EXISTS, so only the attributes show whether the end
    // is a folder.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        errno = ENOENT;
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

std::string DefaultDataFolder(std::string* note) {
    note->clear();
    char* folder = SDL_GetPrefPath("", "Tindara");
    if (folder == nullptr) {
        *note =
            std::string("there is no per-user application data folder (") + SDL_GetError() + ")";
        return {};
    }
    // Copied first, since the string belongs to SDL and is freed next.
    std::string path = folder;
    SDL_free(folder);
    // Stops at three characters so that a root such as "C:\" keeps its separator; "C:" alone would
    // mean the drive's current folder.
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) {
        path.pop_back();
    }
    return path;
}
