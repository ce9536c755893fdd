// The replay file: one recorded stretch of play (usually one game, from its
// New to the end of its game over) with everything it depended on from
// outside: the start it took over, every input with its frame, every tick of
// the clock the game read and every answer of the audio library. Playing it
// back feeds the game exactly that, so it gives the same frames, pictures,
// sounds and score on every machine. docs/replay-format.md describes the
// bytes; this header is the code's side of it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/game.h"
#include "shell/replay/range_coder.h"

// --- what a file says about itself ------------------------------------------------
inline constexpr char REPLAY_MAGIC[8] = {'T', 'N', 'D', 'R', 'P', 'L', 'A', 'Y'};
inline constexpr uint16_t REPLAY_FORMAT = 1;
// The rules a game is played by. A replay plays back only under the same
// rules: raise this whenever the game comes to play differently from the same
// input (the replay digests' game-state column changes; the test
// replay_rules_are_the_game_s tells when). docs/replay-format.md lists them.
inline constexpr uint16_t REPLAY_RULES = 1;

// Bounds: a file larger, longer or busier than these is refused, so a damaged
// or hostile one cannot make a reader work or wait without end.
inline constexpr size_t REPLAY_MAX_BYTES = size_t{512} << 10;
inline constexpr uint32_t REPLAY_MAX_FRAMES = 10000000;  // about 44 hours
inline constexpr uint64_t REPLAY_MAX_OPS = 60000000;
inline constexpr uint32_t REPLAY_MAX_STEPS_PER_FRAME = 1000000;
inline constexpr uint32_t REPLAY_MAX_EVENTS_PER_FRAME = 65536;
inline constexpr uint32_t REPLAY_MAX_ANSWERS_PER_FRAME = 256;
inline constexpr size_t REPLAY_VERSION_CAPACITY = 24;  // the game version's text, with its NUL

// A value read this many times in a row and more is kept as this many reads:
// only a busy wait reads one value so often, and it cannot tell.
inline constexpr uint32_t REPLAY_SPIN_READS = 32;

enum ReplayStartKind : uint8_t {
    REPLAY_FROM_LAUNCH = 0,  // the whole run: GameInit reads the first ticks
    REPLAY_FROM_NEW = 1,     // one game: its first input is the New command
};

struct ReplayInfo {
    uint16_t format;
    uint16_t rules;
    char version[REPLAY_VERSION_CAPACITY];  // the game that recorded it, "1.2.0"
    ReplayStartKind start;
    bool gameOver;    // stage and score are those of its (last) game over
    uint32_t frames;  // frame timer ticks
    uint16_t stage;
    uint32_t score;
    uint32_t startTick;  // the value the first step moves on from
    uint32_t events;
    uint32_t answers;
    GameStart carry;  // for REPLAY_FROM_NEW the New's start; else the start after GameInit
    const uint8_t* carryBytes;
    size_t carrySize;
    const uint8_t* body;
    size_t bodySize;
};

struct ReplayError {
    char message[200];
};

// --- the body: one op after another, in the order they happened ---------------------
enum ReplayOpKind : uint8_t {
    OP_STEP,    // reads of the tick: the value moves on by delta, then is read `repeat` times more
    OP_EVENT,   // an input, delivered before the frame's timer
    OP_ANSWER,  // the audio library's answer to the game's question
    OP_FRAME,   // the frame's timer has run
};

enum ReplayEventKind : uint8_t { EVENT_DOWN, EVENT_MOVE, EVENT_UP, EVENT_NEW };

struct ReplayOp {
    ReplayOpKind kind;
    uint32_t delta;  // OP_STEP
    uint8_t repeat;  // OP_STEP: 0 .. REPLAY_SPIN_READS - 1 (the last: that many or more)
    ReplayEventKind event;
    uint16_t x;  // EVENT_DOWN, EVENT_MOVE
    uint16_t y;
    uint8_t answer;  // OP_ANSWER: 0 or 1
};

// The adaptive probabilities of the body, with the context they are chosen by:
// encoder and decoder keep the same one and update it the same way.
struct ReplayModel {
    Prob opKind[2][4][4];         // [after a spin][the op before][tree]
    NumberModel firstStep[4][4];  // the frame's first step, by the two before it
    NumberModel laterStep[2];     // later steps, [after a spin]
    Prob repeat[4][1 << 5];
    Prob answer[4];        // by the two answers before
    Prob eventKind[4][4];  // by the event before
    Prob wide[2];
    Prob point[2][1 << 9];
    NumberModel move[2];
    uint8_t previousOp;
    bool afterSpin;
    bool frameHasStep;
    uint8_t previousFirst;
    uint8_t firstBefore;  // the first step's symbol before previousFirst
    uint8_t answers;
    uint8_t previousEvent;
    uint16_t lastX;
    uint16_t lastY;
};

void ReplayModelReset(ReplayModel* model);
// Codes one op; decoding fills *op. False when the decoded op cannot be (a
// point past 65535, a number past 32 bits).
bool CodeOp(RangeEncoder* encoder, ReplayModel* model, ReplayOp* op);
bool CodeOp(RangeDecoder* decoder, ReplayModel* model, ReplayOp* op);

// The carried start, in a stream of its own. Decoding checks its values.
bool CodeCarry(RangeEncoder* encoder, GameStart* start);
bool CodeCarry(RangeDecoder* decoder, GameStart* start);

// --- the whole file --------------------------------------------------------------------
// The bytes before the carry: magic, format, rules, the version, and the
// fixed fields.
size_t ReplayHeaderSize(const char* version);

// Writes header, carry and body into out (capacity bytes) followed by the
// check word; the header fields come from info. Returns the file's size, 0
// when it does not fit.
size_t ReplayWriteFile(const ReplayInfo& info, const uint8_t* carry, size_t carrySize,
                       const uint8_t* body, size_t bodySize, uint8_t* out, size_t capacity);

// Reads and checks a whole file: its size, magic, check word, format and
// rules, the header, the carry, and every op of the body (counts, bounds,
// order), without playing it. info's spans point into bytes.
bool ReplayRead(const uint8_t* bytes, size_t size, ReplayInfo* info, ReplayError* error);

// CRC-32 (the one of zip and PNG) of size bytes.
uint32_t ReplayCrc32(const uint8_t* bytes, size_t size);

// The game version this program records and plays as ("1.2.0").
const char* ReplayGameVersion();
