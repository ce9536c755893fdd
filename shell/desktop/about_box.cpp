/*
 * Runs a modal dialog in a message loop nested inside the caller's. DialogBoxModal creates a
 * window around DialogFrameProc, which offers each message to the given dialog procedure first and
 * handles pen, key, pad and paint messages itself when that returns 0. Input that means OK is sent
 * back to the dialog as MSG_COMMAND; AboutDialogProc answers with EndDialog, which sets the flag
 * the loop tests. The picture is an overlay, composed over the screen at each refresh. One static
 * record joins these parts, so only one dialog can run at a time.
 */
#include "shell/desktop/about_box.h"

#include <SDL.h>

#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"
#include "shell/ui/pad.h"

namespace {

struct DialogState {
    HostWindow dialog;
    WindowProc proc;
    bool ended;
    intptr_t result;
    // True from a pen-down on OK until the pen lifts; okInside follows whether the pen is over the
    // button meanwhile.
    bool okPressed;
    bool okInside;
    void (*hook)();
};

DialogState state{};

// The OK button relative to the dialog.
ScreenRect OkRect() {
    const ScreenRect box = IsWindowAlive(state.dialog) ? state.dialog->rect : ScreenRect{};
    // The box is passed with its origin at (0, 0), so the result can be compared with pen
    // positions as they arrive.
    return AboutOkButton(ScreenRect{0, 0, box.width, box.height});
}

void DrawDialog(uint16_t* output) {
    if (!IsWindowAlive(state.dialog)) {
        return;
    }
    DrawAboutBox(ScreenCanvas(output), state.dialog->rect, state.okPressed && state.okInside);
}

// The dialog's own handling, around the procedure it was given.
intptr_t DialogFrameProc(HostWindow dialog, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    // A nonzero answer ends the handling here, so the procedure can override even the OK button
    // and the keys.
    if (state.proc != nullptr && state.proc(dialog, kind, wParam, lParam) != 0) {
        return 1;
    }
    // Narrowing to 16 bits keeps the sign: a packed 0xFFFF reads as -1, not 65535.
    const int x = static_cast<int16_t>(PointX(lParam));
    const int y = static_cast<int16_t>(PointY(lParam));
    switch (kind) {
        case MSG_PEN_DOWN:
            state.okPressed = RectContains(OkRect(), x, y);
            state.okInside = state.okPressed;
            DisplayRefresh();
            return 0;
        case MSG_PEN_MOVE:
            // Refreshes only when the pen crosses the button's edge, not at every move.
            if (state.okPressed && RectContains(OkRect(), x, y) != state.okInside) {
                state.okInside = !state.okInside;
                DisplayRefresh();
            }
            return 0;
        case MSG_PEN_UP: {
            // Worked out before the flags are cleared. Both ends of the press must lie on OK, so
            // sliding off before lifting cancels it.
            const bool fire = state.okPressed && RectContains(OkRect(), x, y);
            state.okPressed = false;
            state.okInside = false;
            DisplayRefresh();
            if (fire) {
                SendMessage(dialog, MSG_COMMAND, IDOK, 0);
            }
            return 0;
        }
        case MSG_KEY_DOWN:
            if (wParam == SDL_SCANCODE_ESCAPE || wParam == SDL_SCANCODE_RETURN ||
                wParam == SDL_SCANCODE_KP_ENTER || wParam == SDL_SCANCODE_SPACE) {
                SendMessage(dialog, MSG_COMMAND, IDOK, 0);
            }
            return 0;
        case MSG_PAD:
            // A or B is OK; the bar's commands wait for the box to close.
            if (wParam == static_cast<uintptr_t>(PadAction::Tap) ||
                wParam == static_cast<uintptr_t>(PadAction::Back)) {
                SendMessage(dialog, MSG_COMMAND, IDOK, 0);
            }
            return 0;
        case MSG_PAINT:
            // Nothing is drawn into the window here: the refresh calls DrawDialog through the
            // overlay slot.
            dialog->invalid = false;
            DisplayRefresh();
            return 0;
        default:
            return DefWindowProc(dialog, kind, wParam, lParam);
    }
}

}  // namespace

intptr_t AboutDialogProc(HostWindow dialog, uint32_t kind, uintptr_t wParam, intptr_t) {
    switch (kind) {
        case MSG_INIT_DIALOG:
            // Sized to full screen: the whole client area of the owner, the
            // game's window, which shows nothing of itself until the box ends.
            MoveWindow(dialog, dialog->owner != nullptr
                                   ? dialog->owner->rect
                                   : ScreenRect{0, 0, SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT});
            return 1;
        case MSG_COMMAND:
            // The command's identifier is in the low 16 bits.
            if ((wParam & 0xFFFF) == IDOK) {
                EndDialog(dialog, IDOK);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

// Only marks the end. The window lives on until DialogBoxModal leaves its loop, so the handlers
// that led here can still use it.
void EndDialog(HostWindow dialog, intptr_t result) {
    if (dialog == state.dialog) {
        state.ended = true;
        state.result = result;
    }
}

intptr_t DialogBoxModal(HostWindow owner, WindowProc dialogProc) {
    if (IsWindowAlive(state.dialog)) {
        return 0;  // one at a time
    }
    // A pen held on another window is let go: the box takes all input now.
    const HostWindow captured = GetCapture();
    if (captured != nullptr) {
        ReleaseCapture();
        SendMessage(captured, MSG_PEN_UP, 0, PackPoint(-1, -1));
    }
    // The test hook has to outlive the reset of the record, which clears everything left by the
    // dialog before.
    void (*const hook)() = state.hook;
    state = DialogState{};
    state.hook = hook;
    state.proc = dialogProc;
    const HostWindow dialog = CreateHostWindow(
        DialogFrameProc, owner, ScreenRect{0, 0, SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT});
    if (dialog == nullptr) {
        return 0;
    }
    // Set before MSG_INIT_DIALOG, because EndDialog ignores any other window; a procedure that
    // ends the dialog during that message makes the loop run no turns.
    state.dialog = dialog;
    SendMessage(dialog, MSG_INIT_DIALOG, 0, 0);
    SetModalWindow(dialog);
    SetOverlay(OVERLAY_DIALOG, DrawDialog);
    InvalidateWindow(dialog);

    Message message{};
    while (!state.ended) {
        if (!GetMessage(&message)) {
            // The nested loop has consumed the quit, so it is posted again with its exit code; the
            // result stays 0.
            PostQuitMessage(static_cast<int>(message.wParam));  // for the loop outside
            break;
        }
        DispatchMessage(message);
        if (state.hook != nullptr) {
            state.hook();
        }
        if (!IsWindowAlive(owner)) {
            break;
        }
    }

    // Input and overlay are detached before the window goes, and the refresh comes last so that it
    // composes the screen without the box.
    SetModalWindow(nullptr);
    SetOverlay(OVERLAY_DIALOG, nullptr);
    DestroyWindow(dialog);
    state.dialog = nullptr;
    DisplayRefresh();
    return state.result;
}

bool AboutBoxOpen() { return IsWindowAlive(state.dialog); }

ScreenRect AboutBoxRect() { return IsWindowAlive(state.dialog) ? state.dialog->rect : ScreenRect{}; }

ScreenRect AboutOkRect() {
    // Moves the button from dialog to screen coordinates by adding the box's origin.
    ScreenRect ok = OkRect();
    const ScreenRect box = AboutBoxRect();
    ok.x += box.x;
    ok.y += box.y;
    return ok;
}

void SetDialogLoopHookForTest(void (*hook)()) { state.hook = hook; }
