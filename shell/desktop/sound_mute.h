// The M key and --mute: sound off and on from the host's side. The audio
// device is paused, so nothing the game asks of the audio library changes;
// what was sounding goes on from where it stopped when the sound comes back.
#pragma once

void SetSoundMuted(bool muted);
bool SoundMuted();
// Pauses or resumes every audio device SDL has open, to match the setting;
// called again once the game has opened its sounds.
void ApplySoundMute();
