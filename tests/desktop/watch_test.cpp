// Watching a replay in the window: a file dropped on it plays in the place of
// the game and keeps nothing, the keys pause it, run it fast and end it, New
// ends it for a game of the player's own, and a file that is no replay is
// said and changes nothing. (The frames it shows against the headless
// runner's, in real time: tests/desktop/replay_session.sh.)
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <string>

#include "rules/state.h"
#include "shell/desktop/desktop_host.h"
#include "shell/desktop/main_window.h"
#include "shell/desktop/watch.h"
#include "shell/game.h"
#include "shell/host.h"
#include "shell/replay/replay_play.h"
#include "tests/desktop/desktop_fixture.h"

namespace {

// A game recorded on the desktop (tests/replays).
const std::string kReplay = std::string(TINDARA_REPLAYS_DIR) + "/desktop_game.tindara-replay";

void PushDrop(const std::string& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());
    SDL_PushEvent(&event);
}

class Watch : public DesktopTest {};

TEST_F(Watch, ADroppedReplayPlaysInThePlaceOfTheGameAndKeepsNothing) {
    Start();
    ClickSoftKey(0);  // the player's own game under way
    RunFrames(5);
    ASSERT_FALSE(GameOnTitle());
    PushDrop(kReplay);
    Pump();
    ASSERT_TRUE(Watching()) << WatchTitle();
    EXPECT_EQ(WatchTitle(), "Tindara - watching desktop_game.tindara-replay");
    EXPECT_EQ(HostDataDirectory(), nullptr) << "a replay's game would save its best score";
    RunFrames(60);
    EXPECT_EQ(ReplayPlayFrame(), 60u);
    EXPECT_FALSE(GameOnTitle()) << "the replay's game is not in play";
    // Clicks on the board are not the replay's.
    const uint32_t before = GameReadFacts().flags;
    Click(100, 100);
    RunFrames(1);
    EXPECT_EQ(GameReadFacts().flags & 0x028, before & 0x028) << "a click reached the replay's game";

    PushKey(SDLK_ESCAPE);
    Pump();
    EXPECT_FALSE(Watching());
    EXPECT_EQ(WatchTitle(), "Tindara");
    EXPECT_TRUE(GameOnTitle()) << "back to the game's own title";
    EXPECT_STREQ(HostDataDirectory(), dataDirectory.c_str());
}

TEST_F(Watch, SpacePausesAndFRunsFourTimesAsFast) {
    options.watchPath = kReplay;
    Start();
    ASSERT_TRUE(Watching());
    RunFrames(10);
    EXPECT_EQ(ReplayPlayFrame(), 10u);
    PushKey(SDLK_SPACE);
    Pump();
    EXPECT_TRUE(WatchPaused());
    EXPECT_NE(WatchTitle().find("(paused"), std::string::npos) << WatchTitle();
    RunFrames(30);
    EXPECT_EQ(ReplayPlayFrame(), 10u) << "frames ran while paused";
    PushKey(SDLK_SPACE);
    PushKey(SDLK_f);
    Pump();
    EXPECT_FALSE(WatchPaused());
    EXPECT_EQ(WatchSpeed(), 4);
    EXPECT_NE(WatchTitle().find("(4x)"), std::string::npos) << WatchTitle();
    // Four frames in the time of one.
    for (uint32_t ms = 0; ms < FRAME_PERIOD_MS * 10; ++ms) {
        Advance(1);
    }
    EXPECT_GE(ReplayPlayFrame(), 10u + 38u);
    EXPECT_LE(ReplayPlayFrame(), 10u + 41u);
    PushKey(SDLK_RIGHT);
    Pump();
    EXPECT_EQ(WatchSpeed(), 1);
}

TEST_F(Watch, NewEndsTheWatchingForAGameOfThePlayersOwn) {
    options.watchPath = kReplay;
    Start();
    RunFrames(20);
    ClickSoftKey(0);
    Pump();
    EXPECT_FALSE(Watching());
    EXPECT_FALSE(GameOnTitle()) << "New did not start the player's game";
    EXPECT_EQ(WatchTitle(), "Tindara");
}

TEST_F(Watch, AFileThatIsNoReplayIsSaidAndChangesNothing) {
    Start();
    ClickSoftKey(0);
    RunFrames(3);
    const std::string path = dataDirectory + "/notes.tindara-replay";
    std::ofstream(path) << "not a replay\n";
    testing::internal::CaptureStderr();
    PushDrop(path);
    Pump();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(Watching());
    EXPECT_FALSE(GameOnTitle()) << "the game under way was ended";
    EXPECT_NE(said.find("is not a replay Tindara can play: it is not a Tindara replay"),
              std::string::npos)
        << said;
    EXPECT_EQ(WatchTitle(), "Tindara - notes.tindara-replay is not a replay it can play");
}

}  // namespace
