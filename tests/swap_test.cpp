#include <gtest/gtest.h>

#include "play/swap.h"
#include "shell/game.h"
#include "rules/moves.h"
#include "sound/bank.h"
#include "tests/fakehost/fake_host.h"
#include "tests/test_support.h"

namespace {

using Swap = GameTest;

struct HitCase {
    int x;
    int y;
    bool hits;
    int col;
    int row;
};

TEST_F(Swap, HitTestEdges) {
    StartQuietPlay();
    const HitCase cases[] = {
        {3, 100, false, 0, 0},  {196, 100, false, 0, 0}, {100, 3, false, 0, 0},
        {100, 260, false, 0, 0}, {195, 259, true, 7, 7},  {4, 4, true, 0, 0},
        {27, 35, true, 0, 0},   {28, 36, true, 1, 1},    {0, 0, false, 0, 0},
        {65535, 65535, false, 0, 0}};
    for (const HitCase& c : cases) {
        game.flags &= ~PF_SELECTED;
        game.selCol = NO_SELECTION;
        Tap(c.x, c.y);
        RunFrame();
        if (c.hits) {
            EXPECT_NE(game.flags & PF_SELECTED, 0u) << c.x << "," << c.y;
            EXPECT_EQ(game.selCol, c.col) << c.x << "," << c.y;
            EXPECT_EQ(game.selRow, c.row) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(game.flags & PF_SELECTED, 0u) << c.x << "," << c.y;
        }
    }
}

TEST_F(Swap, SelectShowsTheFrameInTheSameFrameAndDeselectAgain) {
    StartQuietPlay();
    TapCell(2, 3);
    RunFrame();
    EXPECT_NE(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(PlayedChannels(), std::vector<int>{SND_SELECT});
    // The frame lies on the face's outer two pixels.
    EXPECT_EQ(FramePixel(4 + 24 * 2, 4 + 32 * 3), 0xFFEC);
    EXPECT_EQ(FramePixel(4 + 24 * 2 + 22, 4 + 32 * 3 + 30), 0xFFEC);
    TapCell(2, 3);
    RunFrame();
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, NO_SELECTION);
    EXPECT_EQ(PlayedChannels(), (std::vector<int>{SND_SELECT, SND_SELECT}));
}

TEST_F(Swap, CursorBlinksEightOnNineOff) {
    StartQuietPlay();
    TapCell(0, 0);
    std::vector<bool> shown;
    for (int i = 0; i < 34; ++i) {
        RunFrame();
        shown.push_back(FramePixel(4, 4) == 0xFFEC);
    }
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(shown[i], i % 17 < 8) << "frame " << i;
    }
}

TEST_F(Swap, FarOrDiagonalTapsDoNothing) {
    StartQuietPlay();
    TapCell(3, 3);
    RunFrame();
    FakeAudioClearCalls();
    for (auto [col, row] : {std::pair{4, 4}, {5, 3}, {3, 1}, {2, 2}}) {
        TapCell(col, row);
        RunFrame();
        EXPECT_EQ(game.selCol, 3);
        EXPECT_EQ(game.selRow, 3);
        EXPECT_EQ(game.swapPhase, 0);
    }
    EXPECT_TRUE(PlayedChannels().empty());
}

TEST_F(Swap, SwapWithoutRunSlidesBackInSixteenFrames) {
    StartQuietPlay();
    const auto before = game.board;
    TapCell(1, 1);
    RunFrame();
    FakeAudioClearCalls();
    TapCell(2, 1);
    std::vector<int> swapFrames;
    std::vector<int> swapBackFrames;
    for (int frame = 1; frame <= 16; ++frame) {
        const size_t callsBefore = FakeAudioCalls().size();
        RunFrame();
        for (size_t i = callsBefore; i < FakeAudioCalls().size(); ++i) {
            const AudioCall& call = FakeAudioCalls()[i];
            if (call.name == "FSOUND_Stream_Play" && call.channel == SND_SWAP) {
                swapFrames.push_back(frame);
            }
            if (call.name == "FSOUND_Stream_Play" && call.channel == SND_SWAP_BACK) {
                swapBackFrames.push_back(frame);
            }
        }
        if (frame < 16) {
            EXPECT_EQ(game.inputLocked, 1) << "frame " << frame;
        }
    }
    EXPECT_EQ(swapFrames, std::vector<int>{1});
    EXPECT_EQ(swapBackFrames, std::vector<int>{9});
    EXPECT_EQ(game.board, before);
    EXPECT_EQ(game.inputLocked, 0);
    EXPECT_EQ(game.swapPhase, 0);
    EXPECT_EQ(game.selCol, NO_SELECTION);
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
}

// Sets up a swap of (3, 2) and (4, 2) that completes a row run of three of
// month 7 in row 2, columns 4..6, with the card from (3, 2).
void PrepareRowRun() {
    PutRow(2, 3, {30, 2, 30, 31});
    CountMoves();
}

TEST_F(Swap, SwapWithRunHandsOverToTheFlashAndSettlesAfter36Frames) {
    StartQuietPlay();
    PrepareRowRun();
    TapCell(3, 2);
    RunFrame();
    TapCell(4, 2);
    for (int frame = 1; frame <= 7; ++frame) {
        RunFrame();
        EXPECT_EQ(game.flags & PF_FLASHING, 0u) << "frame " << frame;
    }
    RunFrame();  // the eighth: exchange, resolution and the first flash frame
    EXPECT_NE(game.flags & PF_FLASHING, 0u);
    EXPECT_EQ(game.flashFrame, 1);
    EXPECT_EQ(game.selCol, NO_SELECTION);
    EXPECT_EQ(game.inputLocked, 1);
    EXPECT_EQ(game.score, 3u);
    for (int frame = 9; frame < 36; ++frame) {
        RunFrame();
        EXPECT_EQ(game.inputLocked, 1) << "frame " << frame;
    }
    RunFrame();  // the 36th
    EXPECT_EQ(game.inputLocked, 0);
    EXPECT_EQ(game.flags & (PF_FLASHING | PF_FALLING), 0u);
    for (Card card : game.board) {
        EXPECT_NE(card, CARD_EMPTY);
    }
}

// The board each case leaves open to input, with (3, 2) selected and a swap
// with (4, 2) that would make a run.
struct OpenBoardCase {
    const char* name;
    uint32_t flags;  // PF_FLASHING and PF_FALLING as they stand
    bool markCell;   // a cell marked by resolution
    bool emptyCell;  // a cell still empty
    bool swaps;
};

TEST_F(Swap, ASwapStartsOnAFullBoardEvenDuringAnEmptyFlash) {
    const OpenBoardCase cases[] = {
        {"settled", 0, false, false, true},
        {"empty flash after a repeated reshuffle", PF_FLASHING, false, false, true},
        {"marked cells flashing", PF_FLASHING, true, false, false},
        {"a cell empty", 0, false, true, false},
        {"a fall in progress", PF_FALLING, false, false, false},
    };
    for (const OpenBoardCase& c : cases) {
        for (bool drag : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (drag ? ", by drag" : ", by tap"));
            StartQuietPlay();
            PrepareRowRun();
            // Select (3, 2) by a tap, or by a press held for a drag.
            if (drag) {
                GamePenPress(CellX(3), CellY(2));
            } else {
                TapCell(3, 2);
            }
            RunFrame();
            ASSERT_EQ(game.selCol, 3);
            game.flags |= c.flags;
            game.flashFrame = 20;  // an empty flash would end within the swap
            if (c.markCell) {
                game.marks[CellIndex(0, 0)] = 1;
            }
            if (c.emptyCell) {
                game.board[CellIndex(0, 0)] = CARD_EMPTY;
            }
            if (drag) {
                OnPenMove(CellX(4), CellY(2));
            } else {
                TapCell(4, 2);
            }
            RunFrame();
            if (!c.swaps) {
                EXPECT_EQ(game.swapPhase, 0);
                continue;
            }
            EXPECT_EQ(game.swapPhase, 1);
            EXPECT_EQ(game.inputLocked, 1);
            // The swap's own run flashes for the whole 25 frames and scores once.
            RunFrames(7);
            EXPECT_NE(game.flags & PF_FLASHING, 0u);
            EXPECT_EQ(game.flashFrame, 1);
            EXPECT_EQ(game.score, 3u);
            RunFrames(27);
            EXPECT_EQ(game.inputLocked, 1);
            RunFrame();
            EXPECT_EQ(game.inputLocked, 0);
            EXPECT_EQ(game.flags & (PF_FLASHING | PF_FALLING), 0u);
            EXPECT_EQ(game.score, 3u);
        }
    }
}

TEST_F(Swap, StylusDownDuringALockIsDropped) {
    StartQuietPlay();
    TapCell(1, 1);
    RunFrame();
    TapCell(2, 1);
    RunFrame();
    ASSERT_EQ(game.inputLocked, 1);
    TapCell(5, 5);
    EXPECT_EQ(game.flags & PF_TAP, 0u);
    RunFrames(15);
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.inputLocked, 0);
}

TEST_F(Swap, DragOverADiagonalOntoANeighbour) {
    StartQuietPlay();
    GamePenPress(CellX(3), CellY(3));
    RunFrame();
    ASSERT_EQ(game.selCol, 3);
    OnPenMove(CellX(4), CellY(4));  // diagonal: nothing
    RunFrame();
    EXPECT_EQ(game.swapPhase, 0);
    OnPenMove(CellX(4), CellY(3));  // orthogonal: the swap starts in this frame
    RunFrame();
    EXPECT_EQ(game.swapPhase, 1);
    EXPECT_EQ(game.swapFrame, 1);
    EXPECT_EQ(game.penDown, 0);
    EXPECT_EQ(game.flags & PF_DRAG, 0u);
    // Moves are no longer recorded until the next press.
    OnPenMove(CellX(5), CellY(3));
    EXPECT_EQ(game.flags & PF_DRAG, 0u);
}

TEST_F(Swap, TapOnTheSelectedCellWithADragPending) {
    StartQuietPlay();
    // An earlier press left a drag pending, as any stylus movement does.
    GamePenPress(CellX(2), CellY(2));
    OnPenMove(CellX(2) + 3, CellY(2));
    GamePenRelease();
    RunFrame();
    ASSERT_EQ(game.selCol, 2);
    ASSERT_NE(game.flags & PF_DRAG, 0u);

    // Pressed again on the selected cell and held: the selection waits.
    GamePenPress(CellX(2), CellY(2));
    RunFrame();
    EXPECT_NE(game.flags & PF_SELECTED, 0u);
    // Lifted on it: deselected.
    GamePenRelease();
    RunFrame();
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, NO_SELECTION);

    // Select again, press on it and drag onto a neighbour: a swap.
    TapCell(2, 2);
    RunFrame();
    ASSERT_EQ(game.selCol, 2);
    GamePenPress(CellX(2), CellY(2));
    RunFrame();
    OnPenMove(CellX(2), CellY(3));
    RunFrame();
    EXPECT_EQ(game.swapPhase, 1);
    EXPECT_EQ(game.swapRow, 3);
}

TEST_F(Swap, NoSwapDuringTheRefillOfAReshuffle) {
    StartQuietPlay();
    TapCell(1, 1);
    RunFrame();
    ASSERT_EQ(game.selCol, 1);
    // A drag is pending towards a neighbour of the selected cell.
    GamePenPress(CellX(1), CellY(1));
    RunFrame();
    // The board is found stuck: rows are emptied and refilled.
    game.hintMonthCount = 0;
    game.hintComboCount = 0;
    RunFrame();
    ASSERT_NE(game.flags & PF_FALLING, 0u);
    ASSERT_EQ(game.reshuffled, 1);
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.inputLocked, 1);
    OnPenMove(CellX(2), CellY(1));
    TapCell(2, 1);
    EXPECT_EQ(game.flags & PF_TAP, 0u);
    int frames = 0;
    while ((game.flags & (PF_FALLING | PF_FLASHING)) != 0 && frames < 400) {
        RunFrame();
        ++frames;
        EXPECT_EQ(game.swapPhase, 0) << "frame " << frames;
    }
    EXPECT_EQ(game.inputLocked, 0);
    EXPECT_EQ(game.reshuffled, 0);
    // Once settled, the pending drag finds no selection to swap.
    RunFrames(3);
    EXPECT_EQ(game.swapPhase, 0);
    for (Card card : game.board) {
        EXPECT_NE(card, CARD_EMPTY);
    }
}

}  // namespace
