// Controls of the SDL audio library's output that the game never calls: for a
// host's mute key.
#pragma once

// Silences (or restores) the output. Sounds go on playing in time while
// muted, so channels still finish and FSOUND_IsPlaying still goes false.
void SoundSetOutputMuted(bool muted);
bool SoundOutputMuted();

// Keeps the output going, on the game thread (a host calls it every pass of
// its loop; it costs nothing while the device plays): a device that went away
// is replaced by the silent driver, and while silent the real device is tried
// again now and then, and at once after SoundOutputDeviceAdded. The sounds
// keep their timing across the change.
void SoundKeepOutput();
// The host heard of a new output device (SDL_AUDIODEVICEADDED).
void SoundOutputDeviceAdded();
// True while the sounds play on the silent driver for want of a device.
bool SoundOutputSilent();
