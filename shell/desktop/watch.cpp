/*
 * Plays a recorded game in the main window in place of the live one, with pause, a faster speed
 * and the state told in the window title. WatchLoad reads and checks a file, WatchBegin copies it
 * and opens the copy, and WatchFrame then drives it until it runs out or Escape ends it; WatchEnd
 * starts a live game again. All of them share the one `watch` record, without a lock. A dropped
 * file goes the same way, by a posted command.
 */
#include "shell/desktop/watch.h"

#include <SDL.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "shell/desktop/display.h"
#include "shell/desktop/keyboard_cursor.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/sound_mute.h"
#include "shell/desktop/window.h"
#include "shell/game.h"
#include "shell/replay/replay_file.h"
#include "shell/replay/replay_play.h"
#include "shell/replay/replay_session.h"

namespace {

constexpr const char* kTitle = "Tindara";
constexpr int kFastSpeed = 4;
// A pace wait longer than this in one frame is a recording that stood (the
// window hidden, the machine asleep): not waited out again.
constexpr uint32_t kLongestPaceMs = 3000;
// How long a title that says something went wrong stays.
constexpr int kNoticeFrames = 300;

struct Watch {
    bool loaded;
    bool on;
    bool paused;
    // 1 or kFastSpeed, never 0: the frame period and the pacing are divided by it.
    int speed;
    size_t size;
    char name[256];  // the file's name, for the title
    // Whether paceTick and paceReal hold this frame's first recorded tick and the real time it was
    // asked for.
    bool paceAnchored;
    uint32_t paceTick;
    uint32_t paceReal;
    int noticeFrames;  // frames the notice title still stays
    std::string title;
};

Watch watch{false, false, false, 1, 0, {}, false, 0, 0, 0, kTitle};
// The file loaded (and checked), and the one being played: a file dropped
// while one plays is read without touching it.
std::array<uint8_t, REPLAY_MAX_BYTES> loaded;
std::array<uint8_t, REPLAY_MAX_BYTES> playing;

void SetTitle(const std::string& title) {
    // Kept even without a window, so WatchTitle can still tell it.
    watch.title = title;
    if (DisplayWindow() != nullptr) {
        SDL_SetWindowTitle(DisplayWindow(), title.c_str());
    }
}

void ShowState() {
    std::string title = std::string(kTitle) + " - watching " + watch.name;
    // Paused goes before the speed: at 4x and paused, only the pause shows.
    if (watch.paused) {
        title += " (paused: Space plays on)";
    } else if (watch.speed != 1) {
        title += " (4x)";
    }
    SetTitle(title);
}

// A title that tells of trouble, for a few seconds of play.
void Notice(const std::string& text) {
    // WatchFrame counts this down only while no replay is on.
    watch.noticeFrames = kNoticeFrames;
    SetTitle(std::string(kTitle) + " - " + text);
}

void SetFramePeriod() {
    StartWindowTimer(mainWindow, FRAME_TIMER_ID,
                     FRAME_PERIOD_MS / static_cast<uint32_t>(watch.speed));
}

const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

}  // namespace

bool WatchLoad(const char* path, std::string* why) {
    ReplayError error{};
    size_t size = 0;
    // Cleared first, since the read overwrites the buffer: after a failure WatchBegin finds
    // nothing to play.
    watch.loaded = false;
    if (!ReplayLoadFile(path, loaded.data(), loaded.size(), &size, &error)) {
        *why = std::string("cannot read ") + path + ": " + error.message;
        return false;
    }
    // Checked here, before anything else changes; opened again to play.
    static ReplayInfo info;
    if (!ReplayRead(loaded.data(), size, &info, &error)) {
        *why = std::string(path) + " is not a replay Tindara can play: " + error.message;
        return false;
    }
    watch.loaded = true;
    watch.size = size;
    std::snprintf(watch.name, sizeof watch.name, "%s", BaseName(path));
    return true;
}

void WatchBegin() {
    if (!watch.loaded || watch.on) {
        return;
    }
    std::memcpy(playing.data(), loaded.data(), watch.size);
    // One load serves one play; another needs a new WatchLoad.
    watch.loaded = false;
    ReplayError error{};
    if (!ReplayWatchOpen(playing.data(), watch.size, &error)) {
        return;
    }
    watch.on = true;
    watch.paused = false;
    watch.speed = 1;
    watch.paceAnchored = false;
    watch.noticeFrames = 0;
    ResetKeyboardCursor();
    ReplayWatchInit(mainWindow);
    ApplySoundMute();
    SetFramePeriod();
    ShowState();
}

void WatchEnd() {
    if (!watch.on) {
        return;
    }
    // Taken, the text as a copy, before the shutdown and stop below, so the report does not hang
    // on what they leave.
    const bool wentAstray = ReplayPlayDesynced();
    const uint32_t astrayFrame = ReplayPlayDesyncFrame();
    const std::string what = ReplayPlayDesyncWhat();
    GameShutdown();
    ReplayWatchStop();
    watch.on = false;
    GameInit(mainWindow);
    ApplySoundMute();
    SetTitle(kTitle);
    if (wentAstray) {
        std::fprintf(stderr, "tindara: %s does not play as recorded: in frame %" PRIu32 " %s\n",
                     watch.name, astrayFrame, what.c_str());
        // After the plain title is set, which would otherwise replace the notice.
        Notice(std::string(watch.name) + " did not play as recorded");
    }
}

bool Watching() { return watch.on; }

// Unlike WatchEnd, starts no live game and leaves the window's own title alone.
void WatchClose() {
    if (watch.on) {
        ReplayWatchStop();
    }
    watch = Watch{false, false, false, 1, 0, {}, false, 0, 0, 0, kTitle};
}

void WatchFrame(uint32_t timerId) {
    if (!watch.on) {
        ReplayTimer(timerId);
        if (watch.noticeFrames > 0 && --watch.noticeFrames == 0) {
            SetTitle(kTitle);
        }
        return;
    }
    // A timer tick during a pause is dropped, so the recording stands still.
    if (watch.paused) {
        return;
    }
    // Each frame is paced from its own first tick, so a late frame or a pause is not made up for
    // in the next.
    watch.paceAnchored = false;
    ReplayTimer(timerId);
    if (ReplayWatchEnded()) {
        WatchEnd();
    }
}

bool WatchKey(int32_t scancode, bool repeat) {
    if (!watch.on) {
        return false;
    }
    switch (scancode) {
        case SDL_SCANCODE_SPACE:
            if (!repeat) {
                watch.paused = !watch.paused;
                ShowState();
            }
            return true;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_F:
            // Held keys are swallowed but do not switch back and forth.
            if (!repeat) {
                watch.speed = watch.speed == 1 ? kFastSpeed : 1;
                SetFramePeriod();
                ShowState();
            }
            return true;
        case SDL_SCANCODE_ESCAPE:
            WatchEnd();
            return true;
        default:
            return false;
    }
}

uint32_t WatchPacedTick(uint32_t tick) {
    if (!watch.on) {
        return tick;
    }
    const uint32_t now = SDL_GetTicks();
    if (!watch.paceAnchored) {
        watch.paceAnchored = true;
        watch.paceTick = tick;
        watch.paceReal = now;
        return tick;
    }
    // 300 recorded ms after the anchor take 300 real ms, or 75 at 4x. A tick below the anchor
    // wraps to a huge number and is not waited for.
    const uint32_t ahead = (tick - watch.paceTick) / static_cast<uint32_t>(watch.speed);
    if (ahead <= kLongestPaceMs) {
        while (SDL_GetTicks() - watch.paceReal < ahead) {
            SDL_Delay(1);
        }
    }
    return tick;
}

void WatchDroppedFile(const char* path) {
    std::string why;
    // Loaded before anything is stopped: a bad file leaves the running game or replay going.
    if (!WatchLoad(path, &why)) {
        std::fprintf(stderr, "tindara: %s\n", why.c_str());
        Notice(std::string(BaseName(path)) + " is not a replay it can play");
        return;
    }
    if (watch.on) {
        // No GameInit here as in WatchEnd, because WatchBegin follows.
        GameShutdown();
        ReplayWatchStop();
        watch.on = false;
    } else {
        ReplayEndOfRun();
        GameShutdown();
    }
    WatchBegin();
}

namespace {
char droppedPath[4096];
}  // namespace

void NoteDroppedFile(const char* path) {
    // The command carries no path, so it is copied here; of two drops before the command is
    // handled, the later one's path stands.
    std::snprintf(droppedPath, sizeof droppedPath, "%s", path);
    PostMessage(mainWindow, MSG_COMMAND, CMD_WATCH, 0);
}

const char* DroppedFilePath() { return droppedPath; }

const std::string& WatchTitle() { return watch.title; }
bool WatchPaused() { return watch.paused; }
int WatchSpeed() { return watch.speed; }
