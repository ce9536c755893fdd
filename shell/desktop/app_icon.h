// The application's 32 x 32 icon, 0xAARRGGBB, for the window and the about box.
#pragma once

#include <cstdint>

const uint32_t* AppIcon32();
