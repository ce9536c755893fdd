/*
 * Carries a run's settings from settings.ini into the program and back, through one static record,
 * `run`. BeginSettings has to come first: it reads and parses the file, mixes in the command line
 * and fixes the baseline that later changes are measured against. NoteWindowPlace and
 * NoteWindowScale only update memory; StoreSettings compares the current state with that baseline,
 * formats the changed settings over the old text and saves the result. EndSettings drops the
 * record without writing, so a last StoreSettings must precede it.
 */
#include "shell/desktop/settings.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "shell/desktop/settings_file.h"
#include "shell/safe_save.h"

namespace {

constexpr const char* kTemporaryFile = "settings.ini.tmp";
constexpr int kLargestScale = 16;
// Bounds window coordinates on both sides of zero, since a window on a screen left of or above the
// main one has negative ones.
constexpr int kFarthestPlace = 1000000;

// The order here is the order in which FormatSettings appends missing settings. A new key also
// needs a branch in ParseSettings and in ValueOf, whose last line answers for window_y without
// testing the key.
constexpr std::array<const char*, 5> kKeys = {"mute", "fullscreen", "scale", "window_x", "window_y"};

// Stripping '\r' lets a file with Windows line ends parse: "mute=1\r" yields the value "1".
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Matches exact lower-case words only; `*on` is left alone when the value is refused.
bool ParseSwitch(std::string_view value, bool* on) {
    if (value == "1" || value == "true" || value == "yes" || value == "on") {
        *on = true;
        return true;
    }
    if (value == "0" || value == "false" || value == "no" || value == "off") {
        *on = false;
        return true;
    }
    return false;
}

bool ParseWhole(std::string_view value, int lowest, int highest, int* number) {
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "3x" leaves `end` short of the text's
    // end and is refused. The empty test is needed because there `end` equals the text's end, and
    // errno catches numbers too large for a long. Both bounds are inclusive.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || parsed < lowest ||
        parsed > highest) {
        return false;
    }
    *number = static_cast<int>(parsed);
    return true;
}

// A line's key, when it is a "key=value" line of a known key.
bool KnownKey(std::string_view line, std::string_view* key, std::string_view* value) {
    // The first '=' splits the line, so "scale=3=4" gives the value "3=4", which is later refused
    // as a number.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return false;
    }
    *key = Trim(line.substr(0, equals));
    *value = Trim(line.substr(equals + 1));
    for (const char* known : kKeys) {
        if (*key == known) {
            return true;
        }
    }
    return false;
}

// The views point into `text`, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(const std::string& text) {
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return lines;
}

// An empty result means the setting is not held, which makes FormatSettings leave its line out.
std::string ValueOf(const Settings& settings, std::string_view key) {
    if (key == "mute") {
        return settings.mute ? (*settings.mute ? "1" : "0") : "";
    }
    if (key == "fullscreen") {
        return settings.fullscreen ? (*settings.fullscreen ? "1" : "0") : "";
    }
    if (key == "scale") {
        return settings.scale ? std::to_string(*settings.scale) : "";
    }
    if (key == "window_x") {
        return settings.place ? std::to_string(settings.place->x) : "";
    }
    return settings.place ? std::to_string(settings.place->y) : "";
}

// --- the file ---------------------------------------------------------------------------

struct Run {
    bool active;
    std::string folder;   // empty with no folder
    bool keep;            // false: the file is not written (no folder, or unreadable)
    std::string text;     // what the file holds, as read or last written
    Settings file;        // what it says
    StartSettings start;  // what the run began with, then what it last kept
    int scale;            // the window's whole scale now
    std::optional<WindowPlace> place;
};

Run run{};

}  // namespace

Settings ParseSettings(const std::string& text, std::string* bad) {
    Settings settings;
    bad->clear();
    std::optional<int> x;
    std::optional<int> y;
    const auto refuse = [bad](std::string_view key, std::string_view value) {
        *bad += (bad->empty() ? "" : ", ") + std::string(key) + "=" + std::string(value);
    };
    // When a key is repeated, the last value understood wins: "scale=2" then "scale=5" gives 5,
    // while "scale=99" after them is reported and leaves 5.
    for (std::string_view line : Lines(text)) {
        std::string_view key;
        std::string_view value;
        line = Trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';' || !KnownKey(line, &key, &value)) {
            continue;
        }
        bool on = false;
        int number = 0;
        if (key == "mute" && ParseSwitch(value, &on)) {
            settings.mute = on;
        } else if (key == "fullscreen" && ParseSwitch(value, &on)) {
            settings.fullscreen = on;
        } else if (key == "scale" && ParseWhole(value, 1, kLargestScale, &number)) {
            settings.scale = number;
        } else if (key == "window_x" && ParseWhole(value, -kFarthestPlace, kFarthestPlace, &number)) {
            x = number;
        } else if (key == "window_y" && ParseWhole(value, -kFarthestPlace, kFarthestPlace, &number)) {
            y = number;
        } else {
            refuse(key, value);
        }
    }
    // Half a place is no place: window_x=120 alone is reported as "window_x=120 without the
    // other".
    if (x && y) {
        settings.place = WindowPlace{*x, *y};
    } else if (x || y) {
        refuse(x ? "window_x" : "window_y", std::to_string(x ? *x : *y) + " without the other");
    }
    return settings;
}

std::string FormatSettings(const Settings& settings, const std::string& previous) {
    std::string text;
    std::array<bool, kKeys.size()> written{};
    // Each key is written at most once: the first of several lines with the same key takes the new
    // value, and the later ones vanish. With scale 3 and mute on, "# hi\nscale=2\n" becomes "#
    // hi\nscale=3\nmute=1\n".
    const auto put = [&](size_t index) {
        const std::string value = ValueOf(settings, kKeys[index]);
        if (!written[index] && !value.empty()) {
            text += std::string(kKeys[index]) + "=" + value + "\n";
        }
        written[index] = true;
    };
    if (previous.empty()) {
        text = "# Tindara's settings, kept by the game (key=value; unknown keys are passed over)\n";
    }
    for (std::string_view line : Lines(previous)) {
        std::string_view key;
        std::string_view value;
        const std::string_view trimmed = Trim(line);
        if (!trimmed.empty() && trimmed[0] != '#' && trimmed[0] != ';' && KnownKey(trimmed, &key, &value)) {
            for (size_t i = 0; i < kKeys.size(); ++i) {
                if (key == kKeys[i]) {
                    put(i);
                }
            }
            continue;
        }
        // The untrimmed line is copied, so its spacing survives; a last line without a newline
        // gains one.
        text += std::string(line) + "\n";
    }
    for (size_t i = 0; i < kKeys.size(); ++i) {
        put(i);
    }
    return text;
}

StartSettings BeginSettings(const char* folder, bool muteAsked, bool fullscreenAsked, int scaleAsked) {
    run = Run{};
    run.active = true;
    if (folder != nullptr) {
        run.folder = folder[0] == '\0' ? "." : folder;
        const std::string path = run.folder + "/" + SETTINGS_FILE;
        const SettingsFileRead read = ReadSettingsFile(path, &run.text);
        // A missing file still counts as one to keep, so the first changed setting creates it.
        run.keep = read != READ_FAILED;
        if (read == READ_FAILED) {
            std::fprintf(stderr, "tindara: cannot read %s (%s); the settings are not kept\n",
                         path.c_str(), std::strerror(errno));
            // A read that failed midway may have left part of the text behind.
            run.text.clear();
        }
        std::string bad;
        run.file = ParseSettings(run.text, &bad);
        if (!bad.empty()) {
            std::fprintf(stderr, "tindara: %s: not understood, so passed over: %s\n", path.c_str(),
                         bad.c_str());
        }
    }
    // The switches can only turn mute and full screen on; a false one defers to the file. A scale
    // of 0 or less means none was asked for.
    run.start = StartSettings{muteAsked || run.file.mute.value_or(false),
                              fullscreenAsked || run.file.fullscreen.value_or(false),
                              scaleAsked > 0 ? scaleAsked : run.file.scale.value_or(0), run.file.place};
    run.scale = run.start.scale;
    run.place = run.start.place;
    return run.start;
}

void NoteWindowPlace(int x, int y) {
    if (run.active) {
        run.place = WindowPlace{x, y};
    }
}

void NoteWindowScale(int scale) {
    // Zero stands for "the largest that fits", not for a scale the window has, so it is not noted.
    if (run.active && scale > 0) {
        run.scale = scale;
    }
}

void StoreSettings(bool mute, bool fullscreen) {
    if (!run.active || !run.keep) {
        return;
    }
    // What changed since the start (or the last save) is kept; the rest
    // stays as the file has it, whatever the command line said.
    Settings settings = run.file;
    // A reference, so each change kept also moves the baseline for the next call. If the file says
    // mute=0 and the command line asked for mute, the baseline is true: staying muted changes
    // nothing, and the file keeps its 0.
    StartSettings& since = run.start;
    if (mute != since.mute) {
        settings.mute = since.mute = mute;
    }
    if (fullscreen != since.fullscreen) {
        settings.fullscreen = since.fullscreen = fullscreen;
    }
    if (run.scale != since.scale) {
        settings.scale = since.scale = run.scale;
    }
    if (run.place != since.place) {
        settings.place = since.place = run.place;
    }
    // A change that lands back on the file's own value needs no write.
    if (settings == run.file) {
        return;  // nothing new to keep
    }
    const std::string text = FormatSettings(settings, run.text);
    const SaveResult result =
        SaveFileInFolder(run.folder.c_str(), SETTINGS_FILE, kTemporaryFile,
                         reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (result != SAVED) {
        std::fprintf(stderr, "tindara: cannot save the settings in %s/%s\n", run.folder.c_str(),
                     SETTINGS_FILE);
        // Stops all later saves of this run, so the message is not repeated at each attempt.
        run.keep = false;  // said once
        return;
    }
    // Updated only after a successful save, as the next one formats over this text. The file is
    // not read again during a run, so edits made to it meanwhile are overwritten.
    run.text = text;
    run.file = settings;
}

void EndSettings() { run = Run{}; }
