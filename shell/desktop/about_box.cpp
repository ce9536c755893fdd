#include "shell/desktop/about_box.h"

#include <SDL.h>

#include "shell/desktop/app_icon.h"
#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"

namespace {

// The box, in screen pixels: 140 x 57 dialog units of the handheld (1.5 x 1.6
// pixels each for this font) under a caption.
constexpr int kBoxWidth = 210;
constexpr int kCaptionHeight = 18;
constexpr int kBodyHeight = 92;
constexpr int kBoxHeight = kCaptionHeight + kBodyHeight;

constexpr uint16_t kCaptionColour = 0x3B3D;
constexpr uint16_t kCaptionLine = 0x7D7F;
constexpr uint16_t kBodyColour = 0xFFFF;
constexpr uint16_t kEdgeColour = 0x2104;
constexpr uint16_t kShadowColour = 0x0000;
constexpr uint16_t kTextColour = 0x0000;
constexpr uint16_t kLinkColour = 0x0019;
constexpr uint16_t kOkFace = 0x5C1F;
constexpr uint16_t kOkPressed = 0x0866;

struct DialogState {
    HostWindow dialog;
    WindowProc proc;
    bool ended;
    intptr_t result;
    bool okPressed;
    bool okInside;
    void (*hook)();
};

DialogState state{};

// OK button rect relative to the dialog.
ScreenRect OkRect() { return ScreenRect{kBoxWidth - 30, 2, 27, kCaptionHeight - 4}; }

void DrawDialog(uint16_t* output) {
    if (!IsWindowAlive(state.dialog)) {
        return;
    }
    const ScreenRect box = state.dialog->rect;
    FillScreenRect(output, ScreenRect{box.x + 3, box.y + 3, box.width, box.height}, kShadowColour);
    FillScreenRect(output, ScreenRect{box.x, box.y, box.width, kCaptionHeight}, kCaptionColour);
    FillScreenRect(output, ScreenRect{box.x, box.y, box.width, 1}, kCaptionLine);
    FillScreenRect(output, ScreenRect{box.x, box.y + kCaptionHeight, box.width, kBodyHeight}, kBodyColour);
    FrameScreenRect(output, box, kEdgeColour);
    DrawUiText(output, box.x + 6, box.y + (kCaptionHeight - TEXT_HEIGHT) / 2 + 1, ABOUT_CAPTION, 0xFFFF,
               TEXT_OUTLINED);

    ScreenRect ok = OkRect();
    ok.x += box.x;
    ok.y += box.y;
    const bool down = state.okPressed && state.okInside;
    FillScreenRect(output, ok, down ? kOkPressed : kOkFace);
    FrameScreenRect(output, ok, 0xFFFF);
    DrawUiText(output, ok.x + (ok.width - TextWidth("OK")) / 2 + (down ? 1 : 0),
               ok.y + (ok.height - TEXT_HEIGHT) / 2 + (down ? 1 : 0), "OK", 0xFFFF, TEXT_OUTLINED);

    const int top = box.y + kCaptionHeight;
    DrawArgbPicture(output, box.x + 16, top + 27, AppIcon32(), 32, 32);
    DrawUiText(output, box.x + 60, top + 16, ABOUT_NAME, kTextColour, TEXT_PLAIN);
    DrawUiText(output, box.x + 61, top + 16, ABOUT_NAME, kTextColour, TEXT_PLAIN);  // bold
    DrawUiText(output, box.x + 60, top + 40, ABOUT_CREDIT, kTextColour, TEXT_PLAIN);
    DrawUiText(output, box.x + box.width - 8 - TextWidth(ABOUT_WEB_NAME), top + 64, ABOUT_WEB_NAME,
               kLinkColour, TEXT_PLAIN);
}

// The dialog's own handling, around the procedure it was given.
intptr_t DialogFrameProc(HostWindow dialog, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    if (state.proc != nullptr && state.proc(dialog, kind, wParam, lParam) != 0) {
        return 1;
    }
    const int x = static_cast<int16_t>(PointX(lParam));
    const int y = static_cast<int16_t>(PointY(lParam));
    switch (kind) {
        case MSG_PEN_DOWN:
            state.okPressed = RectContains(OkRect(), x, y);
            state.okInside = state.okPressed;
            DisplayRefresh();
            return 0;
        case MSG_PEN_MOVE:
            if (state.okPressed && RectContains(OkRect(), x, y) != state.okInside) {
                state.okInside = !state.okInside;
                DisplayRefresh();
            }
            return 0;
        case MSG_PEN_UP: {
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
            if (wParam == SDLK_ESCAPE || wParam == SDLK_RETURN || wParam == SDLK_KP_ENTER ||
                wParam == SDLK_SPACE) {
                SendMessage(dialog, MSG_COMMAND, IDOK, 0);
            }
            return 0;
        case MSG_PAINT:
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
        case MSG_INIT_DIALOG: {
            // Over the middle of the game area, which is the owner's window.
            const ScreenRect area = dialog->owner != nullptr ? dialog->owner->rect
                                                             : ScreenRect{0, 0, SCREEN_WIDTH, WINDOW_CLIENT_HEIGHT};
            MoveWindow(dialog, ScreenRect{area.x + (area.width - kBoxWidth) / 2,
                                          area.y + (area.height - kBoxHeight) / 2, kBoxWidth, kBoxHeight});
            return 1;
        }
        case MSG_COMMAND:
            if ((wParam & 0xFFFF) == IDOK) {
                EndDialog(dialog, IDOK);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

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
    void (*const hook)() = state.hook;
    state = DialogState{};
    state.hook = hook;
    state.proc = dialogProc;
    const HostWindow dialog = CreateHostWindow(DialogFrameProc, owner, ScreenRect{0, 0, kBoxWidth, kBoxHeight});
    if (dialog == nullptr) {
        return 0;
    }
    state.dialog = dialog;
    SendMessage(dialog, MSG_INIT_DIALOG, 0, 0);
    SetModalWindow(dialog);
    SetOverlay(OVERLAY_DIALOG, DrawDialog);
    InvalidateWindow(dialog);

    Message message{};
    while (!state.ended) {
        if (!GetMessage(&message)) {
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
    ScreenRect ok = OkRect();
    const ScreenRect box = AboutBoxRect();
    ok.x += box.x;
    ok.y += box.y;
    return ok;
}

void SetDialogLoopHookForTest(void (*hook)()) { state.hook = hook; }
