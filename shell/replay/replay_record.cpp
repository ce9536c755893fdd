/*
 * Turns what happens in a running game into a replay file held in a static buffer. Events, answers
 * and frame ends are coded as ops at once, while clock reads are gathered in one open step that is
 * closed before the next op, so the body keeps the order in which things happened.
 * ReplayRecordStart must come first; before it, or once the buffer or the frame limit is reached,
 * the recording calls add nothing. ReplayRecordFinish ends the body, codes the carry and has the
 * file put together around them.
 */
#include "shell/replay/replay_record.h"

#include <array>

namespace {

// Room before the body for the header and the carried start, so that the file
// is made around the body where it lies.
constexpr size_t kHeadRoom = 16 << 10;
constexpr size_t kCheckBytes = 4;

struct Recorder {
    bool on;
    bool overflowed;
    ReplayStartKind start;
    RangeEncoder encoder;
    ReplayModel model;
    bool stepOpen;
    uint32_t stepValue;
    uint32_t stepDelta;
    uint32_t stepRepeats;
    bool anyTick;
    uint32_t startTick;
    uint32_t lastValue;  // of the last step made
    uint32_t frames;
    uint32_t events;
    uint32_t answers;
    bool gameOver;
    uint16_t stage;
    uint32_t score;
    GameStart carry;
};

Recorder recorder{};
std::array<uint8_t, REPLAY_MAX_BYTES> file;
std::array<uint8_t, kHeadRoom> carryBytes;

// An op that fills the encoder ends the recording for good: the flag goes off, so
// ReplayRecordFinish gives no file rather than a cut one.
void Emit(ReplayOp op) {
    if (!recorder.on) {
        return;
    }
    CodeOp(&recorder.encoder, &recorder.model, &op);
    if (recorder.encoder.full) {
        recorder.on = false;
        recorder.overflowed = true;
    }
}

void CloseStep() {
    if (!recorder.stepOpen) {
        return;
    }
    recorder.stepOpen = false;
    ReplayOp op{};
    op.kind = OP_STEP;
    op.delta = recorder.stepDelta;
    op.repeat = static_cast<uint8_t>(recorder.stepRepeats);
    recorder.lastValue = recorder.stepValue;
    Emit(op);
}

}  // namespace

void ReplayRecordStart(ReplayStartKind start) {
    recorder = Recorder{};
    recorder.on = true;
    recorder.start = start;
    ReplayModelReset(&recorder.model);
    // The body starts 16384 bytes in and must leave room behind it: 524288 - 16384 - 4 = 507900
    // bytes, less RANGE_FINISH_BYTES.
    EncoderStart(&recorder.encoder, file.data() + kHeadRoom,
                 file.size() - kHeadRoom - kCheckBytes - RANGE_FINISH_BYTES);
    recorder.stage = 1;
    recorder.carry = GameCurrentStart();
}

bool ReplayRecordOn() { return recorder.on; }
bool ReplayRecordOverflowed() { return recorder.overflowed; }

void ReplayRecordEvent(ReplayEventKind kind, uint16_t x, uint16_t y) {
    if (!recorder.on) {
        return;
    }
    CloseStep();
    ReplayOp op{};
    op.kind = OP_EVENT;
    op.event = kind;
    op.x = x;
    op.y = y;
    ++recorder.events;
    Emit(op);
}

void ReplayRecordTick(uint32_t value) {
    if (!recorder.on) {
        return;
    }
    // The first value read is its own base, so the first step has delta 0 and the player sets out
    // from startTick.
    if (!recorder.anyTick) {
        recorder.anyTick = true;
        recorder.startTick = value;
        recorder.lastValue = value;
    }
    if (recorder.stepOpen && value == recorder.stepValue) {
        // A busy wait reads one value thousands of times; past the first
        // REPLAY_SPIN_READS it could not tell another read from none.
        if (recorder.stepRepeats < REPLAY_SPIN_READS - 1) {
            ++recorder.stepRepeats;
        }
        return;
    }
    CloseStep();
    recorder.stepOpen = true;
    recorder.stepValue = value;
    // Reads of 100, 100, 116 make a step of delta 0 with one repeat, then one of delta 16. The
    // subtraction is unsigned, so a clock that wraps past 32 bits still gives the right small
    // delta.
    recorder.stepDelta = value - recorder.lastValue;
    recorder.stepRepeats = 0;
}

void ReplayRecordAnswer(uint8_t answer) {
    if (!recorder.on) {
        return;
    }
    CloseStep();
    ReplayOp op{};
    op.kind = OP_ANSWER;
    op.answer = answer != 0 ? 1 : 0;
    ++recorder.answers;
    Emit(op);
}

void ReplayRecordFrame() {
    if (!recorder.on) {
        return;
    }
    CloseStep();
    ReplayOp op{};
    op.kind = OP_FRAME;
    Emit(op);
    // Emit may just have stopped the recording; a frame whose op did not fit is not counted.
    if (!recorder.on) {
        return;
    }
    ++recorder.frames;
    if (recorder.frames >= REPLAY_MAX_FRAMES) {
        recorder.on = false;
        recorder.overflowed = true;
        return;
    }
    const GameFacts facts = GameReadFacts();
    // Once a game over was seen, stage and score change only in a frame where the game is over, so
    // a new game or the title does not wipe them.
    if (GameIsOver()) {
        recorder.gameOver = true;
        recorder.stage = static_cast<uint16_t>(facts.stage);
        recorder.score = facts.score;
    } else if (!recorder.gameOver && !GameOnTitle()) {
        recorder.stage = static_cast<uint16_t>(facts.stage);
        recorder.score = facts.score;
    }
}

void ReplayRecordCarry(const GameStart& start) { recorder.carry = start; }

uint32_t ReplayRecordFrames() { return recorder.frames; }
bool ReplayRecordSawGameOver() { return recorder.gameOver; }
uint32_t ReplayRecordScore() { return recorder.score; }

size_t ReplayRecordFinish(const uint8_t** out) {
    *out = nullptr;
    if (!recorder.on || recorder.frames == 0) {
        recorder.on = false;
        return 0;
    }
    recorder.on = false;
    EncoderFinish(&recorder.encoder);
    RangeEncoder carry;
    EncoderStart(&carry, carryBytes.data(), carryBytes.size());
    CodeCarry(&carry, &recorder.carry);
    EncoderFinish(&carry);
    if (recorder.encoder.full || carry.full) {
        recorder.overflowed = true;
        return 0;
    }
    ReplayInfo info{};
    info.format = REPLAY_FORMAT;
    info.rules = REPLAY_RULES;
    const char* version = ReplayGameVersion();
    size_t i = 0;
    for (; version[i] != '\0' && i + 1 < sizeof info.version; ++i) {
        info.version[i] = version[i];
    }
    info.version[i] = '\0';
    info.start = recorder.start;
    info.gameOver = recorder.gameOver;
    info.frames = recorder.frames;
    info.stage = recorder.stage;
    info.score = recorder.score;
    info.startTick = recorder.startTick;
    info.events = recorder.events;
    info.answers = recorder.answers;
    // Header and carry go in front of the body in the same buffer; if longer than kHeadRoom, they
    // would run over it.
    if (ReplayHeaderSize(info.version) + carry.size > kHeadRoom) {
        return 0;
    }
    const size_t size =
        ReplayWriteFile(info, carryBytes.data(), carry.size, file.data() + kHeadRoom,
                        recorder.encoder.size, file.data(), file.size());
    *out = size != 0 ? file.data() : nullptr;
    return size;
}

void ReplayRecordStop() { recorder.on = false; }
