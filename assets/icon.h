// The 32 x 32 window icon, generated at build time from assets/icon/tindara-32.png.
#pragma once

#include <array>
#include <cstdint>

// Row-major, one 0xAARRGGBB value per pixel (alpha 0 is fully transparent).
extern const std::array<uint32_t, 32 * 32> appIcon32;
