/*
 * What the game is fed passes through one global session, whose mode decides its way: the recorder
 * notes it as it goes on to the game, or, in MODE_WATCH, the replay's own takes its place. A
 * recorded game ends in KeepGame, which remembers the bytes in the recorder's memory and writes
 * them to the data folder. Watching has a fixed order: ReplayWatchOpen, ReplayWatchInit,
 * ReplayTimer for each frame until ReplayWatchEnded, then ReplayWatchStop, which restores the mode
 * from before.
 */
#include "shell/replay/replay_session.h"

#include <cstdio>

#include "shell/replay/replay_file.h"
#include "shell/replay/replay_play.h"
#include "shell/replay/replay_record.h"
#include "shell/safe_save.h"

namespace {

enum Mode { MODE_OFF, MODE_GAMES, MODE_RUN, MODE_WATCH };

struct Session {
    Mode mode;
    Mode before;  // the mode to go back to after watching
    void (*say)(const char* text);
    bool recordingGame;
    bool toldTooLong;
    bool toldNotKept;
    const uint8_t* kept;
    size_t keptSize;
    uint32_t keptCount;
    bool feeding;   // the replay feeds the clock and the answers
    bool newTaken;  // the replay's first New has begun its game
};

Session session{};

void Say(const char* text) {
    if (session.say != nullptr) {
        session.say(text);
    }
}

// While feeding, what the player returns reaches the game in place of the library's answer;
// otherwise the real answer is recorded and goes through unchanged.
uint8_t Answer(int32_t, uint8_t real) {
    if (session.mode == MODE_WATCH && session.feeding) {
        return ReplayPlayAnswer(real);
    }
    ReplayRecordAnswer(real);
    return real;
}

void Record(ReplayEventKind kind, uint32_t x, uint32_t y) {
    ReplayRecordEvent(kind, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

// Needs a data folder that is not null, which KeepGame checks first. A tie is no win: with 500
// kept, another 500 returns false and the older file stays.
bool BeatsTheBest(uint32_t score) {
    const char* dir = HostDataDirectory();
    char path[4200];
    const int length = std::snprintf(path, sizeof path, "%s%s%s", dir, dir[0] != '\0' ? "/" : "",
                                     BEST_REPLAY_FILE);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
        return false;
    }
    size_t size = 0;
    ReplayError error;
    uint32_t best = 0;
    if (!ReplayLoadFile(path, ReplayFileBuffer(), REPLAY_MAX_BYTES, &size, &error) ||
        !ReplayPeekScore(ReplayFileBuffer(), size, &best)) {
        return true;  // none, or none that holds: this one is the best kept
    }
    return score > best;
}

// The game recorded so far, ended: kept in memory, and in the data folder.
// A file of the data folder, saved as the best score is.
bool SaveKept(const char* name, const uint8_t* file, size_t size) {
    char temporary[64];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", name);
    return SaveFileInFolder(HostDataDirectory(), name, temporary, file, size) == SAVED;
}

// An empty recording leaves the game kept before in place. Any other counts as kept even without a
// data folder, since ReplayLastKept serves it from memory.
void KeepGame() {
    session.recordingGame = false;
    const uint8_t* file = nullptr;
    const size_t size = ReplayRecordFinish(&file);
    if (size == 0) {
        return;
    }
    session.kept = file;
    session.keptSize = size;
    ++session.keptCount;
    if (HostDataDirectory() == nullptr) {
        return;
    }
    const uint32_t score = ReplayRecordScore();
    bool saved = SaveKept(LAST_REPLAY_FILE, file, size);
    if (BeatsTheBest(score)) {
        // The save stands left of && so that the best file is written even when the last one
        // failed; the other way round, a false would skip it.
        saved = SaveKept(BEST_REPLAY_FILE, file, size) && saved;
    }
    if (!saved && !session.toldNotKept) {
        session.toldNotKept = true;
        Say("this game's replay could not be written to the data folder");
    }
}

void CheckBudget() {
    if (ReplayRecordOverflowed() && !session.toldTooLong) {
        session.toldTooLong = true;
        Say("this game has grown too long to keep as a replay; it plays on without one");
    }
}

void Deliver(const ReplayOp& event) {
    switch (event.event) {
        case EVENT_DOWN:
            GamePenPress(event.x, event.y);
            break;
        case EVENT_MOVE:
            OnPenMove(event.x, event.y);
            break;
        case EVENT_UP:
            GamePenRelease();
            break;
        case EVENT_NEW:
            // Only the first New of a replay that starts from New takes the recorded start. Later
            // ones follow from the play since, and a replay from launch got its start in
            // ReplayWatchInit.
            if (ReplayPlayInfo().start == REPLAY_FROM_NEW && !session.newTaken) {
                session.newTaken = true;
                GameCommandNewFrom(ReplayPlayInfo().carry);
            } else {
                GameCommandNew();
            }
            break;
    }
}

}  // namespace

void ReplayKeepGames(void (*say)(const char* text)) {
    // A replay readied to watch first: the games are kept after it.
    if (session.mode == MODE_WATCH) {
        session.before = MODE_GAMES;
    } else {
        session.mode = MODE_GAMES;
    }
    session.say = say;
    GameSetSoundAnswerFilter(Answer);
}

void ReplayRecordRun() {
    session.mode = MODE_RUN;
    GameSetSoundAnswerFilter(Answer);
    ReplayRecordStart(REPLAY_FROM_LAUNCH);
}

void ReplayRunStarted() {
    if (session.mode == MODE_RUN) {
        ReplayRecordCarry(GameCurrentStart());
    }
}

size_t ReplayRunFinish(const uint8_t** file) {
    *file = nullptr;
    if (session.mode != MODE_RUN) {
        return 0;
    }
    return ReplayRecordFinish(file);
}

void ReplayPenPress(uint32_t x, uint32_t y) {
    if (session.mode == MODE_WATCH) {
        return;
    }
    // Noted before the game acts, so that any tick or answer it asks for during the press lands
    // after the press in the recording.
    Record(EVENT_DOWN, x, y);
    GamePenPress(x, y);
}

void ReplayPenMove(uint32_t x, uint32_t y) {
    if (session.mode == MODE_WATCH) {
        return;
    }
    // A move with the stylus up changes nothing: not worth a byte.
    if (GamePenHeld()) {
        Record(EVENT_MOVE, x, y);
    }
    OnPenMove(x, y);
}

void ReplayPenRelease() {
    if (session.mode == MODE_WATCH) {
        return;
    }
    Record(EVENT_UP, 0, 0);
    GamePenRelease();
}

void ReplayCommandNew() {
    if (session.mode == MODE_WATCH) {
        return;
    }
    if (session.mode == MODE_GAMES) {
        // New can come before the title is back, so a finished game is kept here, before
        // ReplayRecordStart takes the recorder's memory for the next.
        if (session.recordingGame && ReplayRecordSawGameOver()) {
            KeepGame();
        }
        session.recordingGame = false;
        ReplayRecordStop();
        if (GameReady()) {
            ReplayRecordStart(REPLAY_FROM_NEW);
            session.recordingGame = true;
            session.toldTooLong = false;
        }
    }
    Record(EVENT_NEW, 0, 0);
    GameCommandNew();
    if (session.mode == MODE_GAMES && session.recordingGame) {
        ReplayRecordCarry(GameLastStart());
    }
    CheckBudget();
}

void ReplayTimer(uint32_t timerId) {
    if (session.mode == MODE_WATCH) {
        // Once the replay has finished or strayed, the timer no longer reaches the game, which
        // stays at its last frame until the host stops the watch.
        if (ReplayWatchEnded()) {
            return;
        }
        ReplayOp event{};
        // The frame's events go in before its timer, the order in which the recording met them;
        // ReplayPlayFrameEnd closes the frame after both.
        while (ReplayPlayNextEvent(&event)) {
            Deliver(event);
        }
        OnTimer(timerId);
        ReplayPlayFrameEnd();
        return;
    }
    OnTimer(timerId);
    if (timerId != FRAME_TIMER_ID || !GameReady()) {
        return;
    }
    ReplayRecordFrame();
    CheckBudget();
    // A game over alone is not the end: recording goes on until the title is back. KeepGame clears
    // recordingGame, so later frames on the title do not keep the game again.
    if (session.mode == MODE_GAMES && session.recordingGame && ReplayRecordSawGameOver() &&
        GameOnTitle()) {
        KeepGame();
    }
}

uint32_t ReplayTick(uint32_t real) {
    // Until feeding is on, as during GameInit for a replay that starts from New, the game reads
    // the real clock.
    if (session.mode == MODE_WATCH && session.feeding) {
        return ReplayPlayTick();
    }
    ReplayRecordTick(real);
    return real;
}

void ReplayEndOfRun() {
    if (session.mode == MODE_GAMES && session.recordingGame && ReplayRecordSawGameOver()) {
        KeepGame();
    }
    session.recordingGame = false;
    // MODE_RUN keeps its recording, as ReplayRunFinish still has to take the file.
    if (session.mode == MODE_GAMES) {
        ReplayRecordStop();
    }
}

size_t ReplayLastKept(const uint8_t** file) {
    *file = session.kept;
    return session.keptSize;
}

uint32_t ReplayKeptCount() { return session.keptCount; }

bool ReplayWatchOpen(const uint8_t* bytes, size_t size, ReplayError* error) {
    if (!ReplayPlayOpen(bytes, size, error)) {
        return false;
    }
    // A second replay opened while one is watched must not store MODE_WATCH here, or
    // ReplayWatchStop would go back to watching.
    if (session.mode != MODE_WATCH) {
        session.before = session.mode;
    }
    // A game under way is not kept: the host ends it first.
    session.recordingGame = false;
    ReplayRecordStop();
    session.mode = MODE_WATCH;
    session.feeding = false;
    session.newTaken = false;
    GameSetSoundAnswerFilter(Answer);
    return true;
}

int ReplayWatchInit(HostWindow window) {
    const bool fromLaunch = ReplayPlayInfo().start == REPLAY_FROM_LAUNCH;
    // A replay of a whole run holds GameInit's ticks; one of a game begins
    // with its New, after a start-up of its own.
    session.feeding = fromLaunch;
    const int started = GameInit(window);
    if (fromLaunch) {
        GameApplyStart(ReplayPlayInfo().carry);
    }
    session.feeding = true;
    return started;
}

bool ReplayWatching() { return session.mode == MODE_WATCH; }

bool ReplayWatchEnded() {
    return session.mode == MODE_WATCH && (ReplayPlayFinished() || ReplayPlayDesynced());
}

void ReplayWatchStop() {
    if (session.mode != MODE_WATCH) {
        return;
    }
    ReplayPlayStop();
    session.mode = session.before;
    session.feeding = false;
    // The recording modes still need the filter, so it comes out only when there is none to go
    // back to.
    if (session.mode == MODE_OFF) {
        GameSetSoundAnswerFilter(nullptr);
    }
}
