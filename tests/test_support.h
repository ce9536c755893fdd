// Helpers shared by the game's tests: boards written as text, a fresh game.
#pragma once

#include <initializer_list>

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
