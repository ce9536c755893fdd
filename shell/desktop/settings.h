// What the desktop program remembers between runs: the sound off or on, the
// scale, full screen and the window's place, in settings.ini in the data
// folder beside the best score. Plain "key=value" lines:
//
//   mute=0          1: the sound starts off
//   fullscreen=0    1: the window starts full screen
//   scale=3         the window's whole scale, 1 to 16 (absent: the largest that fits)
//   window_x=120    where the window's top-left corner was, in desktop
//   window_y=80     coordinates (both, or neither)
//
// Spaces around the key and the value do not count; lines starting with '#'
// or ';', blank lines and unknown keys are passed over, and kept as they are
// when the file is written again. A value that is not understood is passed
// over too, and named once on stderr.
#pragma once

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* SETTINGS_FILE = "settings.ini";

struct WindowPlace {
    int x;
    int y;
    bool operator==(const WindowPlace&) const = default;
};

// A setting the file does not hold is empty.
struct Settings {
    std::optional<bool> mute;
    std::optional<bool> fullscreen;
    std::optional<int> scale;
    std::optional<WindowPlace> place;
    bool operator==(const Settings&) const = default;
};

// The settings of a file's text; *bad gets "key=value" for every value that
// was not understood, separated by ", " (empty when all were).
Settings ParseSettings(const std::string& text, std::string* bad);

// The text of `settings` written over `previous` (the file's old text, or
// empty): known keys keep their lines' places with the new values (or go,
// when the setting is empty), every other line stays as it was, and settings
// the old text did not hold come at the end.
std::string FormatSettings(const Settings& settings, const std::string& previous);

// --- the settings of a run ------------------------------------------------------------

// The values a run starts with: the command line's where it gave one, else
// the file's, else the defaults (sound on, a window, the largest scale).
struct StartSettings {
    bool mute;
    bool fullscreen;
    int scale;  // 0: the largest that fits
    std::optional<WindowPlace> place;
};

// Reads settings.ini from `folder` (nullptr: no folder, nothing is kept) and
// says on stderr what could not be read or understood. The command line's
// mute, full screen and scale win for this run.
StartSettings BeginSettings(const char* folder, bool muteAsked, bool fullscreenAsked, int scaleAsked);

// What the run did that is worth remembering.
void NoteWindowPlace(int x, int y);
void NoteWindowScale(int scale);

// Writes the file when what it should hold changed: each setting as the file
// had it, unless the game changed it from what the run started with (the M
// key, F11, moving or resizing the window). `mute` and `fullscreen` are the
// run's state now. A file that was there but could not be read is left alone.
void StoreSettings(bool mute, bool fullscreen);

// Ends the run's settings (tests start several runs in one process).
void EndSettings();
