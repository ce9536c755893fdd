// The about box's pixels as every host draws them: full screen over the
// client area, the caption and its OK button along the top, the template's
// controls where the handheld puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "assets/icon.h"
#include "render/font.h"
#include "shell/ui/about_box_draw.h"

namespace {

constexpr int kClientHeight = 268;    // the game's client area above the bar
constexpr uint16_t kMarker = 0x1234;  // a colour the box never draws

struct Box {
    Box() : pixels(UI_WIDTH * (kClientHeight + 20), kMarker) {
        BuildFontGlyphs();
        DrawAboutBox(UiCanvas{pixels.data(), kClientHeight + 20}, kClient, false);
    }
    uint16_t At(int x, int y) const { return pixels[y * UI_WIDTH + x]; }
    // The smallest rectangle around the pixels within `area` that are not
    // the body's colour; width 0 when there are none.
    ScreenRect Ink(ScreenRect area) const {
        int left = UI_WIDTH, top = kClientHeight, right = -1, bottom = -1;
        for (int y = area.y; y < area.y + area.height; ++y) {
            for (int x = area.x; x < area.x + area.width; ++x) {
                if (At(x, y) != ABOUT_BODY_COLOUR) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return right < 0 ? ScreenRect{} : ScreenRect{left, top, right - left + 1, bottom - top + 1};
    }
    static constexpr ScreenRect kClient{0, 0, UI_WIDTH, kClientHeight};
    std::vector<uint16_t> pixels;
};

TEST(AboutBoxDraw, CoversTheWholeClientAreaAndNothingElse) {
    const Box box;
    for (int y = 0; y < kClientHeight + 20; ++y) {
        for (int x = 0; x < UI_WIDTH; ++x) {
            if (y < kClientHeight) {
                ASSERT_NE(box.At(x, y), kMarker)
                    << x << "," << y << " shows what was under the box";
            } else {
                ASSERT_EQ(box.At(x, y), kMarker) << x << "," << y << " lies below the box";
            }
        }
    }
}

TEST(AboutBoxDraw, TheCaptionAndItsOkButtonRunAlongTheTop) {
    const Box box;
    const ScreenRect ok = AboutOkButton(Box::kClient);
    EXPECT_GE(ok.y, 0);
    EXPECT_LE(ok.y + ok.height, ABOUT_CAPTION_HEIGHT);
    EXPECT_GE(ok.x + ok.width, UI_WIDTH - 8) << "the OK button sits at the right end";
    EXPECT_LE(ok.x + ok.width, UI_WIDTH);
    // The caption's colour fills the strip beside the text and the button.
    EXPECT_EQ(box.At(ok.x - 4, ABOUT_CAPTION_HEIGHT - 2), ABOUT_CAPTION_COLOUR);
    EXPECT_EQ(box.At(2, ABOUT_CAPTION_HEIGHT - 1), ABOUT_CAPTION_COLOUR);
    // White caption ink from the left edge on, as wide as "About Quillet".
    int left = UI_WIDTH, right = -1;
    for (int y = 0; y < ABOUT_CAPTION_HEIGHT; ++y) {
        for (int x = 0; x < ok.x; ++x) {
            if (box.At(x, y) == 0xFFFF) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_LE(left, 8);
    EXPECT_GE(right - left + 1, TextWidth(ABOUT_CAPTION) - 6);
    EXPECT_LE(right - left + 1, TextWidth(ABOUT_CAPTION));
    // The body begins under the strip, plain.
    EXPECT_EQ(box.At(120, ABOUT_CAPTION_HEIGHT), ABOUT_BODY_COLOUR);
    EXPECT_EQ(box.At(5, kClientHeight - 1), ABOUT_BODY_COLOUR);
}

// Dialog units of the template, mapped with the system font's base units of
// 6 x 13 pixels, from the top-left corner of the dialog's area under the
// caption: worked out by hand here.
struct TextCase {
    const char* text;
    int x;  // where the ink starts
    int y;  // the control's top edge
};

TEST(AboutBoxDraw, TheControlsLieAtTheirTemplatePositions) {
    const Box box;
    const int body = ABOUT_CAPTION_HEIGHT;
    // The icon, (11, 17) 20 x 20 units: the 32 x 32 icon from (17, 28), its
    // opaque pixels just where the icon has them.
    ScreenRect opaque{};
    {
        int left = 32, top = 32, right = -1, bottom = -1;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if ((appIcon32[y * 32 + x] >> 24) == 255) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        opaque = ScreenRect{17 + left, body + 28 + top, right - left + 1, bottom - top + 1};
    }
    const ScreenRect icon = box.Ink(ScreenRect{0, body, 50, kClientHeight - body});
    EXPECT_GE(icon.x, 17);
    EXPECT_LE(icon.x, opaque.x);
    EXPECT_GE(icon.y, body + 28);
    EXPECT_LE(icon.y, opaque.y);
    EXPECT_GE(icon.x + icon.width, opaque.x + opaque.width);
    EXPECT_LE(icon.x + icon.width, 17 + 32);
    EXPECT_LE(icon.y + icon.height, body + 28 + 32);

    const TextCase texts[] = {
        {ABOUT_NAME, 60, 16},    // (40, 10) 70 x 8 units
        {ABOUT_CREDIT, 60, 41},  // (40, 25) 70 x 8
        // (85, 40) 41 x 8, from x 128: wider in this font than its control,
        // the line is moved left to end 2 pixels inside the box
        {ABOUT_WEB_NAME, UI_WIDTH - 2 - TextWidth(ABOUT_WEB_NAME), 65},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(c.text);
        // Right of the icon, over the control's 13 rows.
        const ScreenRect ink = box.Ink(ScreenRect{50, body + c.y, UI_WIDTH - 50, 13});
        ASSERT_GT(ink.width, 0);
        EXPECT_LE(std::abs(ink.x - c.x), 1) << "ink from x " << ink.x;
        EXPECT_GE(ink.width, TextWidth(c.text) - 8);
        EXPECT_LE(ink.x + ink.width, UI_WIDTH - 1);
        // The line's 9 rows centred in the 13.
        EXPECT_GE(ink.y, body + c.y + 2);
        EXPECT_LE(ink.y, body + c.y + 3);
        EXPECT_LE(ink.y + ink.height, body + c.y + 2 + TEXT_HEIGHT);
    }
    // Nothing else on the body: above the first control, between the lines
    // and below the last.
    const int right = 50;
    EXPECT_EQ(box.Ink(ScreenRect{0, body, UI_WIDTH, 16}).width, 0);
    EXPECT_EQ(box.Ink(ScreenRect{right, body + 16 + 13, UI_WIDTH - right, 41 - 29}).width, 0);
    EXPECT_EQ(box.Ink(ScreenRect{right, body + 41 + 13, UI_WIDTH - right, 65 - 54}).width, 0);
    EXPECT_EQ(box.Ink(ScreenRect{0, body + 78, UI_WIDTH, kClientHeight - body - 78}).width, 0);
}

TEST(AboutBoxDraw, DialogUnitsRoundAsTheHandheldDoes) {
    EXPECT_EQ(DialogUnitsX(140), 210);
    EXPECT_EQ(DialogUnitsY(57), 93);   // 92.625
    EXPECT_EQ(DialogUnitsX(85), 128);  // 127.5 rounds up
    EXPECT_EQ(DialogUnitsY(25), 41);   // 40.625
    EXPECT_EQ(DialogUnitsY(10), 16);   // 16.25
}

}  // namespace
