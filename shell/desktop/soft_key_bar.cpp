#include "shell/desktop/soft_key_bar.h"

#include <array>

#include "shell/desktop/display.h"
#include "shell/desktop/ui_draw.h"
#include "shell/game.h"

namespace {

struct SoftKey {
    const char* label;
    uint32_t command;
};

constexpr std::array<SoftKey, SOFT_KEY_COUNT> kSoftKeys = {{
    {"New", CMD_NEW},
    {"About", CMD_ABOUT},
    {"Exit", CMD_EXIT},
}};

// Each button is as wide as its label and this much on either side, set from
// the bar's left edge, as the handheld's auto-sized text buttons are.
constexpr int kButtonPadding = 9;

// A menu bar in the handheld's blue: a light top edge over a gradient.
constexpr uint16_t kBarTopLine = 0x7D7F;
constexpr uint16_t kBarTop = 0x3B3D;
constexpr uint16_t kBarBottom = 0x1950;
constexpr uint16_t kSeparator = 0x10CB;
constexpr uint16_t kPressedFill = 0x0866;
constexpr uint16_t kPressedEdge = 0x0000;
constexpr uint16_t kLabelColour = 0xFFFF;

struct BarState {
    HostWindow bar;
    int pressed;   // the button the pen went down on, -1 none
    bool inside;   // the pen is still over it
    bool refuseForTest;
};

BarState state{nullptr, -1, false, false};

ScreenRect BarRect() {
    return ScreenRect{0, WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT, SCREEN_WIDTH, MENU_BAR_HEIGHT};
}

// Button rect relative to the bar.
ScreenRect ButtonRect(int index) {
    int x = 0;
    for (int i = 0; i < index; ++i) {
        x += TextWidth(kSoftKeys[i].label) + 2 * kButtonPadding;
    }
    return ScreenRect{x, 0, TextWidth(kSoftKeys[index].label) + 2 * kButtonPadding, MENU_BAR_HEIGHT};
}

int ButtonAt(int x, int y) {
    for (int i = 0; i < SOFT_KEY_COUNT; ++i) {
        if (RectContains(ButtonRect(i), x, y)) {
            return i;
        }
    }
    return -1;
}

uint16_t Mix565(uint16_t a, uint16_t b, int t, int range) {
    const auto channel = [&](int shift, int mask) {
        const int ca = (a >> shift) & mask;
        const int cb = (b >> shift) & mask;
        return ((ca * (range - t) + cb * t) / range) << shift;
    };
    return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

void PaintBar(HostWindow bar) {
    uint16_t* screen = ScreenPixels();
    const ScreenRect rect = bar->rect;
    FillScreenRect(screen, ScreenRect{rect.x, rect.y, rect.width, 1}, kBarTopLine);
    for (int row = 1; row < rect.height; ++row) {
        FillScreenRect(screen, ScreenRect{rect.x, rect.y + row, rect.width, 1},
                       Mix565(kBarTop, kBarBottom, row, rect.height - 1));
    }
    for (int i = 0; i < SOFT_KEY_COUNT; ++i) {
        ScreenRect button = ButtonRect(i);
        button.x += rect.x;
        button.y += rect.y;
        const bool down = state.pressed == i && state.inside;
        if (down) {
            const ScreenRect face{button.x + 1, button.y + 2, button.width - 2, button.height - 3};
            FillScreenRect(screen, face, kPressedFill);
            FrameScreenRect(screen, face, kPressedEdge);
        }
        FillScreenRect(screen, ScreenRect{button.x + button.width - 1, button.y + 4, 1, button.height - 8},
                       kSeparator);
        // A pressed label sinks by a pixel, as a pushed button does.
        const int textX = button.x + kButtonPadding + (down ? 1 : 0);
        const int textY = button.y + (button.height - TEXT_HEIGHT) / 2 + (down ? 1 : 0);
        DrawUiText(screen, textX, textY, kSoftKeys[i].label, kLabelColour, TEXT_OUTLINED);
    }
}

void Redraw(HostWindow bar) {
    PaintBar(bar);
    DisplayRefresh();
}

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
                if (inside != state.inside) {
                    state.inside = inside;
                    Redraw(bar);
                }
            }
            return 0;
        case MSG_PEN_UP: {
            const int pressed = state.pressed;
            const bool fire = pressed >= 0 && ButtonAt(x, y) == pressed;
            state.pressed = -1;
            state.inside = false;
            if (pressed >= 0) {
                Redraw(bar);
            }
            // Posted, so that the released button shows before the command runs.
            if (fire) {
                PostMessage(bar->owner, MSG_COMMAND, kSoftKeys[pressed].command, 0);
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
    ScreenRect rect = ButtonRect(index);
    rect.y += WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT;
    return rect;
}

int PressedSoftKey() { return state.inside ? state.pressed : -1; }

void SetSoftKeyBarRefusedForTest(bool refused) { state.refuseForTest = refused; }
