// The Windows desktop tests' program. Started with --claim NAME it is
// another copy of the game making its single-instance claim: its exit code
// is the claim (single_instance.h).
#define SDL_MAIN_HANDLED
#include <gtest/gtest.h>

#include <cstring>

#include "shell/desktop/single_instance.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--claim") == 0) {
        return ClaimSingleInstance(argv[2]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
