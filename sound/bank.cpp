/*
 * Turns the game's cues into audio library calls on streams opened over the embedded recordings'
 * bytes. InitSound must succeed first, because it fills the slots whose stream handles the cues
 * play; ShutdownSound releases those handles. A sound's index doubles as its channel number, so
 * starting, stopping and querying it need no lookup.
 */
#include "sound/bank.h"

#include "assets/sounds.h"
#include "shell/host.h"

std::array<SoundSlot, EFFECT_COUNT> sfx;
SoundSlot stageClearTune;
SoundSlot gameOverTune;

namespace {

constexpr int kInitTries = 11;
constexpr uint32_t kRetryPauseMs = 100;

SoundAnswerFilter answerFilter = nullptr;

// Both low-time functions ask through here, so a replaced answer also decides whether
// StartLowTimeLoop makes its play and volume calls.
uint8_t IsPlaying(int32_t channel) {
    const uint8_t answer = FSOUND_IsPlaying(channel);
    return answerFilter != nullptr ? answerFilter(channel, answer) : answer;
}

void OpenSlot(SoundSlot& slot, uint32_t mode) {
    slot.stream = FSOUND_Stream_Open(reinterpret_cast<const char*>(slot.data), mode, 0, slot.length);
}

}  // namespace

int InitSound() {
    FSOUND_SetBufferSize(50);
    bool started = false;
    for (int attempt = 0; attempt < kInitTries && !started; ++attempt) {
        // No pause precedes the first try, so 11 failures cost 10 pauses, about one second.
        if (attempt > 0) {
            Sleep(kRetryPauseMs);
        }
        started = FSOUND_Init(44100, 48, 2) != 0;
    }
    if (!started) {
        return 0;
    }
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        sfx[i].data = embeddedSounds[i].data;
    }
    // Opened apart from the loop below because its samples are read as signed and soundLength
    // covers only effects 0 to 7.
    sfx[SND_LOW_TIME].length = LOW_TIME_LENGTH;
    OpenSlot(sfx[SND_LOW_TIME], SOUND_MODE_SIGNED_BANK);
    for (int i = 0; i < static_cast<int>(soundLength.size()); ++i) {
        sfx[i].length = soundLength[i];
        OpenSlot(sfx[i], SOUND_MODE_UNSIGNED_BANK);
    }
    gameOverTune.data = embeddedSounds[TUNE_GAME_OVER].data;
    gameOverTune.length = GAME_OVER_TUNE_LENGTH;
    OpenSlot(gameOverTune, SOUND_MODE_UNSIGNED_BANK);
    stageClearTune.data = embeddedSounds[TUNE_STAGE_CLEAR].data;
    stageClearTune.length = STAGE_CLEAR_TUNE_LENGTH;
    OpenSlot(stageClearTune, SOUND_MODE_UNSIGNED_BANK);
    return 1;
}

void PlayEffect(int sound) { FSOUND_Stream_Play(sound, sfx[sound].stream); }

// Play alone lets a stream that still sounds run on; stopping it first makes it begin again.
void RestartEffect(int sound) {
    FSOUND_Stream_Stop(sfx[sound].stream);
    FSOUND_Stream_Play(sound, sfx[sound].stream);
}

void SetSoundAnswerFilter(SoundAnswerFilter filter) { answerFilter = filter; }

void StartLowTimeLoop() {
    if (IsPlaying(SND_LOW_TIME) == 0) {
        FSOUND_Stream_Play(SND_LOW_TIME, sfx[SND_LOW_TIME].stream);
        FSOUND_SetVolume(SND_LOW_TIME, LOW_TIME_VOLUME);
    }
}

bool LowTimeLoopPlaying() { return IsPlaying(SND_LOW_TIME) != 0; }

void StopLowTimeLoop() { FSOUND_StopSound(SND_LOW_TIME); }

// Any value but TUNE_STAGE_CLEAR plays the game-over tune, at whatever volume its channel already
// has.
void PlayTune(int tune) {
    if (tune == TUNE_STAGE_CLEAR) {
        FSOUND_Stream_Play(TUNE_STAGE_CLEAR, stageClearTune.stream);
        FSOUND_SetVolume(TUNE_STAGE_CLEAR, STAGE_CLEAR_TUNE_VOLUME);
    } else {
        FSOUND_Stream_Play(TUNE_GAME_OVER, gameOverTune.stream);
    }
}

void StopTune(int tune) { FSOUND_StopSound(tune); }

void ShutdownSound() {
    for (SoundSlot& slot : sfx) {
        FSOUND_Stream_Close(slot.stream);
    }
    FSOUND_Stream_Close(gameOverTune.stream);
    FSOUND_Stream_Close(stageClearTune.stream);
    FSOUND_Close();
}
