// Counts heap allocations while armed, for the soak: every form of the global
// operator new (replaced here), malloc, calloc and realloc called from the
// program's own code (linked with -Wl,--wrap), and, under AddressSanitizer,
// every allocation the allocator sees from anywhere in the process (through
// its malloc hook, which also sees the C and C++ libraries' own calls).
#pragma once

#include <cstdint>

struct AllocationCounts {
    uint64_t operatorNew;   // operator new, all forms
    uint64_t mallocFamily;  // malloc / calloc / realloc from the program's code
    uint64_t allocator;     // everything the sanitizer's allocator handed out
    bool allocatorSeen;     // the allocator hook is installed (AddressSanitizer build)
};

// Installs the allocator hook when there is one; call once at start-up.
void AllocationCountingSetUp();
void AllocationCountingArm(bool armed);
AllocationCounts AllocationCountsNow();
