#include "rules/stage.h"

#include <utility>

#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/state.h"

namespace {

struct StagePool {
    int32_t months;
    int32_t kinds;
};

// Stages 1..15; every other stage (0 and 16 on) plays the whole deck.
constexpr std::array<StagePool, 15> kStagePools = {{
    {7, 2}, {7, 3}, {7, 4}, {8, 2}, {8, 4}, {9, 2}, {9, 4}, {10, 2},
    {10, 3}, {10, 4}, {11, 2}, {11, 3}, {11, 4}, {12, 2}, {12, 3},
}};
constexpr StagePool kFullDeck = {12, 4};

}  // namespace

void ApplyStageParameters() {
    const StagePool pool = (game.stage >= 1 && game.stage <= kStagePools.size())
                               ? kStagePools[game.stage - 1u]
                               : kFullDeck;
    game.monthCount = pool.months;
    game.kindCount = pool.kinds;
}

void ResetStage() {
    game.flags = 0;
    ApplyStageParameters();
    game.remain = STAGE_QUOTA;
    game.stageEndTicks = 0;
    game.gameOverTicks = 0;
    game.selCol = NO_SELECTION;
    game.selRow = NO_SELECTION;
    game.inputLocked = 0;
    game.cursorBlink = 0;
    game.swapPhase = 0;
    game.swapFrame = 0;
    game.flashFrame = 0;
    game.fallFrame = 0;
    game.hintMonthCount = 0;
    game.newlyCleared = 0;
    game.timeLeft = TIME_FULL;
    // Kept: the clock starts before StartGame's settle, which busy-waits, so a
    // stage usually opens at 159 (docs/faithfulness.md).
    game.lastTimeTick = GetTickCount();
    game.reshuffled = 0;
    game.titleTicks = 0;
    game.titleSeed = 0;
    game.titlePage = 0;
    game.comboBlink = 0;
    // Kept: drawn with the orders of the deal before (all zeros at start-up:
    // eight card 0s); only the end of a flash draws the row again.
    for (Card& card : game.spawnRow) {
        card = RandomCard();
    }
}

void ResetToTitle() {
    game.score = 0;
    game.boardDim = 12;
    game.stage = 1;
    game.board.fill(CARD_EMPTY);
    game.marks.fill(0);
    ResetStage();
    game.flags = PF_TITLE;
    for (FloatLabel& label : game.labels) {
        label.x = 0;
    }
}

void DealBoard() {
    for (uint8_t i = 0; i < MONTH_COUNT; ++i) {
        game.monthOrder[i] = i;
    }
    for (uint8_t i = 0; i < KIND_COUNT; ++i) {
        game.kindOrder[i] = i;
    }
    GameSrand(GetTickCount());
    for (int pass = 0; pass < 32; ++pass) {
        const int32_t a = GameRand() % KIND_COUNT;
        const int32_t b = GameRand() % KIND_COUNT;
        std::swap(game.kindOrder[a], game.kindOrder[b]);
        const int32_t c = GameRand() % MONTH_COUNT;
        const int32_t d = GameRand() % MONTH_COUNT;
        std::swap(game.monthOrder[c], game.monthOrder[d]);
    }
    for (Card& cell : game.board) {
        // Two values are drawn and dropped before every card.
        GameRand();
        GameRand();
        cell = RandomCard();
    }
}

Card RandomCard() {
    const int32_t m = GameRand() % game.monthCount;
    const int32_t k = GameRand() % game.kindCount;
    return static_cast<Card>(game.monthOrder[m] * 4 + game.kindOrder[k]);
}
