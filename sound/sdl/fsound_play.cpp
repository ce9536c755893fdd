// Plays one WAV file from disk through the audio library, to the end, for
// listening by hand:  fsound_play FILE [--signed] [--volume 0..255] [--length BYTES]
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/fsound.h"

// Returns 2 for a bad command line, 1 when the file, the library or the play fails, and 0 once the
// sound has ended.
int main(int argc, char** argv) {
    const char* path = nullptr;
    uint32_t mode = SOUND_MODE_MEMORY | SOUND_MODE_UNSIGNED | SOUND_MODE_8BITS | SOUND_MODE_LOOP_OFF;
    // Below zero means not given: the channel keeps its own volume, and length becomes the whole
    // file.
    int32_t volume = -1;
    long length = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--signed") == 0) {
            // The unsigned flag has to go, because the library reads samples as signed only when
            // that flag is absent.
            mode = (mode & ~SOUND_MODE_UNSIGNED) | SOUND_MODE_SIGNED;
        } else if (std::strcmp(argv[i], "--volume") == 0 && i + 1 < argc) {
            volume = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--length") == 0 && i + 1 < argc) {
            length = std::atol(argv[++i]);
        } else if (path == nullptr && argv[i][0] != '-') {
            path = argv[i];
        } else {
            // An unknown option, an option without its value or a second file name all end in the
            // usage message.
            path = nullptr;
            break;
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: fsound_play FILE [--signed] [--volume 0..255] [--length BYTES]\n");
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "fsound_play: cannot read %s\n", path);
        return 1;
    }
    // The library takes the length on trust, so it must not exceed the bytes read.
    if (length < 0 || length > static_cast<long>(file.size())) {
        length = static_cast<long>(file.size());
    }

    // Has to come before FSOUND_Init, as a running library refuses it.
    FSOUND_SetBufferSize(50);
    if (!FSOUND_Init(44100, 48, 2)) {
        std::fprintf(stderr, "fsound_play: the audio library did not start\n");
        return 1;
    }
    std::printf("driver: %s\n", SDL_GetCurrentAudioDriver());
    FSOUND_STREAM* stream = FSOUND_Stream_Open(file.data(), mode, 0, static_cast<int32_t>(length));
    // Opening yields a handle even for an unplayable file, so the failure first shows here.
    if (FSOUND_Stream_Play(0, stream) < 0) {
        std::fprintf(stderr, "fsound_play: %s does not play\n", path);
        FSOUND_Close();
        return 1;
    }
    if (volume >= 0) {
        FSOUND_SetVolume(0, volume);
    }
    const Uint32 started = SDL_GetTicks();
    // The audio callback moves the sound on; this thread only polls for its end.
    while (FSOUND_IsPlaying(0)) {
        SDL_Delay(10);
    }
    // Unsigned subtraction stays right if the tick counter wraps during the play.
    std::printf("played %u ms\n", static_cast<unsigned>(SDL_GetTicks() - started));
    FSOUND_Stream_Close(stream);
    FSOUND_Close();
    return 0;
}
