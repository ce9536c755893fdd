#include "shell/desktop/main_window.h"

#include <SDL.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/desktop/about_box.h"
#include "shell/desktop/app_icon.h"
#include "shell/desktop/descriptors.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/display.h"
#include "shell/desktop/gamepad.h"
#include "shell/desktop/input.h"
#include "shell/desktop/input_record.h"
#include "shell/desktop/settings.h"
#include "shell/desktop/keyboard_cursor.h"
#include "shell/desktop/single_instance.h"
#include "shell/desktop/soft_key_bar.h"
#include "shell/desktop/sound_mute.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"
#include "shell/ui/pad.h"

// Still null while MSG_CREATE is handled, because it is assigned when CreateHostWindow returns.
// Code reached from that message must use the window it is handed.
HostWindow mainWindow = nullptr;
HostWindow menuBar = nullptr;
ActivateInfo activateInfo{};

namespace {

constexpr const char* kWindowTitle = "Tindara";
constexpr const char* kPaintText = "Hello World!";
constexpr const char* kClassName = "QUILLET";
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kPaintInk = 0x0000;
// In RGB565 this is red 20 of 31 with no green or blue, a dark red.
constexpr uint16_t kFailureInk = 0xA000;
// The size of ActivateInfo with the usual alignment: 4 bytes, a bool padded to 4, then 4 more.
constexpr uint32_t kActivateInfoSize = 12;

// By the keys' places (scancodes): the same keys on every layout, named as
// the layout names them.
struct Accelerator {
    SDL_Scancode key;
    // Must equal the state of the Ctrl key, so Ctrl+M does not mute and a plain Q does not close.
    bool control;
    uint32_t command;
};

constexpr std::array<Accelerator, 4> kAccelerators = {{
    {SDL_SCANCODE_A, true, CMD_ABOUT},
    {SDL_SCANCODE_Q, true, IDOK},
    {SDL_SCANCODE_F2, false, CMD_NEW},
    {SDL_SCANCODE_M, false, CMD_MUTE},
}};

struct Application {
    MainClass mainClass;
    // Tells "not started yet" from "failed to start". Without it the first paint, which comes
    // before GameInit, would already show a failure.
    bool gameInitTried;
    int exitCode;  // of a start that ends before the loop
};

Application app{};

void PaintMainWindow(HostWindow window) {
    // UpdateWindow sends MSG_PAINT for as long as this flag is set, so each paint has to clear it.
    window->invalid = false;
    uint16_t* screen = ScreenPixels();
    const ScreenRect client = window->rect;
    FillScreenRect(screen, client, app.mainClass.background);
    const int textY = client.y + (client.height - TEXT_HEIGHT) / 2;
    DrawUiText(screen, client.x + (client.width - TextWidth(kPaintText)) / 2, textY, kPaintText, kPaintInk,
               TEXT_PLAIN);
    if (const char* failure = StartFailureText()) {
        constexpr const char* kStillWorks = "About and Exit still work.";
        DrawUiText(screen, client.x + (client.width - TextWidth(failure)) / 2, textY + 24, failure,
                   kFailureInk, TEXT_PLAIN);
        DrawUiText(screen, client.x + (client.width - TextWidth(kStillWorks)) / 2, textY + 38, kStillWorks,
                   kPaintInk, TEXT_PLAIN);
    }
    DisplayRefresh();
}

// Paints at once what is invalid, as an update of the window does.
void UpdateWindow(HostWindow window) {
    // The liveness test must come first: CreateMainWindow passes `menuBar` without checking it,
    // and `invalid` may be read only from a live window.
    if (IsWindowAlive(window) && window->invalid) {
        SendMessage(window, MSG_PAINT, 0, 0);
    }
}

// SDL's drivers that show nothing: SDL falls back to one of them when no
// display can be reached, so they count only when asked for by name (the
// tests run under "dummy" on purpose).
bool ReachedADisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) {
        return false;
    }
    constexpr std::array<const char*, 3> kNoScreen = {"offscreen", "dummy", "evdev"};
    bool screenless = false;
    for (const char* name : kNoScreen) {
        screenless = screenless || SDL_strcasecmp(driver, name) == 0;
    }
    if (!screenless) {
        return true;
    }
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) {
        asked = SDL_getenv("SDL_VIDEODRIVER");
    }
    // The hint may be a list, "x11,dummy".
    std::string list = asked != nullptr ? std::string(",") + asked + "," : std::string();
    // Commas on both sides make whole names match: "x11,dummy" becomes ",x11,dummy,", which
    // contains ",dummy,", while a longer name that merely starts with "dummy" does not match. If
    // nothing was asked for, the list stays empty and the search fails.
    std::string wanted = std::string(",") + driver + ",";
    for (std::string* text : {&list, &wanted}) {
        for (char& c : *text) {
            c = static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
        }
    }
    return list.find(wanted) != std::string::npos;
}

// A start that found no display may have found no file descriptor to reach
// one with (ulimit -n): then that is what it says. Asked after SDL has given
// back what it opened; a connection to the display and what SDL opens around
// it take a few.
bool SaidOutOfDescriptors() {
    constexpr int kDisplayDescriptors = 4;
    if (!FewerDescriptorsThan(kDisplayDescriptors)) {
        return false;
    }
    std::fprintf(stderr,
                 "tindara: out of file descriptors (ulimit -n is %ld), so no display could be "
                 "reached\n",
                 DescriptorLimit());
    return true;
}

// Where the best score is kept: the folder of --data-dir, which must be
// usable (false, with the message, when it is not), or the per-user folder,
// or none, saying so, when even that cannot be had.
bool ChooseDataDirectory(const LaunchOptions& instance) {
    // A folder the user named is not replaced by another: failure here ends the start with exit
    // code 2. Trouble with the default folder costs no more than the best score.
    if (!instance.dataDirectory.empty()) {
        if (!SetDataDirectory(instance.dataDirectory.c_str())) {
            std::fprintf(stderr, "tindara: --data-dir %s is not a usable folder: %s\n",
                         instance.dataDirectory.c_str(), std::strerror(errno));
            return false;
        }
        return true;
    }
    std::string note;
    const std::string folder = DefaultDataFolder(&note);
    if (folder.empty()) {
        std::fprintf(stderr,
                     "tindara: %s and the account has no home; the best score is not kept\n",
                     note.c_str());
        SetNoDataDirectory();
        return true;
    }
    if (!SetDataDirectory(folder.c_str())) {
        // The message needs errno as SetDataDirectory left it, so put no call that may change it
        // between the two.
        std::fprintf(stderr, "tindara: cannot use %s for the best score (%s); it is not kept\n",
                     folder.c_str(), std::strerror(errno));
        SetNoDataDirectory();
        return true;
    }
    if (!note.empty()) {
        std::fprintf(stderr, "tindara: %s; the best score is kept in %s\n", note.c_str(),
                     folder.c_str());
    }
    return true;
}

// A pad's buttons: the keyboard cursor's moves and taps, B to let go of the
// selected card, Start and Back the bar's New and About.
void PadToMainWindow(HostWindow window, PadAction action, bool repeat) {
    switch (action) {
        case PadAction::Up: HandleCursorInput(window, CursorInput::Up, repeat); break;
        case PadAction::Down: HandleCursorInput(window, CursorInput::Down, repeat); break;
        case PadAction::Left: HandleCursorInput(window, CursorInput::Left, repeat); break;
        case PadAction::Right: HandleCursorInput(window, CursorInput::Right, repeat); break;
        case PadAction::Tap: HandleCursorInput(window, CursorInput::Tap, false); break;
        case PadAction::Back: HandleCursorInput(window, CursorInput::Deselect, false); break;
        case PadAction::New: SendMessage(window, MSG_COMMAND, CMD_NEW, 0); break;
        case PadAction::About: SendMessage(window, MSG_COMMAND, CMD_ABOUT, 0); break;
    }
}

// --record: the file must take the record, or the start ends (a run whose
// record is lost would be played for nothing). Only a first copy opens it, so
// a second start never empties a file.
bool OpenRecord(const LaunchOptions& instance) {
    std::string why;
    if (instance.recordPath.empty() || OpenInputRecord(instance.recordPath.c_str(), &why)) {
        return true;
    }
    std::fprintf(stderr, "tindara: cannot record to %s: %s\n", instance.recordPath.c_str(),
                 why.c_str());
    return false;
}

}  // namespace

// Must run before CreateHostWindow, which takes the procedure from here, and before the first
// paint, which takes the background.
void RegisterMainClass(const LaunchOptions&, const char* className) {
    app.mainClass = MainClass{MainWindowProc, kWhite, className};
}

int CreateMainWindow(const LaunchOptions& instance, int showCommand) {
    app.exitCode = 1;
    // No display, no copy: one that runs unseen would hold the lock and
    // turn every later start away.
    SDL_SetHint(SDL_HINT_APP_NAME, "tindara");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (!SaidOutOfDescriptors()) {
            std::fprintf(stderr, "tindara: no display: %s\n", SDL_GetError());
        }
        return 0;
    }
    if (!ReachedADisplay()) {
        const std::string driver = SDL_GetCurrentVideoDriver();
        // What SDL holds is given back first, so that the count of free
        // descriptors is the process's own.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (!SaidOutOfDescriptors()) {
            std::fprintf(stderr,
                         "tindara: no display (SDL could only offer its \"%s\" driver, which shows "
                         "nothing)\n",
                         driver.c_str());
        }
        return 0;
    }

    // Another copy of this user's runs: bring it forward instead.
    std::string whyNoCheck;
    const std::string instanceDirectory = InstanceDirectory(&whyNoCheck);
    const InstanceClaim claim = ClaimSingleInstance(instanceDirectory, &whyNoCheck);
    if (claim == INSTANCE_UNKNOWN) {
        std::fprintf(stderr, "tindara: the single-instance check is off: %s\n", whyNoCheck.c_str());
    }
    if (claim == INSTANCE_SECOND) {
        if (SendRaiseRequest(instanceDirectory)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            app.exitCode = 0;
            return 0;
        }
        std::fprintf(
            stderr,
            "tindara: the copy that holds %s/tindara.lock does not answer; starting anyway\n",
            instanceDirectory.c_str());
    }
    if (!ChooseDataDirectory(instance) || !OpenRecord(instance)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ReleaseSingleInstance();
        app.exitCode = 2;
        return 0;
    }

    // The settings kept in the data folder; the command line wins for this run.
    const StartSettings start =
        BeginSettings(HostDataDirectory(), instance.mute, instance.fullscreen, instance.scale);

    RegisterMainClass(instance, kClassName);
    if (!DisplayOpen(kWindowTitle, start.scale)) {
        if (!SaidOutOfDescriptors()) {
            std::fprintf(stderr, "tindara: cannot open a window: %s\n", SDL_GetError());
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ReleaseSingleInstance();
        return 0;
    }
    if (start.place) {
        DisplayPlace(start.place->x, start.place->y);
    }
    DisplaySetIcon(AppIcon32());
    StartGamepads();
    ResetKeyboardCursor();
    SetInputPump(PumpHostInput);
    // The host's own texts need the game's font before the game has started
    // (and when it cannot start).
    PrepareUiFont();

    // The window takes the whole application area; its create message makes
    // the bar, and the window then gives the bar its rows at the bottom.
    mainWindow = CreateHostWindow(app.mainClass.proc, nullptr, ScreenRect{0, 0, SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT});
    if (mainWindow == nullptr) {
        DisplayClose();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ReleaseSingleInstance();
        return 0;
    }
    if (menuBar != nullptr) {
        const ScreenRect rect = mainWindow->rect;
        MoveWindow(mainWindow, ScreenRect{rect.x, rect.y, rect.width, rect.height - MENU_BAR_HEIGHT});
    }

    if (showCommand != 0) {
        DisplayShow();
        if (start.fullscreen) {
            DisplayToggleFullscreen();
        }
    }
    InvalidateWindow(mainWindow);
    UpdateWindow(mainWindow);
    UpdateWindow(menuBar);

    RecordStartTick(GetTickCount());

    // A failed start leaves the window up, saying what could not start.
    app.gameInitTried = true;
    if (GameInit(mainWindow) == 0) {
        InvalidateWindow(mainWindow);
    }
    SetSoundMuted(start.mute);
    return 1;
}

intptr_t MainWindowProc(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    switch (kind) {
        case MSG_CREATE:
            menuBar = CreateSoftKeyBar(window);
            activateInfo = ActivateInfo{kActivateInfoSize, true, 0};
            return 0;
        case MSG_DESTROY:
            DestroyWindow(menuBar);
            menuBar = nullptr;
            PostQuitMessage(0);
            return 0;
        case MSG_ACTIVATE:
            activateInfo.active = wParam != 0;
            ++activateInfo.changes;
            SendMessage(menuBar, MSG_ACTIVATE, wParam, reinterpret_cast<intptr_t>(window));
            return 0;
        case MSG_SETTING_CHANGE:
            DisplayRecover();
            return 0;
        case MSG_PAINT:
            PaintMainWindow(window);
            return 0;
        case MSG_CLOSE:
            RecordInput("exit");
            return DefWindowProc(window, kind, wParam, lParam);
        case MSG_COMMAND:
            switch (wParam & 0xFFFF) {
                case IDOK:
                    // Deactivate, then close: the close destroys the window,
                    // whose destroy handler ends the loop.
                    SendMessage(window, MSG_ACTIVATE, 0, reinterpret_cast<intptr_t>(window));
                    SendMessage(window, MSG_CLOSE, 0, 0);
                    return 0;
                case CMD_ABOUT:
                    RecordInput("about");
                    DialogBoxModal(window, AboutDialogProc);
                    return 0;
                case CMD_EXIT:
                    RecordInput("exit");
                    PostQuitMessage(0);
                    return 0;
                case CMD_NEW:
                    RecordInput("new");
                    GameCommandNew();
                    return 0;
                case CMD_MUTE:
                    SetSoundMuted(!SoundMuted());
                    StoreSettings(SoundMuted(), DisplayFullscreen());
                    return 0;
                default:
                    return DefWindowProc(window, kind, wParam, lParam);
            }
        case MSG_TIMER:
            OnTimer(static_cast<uint32_t>(wParam));
            if (wParam == FRAME_TIMER_ID && GameReady()) {
                RecordFrameRun();
            }
            return 0;
        case MSG_PEN_MOVE:
            // Only moves with the stylus held can change anything.
            if (GamePenHeld()) {
                RecordPenInput("move", PointX(lParam), PointY(lParam));
            }
            OnPenMove(PointX(lParam), PointY(lParam));
            return 0;
        case MSG_PEN_DOWN:
            RecordPenInput("down", PointX(lParam), PointY(lParam));
            GamePenPress(PointX(lParam), PointY(lParam));
            return 0;
        case MSG_PEN_UP:
            RecordPenInput("up", PointX(lParam), PointY(lParam));
            GamePenRelease();
            return 0;
        case MSG_KEY_DOWN:
            HandleCursorKey(window, static_cast<int32_t>(wParam), (lParam & KEY_REPEAT_FLAG) != 0);
            return 0;
        case MSG_PAD:
            PadToMainWindow(window, static_cast<PadAction>(wParam), lParam != 0);
            return 0;
        default:
            return DefWindowProc(window, kind, wParam, lParam);
    }
}

namespace {

// The command of the key table for this key and its modifiers; 0 for none.
uint32_t AcceleratorCommand(int32_t key, uint16_t mod) {
    const bool control = (mod & KMOD_CTRL) != 0;
    const bool other = (mod & (KMOD_ALT | KMOD_GUI)) != 0;
    for (const Accelerator& accelerator : kAccelerators) {
        if (accelerator.key == key && accelerator.control == control && !other) {
            return accelerator.command;
        }
    }
    return 0;
}

}  // namespace

bool TranslateAccelerator(HostWindow window, const Message& message) {
    if (message.kind != MSG_KEY_DOWN || message.window != window ||
        (message.lParam & KEY_REPEAT_FLAG) != 0) {
        return false;
    }
    const uint32_t command = AcceleratorCommand(static_cast<int32_t>(message.wParam),
                                                static_cast<uint16_t>(message.lParam & 0xFFFF));
    if (command == 0) {
        return false;
    }
    SendMessage(window, MSG_COMMAND, command, 0);
    return true;
}

bool IsCloseAccelerator(int32_t key, uint16_t mod) { return AcceleratorCommand(key, mod) == IDOK; }

int StartExitCode() { return app.exitCode; }

int ExitCodeOfTheRun(int quitCode) {
    return InputRecordFailed() ? EXIT_RECORD_INCOMPLETE : quitCode;
}

const char* StartFailureText() {
    if (!app.gameInitTried || GameReady()) {
        return nullptr;
    }
    // Refused pixels are the one cause that can be asked about; any other failure is put down to
    // the sound.
    return PixelsWereRefused() ? "The picture could not be made." : "The sound could not be started.";
}

void CloseDesktop() {
    // The window's place as it ends, when it has one of its own.
    int x = 0;
    int y = 0;
    if (DisplayPlainWindow() && DisplayWindowPlace(&x, &y)) {
        NoteWindowPlace(x, y);
    }
    StoreSettings(SoundMuted(), DisplayFullscreen());
    EndSettings();
    CloseInputRecord();
    DestroyWindow(mainWindow);
    mainWindow = nullptr;
    menuBar = nullptr;
    ResetWindowSystem();
    StopGamepads();
    DisplayClose();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ReleaseSingleInstance();
    app.gameInitTried = false;
}

int WinMain(const LaunchOptions& options) {
    InstallHangUpHandler();
    if (CreateMainWindow(options, 1) == 0) {
        return StartExitCode();
    }
    Message message{};
    while (GetMessage(&message)) {
        if (!TranslateAccelerator(mainWindow, message)) {
            DispatchMessage(message);
        }
    }
    GameShutdown();
    CloseDesktop();
    return ExitCodeOfTheRun(static_cast<int>(message.wParam));
}
