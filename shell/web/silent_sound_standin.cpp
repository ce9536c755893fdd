// TEMPORARY: a silent audio library for the page until the WebAudio one
// (sound/web, tindara_fsound_web) is there; delete this file and its lines in
// CMakeLists.txt then. It is the headless runner's virtual library on the
// page's real tick, so sounds still end on time, plus the mute of
// replay_sound.cpp.
#include <emscripten.h>

#include "shell/headless/fsound_virtual.h"

namespace {

uint32_t RealTick() { return static_cast<uint32_t>(static_cast<uint64_t>(emscripten_get_now())); }

struct ClockSetter {
    ClockSetter() { VirtualAudioSetClock(RealTick); }
};
ClockSetter clockSetter;

}  // namespace
