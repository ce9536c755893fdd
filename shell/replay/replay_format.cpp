/*
 * Builds and checks replay files: a plain little-endian header, the range-coded start (the carry),
 * the range-coded ops of play (the body), and a CRC-32 over what precedes it. One template codes
 * the ops and another the carry, each for both directions, so writer and reader share one field
 * order. ReplayModel carries the context from op to op and must go through ReplayModelReset before
 * each body. ReplayRead checks from the outside in: size, magic, check word, header, carry, then a
 * full decode of the body in CheckBody.
 */
#include "shell/replay/replay_format.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// One byte each for start and flags, 4 for frames, 2 for stage, then six 4-byte fields: 8 + 24 =
// 32. ReplayWriteFile and ReplayRead use these offsets, and ReplayPeekScore counts through the
// first of them.
constexpr size_t kFixedAfterVersion = 32;  // start .. body size
constexpr size_t kCheckBytes = 4;
constexpr uint32_t kFirstStepBase = 16;  // "the usual 16 ms later"
constexpr uint32_t kLaterStepBase = 1;   // a busy wait's next millisecond
// Must stay 2 to the power of the tree depth, 9, that CodePoint passes to CodeTree. It covers the
// 240 x 320 picture.
constexpr uint32_t kPointTreeLimit = 1u << 9;
constexpr uint8_t kGameOverFlag = 0x01;

// Each entry is the CRC-32 remainder of one byte value, worked out low bit first with the
// reflected polynomial, so ReplayCrc32 can take a byte at a time instead of a bit.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Returns false so that a check can report and leave in one statement. A null error is allowed and
// only loses the text; a long message is cut to fit.
bool Fail(ReplayError* error, const char* format, ...) {
    if (error != nullptr) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error->message, sizeof error->message, format, args);
        va_end(args);
    }
    return false;
}

// --- little-endian fields -------------------------------------------------------------
void Put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t Get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// --- the body's ops -------------------------------------------------------------------------
template <typename Coder>
uint16_t CodePoint(Coder* coder, ReplayModel* model, int axis, uint16_t value) {
    // An escape bit picks the form: 300 costs the flag and nine adaptive bits, 600 the flag and
    // sixteen bits at even odds. Rare far-off points thus leave the point trees untouched.
    if (CodeBit(coder, &model->wide[axis], value >= kPointTreeLimit ? 1 : 0) != 0) {
        uint32_t wide = 0;
        for (int i = 15; i >= 0; --i) {
            wide = (wide << 1) | static_cast<uint32_t>(CodeDirect(coder, (value >> i) & 1));
        }
        return static_cast<uint16_t>(wide);
    }
    return static_cast<uint16_t>(CodeTree(coder, model->point[axis], 9, value));
}

// A move's point, as the step from the point before; false past 0..65535.
template <typename Coder>
bool CodeMoveAxis(Coder* coder, NumberModel* model, uint16_t last, uint16_t* value) {
    // Drags move in small steps, which ZigZag keeps small whatever their sign: from 120 to 117 is
    // -3, coded as 5. The encoder gets its own value written back.
    bool bad = false;
    const int32_t step = UnZigZag(CodeNumber(
        coder, model, ZigZag(static_cast<int32_t>(*value) - static_cast<int32_t>(last)), &bad));
    const int32_t point = static_cast<int32_t>(last) + step;
    if (bad || point < 0 || point > 0xFFFF) {
        return false;
    }
    *value = static_cast<uint16_t>(point);
    return true;
}

// Codes one op and moves the model on. The encoder reads the fields of op, the decoder fills them;
// both store what the coder returned, so the contexts chosen for the next op agree. After a false
// return the model is no longer in step and coding cannot go on.
template <typename Coder>
bool CodeOpWith(Coder* coder, ReplayModel* model, ReplayOp* op) {
    bool bad = false;
    // What follows an op depends on its kind and on whether it was a spin step, so each
    // combination learns its own odds. The tree is two bits deep, which limits kinds to 0..3.
    Prob* kindTree = model->opKind[model->afterSpin ? 1 : 0][model->previousOp];
    op->kind = static_cast<ReplayOpKind>(CodeTree(coder, kindTree, 2, op->kind));
    bool spin = false;
    switch (op->kind) {
        case OP_STEP: {
            const bool first = !model->frameHasStep;
            uint32_t symbol = 0;
            if (first) {
                // By the two first steps before it: a display's frames come in
                // patterns (at 60 Hz the page's reads go 16, 17, 17, ...).
                symbol =
                    CodeNumber(coder, &model->firstStep[model->firstBefore][model->previousFirst],
                               ZigZag(static_cast<int32_t>(op->delta - kFirstStepBase)), &bad);
                // The subtraction and this addition wrap in 32 bits and cancel out: delta 17 is
                // symbol 2, and delta 0 is -16, symbol 31, and comes back as 0.
                op->delta = static_cast<uint32_t>(UnZigZag(symbol)) + kFirstStepBase;
                // The older slot must be filled before previousFirst is overwritten, or both would
                // hold the newest step.
                model->firstBefore = model->previousFirst;
                // Symbols 0, 1 and 2 (16, 15 and 17 ms) keep their own context; 3 and above share
                // the last one, which keeps the index within 0..3.
                model->previousFirst = static_cast<uint8_t>(symbol < 3 ? symbol : 3);
            } else {
                // Steps after the first in a frame are measured from 1 ms, so a delta of 1 is the
                // cheapest symbol, 0. They learn apart after a spin step.
                symbol = CodeNumber(coder, &model->laterStep[model->afterSpin ? 1 : 0],
                                    ZigZag(static_cast<int32_t>(op->delta - kLaterStepBase)), &bad);
                op->delta = static_cast<uint32_t>(UnZigZag(symbol)) + kLaterStepBase;
            }
            // Four trees: the first step or a later one, each with the expected delta (symbol 0)
            // or another. Five bits hold a repeat of 0..31.
            Prob* repeatTree = model->repeat[(first ? 0 : 2) + (symbol == 0 ? 0 : 1)];
            op->repeat = static_cast<uint8_t>(CodeTree(coder, repeatTree, 5, op->repeat));
            model->frameHasStep = true;
            // A repeat of this size marks a spin step. It changes the contexts of the next op, and
            // CheckBody puts a condition on what may follow it.
            spin = op->repeat == REPLAY_SPIN_READS - 1;
            break;
        }
        case OP_EVENT:
            op->event = static_cast<ReplayEventKind>(
                CodeTree(coder, model->eventKind[model->previousEvent], 2, op->event));
            if (op->event == EVENT_DOWN) {
                op->x = CodePoint(coder, model, 0, op->x);
                op->y = CodePoint(coder, model, 1, op->y);
            } else if (op->event == EVENT_MOVE) {
                if (!CodeMoveAxis(coder, &model->move[0], model->lastX, &op->x) ||
                    !CodeMoveAxis(coder, &model->move[1], model->lastY, &op->y)) {
                    return false;
                }
            } else {
                // Other events carry no point. Clearing the fields gives the encoder's op and the
                // decoded one the same contents.
                op->x = 0;
                op->y = 0;
            }
            // Only a press or a move sets the base for the next move, so another event in between
            // does not disturb the steps.
            if (op->event == EVENT_DOWN || op->event == EVENT_MOVE) {
                model->lastX = op->x;
                model->lastY = op->y;
            }
            model->previousEvent = op->event;
            break;
        case OP_ANSWER:
            op->answer = static_cast<uint8_t>(
                CodeBit(coder, &model->answer[model->answers], op->answer != 0 ? 1 : 0));
            // Keeps the last two answers as a number 0..3 to choose the next context: after 1, 1
            // it is 3, and a 0 then makes it 2.
            model->answers = static_cast<uint8_t>(((model->answers << 1) | op->answer) & 3);
            break;
        case OP_FRAME:
            // The next step is again a first step, measured from 16 ms.
            model->frameHasStep = false;
            break;
    }
    model->previousOp = op->kind;
    model->afterSpin = spin;
    return !bad;
}

// --- the carried start ------------------------------------------------------------------
struct CarryModel {
    // One model learns from the carry's numbers in the order they are coded, so reordering fields
    // in CodeCarryWith changes the format even where the types match.
    NumberModel number;
    Prob labelKept;
};

// A value past max sets bad but is still returned, so the caller goes on with a number it may cut
// down in a cast. Nothing here clears bad, and the single test at the end of CodeCarryWith refuses
// the whole carry.
template <typename Coder>
uint32_t CodeField(Coder* coder, CarryModel* model, uint32_t value, uint32_t max, bool* bad) {
    const uint32_t coded = CodeNumber(coder, &model->number, value, bad);
    if (coded > max) {
        *bad = true;
    }
    return coded;
}

template <typename Coder>
int32_t CodeSigned(Coder* coder, CarryModel* model, int32_t value, bool* bad) {
    return UnZigZag(CodeNumber(coder, &model->number, ZigZag(value), bad));
}

// The whole text array must be zero, not just its first character: a label counted as blank is not
// stored, and bytes after a terminator would be lost.
bool LabelIsBlank(const GameStartLabel& label) {
    bool blank = label.y == 0 && label.riseTick == 0 && label.colour == 0 && label.style == 0 &&
                 label.age == 0 && label.risePeriod == 0;
    for (char c : label.text) {
        blank = blank && c == 0;
    }
    return blank;
}

// Each field is coded and written back in place, which is why the encoder too needs a start it can
// change. The limits hold in both directions, so a start out of range fails when written as well
// as when read.
template <typename Coder>
bool CodeCarryWith(Coder* coder, GameStart* start) {
    CarryModel model{};
    NumberModelReset(&model.number);
    model.labelKept = PROB_HALF;
    bool bad = false;
    start->highScore = CodeField(coder, &model, start->highScore, UINT32_MAX, &bad);
    uint32_t random = 0;
    // Sent at even odds for a flat 32 bits; CodeNumber would put a length prefix before a value
    // that has no reason to be small.
    for (int i = 31; i >= 0; --i) {
        random = (random << 1) | static_cast<uint32_t>(CodeDirect(coder, (start->random >> i) & 1));
    }
    start->random = random;
    for (uint8_t& month : start->monthOrder) {
        month = static_cast<uint8_t>(CodeField(coder, &model, month, GAME_START_MONTHS - 1, &bad));
    }
    for (uint8_t& kind : start->kindOrder) {
        kind = static_cast<uint8_t>(CodeField(coder, &model, kind, GAME_START_KINDS - 1, &bad));
    }
    // The cast makes a negative number huge, so -1 becomes 0xFFFFFFFF and fails the upper limit;
    // no separate test for below zero is needed.
    start->penDown = static_cast<int32_t>(
        CodeField(coder, &model, static_cast<uint32_t>(start->penDown), 1, &bad));
    start->penX = static_cast<int32_t>(
        CodeField(coder, &model, static_cast<uint32_t>(start->penX), 0xFFFF, &bad));
    start->penY = static_cast<int32_t>(
        CodeField(coder, &model, static_cast<uint32_t>(start->penY), 0xFFFF, &bad));
    for (uint8_t* cell : {&start->swapCol, &start->swapRow, &start->rowRunStart,
                          &start->colRunStart, &start->rowRunLength, &start->colRunLength}) {
        *cell = static_cast<uint8_t>(CodeField(coder, &model, *cell, 0xFF, &bad));
    }
    for (GameStartLabel& label : start->labels) {
        // A blank label costs this one adaptive bit, and the decoder sets it to a fresh
        // GameStartLabel rather than leave what the caller had there.
        if (CodeBit(coder, &model.labelKept, LabelIsBlank(label) ? 0 : 1) == 0) {
            label = GameStartLabel{};
            continue;
        }
        label.y = CodeSigned(coder, &model, label.y, &bad);
        label.riseTick = CodeField(coder, &model, label.riseTick, UINT32_MAX, &bad);
        for (uint16_t* field : {&label.colour, &label.style, &label.age, &label.risePeriod}) {
            *field = static_cast<uint16_t>(CodeField(coder, &model, *field, 0xFFFF, &bad));
        }
        for (char& c : label.text) {
            c = static_cast<char>(CodeField(coder, &model, static_cast<uint8_t>(c), 0xFF, &bad));
        }
    }
    // The limits from here on are inclusive: a titleTicks of 32 passes and 33 marks the carry bad.
    start->picture =
        static_cast<uint8_t>(CodeField(coder, &model, start->picture, START_PICTURE_OTHER, &bad));
    start->titleTicks =
        static_cast<uint16_t>(CodeField(coder, &model, start->titleTicks, 32, &bad));
    start->titleSeed = static_cast<uint8_t>(CodeField(coder, &model, start->titleSeed, 0xFF, &bad));
    start->titlePage = static_cast<uint8_t>(CodeField(coder, &model, start->titlePage, 25, &bad));
    return !bad;
}

// Takes visible ASCII only, without spaces, because the text is quoted in messages. A length below
// the capacity leaves room for the terminator ReplayRead adds.
bool PrintableVersion(const uint8_t* text, size_t length) {
    if (length == 0 || length >= REPLAY_VERSION_CAPACITY) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        if (text[i] < 0x21 || text[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// Every op of the body, checked as a player would meet them.
bool CheckBody(const ReplayInfo& info, ReplayError* error) {
    RangeDecoder decoder;
    DecoderStart(&decoder, info.body, info.bodySize);
    static ReplayModel model;  // large: kept off the stack
    // The static model still holds what the previous file taught it, and decoding must start from
    // the encoder's initial state. Being shared, it also allows only one check at a time.
    ReplayModelReset(&model);
    uint32_t frames = 0;
    uint64_t ops = 0;
    uint64_t events = 0;
    uint64_t answers = 0;
    uint32_t stepsThisFrame = 0;
    uint32_t eventsThisFrame = 0;
    uint32_t answersThisFrame = 0;
    bool mustStep = false;
    // Only OP_FRAME moves this count, so the limit on ops is what ends a body that never closes a
    // frame.
    while (frames < info.frames) {
        if (++ops > REPLAY_MAX_OPS) {
            return Fail(error, "it holds more than %llu steps of play",
                        static_cast<unsigned long long>(REPLAY_MAX_OPS));
        }
        ReplayOp op{};
        // Overrun is tested after each op because the decoder goes on with zeros past the end, and
        // those can still decode to ops that look valid.
        if (!CodeOp(&decoder, &model, &op) || decoder.overrun) {
            return Fail(error, "its record of play is damaged in frame %u", frames);
        }
        // After a spin step the clock has to move: the next op must be a step with a delta above
        // 0. A spin step followed directly by OP_FRAME, for example, is refused.
        if (mustStep && (op.kind != OP_STEP || op.delta == 0)) {
            return Fail(error, "its clock stands still in a wait in frame %u", frames);
        }
        mustStep = op.kind == OP_STEP && op.repeat == REPLAY_SPIN_READS - 1;
        if (ops == 1 && info.start == REPLAY_FROM_NEW &&
            (op.kind != OP_EVENT || op.event != EVENT_NEW)) {
            return Fail(error, "a replay of one game begins with its New command");
        }
        switch (op.kind) {
            case OP_STEP:
                // Counts step ops, not the repeats inside them, and starts again at each OP_FRAME,
                // as the two counters below do.
                if (++stepsThisFrame > REPLAY_MAX_STEPS_PER_FRAME) {
                    return Fail(error, "frame %u reads the clock too often", frames);
                }
                break;
            case OP_EVENT:
                ++events;
                if (++eventsThisFrame > REPLAY_MAX_EVENTS_PER_FRAME) {
                    return Fail(error, "frame %u has too many inputs", frames);
                }
                break;
            case OP_ANSWER:
                ++answers;
                if (++answersThisFrame > REPLAY_MAX_ANSWERS_PER_FRAME) {
                    return Fail(error, "frame %u asks the sound too often", frames);
                }
                break;
            case OP_FRAME:
                ++frames;
                stepsThisFrame = 0;
                eventsThisFrame = 0;
                answersThisFrame = 0;
                break;
        }
    }
    // The frame count needs no such test, since the loop runs until it matches the header.
    if (events != info.events || answers != info.answers) {
        return Fail(error, "its header and its record of play do not agree");
    }
    // The coder's last bytes are read as it goes; anything after them is not
    // the coder's.
    if (decoder.position != info.bodySize) {
        return Fail(error, "its record of play goes on after the last frame");
    }
    return true;
}

}  // namespace

// Clears the contexts and sets the probabilities to even odds. Value initialisation alone leaves
// them at 0, which the coder cannot work with, so a table added to ReplayModel needs its own loop
// here.
void ReplayModelReset(ReplayModel* model) {
    *model = ReplayModel{};
    for (auto& context : model->opKind) {
        for (auto& tree : context) {
            for (Prob& p : tree) {
                p = PROB_HALF;
            }
        }
    }
    for (auto& context : model->firstStep) {
        for (NumberModel& number : context) {
            NumberModelReset(&number);
        }
    }
    for (NumberModel& number : model->laterStep) {
        NumberModelReset(&number);
    }
    for (NumberModel& number : model->move) {
        NumberModelReset(&number);
    }
    for (auto* table :
         {&model->repeat[0], &model->repeat[1], &model->repeat[2], &model->repeat[3]}) {
        for (Prob& p : *table) {
            p = PROB_HALF;
        }
    }
    for (Prob& p : model->answer) {
        p = PROB_HALF;
    }
    for (auto& tree : model->eventKind) {
        for (Prob& p : tree) {
            p = PROB_HALF;
        }
    }
    for (Prob& p : model->wide) {
        p = PROB_HALF;
    }
    for (auto& tree : model->point) {
        for (Prob& p : tree) {
            p = PROB_HALF;
        }
    }
    // The first op of a body is coded as if a frame had just ended; writer and reader must both
    // begin from this context.
    model->previousOp = OP_FRAME;
}

bool CodeOp(RangeEncoder* encoder, ReplayModel* model, ReplayOp* op) {
    return CodeOpWith(encoder, model, op);
}
bool CodeOp(RangeDecoder* decoder, ReplayModel* model, ReplayOp* op) {
    return CodeOpWith(decoder, model, op);
}
bool CodeCarry(RangeEncoder* encoder, GameStart* start) { return CodeCarryWith(encoder, start); }
bool CodeCarry(RangeDecoder* decoder, GameStart* start) { return CodeCarryWith(decoder, start); }

// The usual CRC-32, inverted at start and end: the text 123456789 gives 0xCBF43926, and no bytes
// at all give 0.
uint32_t ReplayCrc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

const char* ReplayGameVersion() { return TINDARA_VERSION; }

// The version is stored without its terminator. With five characters the header is 5 + 5 + 32 = 42
// bytes beyond the magic.
size_t ReplayHeaderSize(const char* version) {
    return sizeof REPLAY_MAGIC + 2 + 2 + 1 + std::strlen(version) + kFixedAfterVersion;
}

// Returns the file's size, or 0 with out untouched when the version is empty or too long or the
// total does not fit. The section sizes come from the arguments, not from info; the other fields
// are written as given.
size_t ReplayWriteFile(const ReplayInfo& info, const uint8_t* carry, size_t carrySize,
                       const uint8_t* body, size_t bodySize, uint8_t* out, size_t capacity) {
    const size_t versionLength = std::strlen(info.version);
    const size_t header = ReplayHeaderSize(info.version);
    const size_t total = header + carrySize + bodySize + kCheckBytes;
    if (versionLength == 0 || versionLength >= REPLAY_VERSION_CAPACITY || total > capacity ||
        total > REPLAY_MAX_BYTES) {
        return 0;
    }
    uint8_t* at = out;
    std::memcpy(at, REPLAY_MAGIC, sizeof REPLAY_MAGIC);
    at += sizeof REPLAY_MAGIC;
    Put16(at, info.format);
    Put16(at + 2, info.rules);
    at[4] = static_cast<uint8_t>(versionLength);
    at += 5;
    std::memcpy(at, info.version, versionLength);
    at += versionLength;
    at[0] = info.start;
    at[1] = info.gameOver ? kGameOverFlag : 0;
    Put32(at + 2, info.frames);
    Put16(at + 6, info.stage);
    Put32(at + 8, info.score);
    Put32(at + 12, info.startTick);
    Put32(at + 16, info.events);
    Put32(at + 20, info.answers);
    Put32(at + 24, static_cast<uint32_t>(carrySize));
    Put32(at + 28, static_cast<uint32_t>(bodySize));
    at += kFixedAfterVersion;
    // Body and carry may already lie where they go (the recorder builds the
    // file around its body), so they move rather than copy.
    std::memmove(at + carrySize, body, bodySize);
    // Only after the body has moved: the carry's place may overlap where the body lay until then.
    std::memmove(at, carry, carrySize);
    at += carrySize + bodySize;
    // Comes last because it covers each byte written before it, from the magic on.
    Put32(at, ReplayCrc32(out, static_cast<size_t>(at - out)));
    return total;
}

// Fills info as it goes, so after a false return it may be half filled and must not be used. The
// body is decoded here only to check it; the ops are not kept.
bool ReplayRead(const uint8_t* bytes, size_t size, ReplayInfo* info, ReplayError* error) {
    *info = ReplayInfo{};
    constexpr size_t kSmallest = sizeof REPLAY_MAGIC + 5 + 1 + kFixedAfterVersion + kCheckBytes;
    if (size > REPLAY_MAX_BYTES) {
        return Fail(error, "it is larger than %zu KiB, more than any game needs",
                    REPLAY_MAX_BYTES >> 10);
    }
    // Tested before the smallest size, so a short file that begins with the magic is called cut
    // short and other short files are called no replay.
    if (size < sizeof REPLAY_MAGIC || std::memcmp(bytes, REPLAY_MAGIC, sizeof REPLAY_MAGIC) != 0) {
        return Fail(error, "it is not a Tindara replay");
    }
    if (size < kSmallest) {
        return Fail(error, "it is cut short");
    }
    // Ordinary damage is caught here, before a field is interpreted. The later checks are still
    // needed, as a matching check word says nothing about whether the contents make sense.
    if (Get32(bytes + size - kCheckBytes) != ReplayCrc32(bytes, size - kCheckBytes)) {
        return Fail(error, "it is damaged: its check word does not match (cut short or changed)");
    }
    const uint8_t* at = bytes + sizeof REPLAY_MAGIC;
    info->format = Get16(at);
    info->rules = Get16(at + 2);
    const size_t versionLength = at[4];
    at += 5;
    if (info->format == 0 || info->format > REPLAY_FORMAT) {
        return Fail(error,
                    "it is in format %u, which a later Tindara writes; this one reads format %u",
                    info->format, REPLAY_FORMAT);
    }
    const uint8_t* end = bytes + size - kCheckBytes;
    // The smallest-size test has already put end at least 33 bytes past at, so the difference
    // cannot be negative. The room is checked before PrintableVersion reads the text.
    if (static_cast<size_t>(end - at) < versionLength + kFixedAfterVersion ||
        !PrintableVersion(at, versionLength)) {
        return Fail(error, "its header is damaged");
    }
    std::memcpy(info->version, at, versionLength);
    info->version[versionLength] = '\0';
    at += versionLength;
    // Waits until the version is copied, since the message names it.
    if (info->rules != REPLAY_RULES) {
        return Fail(
            error,
            "it was made by Tindara %s, whose game plays by rules %u; this Tindara %s plays "
            "by rules %u and would not play it the same",
            info->version, info->rules, ReplayGameVersion(), REPLAY_RULES);
    }
    // Flag bits without a meaning in this format must be 0; an unknown start kind is refused
    // before the cast to the enum.
    if (at[0] > REPLAY_FROM_NEW || (at[1] & ~kGameOverFlag) != 0) {
        return Fail(error, "its header is damaged");
    }
    info->start = static_cast<ReplayStartKind>(at[0]);
    info->gameOver = (at[1] & kGameOverFlag) != 0;
    info->frames = Get32(at + 2);
    info->stage = Get16(at + 6);
    info->score = Get32(at + 8);
    info->startTick = Get32(at + 12);
    info->events = Get32(at + 16);
    info->answers = Get32(at + 20);
    const uint32_t carrySize = Get32(at + 24);
    const uint32_t bodySize = Get32(at + 28);
    at += kFixedAfterVersion;
    if (info->frames == 0 || info->frames > REPLAY_MAX_FRAMES) {
        return Fail(error, "it claims %u frames; a replay holds 1 to %u", info->frames,
                    REPLAY_MAX_FRAMES);
    }
    // Added in 64 bits because 0xFFFFFFFF + 2 would wrap to 1 in 32. The two sections must fill
    // the space up to the check word exactly.
    if (info->stage == 0 ||
        static_cast<uint64_t>(carrySize) + bodySize != static_cast<uint64_t>(end - at)) {
        return Fail(error, "its header is damaged");
    }
    // These point into the caller's bytes and are not copies, so the buffer must stay unchanged
    // for as long as info is used.
    info->carryBytes = at;
    info->carrySize = carrySize;
    info->body = at + carrySize;
    info->bodySize = bodySize;

    RangeDecoder carry;
    DecoderStart(&carry, info->carryBytes, info->carrySize);
    // The carry must use up its bytes exactly: an overrun means it is too short, a smaller
    // position that something follows it.
    if (!CodeCarry(&carry, &info->carry) || carry.overrun || carry.position != info->carrySize) {
        return Fail(error, "the start it records is damaged");
    }
    return CheckBody(*info, error);
}
