// The best score, kept between runs in tindara.dat in the host's data folder:
// 8 bytes, the score and a check word, both little-endian 32-bit.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t SCORE_CHECK_BASE = 0x54494E44;  // "TIND"
inline constexpr uint32_t DEFAULT_HIGH_SCORE = 100;
inline constexpr const char* HIGH_SCORE_FILE = "tindara.dat";

// Fills game.highScore from the file, or DEFAULT_HIGH_SCORE when there is no
// valid file (missing, short, with a check word that does not match, or not a
// regular file). A file that is there but cannot be read is said on stderr,
// with where it is.
void LoadHighScore();

// The score held by the first bytes of a best-score file: true with *score
// set when there are at least 8 bytes and the check word matches.
bool DecodeHighScore(const uint8_t* bytes, size_t count, uint32_t* score);

// Writes game.highScore. The new file is made fresh beside the old one, never
// through a link, and renamed over it, so a failed or interrupted save leaves
// the old file whole; a folder that takes no new file has the 8 bytes written
// over the old ones instead, but only in a file that holds a valid score or
// is empty. Before that the file is read again: a higher
// valid score there (another copy's) is kept and taken into game.highScore.
// The file is not written when it is not a regular file, nor when it is there
// but cannot be read (it may hold a better score), which each save says on
// stderr. Every other kind of failure is said once; a missing folder is
// skipped silently.
void SaveHighScore();
