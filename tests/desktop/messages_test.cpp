// The message loop and the window procedure: the frame timer, the stylus,
// touch, the keyboard highlight and the paint handler.
#include <gtest/gtest.h>

#include <ostream>

#include <fstream>
#include <string>
#include <vector>

#include "render/framebuffer.h"
#include "rules/state.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/display.h"
#include "shell/desktop/keyboard_cursor.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/soft_key_bar.h"
#include "shell/game.h"
#include "shell/host.h"
#include "tests/desktop/desktop_fixture.h"
#include "tests/param_name.h"

namespace {

class Messages : public DesktopTest {
protected:
    // A game in play, its fresh deal settled, nothing pending.
    void StartPlaying() {
        Start();
        // Soft key 0 starts a new game, which is what takes the shell off the title; the checks
        // below would stop here if it did not.
        ClickSoftKey(0);
        Pump();
        ASSERT_EQ(game.flags & PF_TITLE, 0u);
        ASSERT_EQ(game.inputLocked, 0);
        // The click that started the game may leave a tap or drag pending. Clearing both means
        // that a flag found later comes from the test's own input.
        game.flags &= ~(PF_TAP | PF_DRAG);
    }
};

// Dispatches the timer messages directly, past the clock and the queue, so only the timer id
// decides. Ids 2 and 0 must present nothing.
TEST_F(Messages, OnlyTheFrameTimerRunsAFrame) {
    Start();
    const int before = PresentCount();
    DispatchMessage(Message{mainWindow, MSG_TIMER, 2, 0});
    DispatchMessage(Message{mainWindow, MSG_TIMER, 0, 0});
    EXPECT_EQ(PresentCount(), before);
    DispatchMessage(Message{mainWindow, MSG_TIMER, FRAME_TIMER_ID, 0});
    EXPECT_EQ(PresentCount(), before + 1);
}

// Counts presents around the exact edge of a period: none after FRAME_PERIOD_MS - 1, one after the
// last millisecond. The final step shows that the timer keeps its normal pace after a long gap.
TEST_F(Messages, TheFrameTimerComesEveryPeriodAndNeverPilesUp) {
    Start();
    const int before = PresentCount();
    Advance(FRAME_PERIOD_MS - 1);
    EXPECT_EQ(PresentCount(), before) << "a frame before its period was up";
    Advance(1);
    EXPECT_EQ(PresentCount(), before + 1);
    // A loop that was busy for ten periods gets one frame, not ten.
    Advance(10 * FRAME_PERIOD_MS);
    EXPECT_EQ(PresentCount(), before + 2);
    Advance(FRAME_PERIOD_MS);
    EXPECT_EQ(PresentCount(), before + 3);
}

// WinMain's own loop looks at SDL's queue once a turn; input still comes
// ahead of a frame that is due, and a wait ends with the input that comes.
TEST_F(Messages, TheWaitingLoopTakesInputFirstAndWaitsOnlyForWhatComes) {
    StartPlaying();
    FixtureClockAdvance(FRAME_PERIOD_MS);  // a frame is due
    PushKey(SDLK_RIGHT);
    Message message{};
    ASSERT_TRUE(GetMessage(&message));
    EXPECT_EQ(message.kind, MSG_KEY_DOWN)
        << "the due frame came before the key pressed ahead of it";
    ASSERT_TRUE(GetMessage(&message));
    EXPECT_EQ(message.kind, MSG_TIMER);
    DispatchMessage(message);

    // Nothing due: the loop waits, and what comes in the wait is what it gets.
    PushKey(SDLK_LEFT);
    ASSERT_TRUE(GetMessage(&message));
    EXPECT_EQ(message.kind, MSG_KEY_DOWN);
    EXPECT_EQ(message.wParam, static_cast<uintptr_t>(SDL_SCANCODE_LEFT));
    PushQuit();
    ASSERT_TRUE(GetMessage(&message));
    EXPECT_EQ(message.kind, MSG_COMMAND) << "a quit from outside closes as the close button does";
}

// Twenty periods pass while minimised and none is presented. The restore is pumped without moving
// the clock, so a frame at that point could only be one saved up from before.
TEST_F(Messages, FramesStopWhileMinimisedAndGoOnAfter) {
    Start();
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    const int before = PresentCount();
    Advance(20 * FRAME_PERIOD_MS);
    EXPECT_EQ(PresentCount(), before);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_EQ(PresentCount(), before) << "the time minimised is not made up for";
    Advance(FRAME_PERIOD_MS);
    EXPECT_EQ(PresentCount(), before + 1);
}

// The events carry window coordinates: the press goes out as (105, 141) and must arrive as (52,
// 70), the move as (123, 151) and arrive as (61, 75).
TEST_F(Messages, StylusPointsReachTheGameInItsOwnPixels) {
    StartPlaying();
    PushMouseButton(true, 52, 70);
    Pump();
    EXPECT_EQ(game.penDown, 1);
    EXPECT_NE(game.flags & PF_TAP, 0u);
    EXPECT_EQ(game.penX, 52);
    EXPECT_EQ(game.penY, 70);

    PushMouseMove(61, 75);
    Pump();
    EXPECT_NE(game.flags & PF_DRAG, 0u);
    EXPECT_EQ(game.penX, 61);
    EXPECT_EQ(game.penY, 75);
}

TEST_F(Messages, StylusUpOnlyClearsPenDown) {
    StartPlaying();
    PushMouseButton(true, 52, 70);
    PushMouseMove(61, 75);
    Pump();
    const GameState before = game;
    // Let go at a different point from the last move, so that a handler which stored the release
    // position would fail the penX and penY checks.
    PushMouseButton(false, 100, 100);
    Pump();
    EXPECT_EQ(game.penDown, 0);
    EXPECT_EQ(game.flags, before.flags) << "the pending tap and drag stay for the next frame";
    EXPECT_EQ(game.penX, before.penX);
    EXPECT_EQ(game.penY, before.penY);
}

TEST_F(Messages, AFloodOfMovesNeverCostsTheRelease) {
    // One press, more moves in one go than the queue holds, one release.
    StartPlaying();
    PushMouseButton(true, 52, 70);
    // The last move of the loop is at (91, 89), since 1999 % 40 is 39 and 1999 % 30 is 19. Finding
    // (61, 75) afterwards therefore shows that the move pushed after the loop was the one kept.
    for (int i = 0; i < 2000; ++i) {
        PushMouseMove(52 + i % 40, 70 + i % 30);
    }
    PushMouseMove(61, 75);
    PushMouseButton(false, 61, 75);
    Pump();
    EXPECT_EQ(game.penDown, 0) << "the release was dropped";
    EXPECT_EQ(game.penX, 61) << "the last move is the one the game keeps";
    EXPECT_EQ(game.penY, 75);
    // Hovering afterwards drags nothing.
    RunFrames(2);
    const uint32_t flags = game.flags;
    // The release above cleared the fixture's held flag, so this motion reports no button. The
    // drag flag is compared with its earlier value, not with 0, as frames decide what remains of
    // it.
    PushMouseMove(100, 100);
    Pump();
    EXPECT_EQ(game.flags & PF_DRAG, flags & PF_DRAG);
}

TEST_F(Messages, AMoveWithTheButtonUpEndsAPressWhoseReleaseWasLost) {
    StartPlaying();
    PushMouseButton(true, 52, 70);
    Pump();
    ASSERT_EQ(game.penDown, 1);
    // SDL dropped the release; its next motion says the button is up.
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 61 * kScale;
    event.motion.y = 75 * kScale;
    // Built by hand because PushMouseMove would still report the button as held: the fixture never
    // pushed a release.
    event.motion.state = 0;
    SDL_PushEvent(&event);
    Pump();
    EXPECT_EQ(game.penDown, 0);
}

TEST_F(Messages, InputThatGoesAwayMidPressReleasesThePen) {
    // Each round is a complete run from StartPlaying to Finish, so no pen state passes from one
    // kind of loss to the next.
    for (const uint8_t lost :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_MINIMIZED}) {
        SCOPED_TRACE(static_cast<int>(lost));
        StartPlaying();
        PushMouseButton(true, 52, 70);
        Pump();
        ASSERT_EQ(game.penDown, 1);
        PushWindowEvent(lost);
        Pump();
        EXPECT_EQ(game.penDown, 0);
        // The release SDL may still deliver later finds nothing to let go of.
        PushMouseButton(false, 60, 80);
        PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Pump();
        EXPECT_EQ(game.penDown, 0);
        // And a fresh press works as ever.
        PushMouseButton(true, 52, 70);
        Pump();
        EXPECT_EQ(game.penDown, 1);
        PushMouseButton(false, 52, 70);
        Pump();
        Finish();
        // Finish has already closed this round. Clearing both flags lets the next round start
        // afresh, lets TearDown close a round that stops halfway, and leaves TearDown nothing to
        // close after the last one.
        started = false;
        finished = false;
    }
}

// Row 250 is in the game area and row 285 is on the bar, which begins at row 268. The press
// belongs to the place where it began, so the game still gets the later point and the release.
TEST_F(Messages, AHeldStylusFollowsTheGameOffItsArea) {
    StartPlaying();
    PushMouseButton(true, 30, 250);
    PushMouseMove(30, 285);  // over the bar
    Pump();
    EXPECT_EQ(game.penY, 285);
    PushMouseButton(false, 30, 285);
    Pump();
    EXPECT_EQ(game.penDown, 0);
}

// The mirror image of the test before: a press that begins on the bar stays with the bar until the
// release, so the points over the board must give the game neither a tap nor a drag.
TEST_F(Messages, PointsOnTheBarAreTheBars) {
    StartPlaying();
    PushMouseButton(true, 200, 285);  // the bar, right of its buttons
    PushMouseMove(60, 100);           // on to the board, still held
    PushMouseButton(false, 60, 100);
    Pump();
    EXPECT_EQ(game.penDown, 0);
    EXPECT_EQ(game.flags & (PF_TAP | PF_DRAG), 0u);
}

TEST_F(Messages, TouchIsAStylusAndItsCopiedMouseEventsAreDropped) {
    StartPlaying();
    SDL_Event copy{};
    copy.type = SDL_MOUSEBUTTONDOWN;
    copy.button.which = SDL_TOUCH_MOUSEID;
    copy.button.button = SDL_BUTTON_LEFT;
    copy.button.x = 300;
    copy.button.y = 300;
    SDL_PushEvent(&copy);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window. The added half aims at the middle of
    // pixel (100, 40), so float rounding cannot slip to a neighbour.
    finger.tfinger.x = 100.5f / SCREEN_WIDTH;
    finger.tfinger.y = 40.5f / WINDOW_CLIENT_HEIGHT;
    SDL_PushEvent(&finger);
    Pump();
    EXPECT_EQ(game.penDown, 1);
    EXPECT_EQ(game.penX, 100);
    EXPECT_EQ(game.penY, 40);

    // The event is reused, so the lift carries the same finger id, 7, as the press that it ends.
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    Pump();
    EXPECT_EQ(game.penDown, 0);
}

// A finger as SDL reports it: the finger's event, and the mouse event SDL
// makes of it (which = SDL_TOUCH_MOUSEID), at the middle of a screen pixel.
void PushFinger(uint32_t type, SDL_FingerID id, int screenX, int screenY) {
    const float x = (static_cast<float>(screenX) + 0.5f) / SCREEN_WIDTH;
    const float y = (static_cast<float>(screenY) + 0.5f) / WINDOW_CLIENT_HEIGHT;
    SDL_Event copy{};
    const int windowX = screenX * DesktopTest::kScale + DesktopTest::kScale / 2;
    const int windowY = screenY * DesktopTest::kScale + DesktopTest::kScale / 2;
    if (type == SDL_FINGERMOTION) {
        copy.type = SDL_MOUSEMOTION;
        copy.motion.which = SDL_TOUCH_MOUSEID;
        copy.motion.state = SDL_BUTTON_LMASK;
        copy.motion.x = windowX;
        copy.motion.y = windowY;
    } else {
        copy.type = type == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        copy.button.which = SDL_TOUCH_MOUSEID;
        copy.button.button = SDL_BUTTON_LEFT;
        copy.button.state = type == SDL_FINGERDOWN ? SDL_PRESSED : SDL_RELEASED;
        copy.button.clicks = 1;
        copy.button.x = windowX;
        copy.button.y = windowY;
    }
    SDL_PushEvent(&copy);
    SDL_Event finger{};
    finger.type = type;
    finger.tfinger.fingerId = id;
    finger.tfinger.x = x;
    finger.tfinger.y = y;
    finger.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
    SDL_PushEvent(&finger);
}

// The recorded lines of one kind ("down", "up", "new", ...).
int RecordedLines(const std::string& path, const std::string& kind) {
    std::ifstream in(path);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, kind.size(), kind) == 0 &&
            (line.size() == space + 1 + kind.size() || line[space + 1 + kind.size()] == ' ')) {
            ++count;
        }
    }
    return count;
}

TEST_F(Messages, ATouchTapIsOneTapAndADragSwapsOnTheBoard) {
    const std::string record = dataDirectory + "/touch.script";
    options.recordPath = record;
    StartPlaying();
    const int col = 2;
    const int row = 3;
    const int x = 4 + 24 * col + 12;
    const int y = 4 + 32 * row + 16;
    PushFinger(SDL_FINGERDOWN, 5, x, y);
    Pump();
    EXPECT_EQ(game.penDown, 1);
    EXPECT_EQ(game.penX, x);
    EXPECT_EQ(game.penY, y);
    PushFinger(SDL_FINGERUP, 5, x, y);
    Pump();
    EXPECT_EQ(game.penDown, 0);
    RunFrames(1);
    EXPECT_NE(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, col);
    EXPECT_EQ(game.selRow, row);

    // The same finger again, dragged from the selected card onto its right
    // neighbour: a swap. A second finger meanwhile plays no part.
    PushFinger(SDL_FINGERDOWN, 6, x, y);
    PushFinger(SDL_FINGERDOWN, 9, 200, 20);
    PushFinger(SDL_FINGERMOTION, 6, x + 12, y);
    PushFinger(SDL_FINGERMOTION, 9, 210, 200);
    PushFinger(SDL_FINGERMOTION, 6, x + 24, y);
    PushFinger(SDL_FINGERUP, 9, 210, 200);
    Pump();
    EXPECT_EQ(game.penDown, 1) << "the second finger's lift let go of the first";
    PushFinger(SDL_FINGERUP, 6, x + 24, y);
    Pump();
    RunFrames(1);
    EXPECT_NE(game.swapPhase, 0) << "the drag did not swap";
    EXPECT_EQ(game.swapCol, col + 1);
    EXPECT_EQ(game.swapRow, row);
    ClickSoftKey(2);
    Pump();
    Finish();
    EXPECT_EQ(RecordedLines(record, "down"), 2) << "a press went twice, or the second finger's went in";
    EXPECT_EQ(RecordedLines(record, "up"), 2);
}

TEST_F(Messages, ATouchOnTheBarPressesItsButtonOnce) {
    const std::string record = dataDirectory + "/touch.script";
    options.recordPath = record;
    Start();
    ASSERT_NE(game.flags & PF_TITLE, 0u);
    const ScreenRect newKey = SoftKeyRect(0);
    const int x = newKey.x + newKey.width / 2;
    const int y = newKey.y + newKey.height / 2;
    PushFinger(SDL_FINGERDOWN, 1, x, y);
    Pump();
    EXPECT_EQ(PressedSoftKey(), 0) << "the finger's press does not show on New";
    // Slid off and back on, then lifted on the button: one New.
    PushFinger(SDL_FINGERMOTION, 1, x, 100);
    Pump();
    EXPECT_EQ(PressedSoftKey(), -1);
    PushFinger(SDL_FINGERMOTION, 1, x, y);
    PushFinger(SDL_FINGERUP, 1, x, y);
    Pump();
    EXPECT_EQ(game.flags & PF_TITLE, 0u) << "New by touch did not start a game";
    // A touch slid off the button before it lifts does nothing.
    const ScreenRect exitKey = SoftKeyRect(2);
    PushFinger(SDL_FINGERDOWN, 2, exitKey.x + 2, exitKey.y + 4);
    PushFinger(SDL_FINGERMOTION, 2, exitKey.x + 2, 100);
    PushFinger(SDL_FINGERUP, 2, exitKey.x + 2, 100);
    EXPECT_FALSE(Pump()) << "Exit went off a press slid off it";
    ClickSoftKey(2);
    EXPECT_TRUE(Pump());
    Finish();
    EXPECT_EQ(RecordedLines(record, "new"), 1);
    EXPECT_EQ(RecordedLines(record, "exit"), 1);
}

TEST_F(Messages, ArrowKeysAndSpaceTapTheHighlightedCellAsAStylusWould) {
    StartPlaying();
    // Any selection left from the start is removed, so that the one checked after the frame can
    // only come from the space key's tap.
    game.flags &= ~PF_SELECTED;
    game.selCol = NO_SELECTION;
    PushKey(SDLK_RIGHT);  // shows the highlight at the middle, (3, 3)
    PushKey(SDLK_RIGHT);
    PushKey(SDLK_DOWN);
    PushKey(SDLK_SPACE);
    Pump();
    EXPECT_EQ(KeyboardCursorColumn(), 4);
    EXPECT_EQ(KeyboardCursorRow(), 4);
    EXPECT_EQ(game.penDown, 0);
    EXPECT_NE(game.flags & PF_TAP, 0u);
    // Cells are 24 by 32 pixels and the board starts 4 pixels in, so the tap lands in the middle
    // of cell (4, 4): 4 + 96 + 12 = 112 across and 4 + 128 + 16 = 148 down.
    EXPECT_EQ(game.penX, 4 + 24 * 4 + 12);
    EXPECT_EQ(game.penY, 4 + 32 * 4 + 16);

    // The key only leaves a pending tap behind; the selection appears when the next frame handles
    // it.
    RunFrames(1);
    EXPECT_NE(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, 4);
    EXPECT_EQ(game.selRow, 4);
}

TEST_F(Messages, TheHighlightIsDrawnOverThePictureNotIntoIt) {
    StartPlaying();
    PushKey(SDLK_LEFT);
    PushKey(SDLK_LEFT);
    Pump();
    RunFrames(1);
    // One pixel inside the top left corner of the highlighted cell, where the highlight's outline
    // is drawn. The shown output must have its colour there while the game's own frame buffer must
    // not.
    const int x = 4 + 24 * KeyboardCursorColumn() + 1;
    const int y = 4 + 32 * KeyboardCursorRow() + 1;
    EXPECT_EQ(DisplayOutput()[y * SCREEN_WIDTH + x], 0x07FF);
    EXPECT_NE(frameBuffer.pixels[y * SCREEN_WIDTH + x], 0x07FF);

    // The stylus takes over: the highlight goes.
    Click(150, 150);
    Pump();
    EXPECT_FALSE(KeyboardCursorShown());
    EXPECT_NE(DisplayOutput()[y * SCREEN_WIDTH + x], 0x07FF);
}

TEST_F(Messages, F11AndAltEnterSwitchFullScreenWithoutTapping) {
    StartPlaying();
    // SDL_WINDOW_FULLSCREEN_DESKTOP has more than one bit set and shares one with
    // SDL_WINDOW_FULLSCREEN, so the masked value is compared with the whole constant instead of
    // with 0.
    const auto fullscreen = [] {
        return (SDL_GetWindowFlags(DisplayWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    ASSERT_FALSE(fullscreen());
    PushKey(SDLK_F11);
    Pump();
    EXPECT_TRUE(fullscreen());
    PushKey(SDLK_RETURN, KMOD_LALT);
    Pump();
    EXPECT_FALSE(fullscreen());
    EXPECT_EQ(game.flags & PF_TAP, 0u) << "Alt+Enter also tapped";
}

int SDLCALL CountSizeChanges(void* count, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_RESIZED ||
                                           event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
        ++*static_cast<int*>(count);
    }
    return 1;
}

TEST_F(Messages, AStormOfF11IsOneSwitchOrNone) {
    // Each switch can hold the loop up (SDL waits up to 100 ms for a window
    // manager that may not be there): the presses that come together count
    // once, by how many there were.
    StartPlaying();
    const auto fullscreen = [] {
        return (SDL_GetWindowFlags(DisplayWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
               SDL_WINDOW_FULLSCREEN_DESKTOP;
    };
    int changes = 0;
    SDL_AddEventWatch(CountSizeChanges, &changes);
    for (int i = 0; i < 20; ++i) {
        PushKey(SDLK_F11);
    }
    Pump();
    EXPECT_FALSE(fullscreen());
    EXPECT_EQ(changes, 0) << "an even storm still switched";
    for (int i = 0; i < 21; ++i) {
        PushKey(SDLK_F11);
    }
    Pump();
    EXPECT_TRUE(fullscreen());
    EXPECT_LE(changes, 2) << "an odd storm switched more than once";
    SDL_DelEventWatch(CountSizeChanges, &changes);
}

// The first press taps (the cell is selected); the key's repeats while it is
// held do not (a second tap on the cell would deselect it).
TEST_F(Messages, AHeldSpaceTapsOnce) {
    StartPlaying();
    game.flags &= ~PF_SELECTED;
    game.selCol = NO_SELECTION;
    PushKey(SDLK_SPACE);
    Pump();
    EXPECT_NE(game.flags & PF_TAP, 0u) << "the press taps";
    RunFrames(1);
    ASSERT_NE(game.flags & PF_SELECTED, 0u);
    for (int i = 0; i < 3; ++i) {
        PushKey(SDLK_SPACE, KMOD_NONE, true);
    }
    Pump();
    EXPECT_EQ(game.flags & PF_TAP, 0u) << "a repeat taps";
    RunFrames(1);
    EXPECT_NE(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, 3);
    EXPECT_EQ(game.selRow, 3);
}

// The bounding box of pixels of one colour in the game area.
struct InkBox {
    // The box starts inside out, so the first matching pixel sets all four edges. If none matches,
    // right stays at -1, which the caller uses to tell that nothing was found.
    int left = SCREEN_WIDTH;
    int top = WINDOW_CLIENT_HEIGHT;
    int right = -1;
    int bottom = -1;
};

// Looks only at the first `rows` rows, which lets the caller keep the soft key bar out of the
// search. The edges are inclusive, so a width is right - left + 1.
InkBox FindInk(const uint16_t* pixels, uint16_t ink, int rows) {
    InkBox box;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            if (pixels[y * SCREEN_WIDTH + x] == ink) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

TEST_F(Messages, PaintShowsTheGreetingCentredUntilTheNextFrame) {
    Start();
    InvalidateWindow(mainWindow);
    Pump();
    const int rows = mainWindow->rect.height;
    ASSERT_EQ(rows, WINDOW_CLIENT_HEIGHT - MENU_BAR_HEIGHT);
    const uint16_t* shown = DisplayOutput();
    EXPECT_EQ(shown[0], 0xFFFF) << "the class background";
    const InkBox ink = FindInk(shown, 0x0000, rows);
    ASSERT_GE(ink.right, 0) << "no text painted";
    // "Hello World!" is 12 characters of the 6-pixel font on one line.
    EXPECT_LE(ink.right - ink.left + 1, 12 * 6 + 2);
    // Twelve cells make 72 pixels, but blank columns at the ends of the text are not ink. Widths
    // from 66 to 74 are accepted, which is still too narrow a range for a missing character or
    // two.
    EXPECT_GE(ink.right - ink.left + 1, 12 * 6 - 6);
    EXPECT_LE(ink.bottom - ink.top + 1, 9);
    // The middle should be near column 120 and, with 268 rows above the bar, near row 134. Three
    // pixels of slack cover the glyphs' blank edges.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, SCREEN_WIDTH / 2.0, 3.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, rows / 2.0, 3.0);

    RunFrames(1);
    EXPECT_NE(DisplayOutput()[0], 0xFFFF) << "the game's frame replaces the greeting";
}

TEST_F(Messages, APresentShowsTheWholePictureAndTheSameOneAgainCostsNothing) {
    StartPlaying();
    std::vector<uint16_t> picture(SCREEN_WIDTH * PICTURE_HEIGHT, 0x1234);
    picture[267 * SCREEN_WIDTH + 239] = 0x4321;  // the last row the window shows
    picture[268 * SCREEN_WIDTH] = 0xF00F;        // below it: the bar's rows
    HostPresent(mainWindow, picture.data());
    // Counted after the first present, so that the two below are measured alone: the same picture
    // must add nothing, and one changed pixel must add exactly one refresh.
    const int refreshes = DisplayRefreshCount();
    EXPECT_EQ(DisplayOutput()[0], 0x1234);
    EXPECT_EQ(DisplayOutput()[267 * SCREEN_WIDTH + 239], 0x4321);
    EXPECT_NE(DisplayOutput()[268 * SCREEN_WIDTH], 0xF00F) << "the picture ran over the bar";

    HostPresent(mainWindow, picture.data());
    EXPECT_EQ(DisplayRefreshCount(), refreshes);
    picture[100 * SCREEN_WIDTH + 50] = 0x0001;
    HostPresent(mainWindow, picture.data());
    EXPECT_EQ(DisplayRefreshCount(), refreshes + 1);
    EXPECT_EQ(DisplayOutput()[100 * SCREEN_WIDTH + 50], 0x0001);
}

struct MappingCase {
    int windowWidth;
    int windowHeight;
    int windowX;
    int windowY;
    int screenX;
    int screenY;
};

// Takes its window from the desktop fixture and its numbers from the table; WithParamInterface
// adds the parameter to a fixture that already derives from Test.
class WindowMapping : public DesktopTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(WindowMapping, WindowPointsMapToScreenPixels) {
    const MappingCase c = GetParam();
    Start();
    SDL_SetWindowSize(DisplayWindow(), c.windowWidth, c.windowHeight);
    Pump();
    int width = 0;
    int height = 0;
    // The size is confirmed before any point is mapped, since the expected values hold only for
    // the window size that the row asks for.
    DisplayWindowSize(&width, &height);
    ASSERT_EQ(width, c.windowWidth);
    ASSERT_EQ(height, c.windowHeight);
    int x = 0;
    int y = 0;
    DisplayWindowToScreen(c.windowX, c.windowY, &x, &y);
    EXPECT_EQ(x, c.screenX);
    EXPECT_EQ(y, c.screenY);
}

// The row as CTest and a failing test name it.
void PrintTo(const MappingCase& row, std::ostream* os) {
    *os << ParamName(ParamNumber(row.windowWidth) + "x" + ParamNumber(row.windowHeight) + " at " +
                     ParamNumber(row.windowX) + " " + ParamNumber(row.windowY));
}

INSTANTIATE_TEST_SUITE_P(
    Scales, WindowMapping,
    ::testing::Values(
        // 2x exactly.
        MappingCase{480, 588, 0, 0, 0, 0}, MappingCase{480, 588, 479, 587, 239, 293},
        MappingCase{480, 588, 105, 141, 52, 70},
        // Wider: 2x with 60-pixel bars left and right.
        MappingCase{600, 588, 60, 0, 0, 0}, MappingCase{600, 588, 59, 0, -1, 0},
        MappingCase{600, 588, 539, 587, 239, 293}, MappingCase{600, 588, 540, 10, 240, 5},
        // Not a whole multiple: the largest whole scale (3x), centred.
        MappingCase{800, 900, 40, 9, 0, 0}, MappingCase{800, 900, 42, 11, 0, 0},
        MappingCase{800, 900, 43, 12, 1, 1},
        // Smaller than the screen: shrunk to fit, square.
        MappingCase{120, 294, 0, 73, 0, 0}, MappingCase{120, 294, 119, 219, 238, 292}),
    testing::PrintToStringParamName());

}  // namespace
