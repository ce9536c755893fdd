// The replay build's audio library is the headless runner's silent one on the
// virtual clock (shell/headless/fsound_virtual.cpp), so that sounds end on the
// same frames as there; this adds the host's mute, which it does not have.
#include "sound/fsound_output.h"

namespace {

bool muted = false;

}  // namespace

void SoundSetOutputMuted(bool on) { muted = on; }
bool SoundOutputMuted() { return muted; }
