// Cards and the combo categories they belong to.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// month * 4 + kind, 0..47; also the card's tile index.
using Card = uint8_t;

inline constexpr Card CARD_EMPTY = 99;  // an empty cell
inline constexpr uint8_t TILE_BLANK = 49;
inline constexpr int CARD_COUNT = 48;
inline constexpr int MONTH_COUNT = 12;
inline constexpr int KIND_COUNT = 4;
inline constexpr int CATEGORY_COUNT = 8;

constexpr int CardMonth(Card card) { return card >> 2; }

// Combo category of every card, 0..6; 0 means the card forms month runs only.
extern const std::array<uint8_t, CARD_COUNT> cardCategory;

// comboMask[category - 1][card]: the card's member bit within its category,
// 0 for non-members. A combo run may not hold the same member twice.
extern std::array<std::array<uint8_t, CARD_COUNT>, 7> comboMask;

// Fills comboMask; called once at start-up before the first deal.
void BuildComboMasks();
