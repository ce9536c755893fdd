// The browser host's shell: the screen of 240 x 294 pixels the page shows,
// the soft-key bar, the about box, the keyboard cursor, and the entry points
// the page calls. Drawn as the desktop draws them, in the game's font.
#include <emscripten.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "render/screen.h"
#include "shell/game.h"
#include "shell/replay/replay_play.h"
#include "shell/replay/replay_session.h"
#include "shell/ui/about_box_draw.h"
#include "shell/ui/client_area.h"
#include "shell/ui/keyboard_cursor.h"
#include "shell/ui/pad.h"
#include "shell/ui/soft_key_bar_draw.h"
#include "shell/ui/ui_draw.h"
#include "shell/web/page_protocol.h"
#include "shell/web/web_host.h"
#include "sound/fsound_output.h"

namespace {

// The screen as the desktop window has it (shell/ui/client_area.h): the
// game's application area and the soft-key bar below.
constexpr int kScreenPixels = SCREEN_WIDTH * WINDOW_CLIENT_HEIGHT;
constexpr ScreenRect kArea{0, 0, SCREEN_WIDTH, APPLICATION_AREA_HEIGHT};
constexpr ScreenRect kBar{0, APPLICATION_AREA_HEIGHT, SCREEN_WIDTH, MENU_BAR_HEIGHT};

// --- the soft-key bar, as on the desktop ----------------------------------------
// What its buttons do, in the order shell/ui draws them.
constexpr std::array<uint32_t, SOFT_KEY_COUNT> kSoftKeyCommands = {CMD_NEW, CMD_ABOUT, CMD_EXIT};
constexpr uint16_t kWhite = 0xFFFF;

// --- the about box: the hosts' shared one, full screen over the game area ----------
const ScreenRect kOk = AboutOkButton(kArea);

// Who hears the pen: what the desktop's windows are.
enum Target : int { TARGET_NONE, TARGET_GAME, TARGET_BAR, TARGET_ABOUT };

struct Shell {
    std::array<uint16_t, kScreenPixels> screen;  // the game area and the bar
    std::array<uint16_t, kScreenPixels> output;  // the screen with the box and cursor over it
    std::array<uint16_t, kScreenPixels> composing;
    std::array<uint32_t, kScreenPixels> rgba;  // what the canvas shows, on wasm memory
    bool shownOnce;
    Target captured;
    int pressed;  // bar button the pen went down on, -1 none
    bool pressedInside;
    bool aboutOpen;
    bool okPressed;
    bool okInside;
    KeyboardCursor cursor;
    PadReader pad;
    uint32_t padStick;  // the directions the pads' sticks hold
    bool started;
    bool ended;
    int presentsShown;
};

Shell shell{};

bool TimerRuns() { return WebTimer().running; }

// The page puts the picture on its canvas (putImageData of an ImageData over
// the rgba array, made once).
EM_JS(void, PageShow, (const uint32_t* rgba, int width, int height), {
    if (Module.tindaraShow)
        Module.tindaraShow(HEAPU8, rgba, width, height);
});

UiCanvas Canvas(uint16_t* pixels) { return UiCanvas{pixels, WINDOW_CLIENT_HEIGHT}; }

int ButtonAt(int x, int y) { return SoftKeyAt(kBar, x, y); }

void PaintBar() {
    DrawSoftKeyBar(Canvas(shell.screen.data()), kBar,
                   shell.pressedInside ? shell.pressed : -1);
}

// Composes the screen and its overlays and hands the page the picture when
// it changed: many frames of a quiet board are the same picture again.
void Refresh() {
    std::array<uint16_t, kScreenPixels>& composed = shell.composing;
    composed = shell.screen;
    DrawKeyboardCursor(Canvas(composed.data()), shell.cursor);
    if (shell.aboutOpen) {
        DrawAboutBox(Canvas(composed.data()), kArea, shell.okPressed && shell.okInside);
    }
    if (shell.shownOnce && composed == shell.output) {
        return;
    }
    shell.output = composed;
    shell.shownOnce = true;
    for (int i = 0; i < kScreenPixels; ++i) {
        // Bit replication, so that full intensity stays 255.
        const uint32_t p = composed[i];
        const uint32_t r5 = p >> 11;
        const uint32_t g6 = (p >> 5) & 63;
        const uint32_t b5 = p & 31;
        const uint32_t r = r5 << 3 | r5 >> 2;
        const uint32_t g = g6 << 2 | g6 >> 4;
        const uint32_t b = b5 << 3 | b5 >> 2;
        shell.rgba[i] = 0xFF000000u | b << 16 | g << 8 | r;
    }
    ++shell.presentsShown;
    PageShow(shell.rgba.data(), SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT);
}

// What the main window paints before the game draws (and when it cannot start).
void PaintArea(const char* failure) {
    const UiCanvas screen = Canvas(shell.screen.data());
    FillScreenRect(screen, kArea, kWhite);
    constexpr const char* kPaintText = "Hello World!";
    const int textY = (APPLICATION_AREA_HEIGHT - TEXT_HEIGHT) / 2;
    DrawUiText(screen, (SCREEN_WIDTH - TextWidth(kPaintText)) / 2, textY, kPaintText, 0x0000,
               TEXT_PLAIN);
    if (failure != nullptr) {
        constexpr const char* kStillWorks = "About and Exit still work.";
        DrawUiText(screen, (SCREEN_WIDTH - TextWidth(failure)) / 2, textY + 24, failure, 0xA000,
                   TEXT_PLAIN);
        DrawUiText(screen, (SCREEN_WIDTH - TextWidth(kStillWorks)) / 2, textY + 38, kStillWorks,
                   0x0000, TEXT_PLAIN);
    }
}

void HideCursor() { shell.cursor.shown = false; }

void OpenAbout() {
    if (shell.aboutOpen) {
        return;
    }
    // A pen held elsewhere is let go: the box takes all input now.
    if (shell.captured == TARGET_GAME) {
        ReplayPenRelease();
    }
    shell.captured = TARGET_NONE;
    shell.pressed = -1;
    shell.pressedInside = false;
    PaintBar();
    shell.aboutOpen = true;
    shell.okPressed = false;
    shell.okInside = false;
}

void CloseAbout() { shell.aboutOpen = false; }

// What the replays have to say (a game too long to keep, a file not written).
EM_JS(void, PageSay, (const char* text), {
    if (Module.tindaraSay)
        Module.tindaraSay(UTF8ToString(text));
});

// The file the page hands over to watch, and what was wrong with the last one.
std::array<uint8_t, REPLAY_MAX_BYTES> watchFile;
ReplayError watchError{};

// From watching back to the player's own game, on its title.
void WebStopWatching() {
    if (!ReplayWatching()) {
        return;
    }
    GameShutdown();
    ReplayWatchStop();
    shell.started = GameInit(&webWindow) != 0;
}

void EndGame() {
    if (shell.ended) {
        return;
    }
    shell.ended = true;
    shell.aboutOpen = false;
    shell.captured = TARGET_NONE;
    // A game over on the screen is kept as a replay; a replay watched is not.
    if (!ReplayWatching()) {
        ReplayEndOfRun();
    }
    // The one save of an exit; with its flush this entry may be suspended.
    GameShutdown();
}

// The page may take a command over before the game sees it (New, when it
// brings in a new version of itself first).
EM_JS(int, PageTakesCommand, (uint32_t command),
      { return Module.tindaraCommand && Module.tindaraCommand(command) ? 1 : 0; });

void Command(uint32_t command) {
    if (shell.ended || PageTakesCommand(command) != 0) {
        return;
    }
    switch (command) {
        case CMD_NEW:
            // New while watching is the player's own game again.
            if (ReplayWatching()) {
                WebStopWatching();
            }
            ReplayCommandNew();
            break;
        case CMD_ABOUT:
            OpenAbout();
            break;
        case CMD_EXIT:
            EndGame();
            break;
        default:
            break;
    }
}

Target TargetAt(int x, int y) {
    if (shell.aboutOpen) {
        return RectContains(kArea, x, y) ? TARGET_ABOUT : TARGET_NONE;
    }
    if (RectContains(kArea, x, y)) {
        return TARGET_GAME;
    }
    return RectContains(kBar, x, y) ? TARGET_BAR : TARGET_NONE;
}

// The game takes client pixels as unsigned 16-bit values, as the handheld's
// stylus messages carry them.
uint32_t Client(int v) { return static_cast<uint16_t>(v); }

void PenToBar(int kind, int x, int y) {
    switch (kind) {
        case PEN_DOWN:
            shell.pressed = ButtonAt(x, y);
            shell.pressedInside = shell.pressed >= 0;
            break;
        case PEN_MOVE:
            if (shell.pressed >= 0) {
                shell.pressedInside = ButtonAt(x, y) == shell.pressed;
            }
            break;
        case PEN_UP: {
            const int pressed = shell.pressed;
            const bool fire = pressed >= 0 && ButtonAt(x, y) == pressed;
            shell.pressed = -1;
            shell.pressedInside = false;
            PaintBar();
            Refresh();  // the released button shows before the command runs
            if (fire) {
                Command(kSoftKeyCommands[pressed]);
            }
            return;
        }
        default:
            break;
    }
    PaintBar();
}

void PenToAbout(int kind, int x, int y) {
    switch (kind) {
        case PEN_DOWN:
            shell.okPressed = RectContains(kOk, x, y);
            shell.okInside = shell.okPressed;
            break;
        case PEN_MOVE:
            if (shell.okPressed) {
                shell.okInside = RectContains(kOk, x, y);
            }
            break;
        case PEN_UP: {
            const bool fire = shell.okPressed && RectContains(kOk, x, y);
            shell.okPressed = false;
            shell.okInside = false;
            if (fire) {
                CloseAbout();
            }
            break;
        }
        default:
            break;
    }
}

void Deliver(Target target, int kind, int x, int y) {
    switch (target) {
        case TARGET_GAME:
            if (kind == PEN_DOWN) {
                ReplayPenPress(Client(x), Client(y));
            } else if (kind == PEN_MOVE) {
                ReplayPenMove(Client(x), Client(y));
            } else {
                ReplayPenRelease();
            }
            break;
        case TARGET_BAR:
            PenToBar(kind, x, y);
            break;
        case TARGET_ABOUT:
            PenToAbout(kind, x, y);
            break;
        case TARGET_NONE:
            break;
    }
}

void CursorKey(int key, bool repeat) {
    if (key < KEY_LEFT || key > KEY_TAP) {
        return;
    }
    constexpr CursorInput kKeys[] = {CursorInput::Left, CursorInput::Right, CursorInput::Up,
                                   CursorInput::Down, CursorInput::Tap};
    if (PressCursorKey(&shell.cursor, kKeys[key - KEY_LEFT], repeat) == CursorAnswer::Tap) {
        ReplayPenPress(static_cast<uint32_t>(CellCentreX(shell.cursor.col)),
                       static_cast<uint32_t>(CellCentreY(shell.cursor.row)));
        ReplayPenRelease();
    }
}

// What a pad's button means, as on the desktop: the keyboard cursor's moves
// and taps, B to let go of the selected card, Start New, Back About; A or B
// close the about box, which the bar's commands wait for.
void DoPadEvent(const PadEvent& event) {
    // A replay watched has no cursor: only the bar's commands.
    if (ReplayWatching() && event.action != PadAction::New && event.action != PadAction::About) {
        return;
    }
    if (shell.aboutOpen) {
        if (event.action == PadAction::Tap || event.action == PadAction::Back) {
            CloseAbout();
        }
        return;
    }
    switch (event.action) {
        case PadAction::Up:
        case PadAction::Down:
        case PadAction::Left:
        case PadAction::Right: {
            constexpr CursorInput kMoves[] = {CursorInput::Up, CursorInput::Down, CursorInput::Left,
                                              CursorInput::Right};
            PressCursorKey(&shell.cursor, kMoves[static_cast<int>(event.action)], event.repeat);
            break;
        }
        case PadAction::Tap:
            CursorKey(KEY_TAP, false);
            break;
        case PadAction::Back:
            if (PressCursorKey(&shell.cursor, CursorInput::Deselect, false) == CursorAnswer::Tap) {
                ReplayPenPress(static_cast<uint32_t>(CellCentreX(shell.cursor.col)),
                               static_cast<uint32_t>(CellCentreY(shell.cursor.row)));
                ReplayPenRelease();
            }
            break;
        case PadAction::New:
            Command(CMD_NEW);
            break;
        case PadAction::About:
            Command(CMD_ABOUT);
            break;
    }
}

}  // namespace

HostWindowRecord webWindow{};

void WebTakePicture(const uint16_t* picture) {
    std::memcpy(shell.screen.data(), picture, sizeof(uint16_t) * SCREEN_WIDTH * APPLICATION_AREA_HEIGHT);
    Refresh();
}

// --- the entry points the page calls, one at a time --------------------------------
extern "C" {

// Start-up: the paint of the window and the bar, then the game (with watch,
// the replay WebWatchOpen readied, whose game plays first). 1 when the game
// runs. Every game is recorded and kept as a replay.
EMSCRIPTEN_KEEPALIVE int WebStart(int watch) {
    WebBeginEntry();
    shell.pressed = -1;
    shell.cursor = KEYBOARD_CURSOR_START;
    shell.pad = PAD_READER_START;
    shell.padStick = 0;
    // The host's own texts need the game's font before the game has started.
    PrepareUiFont();
    PaintArea(nullptr);
    PaintBar();
    Refresh();
    ReplayKeepGames(PageSay);
    shell.started =
        (watch != 0 && ReplayWatching() ? ReplayWatchInit(&webWindow) : GameInit(&webWindow)) != 0;
    if (!shell.started) {
        PaintArea(WebLastPicture() == nullptr && !GameReady() ? "The game could not be started."
                                                              : nullptr);
        Refresh();
    }
    return shell.started ? 1 : 0;
}

// One tick of the frame timer (a frame of the replay while one is watched).
EMSCRIPTEN_KEEPALIVE void WebTick() {
    WebBeginEntry();
    if (TimerRuns()) {
        ReplayTimer(WebTimer().id);
    }
}

// --- replays -----------------------------------------------------------------------
// Where the page puts a replay file's bytes for WebWatchOpen.
EMSCRIPTEN_KEEPALIVE uint8_t* WebReplayBuffer() { return watchFile.data(); }
EMSCRIPTEN_KEEPALIVE int WebReplayBufferSize() { return static_cast<int>(watchFile.size()); }

// Checks the size bytes in the buffer and readies them to watch: 1, or 0 with
// the reason in WebWatchError. Changes nothing while it is refused.
EMSCRIPTEN_KEEPALIVE int WebWatchOpen(int size) {
    WebBeginEntry();
    if (size < 0 || static_cast<size_t>(size) > watchFile.size()) {
        std::snprintf(watchError.message, sizeof watchError.message, "it is larger than %zu KiB",
                      watchFile.size() >> 10);
        return 0;
    }
    static ReplayInfo info;
    if (!ReplayRead(watchFile.data(), static_cast<size_t>(size), &info, &watchError)) {
        return 0;
    }
    return ReplayWatchOpen(watchFile.data(), static_cast<size_t>(size), &watchError) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* WebWatchError() { return watchError.message; }

// A replay opened while the page plays: the game under way ends as Exit ends
// it (a game over on the screen kept) and the replay's plays in its place.
EMSCRIPTEN_KEEPALIVE int WebWatchBegin() {
    WebBeginEntry();
    if (shell.ended) {
        return 0;
    }
    ReplayEndOfRun();
    GameShutdown();
    shell.aboutOpen = false;
    shell.captured = TARGET_NONE;
    shell.started = ReplayWatchInit(&webWindow) != 0;
    Refresh();
    return shell.started ? 1 : 0;
}

// Back to the player's own game (after the replay's end, or before it).
EMSCRIPTEN_KEEPALIVE void WebWatchEnd() {
    WebBeginEntry();
    WebStopWatching();
    Refresh();
}

// 0: no replay watched; 1: one plays; 2: it has played to its end; 3: it
// went another way than the recorded game (WebWatchAstrayFrame says where).
EMSCRIPTEN_KEEPALIVE int WebWatchState() {
    if (!ReplayWatching()) {
        return 0;
    }
    if (ReplayPlayDesynced()) {
        return 3;
    }
    return ReplayWatchEnded() ? 2 : 1;
}
// The speed it plays at: 1, or 4 (the page calls WebTick four times as often).
EMSCRIPTEN_KEEPALIVE void WebWatchSpeed(int speed) { WebSetWatchSpeed(speed); }
EMSCRIPTEN_KEEPALIVE int WebWatchAstrayFrame() { return static_cast<int>(ReplayPlayDesyncFrame()); }
EMSCRIPTEN_KEEPALIVE int WebWatchFrame() { return static_cast<int>(ReplayPlayFrame()); }
EMSCRIPTEN_KEEPALIVE int WebWatchFrames() { return static_cast<int>(ReplayPlayInfo().frames); }
EMSCRIPTEN_KEEPALIVE int WebWatchScore() { return static_cast<int>(ReplayPlayInfo().score); }

// The games kept as replays so far, and the file of the last.
EMSCRIPTEN_KEEPALIVE int WebReplayKept() { return static_cast<int>(ReplayKeptCount()); }
EMSCRIPTEN_KEEPALIVE const uint8_t* WebReplayKeptBytes() {
    const uint8_t* file = nullptr;
    ReplayLastKept(&file);
    return file;
}
EMSCRIPTEN_KEEPALIVE int WebReplayKeptSize() {
    const uint8_t* file = nullptr;
    return static_cast<int>(ReplayLastKept(&file));
}

// A pen (mouse, touch, stylus) event at screen pixel (x, y) of the 240 x 294
// screen; points off the screen come as they are.
EMSCRIPTEN_KEEPALIVE void WebPointer(int kind, int x, int y) {
    WebBeginEntry();
    if (shell.ended) {
        return;
    }
    if (kind == PEN_DOWN) {
        if (shell.captured != TARGET_NONE) {
            return;  // one pen at a time
        }
        const Target target = TargetAt(x, y);
        if (target == TARGET_NONE) {
            return;
        }
        HideCursor();
        shell.captured = target;
        Deliver(target, kind, x, y);
    } else if (kind == PEN_MOVE) {
        // Held, the pen's part follows it everywhere; otherwise the part under
        // it hears of it, as a hovering stylus.
        Deliver(shell.captured != TARGET_NONE ? shell.captured : TargetAt(x, y), kind, x, y);
    } else {
        const Target target = shell.captured;
        shell.captured = TARGET_NONE;
        Deliver(target, kind, x, y);
    }
    Refresh();
}

EMSCRIPTEN_KEEPALIVE void WebKey(int key, int repeat) {
    WebBeginEntry();
    if (shell.ended) {
        return;
    }
    if (shell.aboutOpen) {
        if (key == KEY_TAP || key == KEY_ESCAPE) {
            CloseAbout();
        }
    } else {
        CursorKey(key, repeat != 0);
    }
    Refresh();
}

// The pads as the page read them at `now` ms: the buttons held (PadButton
// bits, the d-pad among them) and the strongest left stick (-32768..32767
// each way, y down).
EMSCRIPTEN_KEEPALIVE void WebPad(int buttons, int stickX, int stickY, int now) {
    WebBeginEntry();
    if (shell.ended) {
        return;
    }
    shell.padStick = PadStickDirections(shell.padStick, stickX, stickY);
    PadEvent events[PAD_EVENTS_MAX];
    const int count = ReadPad(&shell.pad, static_cast<uint32_t>(buttons) | shell.padStick,
                              static_cast<uint32_t>(now), events);
    for (int i = 0; i < count && !shell.ended; ++i) {
        DoPadEvent(events[i]);
    }
    Refresh();
}

// New, About, Exit and the host's mute (any other id).
EMSCRIPTEN_KEEPALIVE void WebCommand(int command) {
    WebBeginEntry();
    if (command == WEB_COMMAND_MUTE) {
        SoundSetOutputMuted(!SoundOutputMuted());
        return;
    }
    if (command == static_cast<int>(CMD_NEW) && shell.aboutOpen) {
        return;  // the box is modal, as on the desktop
    }
    Command(static_cast<uint32_t>(command));
    Refresh();
}

// 1 after Exit.
EMSCRIPTEN_KEEPALIVE int WebEnded() { return shell.ended ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int WebAboutOpen() { return shell.aboutOpen ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int WebMuted() { return SoundOutputMuted() ? 1 : 0; }
// Pictures handed to the page so far.
EMSCRIPTEN_KEEPALIVE int WebShownCount() { return shell.presentsShown; }

}  // extern "C"
