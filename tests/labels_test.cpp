/*
 * Follows floating labels from slot search and spawning through rising and fading until they are
 * freed. Labels live in a fixed array inside the shared game object, and x equal to 0 marks a free
 * slot. UpdateLabels draws and ages them in one call, so tests count time in drawings.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "play/labels.h"
#include "render/colour.h"
#include "render/framebuffer.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Labels = GameTest;

// The brightest ink pixel a label left on a black screen: ink blends the
// label colour over black, so its value tells the alpha used.
uint16_t InkOf(const FloatLabel& label) {
    uint16_t brightest = 0;
    for (int y = std::max(0, label.y - 2); y < label.y + 30 && y < 320; ++y) {
        for (int x = label.x; x < label.x + 48 && x < 240; ++x) {
            brightest = std::max(brightest, frameBuffer.pixels[y * 240 + x]);
        }
    }
    return brightest;
}

// Age runs from 0 to 50 over 51 drawings, and the last one frees the slot. Alpha drops by one
// every three drawings, from 31 to 15.
TEST_F(Labels, LifeOfADigitLabel) {
    StartQuietPlay();
    FloatLabel& label = game.labels[4];
    label = FloatLabel{};
    label.x = 100;
    label.y = 8;
    label.colour = 0xFFFF;
    label.style = LABEL_DIGITS;
    label.risePeriod = 2;
    std::snprintf(label.text, sizeof label.text, "%d", 3);
    std::vector<int> ys;
    for (int drawing = 1; drawing <= 51; ++drawing) {
        ASSERT_NE(label.x, 0) << "freed before drawing " << drawing;
        std::fill(frameBuffer.pixels, frameBuffer.pixels + 240 * 320, 0);
        const int age = label.age;
        ys.push_back(label.y);
        // UpdateLabels may move the label or zero its x, so the search for ink needs the position
        // from before the call.
        const FloatLabel before = label;
        UpdateLabels();
        const int alpha = std::max(0, 31 - age / 3);
        EXPECT_EQ(InkOf(before), BlendRGB565(0xFFFF, 0, alpha)) << "drawing " << drawing;
    }
    EXPECT_EQ(label.x, 0);
    // Rises after every third drawing, never above y 2.
    EXPECT_EQ(ys[0], 8);
    EXPECT_EQ(ys[3], 7);
    // 18 drawings at one pixel per three take y from 8 to 2, where it stays.
    EXPECT_EQ(ys[18], 2);
    EXPECT_EQ(ys[50], 2);
    EXPECT_EQ(label.y, 2);
}

TEST_F(Labels, SlotSearchSkipsTheBannerSlotAndFallsBackToZero) {
    StartQuietPlay();
    game.labels = {};
    EXPECT_EQ(FindFreeLabelSlot(), 0);
    // Fills slots 0 to 62. The result 0 then means the fallback, although it is also the answer
    // when slot 0 is free.
    for (int i = 0; i < 63; ++i) {
        game.labels[i].x = 10;
    }
    EXPECT_EQ(FindFreeLabelSlot(), 0);
    game.labels[40].x = 0;
    EXPECT_EQ(FindFreeLabelSlot(), 40);
    game.labels[40].x = 10;
    game.labels[BANNER_SLOT].x = 0;
    EXPECT_EQ(FindFreeLabelSlot(), 0);
}

TEST_F(Labels, SpawnPlacesTheWordOverTheCell) {
    StartQuietPlay();
    // Columns 1 and 7 fit 24 * col - 8; column 0 would give -8 and is placed at 8 instead.
    const std::pair<int, int> cases[] = {{0, 8}, {1, 16}, {7, 160}};
    for (auto [col, x] : cases) {
        // Emptying the array on each pass makes the new label land in slot 0, where the checks
        // look.
        game.labels = {};
        SpawnLabel(col, 2, 0x1234, 2, 5);
        EXPECT_EQ(game.labels[0].x, x);
        EXPECT_EQ(game.labels[0].y, 32 * 2 + 12);
        EXPECT_EQ(game.labels[0].colour, 0x1234);
        EXPECT_EQ(game.labels[0].style, 5);
        EXPECT_EQ(game.labels[0].age, 0);
    }
}

// A risePeriod of 1 moves the banner once per two drawings, so 50 drawings lift it 25 pixels, from
// 96 to 71. Drawing 51 frees it, as with the digit label.
TEST_F(Labels, BannerRisesEveryOtherDrawing) {
    StartQuietPlay();
    FloatLabel& banner = game.labels[BANNER_SLOT];
    banner = FloatLabel{};
    banner.x = 56;
    banner.y = 96;
    banner.colour = 0xA51F;
    banner.style = LABEL_BANNER;
    banner.risePeriod = 1;
    for (int i = 0; i < 50; ++i) {
        UpdateLabels();
    }
    EXPECT_EQ(banner.y, 96 - 25);
    UpdateLabels();
    EXPECT_EQ(banner.x, 0);
}

}  // namespace
