#include "shell/desktop/sound_mute.h"

#include <SDL.h>

namespace {

// SDL numbers open devices from 2 up (1 is its old single-device interface);
// the audio library opens one.
constexpr SDL_AudioDeviceID kHighestDevice = 16;

bool muted = false;

}  // namespace

void SetSoundMuted(bool on) {
    muted = on;
    ApplySoundMute();
}

bool SoundMuted() { return muted; }

void ApplySoundMute() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        return;
    }
    for (SDL_AudioDeviceID id = 1; id <= kHighestDevice; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) {
            SDL_PauseAudioDevice(id, muted ? 1 : 0);
        }
    }
}
