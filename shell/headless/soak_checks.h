// What must hold of the game record after every frame of a long run.
#pragma once

#include <cstddef>
#include <cstdint>

struct SoakWatch {
    bool seen;  // a frame has been checked before
    uint32_t score;
    uint32_t highScore;
};

// Checks the record as the frame left it. Hands a description of each broken
// rule to report and returns how many rules are broken.
int CheckSoakInvariants(uint32_t frame, SoakWatch* watch,
                        void (*report)(uint32_t frame, const char* what, void* context),
                        void* context);
