// Where the page puts the recordings' samples. The browser build compiles in
// only each recording's header (assets/sounds.h); the page fetches the files
// after its first frame (sounds.bin, the files one after the other) and
// writes them over the memory these give, then tells the audio library.
#include <emscripten.h>

#include <cstdint>

#include "assets/sounds.h"

namespace {

// The files' bytes, when they lie one after the other as the browser build
// lays them out; 0 otherwise.
uint32_t ContiguousBytes() {
    const uint8_t* next = embeddedSounds[0].data;
    uint32_t total = 0;
    for (const EmbeddedSound& sound : embeddedSounds) {
        if (sound.data != next) {
            return 0;
        }
        next += sound.size;
        total += sound.size;
    }
    return total;
}

}  // namespace

extern "C" {

// The first byte of the recordings, and how many there are (0: none to write).
EMSCRIPTEN_KEEPALIVE const uint8_t* WebSoundBytes() { return embeddedSounds[0].data; }
EMSCRIPTEN_KEEPALIVE uint32_t WebSoundByteCount() { return ContiguousBytes(); }

}  // extern "C"
