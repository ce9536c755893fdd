// The one record of all play state.
#pragma once

#include <array>
#include <cstdint>

#include "render/screen.h"
#include "rules/cards.h"
#include "shell/host.h"

// Play-state bits of GameState::flags. Every other bit stays 0.
inline constexpr uint32_t PF_TITLE = 0x001;
inline constexpr uint32_t PF_TAP = 0x008;
inline constexpr uint32_t PF_DRAG = 0x010;
inline constexpr uint32_t PF_SELECTED = 0x020;
inline constexpr uint32_t PF_FALLING = 0x080;
inline constexpr uint32_t PF_STAGE_CLEAR = 0x100;
inline constexpr uint32_t PF_TIME_UP = 0x200;
inline constexpr uint32_t PF_FLASHING = 0x400;

inline constexpr int BOARD_CELLS = BOARD_COLUMNS * BOARD_ROWS;
inline constexpr uint8_t NO_SELECTION = 99;

inline constexpr int LABEL_SLOTS = 64;
inline constexpr uint16_t LABEL_DIGITS = 99;  // style: the text in digit glyphs
inline constexpr uint16_t LABEL_BANNER = 20;  // style: banner mask 0
inline constexpr int BANNER_SLOT = 63;        // written only by ResolveMatches

// A picture drifting up over the board after a scored run.
struct FloatLabel {
    int32_t x;  // 0: the slot is free
    int32_t y;  // never below 2
    uint32_t riseTick;
    uint16_t colour;
    uint16_t style;  // LABEL_DIGITS, LABEL_BANNER, or a word glyph 0..7
    uint16_t age;
    uint16_t risePeriod;  // rises one pixel every risePeriod + 1 frames
    char text[8];         // decimal digits, for LABEL_DIGITS
};

struct GameState {
    HostWindow window;
    uint32_t flags;
    int32_t remain;
    int32_t gameOverTicks;
    uint32_t comboBlink;
    int32_t stageEndTicks;
    uint16_t stage;
    uint16_t boardDim;
    uint16_t titleTicks;
    uint8_t titleSeed;
    uint8_t titlePage;
    int32_t monthCount;
    int32_t kindCount;
    uint32_t score;
    uint32_t highScore;
    uint32_t newlyCleared;
    int32_t penDown;
    int32_t penX;
    int32_t penY;
    int32_t timeLeft;
    uint32_t lastTimeTick;
    int32_t reshuffled;
    int32_t swapFrame;
    uint8_t inputLocked;
    uint16_t cursorBlink;
    uint8_t swapPhase;
    uint16_t flashFrame;
    uint16_t fallFrame;
    uint16_t hintMonthCount;
    uint16_t hintComboCount;
    uint8_t selCol;
    uint8_t selRow;
    uint8_t swapCol;
    uint8_t swapRow;
    uint8_t rowRunStart;
    uint8_t colRunStart;
    uint8_t rowRunLength;
    uint8_t colRunLength;
    std::array<uint8_t, MONTH_COUNT> monthOrder;
    std::array<uint8_t, KIND_COUNT> kindOrder;
    std::array<Card, BOARD_COLUMNS> spawnRow;
    std::array<Card, BOARD_CELLS> board;
    std::array<uint8_t, BOARD_CELLS> marks;
    std::array<FloatLabel, LABEL_SLOTS> labels;
};

// Zero at program start; owned by the game for the whole run.
extern GameState game;

constexpr int CellIndex(int col, int row) { return row * BOARD_COLUMNS + col; }
