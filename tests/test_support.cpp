/*
 * Puts the game into a known state, drives it frame by frame on the fake host and reads back what
 * it played and drew. The helpers work on the one shared game record, which each test resets in
 * SetUp. A tap takes effect in the frame run after it, so tests tap first and then call RunFrame.
 */
#include "tests/test_support.h"

#include <cstring>

#include "rules/moves.h"
#include "shell/game.h"
#include "tests/fakehost/fake_host.h"

void ResetWorld() {
    FakeHostReset();
    std::memset(&game, 0, sizeof game);
    BuildComboMasks();
}

void FillQuietBoard() {
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int col = 0; col < BOARD_COLUMNS; ++col) {
            // A step right adds 1 to the month and a step down adds 4, so neighbours differ. With
            // 12 months, (7, 6) gives 31 % 12 = 7 and card 7 * 4 + 2 + 1 = 31.
            const int month = (col + 4 * row) % MONTH_COUNT;
            game.board[CellIndex(col, row)] = static_cast<Card>(month * 4 + 2 + ((col + row) & 1));
        }
    }
}

// The move counts stay as they were, so call CountMoves once the board is complete.
void PutRow(int row, int col, std::initializer_list<int> cards) {
    for (int card : cards) {
        game.board[CellIndex(col++, row)] = static_cast<Card>(card);
    }
}

void PutColumn(int col, int row, std::initializer_list<int> cards) {
    for (int card : cards) {
        game.board[CellIndex(col, row++)] = static_cast<Card>(card);
    }
}

int CellX(int col) { return BOARD_X + CELL_WIDTH * col + CELL_WIDTH / 2; }
int CellY(int row) { return BOARD_Y + CELL_HEIGHT * row + CELL_HEIGHT / 2; }

void RunFrame() {
    FakeClockAdvance(16);
    OnTimer(FRAME_TIMER_ID);
}

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
    }
}

void Tap(int x, int y) {
    GamePenPress(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    GamePenRelease();
}

void TapCell(int col, int row) { Tap(CellX(col), CellY(row)); }

std::vector<int> PlayedChannels() {
    std::vector<int> channels;
    for (const AudioCall& call : FakeAudioCalls()) {
        if (call.name == "FSOUND_Stream_Play") {
            channels.push_back(call.channel);
        }
    }
    return channels;
}

int CountCalls(const std::string& name) {
    int count = 0;
    for (const AudioCall& call : FakeAudioCalls()) {
        count += call.name == name ? 1 : 0;
    }
    return count;
}

uint16_t FramePixel(int x, int y) {
    const auto& frame = FakeHostLastFrame();
    // Reads 0 while no frame has been presented.
    return frame.empty() ? 0 : frame[static_cast<size_t>(y) * 240 + x];
}

namespace {
HostWindowRecord testWindow{1};
}

void GameTest::SetUp() {
    ResetWorld();
    ASSERT_EQ(GameInit(&testWindow), 1);
}

void GameTest::TearDown() { GameShutdown(); }

void GameTest::StartQuietPlay() {
    FakeClockSet(1000);
    GameCommandNew();
    FillQuietBoard();
    // One spare move in the bottom right corner, so the board is not stuck:
    // the month-7 card at (7, 6) can drop into (7, 7) next to (5, 7) and (6, 7).
    PutRow(7, 5, {30, 31});
    game.labels = {};
    // The board was written directly, so the counts must be taken again: with both hint counts at
    // 0 the next frame reshuffles it.
    CountMoves();
    ASSERT_GT(game.hintMonthCount, 0);
    FakeAudioClearCalls();
}
