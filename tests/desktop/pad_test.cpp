// Game controllers on the desktop: SDL's virtual controllers, plugged in and
// out while the program runs under SDL's dummy video driver, play a whole
// game through the keyboard cursor and the bar's commands, and a game played
// by pad records the same script as the same game played by keys.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "rules/state.h"
#include "shell/desktop/about_box.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/gamepad.h"
#include "shell/desktop/keyboard_cursor.h"
#include "shell/desktop/main_window.h"
#include "shell/game.h"
#include "shell/ui/pad.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

// A controller with every button and axis of SDL's standard layout, so that
// its joystick button n is controller button n.
class VirtualPad {
public:
    bool Attach(const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) {
            return false;
        }
        joystick_ = SDL_JoystickOpen(index);
        id_ = joystick_ != nullptr ? SDL_JoystickInstanceID(joystick_) : -1;
        return joystick_ != nullptr;
    }
    void Button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
    }
    void Stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    }
    void Detach() {
        if (joystick_ == nullptr) {
            return;
        }
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
                SDL_JoystickClose(joystick_);
                SDL_JoystickDetachVirtual(i);
                break;
            }
        }
        joystick_ = nullptr;
    }
    bool Attached() const { return joystick_ != nullptr; }

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// The about box's loop, as the test sees it: after `framesBeforeOk` turns the
// pad's OK button goes down, and up on the next turn.
struct BoxWatch {
    VirtualPad* pad = nullptr;
    SDL_GameControllerButton ok = SDL_CONTROLLER_BUTTON_A;
    int turns = 0;
    int framesBeforeOk = 3;
    bool sawBox = false;
};

BoxWatch box;

void BoxHook() {
    if (AboutBoxOpen()) {
        box.sawBox = true;
        ++box.turns;
        if (box.turns == box.framesBeforeOk) {
            box.pad->Button(box.ok, true);
        } else if (box.turns == box.framesBeforeOk + 1) {
            box.pad->Button(box.ok, false);
        }
    }
    FixtureClockAdvance(FRAME_PERIOD_MS);
}

class Pads : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        box = BoxWatch{};
        SetDialogLoopHookForTest(BoxHook);
    }
    void TearDown() override {
        // Before SDL goes.
        first.Detach();
        second.Detach();
        DesktopTest::TearDown();
    }

    // A press and a release, each seen by the program, then a frame.
    void Press(VirtualPad& pad, SDL_GameControllerButton button) {
        pad.Button(button, true);
        Pump();
        pad.Button(button, false);
        Pump();
        RunFrames(1);
    }

    bool Selected(int col, int row) const {
        return (game.flags & PF_SELECTED) != 0 && game.selCol == col && game.selRow == row;
    }

    // Frames until the board rests and takes input, at most `limit`.
    void RunUntilInputOpens(int limit) {
        for (int i = 0; i < limit && (game.swapPhase != 0 || game.inputLocked != 0); ++i) {
            RunFrames(1);
        }
        ASSERT_EQ(game.swapPhase, 0);
        ASSERT_EQ(game.inputLocked, 0);
    }

    VirtualPad first;
    VirtualPad second;
};

TEST_F(Pads, AWholeGameByPadWithAPadChangedInTheMiddleOfASwap) {
    Start();
    ASSERT_TRUE(first.Attach("First pad")) << SDL_GetError();
    Pump();
    ASSERT_EQ(GamepadCount(), 1);

    // The title has no board: the d-pad and A do nothing there.
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    Press(first, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(KeyboardCursorShown());
    EXPECT_NE(game.flags & PF_TITLE, 0u);

    // Start is New.
    Press(first, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game.flags & PF_TITLE, 0u);
    ASSERT_EQ(game.inputLocked, 0);

    // The first press shows the highlight where it was, later ones move it.
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_TRUE(KeyboardCursorShown());
    EXPECT_EQ(KeyboardCursorColumn(), 3);
    EXPECT_EQ(KeyboardCursorRow(), 3);
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(KeyboardCursorColumn(), 4);
    EXPECT_EQ(KeyboardCursorRow(), 4);

    // A selects, B lets go, B with nothing selected does nothing, A again.
    Press(first, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(Selected(4, 4));
    Press(first, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.flags & PF_SELECTED, 0u);
    EXPECT_EQ(game.selCol, NO_SELECTION);
    Press(first, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game.selCol, NO_SELECTION);
    EXPECT_EQ(game.flags & PF_TAP, 0u) << "B tapped with nothing selected";
    Press(first, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Selected(4, 4));

    // The pad goes between the swap's two taps; another comes and ends it.
    first.Detach();
    Pump();
    EXPECT_EQ(GamepadCount(), 0);
    EXPECT_TRUE(Selected(4, 4)) << "unplugging the pad touched the game";
    ASSERT_TRUE(second.Attach("Second pad"));
    Pump();
    EXPECT_EQ(GamepadCount(), 1);
    Press(second, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(KeyboardCursorColumn(), 3);
    Press(second, SDL_CONTROLLER_BUTTON_A);
    EXPECT_NE(game.swapPhase, 0) << "the second pad's tap did not swap";
    EXPECT_EQ(game.swapCol, 3);
    EXPECT_EQ(game.swapRow, 4);

    // Unplugged while the cards slide: the swap runs to its end by itself.
    second.Detach();
    Pump();
    RunUntilInputOpens(600);
    ASSERT_TRUE(second.Attach("Second pad again"));
    Pump();

    // Back is About; A is its OK, and reaches nothing under the box.
    box.pad = &second;
    const int presentsBefore = PresentCount();
    Press(second, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(box.sawBox);
    EXPECT_FALSE(AboutBoxOpen()) << "A did not close the about box";
    EXPECT_GE(PresentCount() - presentsBefore, box.framesBeforeOk) << "play stopped under the box";
    RunFrames(1);
    EXPECT_EQ(game.selCol, NO_SELECTION) << "the OK press tapped the board";

    // Start during play: a fresh game.
    game.score = 555;
    Press(second, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game.score, 0u);
    EXPECT_EQ(game.stage, 1);
    EXPECT_FALSE(quit) << "a pad button closed the program";
}

TEST_F(Pads, BClosesTheAboutBoxToo) {
    Start();
    ASSERT_TRUE(first.Attach("Pad"));
    Pump();
    box.pad = &first;
    box.ok = SDL_CONTROLLER_BUTTON_B;
    Press(first, SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(box.sawBox);
    EXPECT_FALSE(AboutBoxOpen());
    EXPECT_NE(game.flags & PF_TITLE, 0u) << "New or a tap went through the box";
}

TEST_F(Pads, TheStickMovesPastItsDeadZoneAndRepeatsLikeAHeldArrow) {
    Start();
    ASSERT_TRUE(first.Attach("Pad"));
    Pump();
    Press(first, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game.flags & PF_TITLE, 0u);

    first.Stick(10000, 3000);  // inside the dead zone
    Pump();
    EXPECT_FALSE(KeyboardCursorShown());
    first.Stick(20000, 3000);  // shows the highlight at (3, 3)
    Pump();
    first.Stick(0, 0);
    Pump();
    ASSERT_TRUE(KeyboardCursorShown());
    EXPECT_EQ(KeyboardCursorColumn(), 3);

    first.Stick(30000, -5000);  // held to the right
    Pump();
    EXPECT_EQ(KeyboardCursorColumn(), 4);
    Advance(PAD_REPEAT_DELAY_MS - 1);
    EXPECT_EQ(KeyboardCursorColumn(), 4) << "repeated before the delay";
    Advance(1);
    EXPECT_EQ(KeyboardCursorColumn(), 5);
    Advance(PAD_REPEAT_PERIOD_MS);
    EXPECT_EQ(KeyboardCursorColumn(), 6);
    first.Stick(13000, 0);  // eased back, still past the lower threshold
    Pump();
    Advance(PAD_REPEAT_PERIOD_MS);
    EXPECT_EQ(KeyboardCursorColumn(), 7);
    Advance(PAD_REPEAT_PERIOD_MS);
    EXPECT_EQ(KeyboardCursorColumn(), 7) << "past the board's edge";
    first.Stick(0, 25000);  // straight down
    Pump();
    EXPECT_EQ(KeyboardCursorRow(), 4);
    first.Stick(0, 0);
    Pump();
    Advance(2 * PAD_REPEAT_DELAY_MS);
    EXPECT_EQ(KeyboardCursorRow(), 4) << "a stick let go still repeats";
    EXPECT_EQ(game.flags & PF_TAP, 0u) << "moving tapped";
}

TEST_F(Pads, OnlyTheActiveWindowHearsThePad) {
    Start();
    ASSERT_TRUE(first.Attach("Pad"));
    Pump();
    Press(first, SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game.flags & PF_TITLE, 0u);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    Press(first, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(KeyboardCursorShown());
    EXPECT_EQ(game.selCol, NO_SELECTION);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();

    // A direction held when the focus goes stops repeating, and does not
    // act when the focus comes back while it is still held.
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Pump();
    ASSERT_TRUE(KeyboardCursorShown());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    Advance(2 * PAD_REPEAT_DELAY_MS);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    Advance(2 * PAD_REPEAT_DELAY_MS);
    EXPECT_EQ(KeyboardCursorRow(), 3);
    first.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    Pump();
    Press(first, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(KeyboardCursorRow(), 4);
}

// The same game by pad and by keys, frame for frame: the recordings, which
// tindara-headless replays, are the same script.
TEST_F(Pads, APadGameRecordsTheSameScriptAsTheSameGameByKeys) {
    struct Step {
        SDL_GameControllerButton button;
        SDL_Keycode key;
        uint16_t mod;
    };
    const std::vector<Step> steps = {
        {SDL_CONTROLLER_BUTTON_START, SDLK_F2, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, SDLK_UP, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDLK_LEFT, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_A, SDLK_SPACE, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_B, SDLK_RETURN, KMOD_NONE},  // the selected card again
        {SDL_CONTROLLER_BUTTON_A, SDLK_SPACE, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDLK_DOWN, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_A, SDLK_SPACE, KMOD_NONE},
        {SDL_CONTROLLER_BUTTON_BACK, SDLK_a, KMOD_LCTRL},
    };
    const auto play = [&](bool byPad, const std::string& record) {
        options.recordPath = record;
        Start();
        if (byPad) {
            ASSERT_TRUE(first.Attach("Pad"));
            Pump();
        }
        box = BoxWatch{};
        box.pad = &first;
        for (const Step& step : steps) {
            if (byPad) {
                Press(first, step.button);
            } else {
                if (step.key == SDLK_a) {
                    // The box closes by Escape on the turn the pad's A would.
                    box.pad = nullptr;
                }
                PushKey(step.key, step.mod);
                Pump();
                Pump();
                RunFrames(1);
            }
            RunFrames(20);
        }
        ClickSoftKey(2);
        Pump();
        Finish();
        first.Detach();
        started = false;
        finished = false;
        quit = false;
    };
    // Keys cannot close the box from the hook's pad, so the key run closes
    // it with Escape at the same turn.
    SetDialogLoopHookForTest([] {
        if (AboutBoxOpen()) {
            ++box.turns;
            if (box.turns == box.framesBeforeOk) {
                if (box.pad != nullptr) {
                    box.pad->Button(box.ok, true);
                } else {
                    SDL_Event event{};
                    event.type = SDL_KEYDOWN;
                    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                    event.key.keysym.sym = SDLK_ESCAPE;
                    SDL_PushEvent(&event);
                }
            } else if (box.turns == box.framesBeforeOk + 1 && box.pad != nullptr) {
                box.pad->Button(box.ok, false);
            }
        }
        FixtureClockAdvance(FRAME_PERIOD_MS);
    });
    const std::string byPad = dataDirectory + "/pad.script";
    const std::string byKeys = dataDirectory + "/keys.script";
    play(true, byPad);
    play(false, byKeys);

    const auto lines = [](const std::string& path) {
        std::vector<std::string> kept;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("tick ", 0) != 0) {  // the start's tick is the clock's
                kept.push_back(line);
            }
        }
        return kept;
    };
    const std::vector<std::string> pad = lines(byPad);
    const std::vector<std::string> keys = lines(byKeys);
    EXPECT_EQ(pad, keys);
    // And it is a game: New, four taps (select, deselect, select, swap), About.
    int downs = 0;
    int news = 0;
    int abouts = 0;
    for (const std::string& line : pad) {
        downs += line.find(" down ") != std::string::npos ? 1 : 0;
        news += line.find(" new") != std::string::npos ? 1 : 0;
        abouts += line.find(" about") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(downs, 4);
    EXPECT_EQ(news, 1);
    EXPECT_EQ(abouts, 1);
}

}  // namespace
