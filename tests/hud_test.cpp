/*
 * Draws the side panel, the time bar and the board into the 240 by 320 back buffer and reads the
 * pixels back. A test sets fields of the global game after StartQuietPlay, blanks the buffer where
 * leftovers would mislead, calls the function and compares colours or fields. DrawHud paints,
 * AdvanceHud moves the blink and starts the low-time warning, and UpdateTimeBar both counts down
 * and paints. Sound is checked through the fake host's call log, and time through its clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "play/board.h"
#include "play/hud.h"
#include "play/screen_at.h"
#include "render/colour.h"
#include "render/font.h"
#include "render/framebuffer.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Hud = GameTest;

// Colours found in a rectangle of the back buffer.
std::set<uint16_t> ColoursIn(int x0, int y0, int x1, int y1) {
    // Both corners are inclusive and nothing is clipped, so callers must stay within x 0 to 239
    // and y 0 to 319. The background counts too: one-colour text on a cleared screen gives exactly
    // 0 and that colour.
    std::set<uint16_t> colours;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            colours.insert(frameBuffer.pixels[y * 240 + x]);
        }
    }
    return colours;
}

void ClearScreen() { std::fill(frameBuffer.pixels, frameBuffer.pixels + 240 * 320, 0); }

TEST_F(Hud, TimeNumberColourByValueAndParity) {
    // The values sit on both sides of each boundary, 100 against 99 and 50 against 49. Below 50
    // the colour follows parity, so 49 and 48 differ.
    StartQuietPlay();
    const std::pair<int32_t, uint16_t> cases[] = {
        {160, 0xCE5F}, {100, 0xCE5F}, {99, 0xF65C}, {50, 0xF65C}, {49, 0xFC71}, {48, 0xA145}};
    for (auto [timeLeft, colour] : cases) {
        ClearScreen();
        game.timeLeft = timeLeft;
        DrawHud();
        const auto colours = ColoursIn(204, 94, 239, 102);
        EXPECT_EQ(colours, (std::set<uint16_t>{0x0000, colour})) << "timeLeft " << timeLeft;
    }
}

TEST_F(Hud, ComboCountBlinksSixDarkThenFifteenBright) {
    StartQuietPlay();
    game.hintComboCount = 3;
    game.comboBlink = 0;
    // 42 calls are two full rounds of 21: blink 0 to 5 dark, 6 to 20 bright, then back to 0.
    for (int call = 0; call < 42; ++call) {
        ClearScreen();
        // Read before AdvanceHud changes it, because the drawing used this value.
        const uint32_t blink = game.comboBlink;
        DrawHud();
        AdvanceHud();
        const auto colours = ColoursIn(204, 46, 239, 54);
        const uint16_t expected = blink <= 5 ? 0x528A : 0x57EA;
        EXPECT_EQ(colours, (std::set<uint16_t>{0x0000, expected})) << "call " << call;
        EXPECT_EQ(game.comboBlink, blink >= 20 ? 0u : blink + 1);
    }
}

TEST_F(Hud, NoComboMoveShowsAGreenZeroAndHoldsTheBlink) {
    StartQuietPlay();
    game.hintComboCount = 0;
    game.comboBlink = 7;
    ClearScreen();
    DrawHud();
    AdvanceHud();
    EXPECT_EQ(ColoursIn(204, 46, 239, 54), (std::set<uint16_t>{0x0000, 0x67AC}));
    EXPECT_EQ(game.comboBlink, 7u);
}

TEST_F(Hud, PanelTextsStayInThePanel) {
    StartQuietPlay();
    ClearScreen();
    game.score = 123456;
    DrawHud();
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 196; ++x) {
            // ASSERT stops at the first stray pixel; EXPECT could report up to 62720.
            ASSERT_EQ(frameBuffer.pixels[y * 240 + x], 0) << x << "," << y;
        }
    }
    // Without this, a panel that drew no score at all would pass.
    EXPECT_GT(ColoursIn(196, 118, 239, 126).count(0xFFFF), 0u);
}

// The score is unsigned and shown with %u, a deliberate change: past 2^31 it
// reads as the number it is, not as a negative one.
TEST_F(Hud, ScoresPastTwoToThe31ReadAsTheyAre) {
    StartQuietPlay();
    const auto scoreText = [] {
        // Copies whole rows 118 to 126, so the first picture survives the next ClearScreen.
        return std::vector<uint16_t>(frameBuffer.pixels + 118 * 240,
                                     frameBuffer.pixels + 127 * 240);
    };
    ClearScreen();
    // Above 2^31 = 2147483648; read as signed it would show -1294967296.
    game.score = 3000000000u;
    DrawHud();
    const std::vector<uint16_t> shown = scoreText();
    ClearScreen();
    DrawText("3000000000", 0xFFFF, ScreenAt(196, 118));
    EXPECT_EQ(shown, scoreText());
}

// Drawing the panel changes nothing of the game and calls no sound: the
// blink and the warning are AdvanceHud's.
TEST_F(Hud, DrawingThePanelOnlyDraws) {
    StartQuietPlay();
    game.hintComboCount = 3;
    game.comboBlink = 4;
    // Below 50, so a warning is due and a DrawHud that started it would be caught.
    game.timeLeft = 20;
    FakeAudioClearCalls();
    const GameState before = game;
    DrawHud();
    EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0);
    EXPECT_TRUE(FakeAudioCalls().empty());
    // The same state does make AdvanceHud act, so the silence above is not for want of a cause.
    AdvanceHud();
    EXPECT_EQ(game.comboBlink, 5u);
    EXPECT_EQ(CountCalls("FSOUND_Stream_Play"), 1);
}

TEST_F(Hud, LowTimeWarningStartsOnlyWhenNotPlayingAndNotAtStageEnd) {
    StartQuietPlay();
    game.timeLeft = 49;
    AdvanceHud();
    std::vector<AudioCall> warning;
    for (const AudioCall& call : FakeAudioCalls()) {
        // Queries are dropped, leaving the start and the volume call in order.
        if (call.channel == SND_LOW_TIME && call.name != "FSOUND_IsPlaying") {
            warning.push_back(call);
        }
    }
    ASSERT_EQ(warning.size(), 2u);
    EXPECT_EQ(warning[0].name, "FSOUND_Stream_Play");
    EXPECT_EQ(warning[1].name, "FSOUND_SetVolume");
    EXPECT_EQ(warning[1].value, 96);
    // Still playing: no restart.
    FakeAudioClearCalls();
    AdvanceHud();
    EXPECT_EQ(CountCalls("FSOUND_Stream_Play"), 0);
    // Finished, but the stage is being cleared: no restart either.
    FakeAudioSetPlaying(SND_LOW_TIME, false);
    game.flags |= PF_STAGE_CLEAR;
    AdvanceHud();
    EXPECT_EQ(CountCalls("FSOUND_Stream_Play"), 0);
    // Enough time: none.
    game.flags &= ~PF_STAGE_CLEAR;
    // The channel is idle and the flag cleared, so only the time itself can hold the warning back.
    game.timeLeft = 50;
    AdvanceHud();
    EXPECT_EQ(CountCalls("FSOUND_Stream_Play"), 0);
}

TEST_F(Hud, TimeBarLosesOneUnitPer500MsAtMostOncePerCall) {
    StartQuietPlay();
    game.timeLeft = 160;
    FakeClockSet(0xFFFFFF00u);  // across the wrap of the tick counter
    game.lastTimeTick = FakeClockNow();
    FakeClockAdvance(499);
    UpdateTimeBar();
    EXPECT_EQ(game.timeLeft, 160);
    FakeClockAdvance(1);
    UpdateTimeBar();
    EXPECT_EQ(game.timeLeft, 159);
    // The sum wraps to 244, as the clock did; elapsed time has to be an unsigned difference.
    EXPECT_EQ(game.lastTimeTick, 0xFFFFFF00u + 500);
    FakeClockAdvance(5000);  // ten units of time away cost one unit
    UpdateTimeBar();
    EXPECT_EQ(game.timeLeft, 158);
    // No time has passed since, so a second loss would mean the 5000 ms were kept as a backlog.
    UpdateTimeBar();
    EXPECT_EQ(game.timeLeft, 158);
}

TEST_F(Hud, TimeBarIsOnePixelPerUnit) {
    StartQuietPlay();
    for (int32_t timeLeft : {160, 37, 1}) {
        ClearScreen();
        game.timeLeft = timeLeft;
        // With no time elapsed the call only draws, and timeLeft keeps the value under test.
        game.lastTimeTick = FakeClockNow();
        UpdateTimeBar();
        for (int x = 0; x < 240; ++x) {
            // 160 units cover x 4 to 163, and 1 unit covers x 4 alone.
            const bool inBar = x >= 4 && x < 4 + timeLeft;
            EXPECT_EQ(frameBuffer.pixels[260 * 240 + x], inBar ? 0xFD05 : 0) << x;
            EXPECT_EQ(frameBuffer.pixels[261 * 240 + x], inBar ? 0xFF8A : 0) << x;
            EXPECT_EQ(frameBuffer.pixels[262 * 240 + x], inBar ? 0xFD05 : 0) << x;
            EXPECT_EQ(frameBuffer.pixels[263 * 240 + x], 0) << x;
        }
    }
}

TEST_F(Hud, LastUnitSetsTimeUpAndDrawsNoBar) {
    StartQuietPlay();
    ClearScreen();
    game.timeLeft = 1;
    game.lastTimeTick = FakeClockNow();
    FakeClockAdvance(500);
    UpdateTimeBar();
    EXPECT_EQ(game.timeLeft, 0);
    EXPECT_NE(game.flags & PF_TIME_UP, 0u);
    // The one pixel column that a single remaining unit would have lit.
    EXPECT_EQ(frameBuffer.pixels[261 * 240 + 4], 0);
}

TEST_F(Hud, BoardDrawsEmptyCellsBlackAndDimsCards) {
    StartQuietPlay();
    game.board[CellIndex(0, 0)] = CARD_EMPTY;
    for (uint16_t dim : {0, 12}) {
        ClearScreen();
        game.boardDim = dim;
        DrawBoard();
        EXPECT_EQ(ColoursIn(4, 4, 27, 35), (std::set<uint16_t>{0x0000}));
        const Card card = game.board[CellIndex(3, 2)];
        // A card takes 24 * 32 = 768 pixels in the sheet; this is its pixel (10, 10).
        const uint16_t source = frameBuffer.tileSheet[card * 768 + 10 * 24 + 10];
        // Cell (3, 2) starts at x 4 + 3 * 24 = 76 and y 4 + 2 * 32 = 68, and the same (10, 10) is
        // added.
        const uint16_t drawn = frameBuffer.pixels[(4 + 64 + 10) * 240 + 4 + 72 + 10];
        EXPECT_EQ(drawn, dim == 0 ? source : DarkenRGB565(source, 12));
    }
}

}  // namespace
