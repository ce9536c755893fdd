/*
 * Checks the life of a frame buffer on the fake host: creation that fails, creation with its first
 * present, later presents, and destruction. The tests drive CreateFrameBuffer, PresentFrame and
 * DestroyFrameBuffer, then compare the FrameBuffer fields and currentFrameBuffer with what the
 * host recorded. The font table is a global that creation fills, so the fixture saves it before
 * each test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "assets/art.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "render/screen.h"
#include "tests/fakehost/fake_host.h"

namespace {

bool FontEmpty() {
    return std::all_of(fontGlyphs.begin(), fontGlyphs.end(), [](const auto& slot) {
        return std::all_of(slot.begin(), slot.end(), [](char c) { return c == 0; });
    });
}

class RenderFrameBufferTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeHostReset();
        savedFont = fontGlyphs;
    }
    void TearDown() override {
        // Pixels are null when creation failed or the test never made a buffer; only a live buffer
        // is handed back.
        if (fb.pixels != nullptr) {
            DestroyFrameBuffer(&fb);
        }
        fontGlyphs = savedFont;
    }
    HostWindowRecord window{3};
    FrameBuffer fb{};
    std::array<std::array<char, FONT_GLYPH_BYTES>, FONT_GLYPH_COUNT> savedFont{};
};

TEST_F(RenderFrameBufferTest, WithoutPixelMemoryNothingHappens) {
    FakeHostSetPixelsFail(true);
    for (auto& slot : fontGlyphs) {
        slot.fill(0);
    }
    // The pointer is compared with its earlier value rather than with null, so the test does not
    // depend on what ran before it.
    FrameBuffer* const before = currentFrameBuffer;
    EXPECT_EQ(CreateFrameBuffer(&window, &fb), 0);
    EXPECT_EQ(fb.pixels, nullptr);
    EXPECT_EQ(fb.window, nullptr);
    EXPECT_EQ(fb.tileSheet, nullptr);
    EXPECT_EQ(currentFrameBuffer, before);
    EXPECT_NE(currentFrameBuffer, &fb);
    EXPECT_TRUE(FontEmpty());
    EXPECT_EQ(FakeHostPresentCount(), 0);
}

TEST_F(RenderFrameBufferTest, ANewBufferIsBlackAndAlreadyShown) {
    // Emptied first, so that a filled table afterwards can only come from CreateFrameBuffer.
    for (auto& slot : fontGlyphs) {
        slot.fill(0);
    }
    ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
    ASSERT_NE(fb.pixels, nullptr);
    EXPECT_TRUE(FakeHostPixelsHeld());
    EXPECT_EQ(fb.window, &window);
    EXPECT_EQ(currentFrameBuffer, &fb);
    EXPECT_EQ(fb.tileSheet, tileSheet.data());
    EXPECT_FALSE(FontEmpty());
    EXPECT_TRUE(
        std::all_of(fb.pixels, fb.pixels + SCREEN_PIXELS, [](uint16_t p) { return p == 0; }));
    EXPECT_EQ(FakeHostPresentCount(), 1);
    EXPECT_EQ(FakeHostLastFrame(), std::vector<uint16_t>(SCREEN_PIXELS, 0));
}

TEST_F(RenderFrameBufferTest, PresentShowsTheWholeBufferRowsTopDown) {
    ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
    fb.pixels[0 * SCREEN_WIDTH + 1] = 0x0001;      // (1, 0)
    fb.pixels[1 * SCREEN_WIDTH + 0] = 0xF800;      // (0, 1) is element 240
    fb.pixels[319 * SCREEN_WIDTH + 239] = 0xFFFF;  // the last pixel, 76,799
    PresentFrame();
    const std::vector<uint16_t> shown = FakeHostLastFrame();
    ASSERT_EQ(shown.size(), size_t(SCREEN_PIXELS));
    EXPECT_EQ(shown[1], 0x0001);
    EXPECT_EQ(shown[240], 0xF800);
    EXPECT_EQ(shown[76799], 0xFFFF);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), SCREEN_PIXELS - 3);
    // Twice with no drawing between: the same picture again.
    PresentFrame();
    // One present from creation and two from the explicit calls.
    EXPECT_EQ(FakeHostPresentCount(), 3);
    EXPECT_EQ(FakeHostLastFrame(), shown);
}

TEST_F(RenderFrameBufferTest, DestroyGivesTheMemoryBackAndLeavesNothingToTouch) {
    ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
    DestroyFrameBuffer(&fb);
    EXPECT_FALSE(FakeHostPixelsHeld());
    EXPECT_EQ(fb.pixels, nullptr);
    EXPECT_EQ(fb.bitmap, nullptr);
    EXPECT_EQ(fb.tileSheet, nullptr);
    EXPECT_EQ(currentFrameBuffer, nullptr);
    // With no current buffer this must do nothing: the count stays at the 1 that creation left.
    PresentFrame();
    EXPECT_EQ(FakeHostPresentCount(), 1);
    // And it can be made again.
    ASSERT_EQ(CreateFrameBuffer(&window, &fb), 1);
    EXPECT_EQ(FakeHostPresentCount(), 2);
}

}  // namespace
