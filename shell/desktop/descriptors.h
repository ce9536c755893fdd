// Whether the process has run out of file descriptors (ulimit -n): then SDL
// cannot even reach the display, and the start says so instead.
#pragma once

// True when fewer than `wanted` more descriptors can be opened.
bool FewerDescriptorsThan(int wanted);
// The process's limit (ulimit -n), or -1 when there is none.
long DescriptorLimit();
