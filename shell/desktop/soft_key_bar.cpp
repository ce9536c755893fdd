/*
 * Runs the whole bar from one window procedure over a single shared press state. Pen down picks a
 * button, moves track whether the pen is still over it, and a release on that same button posts
 * its command to the owner; a release elsewhere posts nothing. Changes during a press are drawn at
 * once instead of waiting for a paint message.
 */
#include "shell/desktop/soft_key_bar.h"

#include <array>

#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"
#include "shell/ui/soft_key_bar_draw.h"

namespace {

// What the buttons do, in the order shell/ui draws them.
constexpr std::array<uint32_t, SOFT_KEY_COUNT> kSoftKeyCommands = {CMD_NEW, CMD_ABOUT, CMD_EXIT};


struct BarState {
    HostWindow bar;
    int pressed;   // the button the pen went down on, -1 none
    bool inside;   // the pen is still over it
    bool refuseForTest;
};

BarState state{nullptr, -1, false, false};

// 294 - 26 = 268, so the bar covers rows 268 to 293.
ScreenRect BarRect() {
    return ScreenRect{0, WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT, SCREEN_WIDTH, MENU_BAR_HEIGHT};
}

// Button rect relative to the bar.
ScreenRect ButtonRect(int index) {
    return SoftKeyButton(ScreenRect{0, 0, SCREEN_WIDTH, MENU_BAR_HEIGHT}, index);
}

int ButtonAt(int x, int y) {
    return SoftKeyAt(ScreenRect{0, 0, SCREEN_WIDTH, MENU_BAR_HEIGHT}, x, y);
}

// Draws at the bar's place on the screen. A button the pen has slid off is drawn as released,
// though state.pressed still remembers it.
void PaintBar(HostWindow bar) {
    DrawSoftKeyBar(ScreenCanvas(ScreenPixels()), bar->rect, state.inside ? state.pressed : -1);
}

void Redraw(HostWindow bar) {
    PaintBar(bar);
    DisplayRefresh();
}

// The state is cleared before the redraw so that the button shows released, and a later pen up
// then posts nothing. Capture is let go only when the bar itself holds it.
void CancelPress(HostWindow bar) {
    if (state.pressed >= 0) {
        state.pressed = -1;
        state.inside = false;
        if (GetCapture() == bar) {
            ReleaseCapture();
        }
        Redraw(bar);
    }
}

}  // namespace

HostWindow CreateSoftKeyBar(HostWindow window) {
    if (state.refuseForTest) {
        return nullptr;
    }
    return CreateHostWindow(SoftKeyBarProc, window, BarRect());
}

intptr_t SoftKeyBarProc(HostWindow bar, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    // Restores the sign of the 16-bit halves: a pen 5 pixels left of the bar arrives as 65531 and
    // becomes -5 again.
    const int x = static_cast<int16_t>(PointX(lParam));
    const int y = static_cast<int16_t>(PointY(lParam));
    switch (kind) {
        case MSG_CREATE:
            state.bar = bar;
            state.pressed = -1;
            state.inside = false;
            InvalidateWindow(bar);
            return 0;
        case MSG_DESTROY:
            state.bar = nullptr;
            state.pressed = -1;
            return 0;
        case MSG_PAINT:
            PaintBar(bar);
            bar->invalid = false;
            DisplayRefresh();
            return 0;
        case MSG_PEN_DOWN:
            state.pressed = ButtonAt(x, y);
            state.inside = state.pressed >= 0;
            if (state.pressed >= 0) {
                Redraw(bar);
            }
            return 0;
        case MSG_PEN_MOVE:
            if (state.pressed >= 0) {
                const bool inside = ButtonAt(x, y) == state.pressed;
                // Redraws only when the pen crosses the button's edge, not on each move.
                if (inside != state.inside) {
                    state.inside = inside;
                    Redraw(bar);
                }
            }
            return 0;
        case MSG_PEN_UP: {
            const int pressed = state.pressed;
            // Tests the release point itself, since state.inside is only as recent as the last
            // move.
            const bool fire = pressed >= 0 && ButtonAt(x, y) == pressed;
            state.pressed = -1;
            state.inside = false;
            if (pressed >= 0) {
                Redraw(bar);
            }
            // Posted, so that the released button shows before the command runs.
            if (fire) {
                PostMessage(bar->owner, MSG_COMMAND, kSoftKeyCommands[pressed], 0);
            }
            return 0;
        }
        case MSG_ACTIVATE:
            if (wParam == 0) {
                CancelPress(bar);
            }
            return 0;
        default:
            return DefWindowProc(bar, kind, wParam, lParam);
    }
}

ScreenRect SoftKeyRect(int index) {
    // From bar to screen coordinates: a y of 3 within the bar becomes 271.
    ScreenRect rect = ButtonRect(index);
    rect.y += WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT;
    return rect;
}

int PressedSoftKey() { return state.inside ? state.pressed : -1; }

void SetSoftKeyBarRefusedForTest(bool refused) { state.refuseForTest = refused; }
