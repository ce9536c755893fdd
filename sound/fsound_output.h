// Controls of the SDL audio library's output that the game never calls: for a
// host's mute key.
#pragma once

// Silences (or restores) the output. Sounds go on playing in time while
// muted, so channels still finish and FSOUND_IsPlaying still goes false.
void SoundSetOutputMuted(bool muted);
bool SoundOutputMuted();
