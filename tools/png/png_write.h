// Writes pictures as PNG files, for contact sheets, frame captures and tests.
#pragma once

#include <cstdint>

// False in a build without libpng (the Windows one), where every write
// below fails.
bool PngWriterAvailable();

// rgb: width * height pixels of 3 bytes (red, green, blue), rows top-down.
// Returns true when the whole file was written.
bool WritePngRgb(const char* path, int width, int height, const uint8_t* rgb);

// pixels: width * height RGB565 values, rows top-down, stride pixels a row.
// Each pixel is drawn as a scale x scale block. Returns true on success.
bool WritePngRgb565(const char* path, int width, int height, int stride, const uint16_t* pixels,
                    int scale = 1);

// Expands one RGB565 value to 8-bit red, green and blue, replicating the high
// bits into the low ones so that 0x001F becomes pure blue 255.
void Rgb565ToRgb888(uint16_t colour, uint8_t* rgb);
