/*
 * Holds one open replay and hands its recorded ops back to the game, with one decoded op waiting
 * as a look-ahead. A request that matches this op consumes it and decodes the next; a tick, answer
 * or frame end that does not match marks the replay as desynced, and later requests get substitute
 * results. After opening, a frame takes its events, ticks and answers in recorded order and closes
 * with ReplayPlayFrameEnd. The state sits in one static object, so one replay plays at a time.
 */
#include "shell/replay/replay_play.h"

namespace {

struct Player {
    bool opened;
    ReplayInfo info;
    RangeDecoder decoder;
    ReplayModel model;
    ReplayOp next;
    bool hasNext;
    uint32_t value;      // the tick last given
    uint32_t readsLeft;  // more reads of it that the current step holds
    bool spinning;       // the current step is a busy wait's (capped)
    uint32_t frame;
    bool desynced;
    uint32_t desyncFrame;
    const char* desyncWhat;
};

Player player{};

void Advance() {
    player.hasNext = false;
    if (player.frame >= player.info.frames) {
        return;
    }
    ReplayOp op{};
    // ReplayRead decoded every op once already: this cannot fail.
    if (CodeOp(&player.decoder, &player.model, &op) && !player.decoder.overrun) {
        player.next = op;
        player.hasNext = true;
    }
}

void Desync(const char* what) {
    // Only the first mismatch is kept, with its frame.
    if (!player.desynced) {
        player.desynced = true;
        player.desyncFrame = player.frame;
        player.desyncWhat = what;
    }
}

// The reads of a step that the game did not take: it played differently.
void StepLeftOver() {
    // A spinning step's count was capped in recording, so the number of reads it has left proves
    // nothing.
    if (player.readsLeft != 0 && !player.spinning) {
        Desync("the game read the clock less often than the recorded one");
    }
    player.readsLeft = 0;
    player.spinning = false;
}

}  // namespace

bool ReplayPlayOpen(const uint8_t* bytes, size_t size, ReplayError* error) {
    player = Player{};
    if (!ReplayRead(bytes, size, &player.info, error)) {
        return false;
    }
    DecoderStart(&player.decoder, player.info.body, player.info.bodySize);
    ReplayModelReset(&player.model);
    player.value = player.info.startTick;
    player.opened = true;
    Advance();
    return true;
}

const ReplayInfo& ReplayPlayInfo() { return player.info; }
bool ReplayPlayOpened() { return player.opened; }

bool ReplayPlayNextEvent(ReplayOp* event) {
    if (!player.opened || player.desynced || !player.hasNext || player.next.kind != OP_EVENT) {
        return false;
    }
    StepLeftOver();
    *event = player.next;
    Advance();
    return true;
}

uint32_t ReplayPlayTick() {
    if (!player.opened) {
        return 0;
    }
    if (player.desynced) {
        return ++player.value;
    }
    if (player.readsLeft > 0) {
        --player.readsLeft;
        return player.value;
    }
    if (!player.hasNext || player.next.kind != OP_STEP) {
        // A capped wait whose 32 reads are used up can only go on to another step; here none
        // follows.
        if (player.spinning) {
            Desync("the recorded wait ended where this one goes on");
        } else {
            Desync("the game read the clock where the recorded one did not");
        }
        return ++player.value;
    }
    // A step with delta 16 and repeat 2 answers three reads: this one, then two more through
    // readsLeft. The sum wraps at 32 bits, as the recorder's difference does.
    player.value += player.next.delta;
    player.readsLeft = player.next.repeat;
    player.spinning = player.next.repeat == REPLAY_SPIN_READS - 1;
    Advance();
    return player.value;
}

uint8_t ReplayPlayAnswer(uint8_t real) {
    if (!player.opened || player.desynced) {
        return real;
    }
    StepLeftOver();
    if (!player.hasNext || player.next.kind != OP_ANSWER) {
        Desync("the game asked the sound where the recorded one did not");
        return real;
    }
    const uint8_t answer = player.next.answer;
    Advance();
    return answer;
}

void ReplayPlayFrameEnd() {
    if (!player.opened || ReplayPlayFinished()) {
        return;
    }
    if (!player.desynced) {
        StepLeftOver();
        if (!player.hasNext || player.next.kind != OP_FRAME) {
            Desync("the frame ended before it took all the recorded one held");
        }
    }
    // Tested again because the checks above may have set the flag. The frame is counted before
    // Advance, which stops decoding at the frame total: in a 3-frame replay the third end makes
    // frame 3 and leaves no next op.
    if (!player.desynced) {
        ++player.frame;
        Advance();
    } else {
        ++player.frame;
    }
}

uint32_t ReplayPlayFrame() { return player.frame; }
bool ReplayPlayFinished() { return player.opened && player.frame >= player.info.frames; }
bool ReplayPlayDesynced() { return player.desynced; }
uint32_t ReplayPlayDesyncFrame() { return player.desyncFrame; }
const char* ReplayPlayDesyncWhat() { return player.desyncWhat != nullptr ? player.desyncWhat : ""; }
void ReplayPlayStop() { player.opened = false; }
