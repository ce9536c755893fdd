// The headless host's files on Windows: the input script (a regular file of
// bounded size) and a fresh data folder under the user's temporary folder;
// no file size limit's signal to ignore.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "shell/headless/files.h"
#include "shell/headless/script.h"

bool ReadScript(const std::string& path, std::string* text, std::string* why) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        *why = "not a regular file";
        return false;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        *why = ec.message();
        return false;
    }
    if (size > SCRIPT_MAX_BYTES) {
        *why = "larger than " + std::to_string(SCRIPT_MAX_BYTES >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *why = "cannot be opened";
        return false;
    }
    text->assign(static_cast<size_t>(size), '\0');
    in.read(text->data(), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size) {
        *why = "cannot be read";
        return false;
    }
    return true;
}

bool MakeFreshFolder(std::string* path) {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) {
        return false;
    }
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate =
            base / ("tindara-headless-" + std::to_string(random() % 100000000));
        // Made now, by this call: a folder that was there already is not ours.
        if (std::filesystem::create_directory(candidate, ec) && !ec) {
            *path = candidate.string();
            return true;
        }
    }
    return false;
}

void IgnoreTheFileSizeSignal() {}
