/*
 * Checks the title screen through the game record and the pixels of the last frame. Two counters
 * drive it: titleTicks runs through 33 frames and then turns titlePage, and titleSeed picks the
 * first card of the next deal. Tests set these fields directly to reach a late page or a wrap
 * without running all the frames before it.
 */
#include <gtest/gtest.h>

#include "play/title.h"
#include "render/framebuffer.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Title = GameTest;

// Both corners are included and the colour must match exactly, so a false result says nothing
// about ink of another colour.
bool AnyInk(int x0, int y0, int x1, int y1, uint16_t colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (FramePixel(x, y) == colour) {
                return true;
            }
        }
    }
    return false;
}

// The 64 cells outnumber the 48 cards, so cell 48 starts again at card 0.
TEST_F(Title, FirstFrameDealsTheCardsInOrder) {
    ASSERT_EQ(game.flags, PF_TITLE);
    RunFrame();
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(game.board[i], i % 48) << i;
    }
    EXPECT_EQ(game.titleTicks, 1);
    EXPECT_EQ(game.titleSeed, 1);
}

// A deal happens on the frame that starts with titleTicks at 0: frame 1, then every 33rd after it.
// The fourth, on frame 100, uses seed 3, hence card 3 in the first cell.
TEST_F(Title, BoardShiftsEvery33Frames) {
    std::vector<int> changes;
    auto before = game.board;
    for (int frame = 1; frame <= 100; ++frame) {
        RunFrame();
        if (game.board != before) {
            changes.push_back(frame);
            before = game.board;
        }
    }
    EXPECT_EQ(changes, (std::vector<int>{1, 34, 67, 100}));
    EXPECT_EQ(game.board[0], 3);
}

TEST_F(Title, SeedWrapsBackToCardZero) {
    game.titleSeed = 255;
    // Zero ticks make the very next frame deal; the frame leaves them at 1, so they are cleared
    // again for the second deal.
    game.titleTicks = 0;
    RunFrame();
    // 255 % 48 is 15. The seed then wraps to 0 instead of reaching 256.
    EXPECT_EQ(game.board[0], 255 % 48);
    EXPECT_EQ(game.titleSeed, 0);
    game.titleTicks = 0;
    RunFrame();
    EXPECT_EQ(game.board[0], 0);
}

TEST_F(Title, PagesAlternateBetweenCreditsAndLegend) {
    game.highScore = 4321;
    // Page 7: the credits with the best score; page 8: the legend.
    game.titlePage = 7;
    // Mid-page, so that neither of the next two frames turns the page.
    game.titleTicks = 5;
    RunFrame();
    EXPECT_TRUE(AnyInk(50, 140, 239, 148, 0xFFFF));   // "High-Score : 4321"
    EXPECT_TRUE(AnyInk(60, 80, 239, 88, 0xFE59));     // the credit line
    EXPECT_FALSE(AnyInk(100, 45, 170, 53, 0xFFFF));   // no "Same Month "
    game.titlePage = 8;
    RunFrame();
    EXPECT_FALSE(AnyInk(60, 80, 239, 88, 0xFE59));
    EXPECT_TRUE(AnyInk(100, 45, 165, 53, 0xFFFF));
    // The prompt shows on both.
    EXPECT_TRUE(AnyInk(20, 240, 180, 248, 0xFFF9));
    game.titlePage = 25;
    // The last tick of the last page: one frame wraps both counters.
    game.titleTicks = 32;
    RunFrame();
    EXPECT_EQ(game.titlePage, 0);
    EXPECT_EQ(game.titleTicks, 0);
}

// The label is set up ready to draw; its age staying at 0 shows that the title frame leaves labels
// alone.
TEST_F(Title, NoPanelNoBarNoLabels) {
    game.labels[3].x = 100;
    game.labels[3].y = 100;
    game.labels[3].style = LABEL_BANNER;
    game.labels[3].colour = 0xFFFF;
    RunFrame();
    EXPECT_FALSE(AnyInk(4, 260, 200, 262, 0xFD05));
    EXPECT_FALSE(AnyInk(196, 110, 239, 118, 0xFFFF));  // no "Score"
    EXPECT_EQ(game.labels[3].age, 0);
}

// The page cycle from a fresh title: 33 frames a page, pages 0-7 the credits
// with the best score, 8-25 the legend, then page 0 again. A page lost or
// added moves every row after it.
TEST_F(Title, PagesCycleThroughCreditsAndLegend) {
    // The page is frames / 33 % 26: 263 gives 7, 264 gives 8, and 858 gives 26, which wraps to 0.
    struct Row {
        int frames;  // run since the title was shown
        int page;
        bool legend;
    };
    const Row rows[] = {
        {1, 0, false},   {32, 0, false},  {33, 1, false},  {263, 7, false},
        {264, 8, true},  {296, 8, true},  {297, 9, true},  {857, 25, true},
        {858, 0, false}, {891, 1, false},
    };
    int run = 0;
    for (const Row& row : rows) {
        // Runs only the frames since the previous row, so the rows must stay in ascending order.
        RunFrames(row.frames - run);
        run = row.frames;
        EXPECT_EQ(game.titlePage, row.page) << "after " << row.frames << " frames";
        EXPECT_EQ(AnyInk(100, 45, 165, 53, 0xFFFF), row.legend)
            << "\"Same Month \" after " << row.frames << " frames";
        EXPECT_EQ(AnyInk(60, 80, 239, 88, 0xFE59), !row.legend)
            << "the credit line after " << row.frames << " frames";
    }
}

}  // namespace
