// The Windows tests' program. Started with --save-for-ever DIR it is the copy
// that the kill test ends: it saves ever higher scores into DIR until then.
#include <gtest/gtest.h>

#include <cstring>

#include "rules/state.h"
#include "shell/highscore.h"
#include "tests/fakehost/fake_host.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--save-for-ever") == 0) {
        FakeHostSetDataDirectory(argv[2]);
        LoadHighScore();
        for (;;) {
            game.highScore += 1;
            SaveHighScore();
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
