// The M key and --mute: sound off and on from the host's side. The audio
// library's output is silenced while the sounds go on playing in time, so
// the game still hears them end (the low-time warning keeps its rhythm).
#pragma once

void SetSoundMuted(bool muted);
bool SoundMuted();
// Hands the setting to the audio library; called again once the game has
// started the library.
void ApplySoundMute();
