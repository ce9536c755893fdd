#include "shell/desktop/input.h"

#include <SDL.h>

#include <algorithm>

#include "shell/desktop/display.h"
#include "shell/desktop/gamepad.h"
#include "shell/desktop/input_platform.h"
#include "shell/desktop/keyboard_cursor.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/settings.h"
#include "shell/desktop/single_instance.h"
#include "shell/desktop/watch.h"
#include "shell/desktop/window.h"
#include "shell/game.h"
#include "sound/fsound_output.h"

namespace {

struct Pointer {
    bool fingerDown;
    SDL_FingerID finger;
    int lastX;  // where the pen was last seen, in screen pixels
    int lastY;
};

Pointer pointer{false, 0, 0, 0};

// A second start waits about a second for an answer; a deal settling runs
// pass by pass for about as long without a turn of the loop, so its presents
// look for requests too, this often.
constexpr uint32_t kLongestWithoutRequestLookMs = 100;
uint32_t lastRequestLook = 0;

void LookForRaiseRequest(uint32_t now) {
    lastRequestLook = now;
    if (PollRaiseRequest()) {
        DisplayRaise();
    }
}

// Only the dialog (when one runs) takes input; otherwise any window does.
bool AcceptsInput(HostWindow window) {
    const HostWindow modal = GetModalWindow();
    return window != nullptr && (modal == nullptr || window == modal);
}

bool PostPen(HostWindow window, uint32_t kind, int screenX, int screenY) {
    pointer.lastX = screenX;
    pointer.lastY = screenY;
    return PostMessage(window, kind, 0,
                       PackPoint(screenX - window->rect.x, screenY - window->rect.y));
}

void PenDown(int windowX, int windowY) {
    if (GetCapture() != nullptr) {
        return;  // one pen at a time
    }
    int x = 0;
    int y = 0;
    DisplayWindowToScreen(windowX, windowY, &x, &y);
    const HostWindow target = WindowAtPoint(x, y);
    if (!AcceptsInput(target)) {
        return;
    }
    HideKeyboardCursor();
    // A press the queue cannot take (it keeps room for the release of every
    // press it holds) never happened, rather than half happened.
    if (PostPen(target, MSG_PEN_DOWN, x, y)) {
        SetCapture(target);
    }
}

void PenMove(int windowX, int windowY) {
    int x = 0;
    int y = 0;
    DisplayWindowToScreen(windowX, windowY, &x, &y);
    // Held, the pen's window follows it everywhere, even off the screen;
    // otherwise the window under it hears of it, as a hovering stylus.
    HostWindow target = GetCapture();
    if (target == nullptr) {
        target = WindowAtPoint(x, y);
    }
    if (AcceptsInput(target)) {
        PostPen(target, MSG_PEN_MOVE, x, y);
    }
}

void PenUp(int windowX, int windowY) {
    const HostWindow target = GetCapture();
    if (target == nullptr) {
        return;
    }
    int x = 0;
    int y = 0;
    DisplayWindowToScreen(windowX, windowY, &x, &y);
    ReleaseCapture();
    PostPen(target, MSG_PEN_UP, x, y);
}

// Input the window will not hear the end of (focus gone, window hidden): the
// game hears the release now, where the pen was last seen.
void LetGo() {
    const HostWindow target = GetCapture();
    if (target == nullptr) {
        return;
    }
    pointer.fingerDown = false;
    ReleaseCapture();
    PostPen(target, MSG_PEN_UP, pointer.lastX, pointer.lastY);
}

void FingerToWindow(const SDL_TouchFingerEvent& finger, int* x, int* y) {
    int width = 0;
    int height = 0;
    DisplayWindowSize(&width, &height);
    *x = static_cast<int>(finger.x * static_cast<float>(width));
    *y = static_cast<int>(finger.y * static_cast<float>(height));
}

bool IndirectTouch(SDL_TouchID device) {
    const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
    return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

HostWindow KeyTarget() {
    const HostWindow modal = GetModalWindow();
    return modal != nullptr ? modal : mainWindow;
}

void PostClose();

// Keys go by their place on the keyboard (the scancode), so that every
// layout plays alike; only the names shown follow the layout.
void KeyDown(const SDL_KeyboardEvent& key) {
    const SDL_Scancode code = key.keysym.scancode;
    const uint16_t mod = key.keysym.mod;
    // The window manager's keys: they work in any state, about box or not.
    if (key.repeat == 0 &&
        (code == SDL_SCANCODE_F11 ||
         ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && (mod & KMOD_ALT) != 0))) {
        DisplayAskFullscreenToggle();
        return;
    }
    const HostWindow target = KeyTarget();
    if (target == mainWindow && key.repeat == 0 && IsCloseAccelerator(code, mod)) {
        PostClose();
        return;
    }
    if (target != nullptr) {
        PostMessage(target, MSG_KEY_DOWN, static_cast<uintptr_t>(static_cast<uint32_t>(code)),
                    static_cast<intptr_t>(mod) | (key.repeat != 0 ? KEY_REPEAT_FLAG : 0));
    }
}

// The window's close button is the handheld's title-bar OK: the same IDOK
// command as Ctrl+Q, so both close through one path.
void PostClose() { PostMessage(mainWindow, MSG_COMMAND, IDOK, 0); }

void WindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            LetGo();
            LetGoOfGamepads();
            SuspendTimers(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            SuspendTimers(false);
            DisplayRefresh();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            DisplayRefresh();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            DisplaySizeChanged();
            if (DisplayPlainWindow()) {
                NoteWindowScale(std::max(1, std::min(event.data1 / SCREEN_WIDTH,
                                                     event.data2 / WINDOW_CLIENT_HEIGHT)));
            }
            DisplayRefresh();
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (DisplayPlainWindow()) {
                NoteWindowPlace(event.data1, event.data2);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            PostMessage(mainWindow, MSG_ACTIVATE, 1, 0);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            LetGo();
            LetGoOfGamepads();
            PostMessage(mainWindow, MSG_ACTIVATE, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            PostClose();
            break;
        default:
            break;
    }
}

}  // namespace

void TranslateSdlEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            // A signal to end the program closes it as the close button does.
            PostClose();
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(event.window);
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION:
            TranslateGamepadEvent(event);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                PenDown(event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                PenUp(event.button.x, event.button.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                // The button is up, yet the pen is held: its release was lost
                // on the way (a full event queue, a grab elsewhere).
                if (!pointer.fingerDown && GetCapture() != nullptr &&
                    (event.motion.state & SDL_BUTTON_LMASK) == 0) {
                    PenUp(event.motion.x, event.motion.y);
                }
                PenMove(event.motion.x, event.motion.y);
            }
            break;
        case SDL_FINGERDOWN:
            // A touchscreen's fingers are a stylus; a touchpad's move the
            // mouse, and SDL reports that as the mouse's own.
            if (!pointer.fingerDown && !IndirectTouch(event.tfinger.touchId)) {
                int x = 0;
                int y = 0;
                FingerToWindow(event.tfinger, &x, &y);
                pointer.fingerDown = true;
                pointer.finger = event.tfinger.fingerId;
                PenDown(x, y);
            }
            break;
        case SDL_FINGERMOTION:
            if (pointer.fingerDown && event.tfinger.fingerId == pointer.finger) {
                int x = 0;
                int y = 0;
                FingerToWindow(event.tfinger, &x, &y);
                PenMove(x, y);
            }
            break;
        case SDL_FINGERUP:
            if (pointer.fingerDown && event.tfinger.fingerId == pointer.finger) {
                int x = 0;
                int y = 0;
                FingerToWindow(event.tfinger, &x, &y);
                pointer.fingerDown = false;
                PenUp(x, y);
            }
            break;
        case SDL_KEYDOWN:
            KeyDown(event.key);
            break;
        case SDL_DROPFILE:
            // A replay file dropped on the window is watched.
            if (event.drop.file != nullptr) {
                NoteDroppedFile(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_AUDIODEVICEADDED:
            if (event.adevice.iscapture == 0) {
                SoundOutputDeviceAdded();
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
        case SDL_DISPLAYEVENT:
            PostMessage(mainWindow, MSG_SETTING_CHANGE, event.type, 0);
            break;
        default:
            break;
    }
}

KeyNames LayoutKeyNames() {
    KeyNames names;
    const auto name = [](SDL_Scancode code, std::string* text) {
        const char* layout = SDL_GetKeyName(SDL_GetKeyFromScancode(code));
        if (layout != nullptr && layout[0] != '\0') {
            *text = layout;
        }
    };
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        name(SDL_SCANCODE_A, &names.about);
        name(SDL_SCANCODE_Q, &names.quit);
        name(SDL_SCANCODE_M, &names.mute);
    }
    return names;
}

void PumpHostInput(uint32_t waitMs) {
    if (TakeHangUp()) {
        PostClose();
    }
    SDL_Event event;
    const QuietWait wait = waitMs > 0 ? WaitOnConnection(waitMs) : WAIT_WOKEN;
    if (wait != WAIT_QUIET) {
        // SDL looks again before it sleeps: a wait goes straight to SDL's,
        // and only what woke it is followed by another look.
        const bool woken =
            wait == WAIT_BY_SDL && SDL_WaitEventTimeout(&event, static_cast<int>(waitMs)) != 0;
        if (woken) {
            TranslateSdlEvent(event);
        }
        if (wait == WAIT_WOKEN || woken) {
            while (SDL_PollEvent(&event) != 0) {
                TranslateSdlEvent(event);
            }
        }
        NoteLook();
        DisplayMakeAskedToggles();
    }
    PollGamepads(LoopNow());
    // A wait that heard nobody call needs no look for a second start.
    const uint32_t now = SDL_GetTicks();
    if (waitMs > 0 && NobodyCalled()) {
        lastRequestLook = now;
    } else {
        LookForRaiseRequest(now);
    }
    SoundKeepOutput();
}

void AnswerSecondStartsWhileBusy() {
    const uint32_t now = SDL_GetTicks();
    if (now - lastRequestLook >= kLongestWithoutRequestLookMs) {
        LookForRaiseRequest(now);
    }
}
