/*
 * Holds the mute choice, so that it can be applied again whenever needed.
 */
#include "shell/desktop/sound_mute.h"

#include "sound/fsound_output.h"

namespace {

bool muted = false;

}  // namespace

void SetSoundMuted(bool on) {
    muted = on;
    ApplySoundMute();
}

bool SoundMuted() { return muted; }

void ApplySoundMute() { SoundSetOutputMuted(muted); }
