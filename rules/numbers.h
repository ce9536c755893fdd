// The numbers of the rules, in one place and in the order the README tells
// them: the stage's quota, the time bar, what a run wins back, and the points.
// The README's points table is checked against these (tests/rules_test.cpp).
#pragma once

#include <array>
#include <cstdint>

// --- the stage ---------------------------------------------------------------
inline constexpr int32_t STAGE_QUOTA = 60;  // "Remain" at a stage's start: cards for month runs to clear
inline constexpr int STAGE_BONUS_SHIFT = 1;  // a stage clear pays timeLeft >> this: half the time left

// --- the time bar --------------------------------------------------------------
inline constexpr int32_t TIME_FULL = 160;      // units of a full bar, and the most it holds
inline constexpr uint32_t TIME_UNIT_MS = 500;  // the bar loses one unit this often
inline constexpr int32_t LOW_TIME = 50;        // below this the number flashes and the warning sounds
inline constexpr int32_t MONTH_RUN_TIME = 10;  // units a month run wins back
inline constexpr int32_t COMBO_RUN_TIME = 20;  // units a set (combo) run wins back

// --- the points ----------------------------------------------------------------
inline constexpr uint32_t MONTH_CARD_POINTS = 1;  // each card a month run clears
inline constexpr uint32_t DOUBLE_AFTER_CARDS = 3;  // one move clearing more cards pays each twice

// Points of one awarded set run, by combo category (rules/cards.h).
// clang-format off
inline constexpr std::array<int32_t, 8> categoryScore = {
    1,    // Kept: category 0 (month runs only) is never read; month cards pay MONTH_CARD_POINTS
    10,   // 1: three brights, 三光
    25,   // 2: the plain red ribbons, 초단
    25,   // 3: the blue ribbons, 청단
    25,   // 4: the red poetry ribbons, 홍단
    50,   // 5: the three birds, 고도리
    100,  // 6: five or six different animal cards, 열끝
    0,    // Kept: no card is of category 7; the table has the game's eight entries
};
// clang-format on
inline constexpr uint32_t FOUR_BRIGHTS_BONUS = 100;  // on top of categoryScore[1]: 四光 pays 110
inline constexpr uint32_t FIVE_BRIGHTS_BONUS = 500;  // on top of categoryScore[1]: 五光 pays 510
