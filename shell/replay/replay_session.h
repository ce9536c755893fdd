// Replays as a host uses them: every game recorded and kept, a whole run
// recorded, or a replay watched. A host routes what the game gets from it
// through here -- the stylus, the New command, the frame timer, the tick of
// its clock -- and the session records it, or, while a replay is watched,
// gives the game the replay's instead. The audio library's answers come
// through the game's answer filter, which the session sets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/game.h"
#include "shell/replay/replay_format.h"

inline constexpr const char* LAST_REPLAY_FILE = "last.tindara-replay";
inline constexpr const char* BEST_REPLAY_FILE = "best.tindara-replay";

// --- recording every game ---------------------------------------------------------
// From now on each game is recorded from its New; when its game over ends (or
// New or the end of the run cuts it short) it is kept: as LAST_REPLAY_FILE in
// the host's data folder, and as BEST_REPLAY_FILE too when it scored more than
// the game kept there. `say` gets each trouble once a game, in plain words
// (a game too long for the budget, a file that could not be written).
void ReplayKeepGames(void (*say)(const char* text));

// --- recording a whole run -----------------------------------------------------------
// Before GameInit: the run from its start-up (REPLAY_FROM_LAUNCH); after
// GameInit, ReplayRunStarted; at the end ReplayRunFinish gives the file.
void ReplayRecordRun();
void ReplayRunStarted();
size_t ReplayRunFinish(const uint8_t** file);

// --- what the game gets --------------------------------------------------------------
// In place of GamePenPress, OnPenMove, GamePenRelease, GameCommandNew and
// OnTimer. While a replay is watched the stylus and New do nothing: the
// replay's own come with its frames.
void ReplayPenPress(uint32_t x, uint32_t y);
void ReplayPenMove(uint32_t x, uint32_t y);
void ReplayPenRelease();
void ReplayCommandNew();
void ReplayTimer(uint32_t timerId);
// The host's GetTickCount passes its clock through this and returns what it
// gives: the same tick, recorded; or, while watching, the replay's.
uint32_t ReplayTick(uint32_t real);
// Before GameShutdown: a game over under way is kept.
void ReplayEndOfRun();

// The file of the game kept last, in the recorder's memory until the next
// game begins, and how many games were kept so far (for the page, which
// offers it).
size_t ReplayLastKept(const uint8_t** file);
uint32_t ReplayKeptCount();

// --- watching ---------------------------------------------------------------------------
// Checks the file and readies it; false with the reason. The bytes must stay.
bool ReplayWatchOpen(const uint8_t* bytes, size_t size, ReplayError* error);
// In place of GameInit for the run that watches it (after GameShutdown of the
// one before): the game starts as the recorded one did.
int ReplayWatchInit(HostWindow window);
bool ReplayWatching();
// Every frame played, or the game went another way than the recorded one.
bool ReplayWatchEnded();
// Stops watching (the host then shuts the game down and starts it afresh).
void ReplayWatchStop();
