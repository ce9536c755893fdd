/*
 * Decodes the PNG in two steps with libpng's simplified API: the header first, to check the size,
 * then the pixels. These are repacked and appended to out only after the whole image has decoded.
 */
#include "tools/assetgen/icon.h"

#include <png.h>

#include <cstring>

bool ReadIconPng(const std::string& path, std::vector<uint32_t>& out, std::string& error) {
    png_image image;
    // libpng needs the struct zeroed and its version set before the read begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        error = path + ": cannot read the PNG (" + image.message + ")";
        return false;
    }
    if (image.width != 32 || image.height != 32) {
        error = path + ": image is " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", expected 32 x 32";
        png_image_free(&image);
        return false;
    }
    // Asking for RGBA makes libpng convert other pixel layouts. PNG_IMAGE_SIZE depends on this
    // format, so it must be set first: 32 * 32 * 4 = 4096 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
        error = path + ": cannot decode the PNG (" + image.message + ")";
        png_image_free(&image);
        return false;
    }
    for (size_t i = 0; i < 32 * 32; ++i) {
        const uint8_t* p = &rgba[i * 4];
        // Bytes 12 34 56 FF (R, G, B, A) become 0xFF123456.
        out.push_back(static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[0]) << 16 |
                      static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
    return true;
}
