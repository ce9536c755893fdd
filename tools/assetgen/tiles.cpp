#include "tools/assetgen/tiles.h"

#include <array>
#include <cstdio>
#include <filesystem>

#include "assets/art.h"
#include "tools/assetgen/xpm.h"

namespace {

constexpr int FACE_WIDTH = TILE_WIDTH - 1;
constexpr int FACE_HEIGHT = TILE_HEIGHT - 1;
constexpr int BACK_TILE = 48;

std::string Hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
    return text;
}

// 3 x 5 digits for the month number on stand-in faces.
constexpr std::array<const char*, 10> SMALL_DIGITS = {
    "###"
    "#.#"
    "#.#"
    "#.#"
    "###",
    ".#."
    "##."
    ".#."
    ".#."
    "###",
    "###"
    "..#"
    "###"
    "#.."
    "###",
    "###"
    "..#"
    ".##"
    "..#"
    "###",
    "#.#"
    "#.#"
    "###"
    "..#"
    "..#",
    "###"
    "#.."
    "###"
    "..#"
    "###",
    "###"
    "#.."
    "###"
    "#.#"
    "###",
    "###"
    "..#"
    ".#."
    ".#."
    ".#.",
    "###"
    "#.#"
    "###"
    "#.#"
    "###",
    "###"
    "#.#"
    "###"
    "..#"
    "###",
};

// The frame every face shares: dark red outline with darker corners, a bright
// red frame two pixels wide, lighter along the top.
uint32_t FrameColour(int x, int y, uint32_t inside) {
    const bool edgeX = x == 0 || x == FACE_WIDTH - 1;
    const bool edgeY = y == 0 || y == FACE_HEIGHT - 1;
    if (edgeX && edgeY) {
        return 0x3A0608;
    }
    if (edgeX || edgeY) {
        return 0x5C0A0C;
    }
    if (y == 1) {
        return 0xF0584C;
    }
    if (y == 2 && x >= 1 && x <= FACE_WIDTH - 2) {
        return 0xE03A30;
    }
    if (x <= 2 || x >= FACE_WIDTH - 3 || y >= FACE_HEIGHT - 3) {
        return 0xD0201C;
    }
    return inside;
}

// A stand-in face: the real frame on a grey hatched ground, the month number
// in large digits and the kind as a row of dots, so that a missing source is
// obvious on the board but the game still plays.
void StandInFace(int month, int kind, bool back, uint16_t* tile) {
    for (int y = 0; y < TILE_HEIGHT; ++y) {
        for (int x = 0; x < TILE_WIDTH; ++x) {
            uint32_t rgb = 0;
            if (x < FACE_WIDTH && y < FACE_HEIGHT) {
                uint32_t ground = ((x + y) % 4 == 0) ? 0xA8A8B0 : 0xD8D8DC;
                if (back) {
                    ground = ((x + y) % 4 == 0 || (x - y + 64) % 4 == 0) ? 0xE86060 : 0xC02020;
                }
                rgb = FrameColour(x, y, ground);
            }
            tile[y * TILE_WIDTH + x] = ToRgb565(rgb);
        }
    }
    if (back) {
        return;
    }
    const uint16_t ink = ToRgb565(0x101418);
    const uint16_t paper = ToRgb565(0xF4EEDC);
    // Month number, digits 3 x 5 drawn at 2x, centred in the picture area.
    const std::string digits = std::to_string(month);
    const int width = static_cast<int>(digits.size()) * 8 - 2;
    const int left = 3 + (17 - width) / 2;
    const int top = 7;
    for (int py = top - 1; py < top + 11; ++py) {
        for (int px = left - 1; px < left + width + 1; ++px) {
            tile[py * TILE_WIDTH + px] = paper;
        }
    }
    for (size_t d = 0; d < digits.size(); ++d) {
        const char* glyph = SMALL_DIGITS[static_cast<size_t>(digits[d] - '0')];
        for (int gy = 0; gy < 5; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                if (glyph[gy * 3 + gx] == '#') {
                    for (int s = 0; s < 4; ++s) {
                        const int px = left + static_cast<int>(d) * 8 + gx * 2 + s % 2;
                        const int py = top + gy * 2 + s / 2;
                        tile[py * TILE_WIDTH + px] = ink;
                    }
                }
            }
        }
    }
    // Kind: kind + 1 dots in a row under the number.
    for (int k = 0; k <= kind; ++k) {
        const int px = 5 + k * 4;
        for (int s = 0; s < 4; ++s) {
            tile[(21 + s / 2) * TILE_WIDTH + px + s % 2] = ink;
        }
    }
}

// Copies one tile out of image at column offset left, checking the face and
// gutter rules on the way.
bool CopyTile(const std::string& path, const XpmImage& image, int left, int tileIndex,
              uint16_t* tile, std::string& error) {
    for (int y = 0; y < TILE_HEIGHT; ++y) {
        for (int x = 0; x < TILE_WIDTH; ++x) {
            const uint32_t rgb = image.pixels[static_cast<size_t>(y * image.width + left + x)];
            const uint16_t value = ToRgb565(rgb);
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

uint16_t ToRgb565(uint32_t rgb) {
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

bool BuildTileSheet(const TileSources& sources, std::vector<uint16_t>& sheet,
                    std::vector<std::string>& missing, std::string& error) {
    if (sources.months.size() != 12) {
        error = "expected 12 month tile files, got " + std::to_string(sources.months.size());
        return false;
    }
    sheet.assign(static_cast<size_t>(TILE_COUNT * TILE_PIXELS), 0);
    for (int month = 0; month < 12; ++month) {
        const std::string& path = sources.months[static_cast<size_t>(month)];
        uint16_t* first = &sheet[static_cast<size_t>(month * 4 * TILE_PIXELS)];
        if (!std::filesystem::exists(path)) {
            missing.push_back(path);
            for (int kind = 0; kind < 4; ++kind) {
                StandInFace(month, kind, false, first + kind * TILE_PIXELS);
            }
            continue;
        }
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
    if (!std::filesystem::exists(sources.back)) {
        missing.push_back(sources.back);
        StandInFace(0, 0, true, back);
    } else {
        XpmImage image;
        if (!ReadSheetSource(sources.back, TILE_WIDTH, image, error) ||
            !CopyTile(sources.back, image, 0, BACK_TILE, back, error)) {
            return false;
        }
    }
    // Tile 49 stays all 0: the blank cell.
    return true;
}
