/*
 * Builds one RGB565 sheet in which the pixels of each tile lie together, row by row.
 * BuildTileSheet passes each file through ReadSheetSource, which checks its size, and then
 * CopyTile, which cuts out a tile and converts it. The month files fill tiles 0 to 47 and the back
 * fills tile 48. A failure part way leaves the sheet partly filled.
 */
#include "tools/assetgen/tiles.h"

#include <cstdio>

#include "assets/art.h"
#include "tools/assetgen/xpm.h"

namespace {

constexpr int BACK_TILE = 48;

std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// Copies one tile out of image at column offset left, checking the face and
// gutter rules on the way.
bool CopyTile(const std::string& path, const XpmImage& image, int left, int tileIndex,
              uint16_t* tile, std::string& error) {
    for (int y = 0; y < TILE_HEIGHT; ++y) {
        for (int x = 0; x < TILE_WIDTH; ++x) {
            // The source row spans the whole image, the target row one tile. With left = 48 in a
            // 96-wide image, pixel (3, 1) of the tile is read at 96 + 48 + 3 = 147 and stored at
            // 24 + 3 = 27.
            const uint32_t rgb = image.pixels[static_cast<size_t>(y * image.width + left + x)];
            // Both rules below test the converted value, not the source colour: #070307 is not
            // pure black but still converts to 0.
            const uint16_t value = ToRgb565(rgb);
            // The last column and the last row form the gutter; the rest is the card face.
            const bool gutter = x == TILE_WIDTH - 1 || y == TILE_HEIGHT - 1;
            const std::string where = path + ": pixel (" + std::to_string(left + x) + ", " +
                                      std::to_string(y) + ") of tile " +
                                      std::to_string(tileIndex) + ": colour " + Hex(rgb);
            if (gutter && value != 0) {
                error = where + " lies in the gutter (column 23, row 31) and must convert to 0";
                return false;
            }
            if (!gutter && value == 0) {
                error = where +
                        " converts to 0 inside the card face; 0 is the transparent key (use "
                        "#101418 for black)";
                return false;
            }
            tile[y * TILE_WIDTH + x] = value;
        }
    }
    return true;
}

// Must succeed before CopyTile runs, because CopyTile indexes the pixels without checking the
// image size.
bool ReadSheetSource(const std::string& path, int width, XpmImage& image, std::string& error) {
    if (!ReadXpm(path, image, error)) {
        return false;
    }
    if (image.width != width || image.height != TILE_HEIGHT) {
        error = path + ": image is " + std::to_string(image.width) + " x " +
                std::to_string(image.height) + ", expected " + std::to_string(width) + " x " +
                std::to_string(TILE_HEIGHT);
        return false;
    }
    return true;
}

}  // namespace

// Keeps 5, 6 and 5 bits by dropping the low ones. #101418 gives 2, 5 and 3, packed as 0x10A3.
uint16_t ToRgb565(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

bool BuildTileSheet(const TileSources& sources, std::vector<uint16_t>& sheet, std::string& error) {
    if (sources.months.size() != 12) {
        error = "expected 12 month tile files, got " + std::to_string(sources.months.size());
        return false;
    }
    // Replaces any earlier content with zeros and sets the final size, so the pointers taken into
    // the sheet below stay valid.
    sheet.assign(static_cast<size_t>(TILE_COUNT * TILE_PIXELS), 0);
    for (int month = 0; month < 12; ++month) {
        const std::string& path = sources.months[static_cast<size_t>(month)];
        // Each month owns four tiles in a row, so month 3 starts at tile 12.
        uint16_t* first = &sheet[static_cast<size_t>(month * 4 * TILE_PIXELS)];
        XpmImage image;
        if (!ReadSheetSource(path, 4 * TILE_WIDTH, image, error)) {
            return false;
        }
        for (int kind = 0; kind < 4; ++kind) {
            if (!CopyTile(path, image, kind * TILE_WIDTH, month * 4 + kind,
                          first + kind * TILE_PIXELS, error)) {
                return false;
            }
        }
    }
    uint16_t* back = &sheet[static_cast<size_t>(BACK_TILE * TILE_PIXELS)];
    XpmImage image;
    // The short circuit lets the copy run only on an image that was read and has the right size.
    if (!ReadSheetSource(sources.back, TILE_WIDTH, image, error) ||
        !CopyTile(sources.back, image, 0, BACK_TILE, back, error)) {
        return false;
    }
    // Tile 49 stays all 0: the blank cell.
    return true;
}
