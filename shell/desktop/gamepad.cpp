#include "shell/desktop/gamepad.h"

#include <SDL.h>

#include <array>

#include "shell/desktop/main_window.h"
#include "shell/desktop/window.h"
#include "shell/ui/pad.h"

namespace {

constexpr int kPadSlots = 8;

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    uint32_t buttons;  // PadButton bits of its buttons
    uint32_t stick;    // the directions its left stick holds
    int stickX;
    int stickY;
};

struct Gamepads {
    bool started;
    std::array<Pad, kPadSlots> pads;
    PadReader reader;
};

Gamepads gamepads{};

struct ButtonBit {
    SDL_GameControllerButton button;
    uint32_t bit;
};

constexpr std::array<ButtonBit, 8> kButtonBits = {{
    {SDL_CONTROLLER_BUTTON_A, PAD_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_B},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
}};

uint32_t BitOf(uint8_t button) {
    for (const ButtonBit& b : kButtonBits) {
        if (b.button == button) {
            return b.bit;
        }
    }
    return 0;
}

Pad* PadWithId(SDL_JoystickID id) {
    for (Pad& pad : gamepads.pads) {
        if (pad.controller != nullptr && pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

// Every pad counts: what any of them holds is held.
uint32_t HeldButtons() {
    uint32_t held = 0;
    for (const Pad& pad : gamepads.pads) {
        if (pad.controller != nullptr) {
            held |= pad.buttons | pad.stick;
        }
    }
    return held;
}

// What the pads mean now goes to the window that takes the keys; while the
// program's window is not the active one, nothing does.
void Read(uint32_t now) {
    std::array<PadEvent, PAD_EVENTS_MAX> events{};
    const int count = ReadPad(&gamepads.reader, HeldButtons(), now, events.data());
    if (count == 0 || !activateInfo.active) {
        return;
    }
    const HostWindow modal = GetModalWindow();
    const HostWindow target = modal != nullptr ? modal : mainWindow;
    for (int i = 0; i < count; ++i) {
        PostMessage(target, MSG_PAD, static_cast<uintptr_t>(events[i].action),
                    events[i].repeat ? 1 : 0);
    }
}

void Open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (PadWithId(id) != nullptr) {
        SDL_GameControllerClose(controller);  // SDL counts the opens: one is ours already
        return;
    }
    for (Pad& pad : gamepads.pads) {
        if (pad.controller == nullptr) {
            pad = Pad{controller, id, 0, 0, 0, 0};
            return;
        }
    }
    SDL_GameControllerClose(controller);
}

void Close(Pad* pad) {
    SDL_GameControllerClose(pad->controller);
    *pad = Pad{};
}

}  // namespace

void StartGamepads() {
    // The window's activation decides whether a pad plays (Read), so SDL
    // reports the pads whether or not it thinks the window has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    gamepads = Gamepads{};
    gamepads.started = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void StopGamepads() {
    if (!gamepads.started) {
        return;
    }
    for (Pad& pad : gamepads.pads) {
        if (pad.controller != nullptr) {
            Close(&pad);
        }
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    gamepads = Gamepads{};
}

bool TranslateGamepadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (Pad* pad = PadWithId(event.cdevice.which)) {
                Close(pad);
                Read(LoopNow());
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (Pad* pad = PadWithId(event.cbutton.which)) {
                const uint32_t bit = BitOf(event.cbutton.button);
                pad->buttons = event.cbutton.state == SDL_PRESSED ? pad->buttons | bit
                                                                   : pad->buttons & ~bit;
                Read(LoopNow());
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (Pad* pad = PadWithId(event.caxis.which)) {
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    pad->stickX = event.caxis.value;
                } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                    pad->stickY = event.caxis.value;
                } else {
                    return true;
                }
                pad->stick = PadStickDirections(pad->stick, pad->stickX, pad->stickY);
                Read(LoopNow());
            }
            return true;
        default:
            return false;
    }
}

void PollGamepads(uint32_t now) {
    if (gamepads.started) {
        Read(now);
    }
}

void LetGoOfGamepads() {
    // Read as held, so that none of it acts again until it is let go and
    // pressed anew; the repeat stops.
    gamepads.reader.held = HeldButtons();
    gamepads.reader.repeating = 0;
}

int GamepadCount() {
    int count = 0;
    for (const Pad& pad : gamepads.pads) {
        count += pad.controller != nullptr ? 1 : 0;
    }
    return count;
}
