/*
 * Turns grey XPM art into byte masks and measures how far the drawing reaches in each mask row.
 * ReadMask lets ReadXpm parse the file, then checks the size and each pixel's colour before
 * keeping its byte. MaskRowSpans works on bytes already in memory and touches no file.
 */
#include "tools/assetgen/masks.h"

#include <cstdio>

#include "tools/assetgen/xpm.h"

namespace {

std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

}  // namespace

bool ReadMask(const std::string& path, int width, int height,
              std::initializer_list<uint8_t> allowed, std::vector<uint8_t>& out,
              std::string& error) {
    XpmImage image;
    if (!ReadXpm(path, image, error)) {
        return false;
    }
    if (image.width != width || image.height != height) {
        error = path + ": image is " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", expected " + std::to_string(width) + " x " +
                std::to_string(height);
        return false;
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t rgb = image.pixels[static_cast<size_t>(y * width + x)];
            bool known = false;
            for (uint8_t value : allowed) {
                // Multiplying by 0x010101 copies the byte into red, green and blue, so 128 matches
                // only 0x808080; 0x808081 is refused.
                known = known || rgb == value * 0x010101u;
            }
            if (!known) {
                std::string colours;
                for (uint8_t value : allowed) {
                    colours += (colours.empty() ? "" : ", ") + Hex(value * 0x010101u) + " (" +
                               std::to_string(value) + ")";
                }
                error = path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                        "): colour " + Hex(rgb) + " is not a colour of this mask; use " + colours;
                return false;
            }
            // The three channels are equal here, so the lowest one is the value. Bytes appended
            // before a bad pixel stay in out when the read fails.
            out.push_back(static_cast<uint8_t>(rgb & 0xFF));
        }
    }
    return true;
}

std::vector<uint8_t> MaskRowSpans(const std::vector<uint8_t>& cells, int width) {
    std::vector<uint8_t> spans;
    // An incomplete last row is left out. The width must be above 0, or row would never advance.
    for (size_t row = 0; row + static_cast<size_t>(width) <= cells.size();
         row += static_cast<size_t>(width)) {
        int first = -1;
        int end = 0;
        for (int x = 0; x < width; ++x) {
            const uint8_t cell = cells[row + static_cast<size_t>(x)];
            // Cells 7, 0, 7, 255, 7 give first 1 and end 4: other values between two drawn cells
            // fall inside the span.
            if (cell == 255 || cell == 0) {
                first = first < 0 ? x : first;
                end = x + 1;
            }
        }
        spans.push_back(static_cast<uint8_t>(first < 0 ? 0 : first));
        // The end is stored in one byte, so a width above 255 could wrap.
        spans.push_back(static_cast<uint8_t>(end));
    }
    return spans;
}
