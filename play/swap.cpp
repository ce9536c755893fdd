#include "play/swap.h"

#include <cstdlib>

#include "play/board.h"
#include "play/hud.h"
#include "render/draw.h"
#include "play/screen_at.h"
#include "rules/resolve.h"
#include "rules/state.h"
#include "sound/bank.h"

namespace {

constexpr int kSwapFrames = 8;
constexpr uint16_t kCursorColour = 0xFFEC;

// A tap on the selected cell while a drag is pending: the player may be
// starting a drag from it, so the cell is deselected only when the stylus is
// lifted on it. Holds the cell the tap landed on, or NO_SELECTION.
uint8_t deselectOnReleaseCol = NO_SELECTION;
uint8_t deselectOnReleaseRow = NO_SELECTION;

struct Cell {
    uint32_t col;
    uint32_t row;
};

// Unsigned, so a coordinate left of or above the board wraps off it.
bool HitTest(int32_t x, int32_t y, Cell& cell) {
    cell.col = (static_cast<uint32_t>(x) - BOARD_X) / CELL_WIDTH;
    cell.row = (static_cast<uint32_t>(y) - BOARD_Y) >> 5;  // 32 rows a cell
    return cell.col < BOARD_COLUMNS && cell.row < BOARD_ROWS;
}

int Distance(const Cell& cell) {
    return std::abs(static_cast<int>(game.selCol) - static_cast<int>(cell.col)) +
           std::abs(static_cast<int>(game.selRow) - static_cast<int>(cell.row));
}

void Deselect() {
    game.selCol = NO_SELECTION;
    game.flags &= ~PF_SELECTED;
    game.cursorBlink = 0;
    PlayEffect(SND_SELECT);
    // Kept: GameTick drew the board this frame already; the game draws it again.
    DrawBoard();
}

// A swap slides and resolves full boards only: never while cards fall, while
// a cell is empty (the refill after a reshuffle) or while marked cells flash.
// A flash with no marked cell can run with input open at the end of a
// repeated reshuffle: the board is full then and the swap may start.
bool BoardAtRest() {
    if ((game.flags & PF_FALLING) != 0 || game.swapPhase != 0) {
        return false;
    }
    for (Card card : game.board) {
        if (card == CARD_EMPTY) {
            return false;
        }
    }
    if ((game.flags & PF_FLASHING) != 0) {
        for (uint8_t mark : game.marks) {
            if (mark != 0) {
                return false;
            }
        }
    }
    return true;
}

bool StartSwap(const Cell& partner) {
    if (!BoardAtRest()) {
        return false;
    }
    deselectOnReleaseCol = NO_SELECTION;
    // The empty flash has nothing to show; left running, its pass without gaps
    // would resolve and unlock input in the middle of the swap.
    game.flags &= ~PF_FLASHING;
    game.flashFrame = 0;
    game.swapCol = static_cast<uint8_t>(partner.col);
    game.swapRow = static_cast<uint8_t>(partner.row);
    game.swapPhase = 1;
    game.flags &= ~PF_SELECTED;
    game.cursorBlink = 0;
    game.inputLocked = 1;
    DrawTile(TILE_BLANK, CellAt(game.swapCol, game.swapRow));
    DrawTile(TILE_BLANK, CellAt(game.selCol, game.selRow));
    return true;
}

int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

void HandleTap(int32_t x, int32_t y) {
    deselectOnReleaseCol = NO_SELECTION;
    Cell cell;
    if (!HitTest(x, y, cell)) {
        return;
    }
    if ((game.flags & PF_SELECTED) == 0 && game.selCol == NO_SELECTION) {
        game.selCol = static_cast<uint8_t>(cell.col);
        game.selRow = static_cast<uint8_t>(cell.row);
        game.flags |= PF_SELECTED;
        PlayEffect(SND_SELECT);
        return;
    }
    const int d = Distance(cell);
    if (d == 0) {
        if ((game.flags & PF_DRAG) == 0 || game.penDown == 0) {
            Deselect();
        } else {
            deselectOnReleaseCol = static_cast<uint8_t>(cell.col);
            deselectOnReleaseRow = static_cast<uint8_t>(cell.row);
        }
        return;
    }
    if (d > 1) {
        return;
    }
    StartSwap(cell);
}

void HandleDrag(int32_t x, int32_t y) {
    if ((game.flags & PF_SELECTED) == 0) {
        return;
    }
    Cell cell;
    if (!HitTest(x, y, cell)) {
        return;
    }
    const int d = Distance(cell);
    if (d == 0) {
        if (game.penDown == 0 && deselectOnReleaseCol == cell.col &&
            deselectOnReleaseRow == cell.row) {
            deselectOnReleaseCol = NO_SELECTION;
            Deselect();
        }
        return;
    }
    if (d > 1) {
        return;
    }
    if (StartSwap(cell)) {
        game.penDown = 0;
        game.flags &= ~PF_DRAG;
    }
}

void DrawCursor() {
    if (game.cursorBlink < 8) {
        DrawCellFrame(game.selCol, game.selRow, kCursorColour, frameBuffer.pixels);
    }
    game.cursorBlink += 1;
    if (game.cursorBlink > 16) {
        game.cursorBlink = 0;
    }
}

void AnimateSwap(uint8_t phase) {
    if (game.swapFrame == 0) {
        PlayEffect(phase == 1 ? SND_SWAP : SND_SWAP_BACK);
    }
    DrawTile(TILE_BLANK, CellAt(game.selCol, game.selRow));
    DrawTile(TILE_BLANK, CellAt(game.swapCol, game.swapRow));
    const int dx = Sign(static_cast<int>(game.swapCol) - static_cast<int>(game.selCol));
    const int dy = Sign(static_cast<int>(game.swapRow) - static_cast<int>(game.selRow));
    const int k = game.swapFrame;
    const int selX = BOARD_X + CELL_WIDTH * game.selCol + 3 * k * dx;
    const int selY = BOARD_Y + CELL_HEIGHT * game.selRow + 4 * k * dy;
    const int swapX = BOARD_X + CELL_WIDTH * game.swapCol - 3 * k * dx;
    const int swapY = BOARD_Y + CELL_HEIGHT * game.swapRow - 4 * k * dy;
    Card& selected = game.board[CellIndex(game.selCol, game.selRow)];
    Card& partner = game.board[CellIndex(game.swapCol, game.swapRow)];
    DrawTile(selected, ScreenAt(selX, selY));
    DrawTile(partner, ScreenAt(swapX, swapY));
    game.swapFrame += 1;
    if (game.swapFrame != kSwapFrames) {
        return;
    }
    const Card held = selected;
    selected = partner;
    partner = held;
    DrawBoard();
    if (game.swapPhase == 1) {
        if (ResolveMatches(1) != 0) {
            game.swapPhase = 0;
            game.swapFrame = 0;
            game.selCol = NO_SELECTION;
            game.flags |= PF_FLASHING;
            game.flashFrame = 0;
            return;
        }
        game.swapPhase = 2;
        game.swapFrame = 0;
        const uint8_t col = game.selCol;
        const uint8_t row = game.selRow;
        game.selCol = game.swapCol;
        game.selRow = game.swapRow;
        game.swapCol = col;
        game.swapRow = row;
        DrawHud();
        AdvanceHud();
        UpdateTimeBar();
        PresentFrame();
        return;
    }
    game.swapPhase = 0;
    game.swapFrame = 0;
    game.inputLocked = 0;
    game.selCol = NO_SELECTION;
}
