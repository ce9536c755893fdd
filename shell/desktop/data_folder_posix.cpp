// The desktop host's data folder on POSIX systems: the XDG per-user folder,
// made with mkdir.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/desktop/desktop_host.h"

namespace {

// Counts the closing zero, so the longest path taken is 4095 bytes.
constexpr size_t kPathCapacity = 4096;

bool Absolute(const char* path) { return path != nullptr && path[0] == '/'; }

}  // namespace

// mkdir -p; true when the folder exists at the end.
bool MakeDirectories(const char* path) {
    std::array<char, kPathCapacity> partial{};
    const size_t length = std::strlen(path);
    if (length == 0 || length >= partial.size()) {
        return false;
    }
    // Starts at 1 so that a leading slash yields no empty prefix. For "/a/b" the prefixes made are
    // "/a" at i = 2 and "/a/b" at i = 4.
    for (size_t i = 1; i <= length; ++i) {
        if (path[i] == '/' || path[i] == '\0') {
            std::memcpy(partial.data(), path, i);
            partial[i] = '\0';
            if (mkdir(partial.data(), 0755) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // EEXIST above is also what a plain file gives, so the type is checked here; stat succeeded,
    // hence errno is set by hand.
    struct stat info {};
    if (stat(path, &info) != 0) {
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    // A folder we cannot even look into keeps no score either.
    return access(path, X_OK) == 0;
}

std::string DataFolderFor(const char* xdgDataHome, const char* home, const char* accountHome,
                          std::string* note) {
    note->clear();
    if (Absolute(xdgDataHome)) {
        return std::string(xdgDataHome) + "/Tindara";
    }
    // Set but empty counts as not set and leaves no note.
    if (xdgDataHome != nullptr && xdgDataHome[0] != '\0') {
        *note = "XDG_DATA_HOME is not an absolute path, so it is not used";
    }
    if (Absolute(home)) {
        return std::string(home) + "/.local/share/Tindara";
    }
    // With XDG_DATA_HOME "data" and no HOME, the two reasons are joined by "; " in that order.
    const std::string why =
        home == nullptr || home[0] == '\0' ? "HOME is not set" : "HOME is not an absolute path";
    *note = note->empty() ? why : *note + "; " + why;
    if (Absolute(accountHome)) {
        return std::string(accountHome) + "/.local/share/Tindara";
    }
    return {};
}

std::string DefaultDataFolder(std::string* note) {
    const char* accountHome = nullptr;
    passwd entry{};
    passwd* found = nullptr;
    std::array<char, 4096> text{};
    // A return of 0 with found still null means the account has no entry. pw_dir points into text,
    // which therefore has to live until DataFolderFor has copied it.
    if (getpwuid_r(getuid(), &entry, text.data(), text.size(), &found) == 0 && found != nullptr) {
        accountHome = found->pw_dir;
    }
    return DataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), accountHome, note);
}

