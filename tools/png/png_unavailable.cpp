// The PNG writer of a build without libpng (Windows): nothing is written.
#include "tools/png/png_write.h"

bool PngWriterAvailable() { return false; }

bool WritePngRgb(const char*, int, int, const uint8_t*) { return false; }

bool WritePngRgb565(const char*, int, int, int, const uint16_t*, int) { return false; }
