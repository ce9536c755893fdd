// Fuzz target for the replay reader and player: any bytes at all are refused
// or read, never a crash, a hang or an allocation; what is read plays without
// fault however the "game" asks for it; and its ops, coded afresh, read back
// as the same ops (the coder loses nothing it accepted).
//
// Random bytes almost never carry a right check word, so half the inputs
// (last byte odd) get theirs made right before reading: those reach the
// header's fields and the coded body.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "shell/replay/replay_format.h"
#include "shell/replay/replay_play.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::array<uint8_t, REPLAY_MAX_BYTES + 16> input;
std::array<uint8_t, REPLAY_MAX_BYTES + 64> body;
std::array<uint8_t, 1 << 16> carry;
std::array<uint8_t, REPLAY_MAX_BYTES + 1024> rewritten;

bool SameOps(const ReplayOp& a, const ReplayOp& b) {
    return a.kind == b.kind &&
           (a.kind != OP_STEP || (a.delta == b.delta && a.repeat == b.repeat)) &&
           (a.kind != OP_EVENT || (a.event == b.event && a.x == b.x && a.y == b.y)) &&
           (a.kind != OP_ANSWER || a.answer == b.answer);
}

// Codes every op of the body afresh and writes the file again.
size_t Rewrite(const ReplayInfo& info) {
    RangeDecoder decoder;
    DecoderStart(&decoder, info.body, info.bodySize);
    static ReplayModel in;
    static ReplayModel out;
    ReplayModelReset(&in);
    ReplayModelReset(&out);
    RangeEncoder encoder;
    EncoderStart(&encoder, body.data(), body.size());
    for (uint32_t frames = 0; frames < info.frames;) {
        ReplayOp op{};
        Require(CodeOp(&decoder, &in, &op));
        frames += op.kind == OP_FRAME ? 1 : 0;
        ReplayOp copy = op;
        Require(CodeOp(&encoder, &out, &copy));
    }
    EncoderFinish(&encoder);
    Require(!encoder.full);
    GameStart start = info.carry;
    RangeEncoder carried;
    EncoderStart(&carried, carry.data(), carry.size());
    Require(CodeCarry(&carried, &start));
    EncoderFinish(&carried);
    return ReplayWriteFile(info, carry.data(), carried.size, body.data(), encoder.size,
                           rewritten.data(), rewritten.size());
}

// Plays it as a game that takes every frame's inputs and reads the clock and
// asks the sound as often as the input's bytes say.
void Play(const uint8_t* bytes, size_t size, const uint8_t* wishes, size_t wishCount) {
    ReplayError error{};
    Require(ReplayPlayOpen(bytes, size, &error));
    const uint32_t frames = ReplayPlayInfo().frames;
    uint64_t budget = 200000;
    size_t wish = 0;
    while (!ReplayPlayFinished() && budget > 0) {
        ReplayOp event{};
        uint32_t events = 0;
        while (ReplayPlayNextEvent(&event) && budget > 0) {
            --budget;
            Require(++events <= REPLAY_MAX_EVENTS_PER_FRAME);
            Require(event.kind == OP_EVENT && event.event <= EVENT_NEW);
        }
        const uint8_t ask = wishCount > 0 ? wishes[wish++ % wishCount] : 1;
        for (int i = 0; i < (ask & 0x3F) && budget > 0; ++i, --budget) {
            ReplayPlayTick();
        }
        if ((ask & 0x40) != 0) {
            ReplayPlayAnswer(0);
        }
        ReplayPlayFrameEnd();
        --budget;
    }
    Require(ReplayPlayFrame() <= frames);
    ReplayPlayStop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > input.size()) {
        return 0;
    }
    const bool reseal = (data[size - 1] & 1) != 0;
    std::memcpy(input.data(), data, size);
    if (reseal && size >= 5) {
        const uint32_t check = ReplayCrc32(input.data(), size - 4);
        for (int i = 0; i < 4; ++i) {
            input[size - 4 + i] = static_cast<uint8_t>(check >> (8 * i));
        }
    }
    static ReplayInfo info;
    ReplayError error{};
    if (!ReplayRead(input.data(), size, &info, &error)) {
        Require(error.message[0] != '\0');
        return 0;
    }
    Require(info.frames >= 1 && info.frames <= REPLAY_MAX_FRAMES);
    Require(info.rules == REPLAY_RULES && info.format >= 1 && info.format <= REPLAY_FORMAT);

    // Coded afresh it reads back as what it was.
    const size_t again = Rewrite(info);
    Require(again != 0);
    static ReplayInfo reread;
    Require(ReplayRead(rewritten.data(), again, &reread, &error));
    Require(reread.frames == info.frames && reread.events == info.events &&
            reread.answers == info.answers && reread.score == info.score &&
            reread.startTick == info.startTick &&
            std::memcmp(&reread.carry, &info.carry, sizeof info.carry) == 0);
    {
        RangeDecoder a;
        RangeDecoder b;
        DecoderStart(&a, info.body, info.bodySize);
        DecoderStart(&b, reread.body, reread.bodySize);
        static ReplayModel ma;
        static ReplayModel mb;
        ReplayModelReset(&ma);
        ReplayModelReset(&mb);
        for (uint32_t frames = 0; frames < info.frames;) {
            ReplayOp x{};
            ReplayOp y{};
            Require(CodeOp(&a, &ma, &x) && CodeOp(&b, &mb, &y) && SameOps(x, y));
            frames += x.kind == OP_FRAME ? 1 : 0;
        }
    }

    Play(input.data(), size, data, size);
    return 0;
}
