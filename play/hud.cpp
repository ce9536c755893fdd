/*
 * Draws the panel as text at fixed places and runs the stage clock. DrawHud only reads the game
 * state; AdvanceHud moves the blink and UpdateTimeBar the time. When game.timeLeft reaches zero
 * PF_TIME_UP is raised, which GameTick turns into the game-over sequence.
 */
#include "play/hud.h"

#include <cstdio>

#include "render/font.h"
#include "play/screen_at.h"
#include "rules/numbers.h"
#include "rules/state.h"
#include "sound/bank.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kMonthMovesColour = 0xFFEC;
constexpr uint16_t kComboDarkColour = 0x528A;
constexpr uint16_t kComboBrightColour = 0x57EA;
constexpr uint16_t kNoComboColour = 0x67AC;
constexpr uint16_t kRemainColour = 0xFD14;
constexpr uint16_t kTimeHighColour = 0xCE5F;
constexpr uint16_t kTimeMiddleColour = 0xF65C;
constexpr uint16_t kTimeLowOddColour = 0xFC71;
constexpr uint16_t kTimeLowEvenColour = 0xA145;
constexpr uint16_t kBarEdgeColour = 0xFD05;
constexpr uint16_t kBarMiddleColour = 0xFF8A;
constexpr int kBarTop = 260;

// The panel's formatted texts; the game formats into one fixed buffer.
char panelText[256];

void PanelNumber(const char* format, int32_t value, uint16_t colour, int x, int y) {
    std::snprintf(panelText, sizeof panelText, format, value);
    DrawText(panelText, colour, ScreenAt(x, y));
}

uint16_t TimeColour(int32_t timeLeft) {
    if (timeLeft >= 100) {
        return kTimeHighColour;
    }
    if (timeLeft >= LOW_TIME) {
        return kTimeMiddleColour;
    }
    // Below LOW_TIME the colour flips with each unit lost, so the number blinks at the clock's
    // pace.
    return timeLeft % 2 != 0 ? kTimeLowOddColour : kTimeLowEvenColour;
}

}  // namespace

void DrawHud() {
    PanelNumber("%dSt.", game.stage, kWhite, 196, 10);
    DrawText("Hidden", kWhite, ScreenAt(196, 30));
    PanelNumber("%d", game.hintMonthCount, kMonthMovesColour, 204, 38);
    if (game.hintComboCount != 0) {
        // comboBlink cycles through 0 to 20, so the hint is dark for 6 steps and bright for 15.
        const uint16_t colour = game.comboBlink <= 5 ? kComboDarkColour : kComboBrightColour;
        PanelNumber("%d", game.hintComboCount, colour, 204, 46);
    } else {
        PanelNumber("%d", 0, kNoComboColour, 204, 46);
    }
    DrawText("Remain", kWhite, ScreenAt(196, 62));
    PanelNumber("%dp", game.remain, kRemainColour, 204, 70);
    DrawText("Time:", kWhite, ScreenAt(196, 86));
    PanelNumber("%d", game.timeLeft, TimeColour(game.timeLeft), 204, 94);
    DrawText("Score", kWhite, ScreenAt(196, 110));
    // PanelNumber takes an int32_t and would show a score above 2147483647 as negative, so the
    // score is formatted here with %u.
    std::snprintf(panelText, sizeof panelText, "%u", game.score);
    DrawText(panelText, kWhite, ScreenAt(196, 118));
}

void AdvanceHud() {
    if (game.hintComboCount != 0) {
        game.comboBlink = game.comboBlink >= 20 ? 0 : game.comboBlink + 1;
    }
    // Once either end flag is set the loop is no longer started, so the stop in StageClearTick or
    // GameOverTick holds.
    if (game.timeLeft < LOW_TIME && (game.flags & (PF_TIME_UP | PF_STAGE_CLEAR)) == 0) {
        StartLowTimeLoop();
    }
}

void UpdateTimeBar() {
    const uint32_t now = GetTickCount();
    // Kept: one unit at most per frame, however long the clock ran.
    if (now - game.lastTimeTick >= TIME_UNIT_MS) {
        game.timeLeft -= 1;
        // Taking now drops the remainder: with the last tick at 1000 and now at 1620, the next
        // unit counts from 1620, not 1500.
        game.lastTimeTick = now;
    }
    if (game.timeLeft <= 0) {
        game.flags |= PF_TIME_UP;
        return;
    }
    for (int i = 0; i < game.timeLeft; ++i) {
        *ScreenAt(4 + i, kBarTop) = kBarEdgeColour;
        *ScreenAt(4 + i, kBarTop + 1) = kBarMiddleColour;
        *ScreenAt(4 + i, kBarTop + 2) = kBarEdgeColour;
    }
}
