// tindara-digest: the desktop program itself, in a real window and in real
// time, with what the tests need to hold its frames against the headless
// runner's: the digest of every frame (the headless runner's line: game-state
// hash, picture hash, presents, sound-call hash), and the headless runner's
// autoplayer at the stylus, so that a whole game plays unattended.
//
//   tindara-digest [--digest FILE] [--autoplay SEED] [--play-frames N] [--games N]
//                  [--quit-after-watch] [tindara's options]
//
// --digest writes a line for every frame of the game begun last (the frame
// its New came before is frame 0, as in a replay), or from the first frame of
// a replay watched. --autoplay plays with the autoplayer (its input comes as
// the window's pen messages and New commands, so the replays record it as
// they record a mouse; its New only on the title), for the first N frames from the New with
// --play-frames (then the clock ends the game: a bounded run).
// --games N quits once N games are kept as replays;
// --quit-after-watch once a replay watched has ended.
//
// The hooks sit between the program's own parts, by the linker's --wrap: the
// frame (OnTimer), the presents (HostPresent), the sound calls and the stream
// handles (FSOUND_), the New commands; the desktop code is not changed. The
// linker knows the functions by their C++ (Itanium ABI) names, which the
// hooks therefore carry: __wrap__Z7OnTimerj is the hook of OnTimer(uint32_t).
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <unistd.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rules/state.h"
#include "shell/desktop/launch_options.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/watch.h"
#include "shell/game.h"
#include "shell/headless/autoplayer.h"
#include "shell/headless/digest.h"
#include "shell/headless/fsound_virtual.h"
#include "shell/replay/replay_session.h"

extern "C" {
void __real__Z7OnTimerj(uint32_t timerId);
void __real__Z11HostPresentP16HostWindowRecordPKt(HostWindow window, const uint16_t* pixels);
void __real__Z14GameCommandNewv();
void __real__Z18GameCommandNewFromRK9GameStart(const GameStart& start);
FSOUND_STREAM* __real__Z18FSOUND_Stream_OpenPKcjii(const char* data, uint32_t mode, int32_t offset,
                                                   int32_t length);
int32_t __real__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(int32_t channel, FSOUND_STREAM* stream);
uint8_t __real__Z18FSOUND_Stream_StopP13FSOUND_STREAM(FSOUND_STREAM* stream);
uint8_t __real__Z16FSOUND_StopSoundi(int32_t channel);
uint8_t __real__Z16FSOUND_SetVolumeii(int32_t channel, int32_t volume);
uint8_t __real__Z11FSOUND_Initiij(int32_t mixRate, int32_t channels, uint32_t flags);
}

namespace {

struct Digests {
    FILE* file = nullptr;
    bool counting = false;  // from the first New (or replay frame) on
    uint32_t frame = 0;
    uint64_t pictures = FNV_OFFSET_BASIS;
    uint32_t presents = 0;
    SoundCallRecord sounds{};
    std::vector<FSOUND_STREAM*> streams;  // in the order opened since FSOUND_Init
};

Digests digests;
bool autoplay = false;
Autoplayer player;
uint32_t autoFrame = 0;
uint32_t gamesWanted = 0;
bool quitAfterWatch = false;
uint32_t playFrames = 0;  // 0: the autoplayer plays on
bool watched = false;

// From the first frame of a game on; a New in the player's own play starts
// the file again, so that it holds the game begun last (a game cut short by
// New is not kept as a replay: the next one is).
void StartCounting(bool again = false) {
    if (digests.counting && !again) {
        return;
    }
    if (again && digests.file != nullptr) {
        std::fflush(digests.file);
        if (ftruncate(fileno(digests.file), 0) != 0 || std::fseek(digests.file, 0, SEEK_SET) != 0) {
            std::fprintf(stderr, "tindara-digest: cannot start the digest file again\n");
            std::exit(2);
        }
    }
    digests.counting = true;
    digests.frame = 0;
    digests.pictures = FNV_OFFSET_BASIS;
    digests.presents = 0;
    digests.sounds = SoundCallRecord{};
}

void NoteSound(SoundCallKind kind, int32_t channel, FSOUND_STREAM* stream, int32_t volume) {
    int index = -1;
    for (size_t i = 0; i < digests.streams.size(); ++i) {
        if (digests.streams[i] == stream) {
            index = static_cast<int>(i);
        }
    }
    if (kind == SoundCallKind::StopChannel || kind == SoundCallKind::Volume) {
        index = -1;
    }
    if (digests.sounds.count < SOUND_CALLS_KEPT) {
        digests.sounds.calls[digests.sounds.count] = SoundCall{kind, channel, index, volume};
    }
    ++digests.sounds.count;
}

void Inject() {
    std::array<InputEvent, 64> events;
    const int count =
        AutoplayerInput(&player, autoFrame++, events.data(), static_cast<int>(events.size()));
    for (int i = 0; i < count; ++i) {
        const InputEvent& event = events[i];
        switch (event.kind) {
            case InputKind::Down:
                SendMessage(mainWindow, MSG_PEN_DOWN, 0, PackPoint(event.x, event.y));
                break;
            case InputKind::Move:
                SendMessage(mainWindow, MSG_PEN_MOVE, 0, PackPoint(event.x, event.y));
                break;
            case InputKind::Up:
                SendMessage(mainWindow, MSG_PEN_UP, 0, PackPoint(event.x, event.y));
                break;
            case InputKind::New:
                // Only from the title: a game begun by New in the middle of
                // another starts its replay on a picture the replay does not
                // keep (ReplayStart.ANewGameInThePlayOfAnotherIsTheSameBut...).
                if (GameOnTitle()) {
                    SendMessage(mainWindow, MSG_COMMAND, CMD_NEW, 0);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

extern "C" {

void __wrap__Z7OnTimerj(uint32_t timerId) {
    // The autoplayer plays the player's own game, not a replay watched, and
    // only for its first playFrames frames: then the clock ends the game.
    const bool replayFrame = Watching();
    if (autoplay && !replayFrame && GameReady() &&
        (playFrames == 0 || digests.frame < playFrames)) {
        Inject();
    }
    if (replayFrame) {
        StartCounting();
    }
    __real__Z7OnTimerj(timerId);
    if (gamesWanted != 0 && ReplayKeptCount() >= gamesWanted) {
        PostQuitMessage(0);
        gamesWanted = 0;
    }
    watched = watched || replayFrame;
    if (quitAfterWatch && watched && !Watching()) {
        PostQuitMessage(0);
        quitAfterWatch = false;
    }
    // Once a replay was watched, the frames of the game after it are not its.
    if (timerId != FRAME_TIMER_ID || !digests.counting || (watched && !replayFrame)) {
        return;
    }
    if (digests.file != nullptr) {
        std::fprintf(digests.file,
                     "%" PRIu32 " %016" PRIx64 " %016" PRIx64 " %" PRIu32 " %016" PRIx64 "\n",
                     digests.frame, HashGameState(game), digests.pictures, digests.presents,
                     HashSoundCalls(digests.sounds));
    }
    ++digests.frame;
    digests.pictures = FNV_OFFSET_BASIS;
    digests.presents = 0;
    digests.sounds = SoundCallRecord{};
}

void __wrap__Z11HostPresentP16HostWindowRecordPKt(HostWindow window, const uint16_t* pixels) {
    if (digests.counting && pixels != nullptr) {
        digests.pictures = Fnv1a(digests.pictures, pixels, sizeof(uint16_t) * 240 * 320);
        ++digests.presents;
    }
    __real__Z11HostPresentP16HostWindowRecordPKt(window, pixels);
}

void __wrap__Z14GameCommandNewv() {
    StartCounting(!Watching());
    __real__Z14GameCommandNewv();
}

void __wrap__Z18GameCommandNewFromRK9GameStart(const GameStart& start) {
    StartCounting();
    __real__Z18GameCommandNewFromRK9GameStart(start);
}

uint8_t __wrap__Z11FSOUND_Initiij(int32_t mixRate, int32_t channels, uint32_t flags) {
    digests.streams.clear();
    return __real__Z11FSOUND_Initiij(mixRate, channels, flags);
}

FSOUND_STREAM* __wrap__Z18FSOUND_Stream_OpenPKcjii(const char* data, uint32_t mode, int32_t offset,
                                                   int32_t length) {
    FSOUND_STREAM* stream = __real__Z18FSOUND_Stream_OpenPKcjii(data, mode, offset, length);
    digests.streams.push_back(stream);
    return stream;
}

int32_t __wrap__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(int32_t channel, FSOUND_STREAM* stream) {
    NoteSound(SoundCallKind::Play, channel, stream, 0);
    return __real__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(channel, stream);
}

uint8_t __wrap__Z18FSOUND_Stream_StopP13FSOUND_STREAM(FSOUND_STREAM* stream) {
    NoteSound(SoundCallKind::StopStream, -1, stream, 0);
    return __real__Z18FSOUND_Stream_StopP13FSOUND_STREAM(stream);
}

uint8_t __wrap__Z16FSOUND_StopSoundi(int32_t channel) {
    NoteSound(SoundCallKind::StopChannel, channel, nullptr, 0);
    return __real__Z16FSOUND_StopSoundi(channel);
}

uint8_t __wrap__Z16FSOUND_SetVolumeii(int32_t channel, int32_t volume) {
    NoteSound(SoundCallKind::Volume, channel, nullptr, volume);
    return __real__Z16FSOUND_SetVolumeii(channel, volume);
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<const char*> rest = {argv[0]};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--digest" && i + 1 < argc) {
            digests.file = std::fopen(argv[++i], "w");
            if (digests.file != nullptr) {
                std::setvbuf(digests.file, nullptr, _IOLBF, 0);  // read while it runs
            }
            if (digests.file == nullptr) {
                std::fprintf(stderr, "tindara-digest: cannot write %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--autoplay" && i + 1 < argc) {
            autoplay = true;
            AutoplayerStart(&player, std::strtoull(argv[++i], nullptr, 10));
        } else if (arg == "--play-frames" && i + 1 < argc) {
            playFrames = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--quit-after-watch") {
            quitAfterWatch = true;
        } else if (arg == "--games" && i + 1 < argc) {
            gamesWanted = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else {
            rest.push_back(argv[i]);
        }
    }
    const LaunchOptions options = ParseLaunchOptions(static_cast<int>(rest.size()), rest.data());
    if (!options.error.empty()) {
        std::fprintf(stderr, "tindara-digest: %s\n", options.error.c_str());
        return 2;
    }
    SDL_SetMainReady();
    const int code = WinMain(options);
    SDL_Quit();
    if (digests.file != nullptr && std::fclose(digests.file) != 0) {
        return 2;
    }
    return code;
}
