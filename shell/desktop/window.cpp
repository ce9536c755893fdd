#include "shell/desktop/window.h"

#include <SDL.h>

#include <array>

#include "shell/game.h"

namespace {

constexpr int kWindowSlots = 8;
constexpr int kQueueCapacity = 512;
constexpr int kTimerSlots = 8;

struct Timer {
    HostWindow window;
    uint32_t id;
    uint32_t period;
    uint32_t due;
    bool active;
};

struct WindowSystem {
    std::array<HostWindowRecord, kWindowSlots> windows;
    std::array<int, kWindowSlots> order;  // creation order of each slot, for z-order
    int nextOrder;
    std::array<Message, kQueueCapacity> queue;
    int head;
    int count;
    int pressesHeld;  // pen downs queued or delivered whose up is not yet queued
    bool closeQueued;  // a close waits in the queue (there is only ever one)
    bool quitPosted;
    int quitCode;
    std::array<Timer, kTimerSlots> timers;
    bool timersSuspended;
    HostWindow capture;
    HostWindow modal;
};

WindowSystem ws{};

uint32_t SdlClock() { return SDL_GetTicks(); }
uint32_t (*loopClock)() = SdlClock;
void (*inputPump)(uint32_t waitMs) = nullptr;

void PumpInput(uint32_t waitMs) {
    if (inputPump != nullptr) {
        inputPump(waitMs);
    }
}

// Wrap-safe "a is at or after b" on the 32-bit millisecond clock.
bool AtOrAfter(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

// What ends the program (or, for a dialog, the dialog): the window's close,
// and the IDOK and Exit commands.
bool IsClose(uint32_t kind, uintptr_t wParam) {
    const uintptr_t command = wParam & 0xFFFF;
    return kind == MSG_CLOSE || (kind == MSG_COMMAND && (command == IDOK || command == CMD_EXIT));
}

// The room a message needs in the queue. The queue always keeps a slot for
// the release of every press it holds, and one for a close while none waits,
// so neither is ever refused.
int RoomNeeded(uint32_t kind, bool close) {
    const int closeRoom = ws.closeQueued ? 0 : 1;
    if (close) {
        return 1;
    }
    switch (kind) {
        case MSG_PEN_UP:
            return ws.pressesHeld > 0 ? 1 : 1 + closeRoom;
        case MSG_PEN_DOWN:
            return ws.pressesHeld + 2 + closeRoom;
        default:
            return ws.pressesHeld + 1 + closeRoom;
    }
}

bool TakeQueued(Message* message) {
    if (ws.count == 0) {
        return false;
    }
    *message = ws.queue[ws.head];
    ws.head = (ws.head + 1) % kQueueCapacity;
    --ws.count;
    if (IsClose(message->kind, message->wParam)) {
        ws.closeQueued = false;
    }
    return true;
}

bool TakePaint(Message* message) {
    for (HostWindowRecord& window : ws.windows) {
        if (window.alive && window.invalid) {
            *message = Message{&window, MSG_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

bool TakeTimer(Message* message) {
    if (ws.timersSuspended) {
        return false;
    }
    const uint32_t now = LoopNow();
    for (Timer& timer : ws.timers) {
        if (!timer.active || !AtOrAfter(now, timer.due)) {
            continue;
        }
        // The next one is due a period after this one was, but a late loop
        // gets one message now and not a burst to catch up.
        timer.due += timer.period;
        if (AtOrAfter(now, timer.due)) {
            timer.due = now + timer.period;
        }
        *message = Message{timer.window, MSG_TIMER, timer.id, 0};
        return true;
    }
    return false;
}

// Milliseconds until the earliest timer, or `longest` when none is sooner.
uint32_t TimeToNextTimer(uint32_t longest) {
    if (ws.timersSuspended) {
        return longest;
    }
    const uint32_t now = LoopNow();
    uint32_t wait = longest;
    for (const Timer& timer : ws.timers) {
        if (!timer.active) {
            continue;
        }
        if (AtOrAfter(now, timer.due)) {
            return 0;
        }
        const uint32_t left = timer.due - now;
        if (left < wait) {
            wait = left;
        }
    }
    return wait;
}

bool TakeAny(Message* message, bool pumpInput) {
    // Input first: it becomes posted messages, in the order it happened.
    if (pumpInput) {
        PumpInput(0);
    }
    if (TakeQueued(message)) {
        return true;
    }
    if (ws.quitPosted) {
        *message = Message{nullptr, MSG_QUIT, static_cast<uintptr_t>(ws.quitCode), 0};
        return true;
    }
    return TakePaint(message) || TakeTimer(message);
}

}  // namespace

// --- window records ----------------------------------------------------------

HostWindow CreateHostWindow(WindowProc proc, HostWindow owner, ScreenRect rect) {
    for (int i = 0; i < kWindowSlots; ++i) {
        HostWindowRecord& window = ws.windows[i];
        if (window.alive) {
            continue;
        }
        window = HostWindowRecord{proc, owner, rect, true, false, 0};
        ws.order[i] = ++ws.nextOrder;
        if (SendMessage(&window, MSG_CREATE, 0, 0) == -1) {
            window.alive = false;
            return nullptr;
        }
        return &window;
    }
    return nullptr;
}

void DestroyWindow(HostWindow window) {
    if (!IsWindowAlive(window)) {
        return;
    }
    SendMessage(window, MSG_DESTROY, 0, 0);
    for (Timer& timer : ws.timers) {
        if (timer.window == window) {
            timer.active = false;
        }
    }
    if (ws.capture == window) {
        ws.capture = nullptr;
    }
    if (ws.modal == window) {
        ws.modal = nullptr;
    }
    window->alive = false;
    window->invalid = false;
}

bool IsWindowAlive(HostWindow window) { return window != nullptr && window->alive; }

void MoveWindow(HostWindow window, ScreenRect rect) {
    if (IsWindowAlive(window)) {
        window->rect = rect;
    }
}

void InvalidateWindow(HostWindow window) {
    if (IsWindowAlive(window)) {
        window->invalid = true;
    }
}

HostWindow WindowAtPoint(int x, int y) {
    HostWindow best = nullptr;
    int bestOrder = 0;
    for (int i = 0; i < kWindowSlots; ++i) {
        HostWindowRecord& window = ws.windows[i];
        if (window.alive && RectContains(window.rect, x, y) && ws.order[i] > bestOrder) {
            best = &window;
            bestOrder = ws.order[i];
        }
    }
    return best;
}

intptr_t DefWindowProc(HostWindow window, uint32_t kind, uintptr_t, intptr_t) {
    if (kind == MSG_CLOSE) {
        DestroyWindow(window);
    }
    if (kind == MSG_PAINT) {
        window->invalid = false;
    }
    return 0;
}

// --- messages ------------------------------------------------------------------

bool PostMessage(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    // A burst of moves is one move to the last point: the game only keeps
    // the latest point anyway, and the queue stays free for what counts.
    if (kind == MSG_PEN_MOVE && ws.count > 0) {
        Message& last = ws.queue[(ws.head + ws.count - 1) % kQueueCapacity];
        if (last.kind == MSG_PEN_MOVE && last.window == window) {
            last.wParam = wParam;
            last.lParam = lParam;
            return true;
        }
    }
    const bool close = IsClose(kind, wParam);
    // The close that waits ends the program; another one adds nothing.
    if (close && ws.closeQueued) {
        return true;
    }
    if (kQueueCapacity - ws.count < RoomNeeded(kind, close)) {
        return false;
    }
    if (kind == MSG_PEN_DOWN) {
        ++ws.pressesHeld;
    } else if (kind == MSG_PEN_UP && ws.pressesHeld > 0) {
        --ws.pressesHeld;
    }
    ws.closeQueued = ws.closeQueued || close;
    ws.queue[(ws.head + ws.count) % kQueueCapacity] = Message{window, kind, wParam, lParam};
    ++ws.count;
    return true;
}

intptr_t SendMessage(HostWindow window, uint32_t kind, uintptr_t wParam, intptr_t lParam) {
    if (!IsWindowAlive(window) || window->proc == nullptr) {
        return 0;
    }
    return window->proc(window, kind, wParam, lParam);
}

void PostQuitMessage(int code) {
    ws.quitPosted = true;
    ws.quitCode = code;
}

bool GetMessage(Message* message) {
    // Wake at least this often without input, to answer a second start.
    constexpr uint32_t kLongestWaitMs = 200;
    // Every look at the display's queue costs a dozen system calls, so the
    // loop looks once a turn: ahead of a message that is already waiting, so
    // that input keeps its place before it; else in the wait, which SDL
    // begins with a look, and what it brings in needs no second one.
    for (;;) {
        const uint32_t wait = TimeToNextTimer(kLongestWaitMs);
        const bool waiting = ws.count > 0 || ws.quitPosted || TakePaint(message) || wait == 0;
        if (waiting && TakeAny(message, true)) {
            break;
        }
        PumpInput(wait);
        if (TakeAny(message, false)) {
            break;
        }
    }
    return message->kind != MSG_QUIT;
}

bool PeekMessage(Message* message) { return TakeAny(message, true); }

intptr_t DispatchMessage(const Message& message) {
    if (message.kind == MSG_QUIT) {
        return 0;
    }
    // A paint that nobody handles must not come back for ever.
    const intptr_t result = SendMessage(message.window, message.kind, message.wParam, message.lParam);
    if (message.kind == MSG_PAINT && IsWindowAlive(message.window)) {
        message.window->invalid = false;
    }
    return result;
}

// --- timers --------------------------------------------------------------------

void StartWindowTimer(HostWindow window, uint32_t id, uint32_t periodMs) {
    if (periodMs == 0) {
        periodMs = 1;
    }
    Timer* slot = nullptr;
    for (Timer& timer : ws.timers) {
        if (timer.active && timer.window == window && timer.id == id) {
            slot = &timer;  // restarting replaces the old one
            break;
        }
        if (!timer.active && slot == nullptr) {
            slot = &timer;
        }
    }
    if (slot != nullptr) {
        *slot = Timer{window, id, periodMs, LoopNow() + periodMs, true};
    }
}

void StopWindowTimer(HostWindow window, uint32_t id) {
    for (Timer& timer : ws.timers) {
        if (timer.active && timer.window == window && timer.id == id) {
            timer.active = false;
        }
    }
}

void SuspendTimers(bool suspended) {
    if (ws.timersSuspended && !suspended) {
        const uint32_t now = LoopNow();
        for (Timer& timer : ws.timers) {
            timer.due = now + timer.period;
        }
    }
    ws.timersSuspended = suspended;
}

// --- capture and modality ----------------------------------------------------------

void SetCapture(HostWindow window) { ws.capture = window; }
void ReleaseCapture() { ws.capture = nullptr; }
HostWindow GetCapture() { return ws.capture; }
void SetModalWindow(HostWindow window) { ws.modal = window; }
HostWindow GetModalWindow() { return ws.modal; }

// --- clock ---------------------------------------------------------------------------

uint32_t LoopNow() { return loopClock(); }
void SetLoopClock(uint32_t (*clock)()) { loopClock = clock != nullptr ? clock : SdlClock; }

void SetInputPump(void (*pump)(uint32_t waitMs)) { inputPump = pump; }

void ResetWindowSystem() {
    const auto clock = loopClock;
    ws = WindowSystem{};
    loopClock = clock;
}
