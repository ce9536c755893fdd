/*
 * Runs the two endings one frame per call, counting frames in game.stageEndTicks and
 * game.gameOverTicks: a count of 0 starts the tune, and passing the limit stops it and leaves the
 * sequence. Both draw their caption over a dimmed board. Stage clear leads to the next stage, game
 * over to the title.
 */
#include "play/stage_end.h"

#include <cstdio>

#include "assets/art.h"
#include "play/board.h"
#include "play/hud.h"
#include "play/move_display.h"
#include "play/stage_start.h"
#include "render/draw.h"
#include "render/font.h"
#include "play/screen_at.h"
#include "rules/numbers.h"
#include "rules/stage.h"
#include "rules/state.h"
#include "shell/highscore.h"
#include "sound/bank.h"

namespace {

constexpr int kStageClearFrames = 200;  // the sequence ends in the frame after
constexpr int kBonusFrame = 100;
constexpr int kGameOverFrames = 400;
constexpr uint16_t kStageClearColour = 0xFD0A;
constexpr uint16_t kGameOverColour = 0xFA8A;
constexpr uint16_t kWhite = 0xFFFF;

char lineText[256];

// Climbs from 16 to 31 and drops back: frame 31 gives 31, frame 32 gives 16.
int PulseAlpha(int frame) { return 16 + frame % 16; }

}  // namespace

void StageClearTick() {
    // The clock does not run during the sequence, so this is the same in every frame and the sum
    // shown is the sum paid.
    const int32_t bonus = game.timeLeft >> STAGE_BONUS_SHIFT;
    if (game.stageEndTicks == 0) {
        StopLowTimeLoop();
        PlayTune(TUNE_STAGE_CLEAR);
    }
    game.boardDim = 12;
    DrawBoard();
    game.stageEndTicks += 1;
    const int n = game.stageEndTicks;
    DrawMask(40, 120, STAGE_CLEAR_CAPTION_WIDTH, CAPTION_HEIGHT, kStageClearColour, PulseAlpha(n),
             frameBuffer.pixels, stageClearCaption.data());
    std::snprintf(lineText, sizeof lineText, "Time Bonus : %d", bonus);
    DrawText(lineText, kWhite, ScreenAt(60, 160));
    if (n == kBonusFrame) {
        game.score += static_cast<uint32_t>(bonus);
        DrawHud();
        AdvanceHud();
    }
    if (n > kStageClearFrames) {
        StopTune(TUNE_STAGE_CLEAR);
        game.flags &= ~PF_STAGE_CLEAR;
        game.stageEndTicks = 0;
        // StartGame plays game.stage as it stands, so the stage must move on first.
        game.stage += 1;
        StartGame();
    }
}

void RaiseHighScore() {
    if (game.score > game.highScore) {
        game.highScore = game.score;
    }
}

void GameOverTick() {
    // AdvanceHud may have started the loop earlier in the very frame that time ran out.
    if (LowTimeLoopPlaying()) {
        StopLowTimeLoop();
    }
    if (game.gameOverTicks == 0) {
        PlayTune(TUNE_GAME_OVER);
    }
    game.boardDim = 12;
    DrawBoard();
    ShowMoves();
    game.gameOverTicks += 1;
    const int n = game.gameOverTicks;
    DrawMask(60, 120, GAME_OVER_CAPTION_WIDTH, CAPTION_HEIGHT, kGameOverColour, PulseAlpha(n),
             frameBuffer.pixels, gameOverCaption.data());
    std::snprintf(lineText, sizeof lineText, "Your score : %u", game.score);
    DrawText(lineText, kWhite, ScreenAt(60, 160));
    if (n > kGameOverFrames) {
        RaiseHighScore();
        StopTune(TUNE_GAME_OVER);
        SaveHighScore();
        ResetToTitle();
    }
}
