// Watching a replay in the window: `tindara --watch FILE`, or a replay file
// dropped on the window. The game that ran is ended (as Exit ends it: its
// record kept) and the replay's game plays in its place in real time, with its
// sound, the deal's busy waits at the pace they had; nothing is saved while it
// plays. Space pauses, Right or F runs it at 4x and back, Escape ends it;
// the window's title says what is shown, the game's picture is the replay's
// alone. At its end (or Escape, or New) the window goes back to the game's
// own title screen.
#pragma once

#include <cstdint>
#include <string>

// Reads and checks the file; false, with the reason in plain words, when it
// is no replay this version can play. Changes nothing else.
bool WatchLoad(const char* path, std::string* why);
// After WatchLoad: the replay's game in place of the one running (GameInit
// for it; the caller shuts the one before down when there is one).
void WatchBegin();
// Back to the game's own play: the replay's game is shut down, the game
// started afresh on its title screen.
void WatchEnd();
bool Watching();
// At the program's end (after GameShutdown): a replay watched stops.
void WatchClose();

// In place of the frame timer's ReplayTimer while watching: a frame of the
// replay, none while paused; at the replay's end, back to play.
void WatchFrame(uint32_t timerId);
// Space, Right or F, Escape while watching; true when the key was one of them.
bool WatchKey(int32_t scancode, bool repeat);
// The tick the game reads while watching, given once the real clock has come
// as far (at the watching speed) since the first read of the frame: a deal's
// settling keeps its pace.
uint32_t WatchPacedTick(uint32_t tick);

// A file dropped on the window: watched at once (a bad one is said on stderr
// and in the title for a few seconds).
void WatchDroppedFile(const char* path);
// The input side of a drop: keeps the path and posts CMD_WATCH to the main
// window, so that the drop keeps its place among the other messages.
void NoteDroppedFile(const char* path);
const char* DroppedFilePath();

// What the title says now.
const std::string& WatchTitle();
// For the tests: paused, the speed (1 or 4), frames of the replay shown.
bool WatchPaused();
int WatchSpeed();
