/*
 * Draws the title screen one frame per call and leaves presenting to GameTick. Two counters drive
 * it: game.titleTicks times each deal, and game.titlePage picks between the credits with the high
 * score and the legend of scoring combinations. The backdrop is dealt into game.board itself, so a
 * board in play does not survive it; StartGame deals afresh.
 */
#include "play/title.h"

#include <array>
#include <cstdio>

#include "play/board.h"
#include "render/draw.h"
#include "render/font.h"
#include "play/screen_at.h"
#include "rules/state.h"

namespace {

constexpr uint16_t kTitleFrames = 32;  // the board is re-dealt every 33 frames
// Pages 0 to 7 show the credits and 8 to 25 the legend: at 33 frames a page, 264 frames and then
// 594.
constexpr uint8_t kLastPage = 25;
constexpr uint8_t kFirstLegendPage = 8;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kCreditColour = 0xFE59;
constexpr uint16_t kPromptColour = 0xFFF9;
constexpr uint16_t kPointsColour = 0xA51F;

constexpr const char* kCreditLine = "by the Tindara team";
constexpr const char* kWebAddress = "tindara.example.org";

// Tile is 0, so a kLegend entry missing from the list would draw tile 0 at the top left; keep the
// array size equal to the number of entries.
enum class Kind : uint8_t { Tile, Word, Digits };

// One picture of the legend at a fixed place in the back buffer. kind decides which fields count:
// tiles ignore colour and alpha, words use index, and digits points to a literal that the item
// does not own.
struct LegendItem {
    Kind kind;
    int16_t x;
    int16_t y;
    uint8_t index;        // tile or word glyph
    const char* digits;   // for Kind::Digits
    uint16_t colour;
    uint8_t alpha;
};

constexpr LegendItem Tile(uint8_t tile, int16_t x, int16_t y) {
    return {Kind::Tile, x, y, tile, nullptr, 0, 0};
}
constexpr LegendItem Word(uint8_t word, int16_t x, int16_t y, uint16_t colour, uint8_t alpha) {
    return {Kind::Word, x, y, word, nullptr, colour, alpha};
}
constexpr LegendItem Digits(const char* text, int16_t x, int16_t y, uint8_t alpha) {
    return {Kind::Digits, x, y, 0, text, kPointsColour, alpha};
}

// The scoring combinations with their points, in drawing order. Kept: at
// their fixed places several 48 x 24 words overlap the word drawn before them,
// which the later one covers.
constexpr std::array<LegendItem, 40> kLegend = {{
    Tile(32, 20, 30), Tile(33, 46, 30), Tile(35, 72, 30), Digits("3", 170, 40, 31),
    Tile(0, 20, 66), Tile(8, 46, 66), Tile(28, 72, 66), Tile(40, 98, 66), Tile(44, 124, 66),
    Word(0, 40, 72, 0xFFFF, 22), Word(1, 80, 72, 0xFFFF, 26), Digits("10", 70, 64, 24),
    Digits("100", 110, 64, 24), Digits("500", 150, 64, 31), Word(2, 120, 72, 0xFFF4, 31),
    Tile(13, 20, 102), Tile(17, 46, 102), Tile(25, 72, 102), Word(6, 100, 102, 0xA514, 26),
    Tile(21, 30, 112), Tile(33, 56, 112), Tile(37, 82, 112), Word(5, 110, 112, 0xA51F, 28),
    Tile(1, 40, 122), Tile(5, 66, 122), Tile(9, 92, 122), Word(4, 120, 122, 0xFD14, 31),
    Digits("25", 170, 116, 31),
    Tile(4, 20, 158), Tile(12, 46, 158), Tile(29, 72, 158), Word(3, 100, 162, 0xFFFF, 31),
    Digits("50", 150, 168, 31),
    Tile(16, 20, 194), Tile(20, 46, 194), Tile(24, 72, 194), Tile(36, 98, 194),
    Tile(45, 124, 194), Word(7, 100, 198, 0xFFFF, 24), Digits("100", 150, 204, 31),
}};

char titleText[256];

void DrawLegend() {
    uint16_t* pixels = frameBuffer.pixels;
    for (const LegendItem& item : kLegend) {
        switch (item.kind) {
            case Kind::Tile:
                DrawTileClipped(item.index, item.x, item.y, pixels);
                break;
            case Kind::Word:
                DrawWordGlyph(item.x, item.y, item.index, item.colour, item.alpha, pixels);
                break;
            case Kind::Digits:
                DrawDigitString(item.x, item.y, item.digits, item.colour, item.alpha, pixels);
                break;
        }
    }
    DrawText("Same Month ", kWhite, ScreenAt(100, 45));
}

}  // namespace

void DrawTitleScreen() {
    ClearScreen();
    if (game.titleTicks == 0) {
        for (int i = 0; i < BOARD_CELLS; ++i) {
            // The seed is one higher at the next deal, so each cell then takes the card that the
            // cell after it has now.
            game.board[i] = static_cast<Card>((game.titleSeed + i) % CARD_COUNT);
        }
        game.titleSeed += 1;
    }
    const uint16_t ticks = game.titleTicks;
    game.titleTicks += 1;
    // The page turns before drawing, so the 33rd frame shows the new page over the old deal; the
    // next call, with titleTicks back at 0, deals again.
    if (ticks >= kTitleFrames) {
        game.titleTicks = 0;
        game.titlePage = game.titlePage >= kLastPage ? 0 : game.titlePage + 1;
    }
    DrawBoard();
    DrawText("Tindara", kWhite, ScreenAt(10, 10));
    if (game.titlePage < kFirstLegendPage) {
        DrawText(kCreditLine, kCreditColour, ScreenAt(60, 80));
        DrawText(kWebAddress, kWhite, ScreenAt(50, 90));
        std::snprintf(titleText, sizeof titleText, "High-Score : %u", game.highScore);
        DrawText(titleText, kWhite, ScreenAt(50, 140));
    } else {
        DrawLegend();
    }
    DrawText("Tap <New> to start a game", kPromptColour, ScreenAt(20, 240));
}
