// Helpers shared by the game's tests: boards written as text, a fresh game.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "rules/cards.h"
#include "rules/state.h"

// Resets the fake host and the game record to program start, with the combo
// tables built.
void ResetWorld();

// Fills the board so that no two neighbours share a month or a combo
// category: a board with no run and no move, to draw test rows on.
void FillQuietBoard();

// Writes cards into row `row` from column `col` on.
void PutRow(int row, int col, std::initializer_list<int> cards);
// Writes cards into column `col` from row `row` down.
void PutColumn(int col, int row, std::initializer_list<int> cards);

// --- a running game on the fake host -----------------------------------------

// The screen position of the centre of board cell (col, row).
int CellX(int col);
int CellY(int row);

// One frame as the host delivers it: 16 ms on the clock, then the timer.
void RunFrame();
void RunFrames(int count);

// A stylus press and release at (x, y), as the host reports them.
void Tap(int x, int y);
void TapCell(int col, int row);

// The number of the channels played since the calls were last cleared, in order.
std::vector<int> PlayedChannels();
int CountCalls(const std::string& name);

// A pixel of the last presented frame.
uint16_t FramePixel(int x, int y);

// Starts the game on the fake host (GameInit) and ends it (GameShutdown).
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A game in play on the quiet board with one spare move at the bottom right
    // ((5, 7), (6, 7) and (7, 6) of month 7): no run, nothing running or selected.
    void StartQuietPlay();
};
