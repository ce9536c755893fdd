/*
 * Writes pictures as 8-bit RGB PNG files through libpng. WritePngRgb565 enlarges and converts its
 * picture into a temporary buffer, using Rgb565ToRgb888 for each output pixel, and passes that to
 * WritePngRgb, which alone opens the file and calls libpng.
 */
#include "tools/png/png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

bool PngWriterAvailable() { return true; }

bool WritePngRgb(const char* path, int width, int height, const uint8_t* rgb) {
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    // libpng reports an error by jumping back here, where setjmp then returns non-zero, so this
    // must come before the writing calls below. The file is closed but stays on disk, perhaps
    // incomplete.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes what is still buffered, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

void Rgb565ToRgb888(uint16_t colour, uint8_t* rgb) {
    const unsigned r = (colour >> 11) & 0x1F;
    const unsigned g = (colour >> 5) & 0x3F;
    const unsigned b = colour & 0x1F;
    // A red of 16 becomes 128 | 4 = 132. Green has six bits, so its shifts differ: 32 becomes 128
    // | 2 = 130.
    rgb[0] = static_cast<uint8_t>((r << 3) | (r >> 2));
    rgb[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    rgb[2] = static_cast<uint8_t>((b << 3) | (b >> 2));
}

bool WritePngRgb565(const char* path, int width, int height, int stride, const uint16_t* pixels,
                    int scale) {
    if (scale < 1) {
        scale = 1;
    }
    const int outWidth = width * scale;
    const int outHeight = height * scale;
    std::vector<uint8_t> rgb(static_cast<size_t>(outWidth) * outHeight * 3);
    for (int y = 0; y < outHeight; ++y) {
        for (int x = 0; x < outWidth; ++x) {
            // Integer division repeats each source pixel: at scale 3, output columns 3 to 5 read
            // source column 1. Rows are stepped by stride, so padding beyond width is skipped.
            const uint16_t colour = pixels[(y / scale) * stride + x / scale];
            Rgb565ToRgb888(colour, &rgb[(static_cast<size_t>(y) * outWidth + x) * 3]);
        }
    }
    return WritePngRgb(path, outWidth, outHeight, rgb.data());
}
