#include "shell/ui/soft_key_bar_draw.h"

#include <array>

namespace {

constexpr std::array<const char*, SOFT_KEY_COUNT> kLabels = {"New", "About", "Exit"};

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

uint16_t Mix565(uint16_t a, uint16_t b, int t, int range) {
    const auto channel = [&](int shift, int mask) {
        const int ca = (a >> shift) & mask;
        const int cb = (b >> shift) & mask;
        return ((ca * (range - t) + cb * t) / range) << shift;
    };
    return static_cast<uint16_t>(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

}  // namespace

const char* SoftKeyLabel(int index) { return kLabels[index]; }

ScreenRect SoftKeyButton(ScreenRect bar, int index) {
    int x = bar.x;
    for (int i = 0; i < index; ++i) {
        x += TextWidth(kLabels[i]) + 2 * kButtonPadding;
    }
    return ScreenRect{x, bar.y, TextWidth(kLabels[index]) + 2 * kButtonPadding, bar.height};
}

int SoftKeyAt(ScreenRect bar, int x, int y) {
    for (int i = 0; i < SOFT_KEY_COUNT; ++i) {
        if (RectContains(SoftKeyButton(bar, i), x, y)) {
            return i;
        }
    }
    return -1;
}

void DrawSoftKeyBar(UiCanvas canvas, ScreenRect bar, int pressed) {
    FillScreenRect(canvas, ScreenRect{bar.x, bar.y, bar.width, 1}, kBarTopLine);
    for (int row = 1; row < bar.height; ++row) {
        FillScreenRect(canvas, ScreenRect{bar.x, bar.y + row, bar.width, 1},
                       Mix565(kBarTop, kBarBottom, row, bar.height - 1));
    }
    for (int i = 0; i < SOFT_KEY_COUNT; ++i) {
        const ScreenRect button = SoftKeyButton(bar, i);
        const bool down = pressed == i;
        if (down) {
            const ScreenRect face{button.x + 1, button.y + 2, button.width - 2, button.height - 3};
            FillScreenRect(canvas, face, kPressedFill);
            FrameScreenRect(canvas, face, kPressedEdge);
        }
        FillScreenRect(canvas,
                       ScreenRect{button.x + button.width - 1, button.y + 4, 1, button.height - 8},
                       kSeparator);
        // A pressed label sinks by a pixel, as a pushed button does.
        const int textX = button.x + kButtonPadding + (down ? 1 : 0);
        const int textY = button.y + (button.height - TEXT_HEIGHT) / 2 + (down ? 1 : 0);
        DrawUiText(canvas, textX, textY, kLabels[i], kLabelColour, TEXT_OUTLINED);
    }
}
