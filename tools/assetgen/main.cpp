// Converts the art sources (XPM images, the font's ASCII art, the icon PNG)
// into the constant arrays of assets/art.h and assets/icon.h.
//
//   tindara_assetgen --out FILE [--root DIR]
//       --tiles MONTH_00 ... MONTH_11 BACK
//       --word-glyphs F --digits F --banners F --stage-clear F --game-over F
//       --font F --icon F
//
// Any problem, a missing source included, stops the build with a message
// naming the file (and the position, where there is one).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assets/art.h"
#include "tools/assetgen/emit.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/icon.h"
#include "tools/assetgen/masks.h"
#include "tools/assetgen/tiles.h"

namespace {

// Returns exit status 2 for a bad command line, while Fail returns 1 for a source or output that
// could not be processed.
int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "assetgen: %s\nusage: tindara_assetgen --out FILE [--root DIR] --tiles "
                 "<12 month files> <back file> --word-glyphs F --digits F --banners F "
                 "--stage-clear F --game-over F --font F --icon F\n",
                 problem.c_str());
    return 2;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "assetgen: error: %s\n", message.c_str());
    return 1;
}

}  // namespace

// Runs in stages: parse the arguments, check that they are complete, convert each source into art,
// then write. WriteArtSource is reached only when every conversion has succeeded, so a bad source
// stops the run before the output is touched.
int main(int argc, char** argv) {
    std::map<std::string, std::string> files;
    std::vector<std::string> tiles;
    std::string root;
    // These options take exactly one value and are all required. --root is handled apart because
    // it may be left out.
    const std::vector<std::string> single = {"--out",         "--word-glyphs", "--digits",
                                             "--banners",     "--stage-clear", "--game-over",
                                             "--font",        "--icon"};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tiles") {
            // Takes arguments until the next one that starts with "--"; rfind from position 0
            // tests only the prefix. i stops on the last file taken, so the loop's ++i moves on to
            // the next option.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                tiles.push_back(argv[++i]);
            }
        } else if (arg == "--root" && i + 1 < argc) {
            root = argv[++i];
        } else if (std::find(single.begin(), single.end(), arg) != single.end() && i + 1 < argc) {
            // A repeated option keeps its last value. An option at the very end without a value
            // fails the i + 1 test and is reported as unexpected.
            files[arg] = argv[++i];
        } else {
            return Usage("unexpected argument '" + arg + "'");
        }
    }
    // Once this loop has passed, the files[...] lookups below find existing entries and do not
    // insert empty paths.
    for (const std::string& option : single) {
        if (files.count(option) == 0) {
            return Usage("missing " + option);
        }
    }
    // The position of a file decides its tile numbers, so the count must be exact before the list
    // is split into months and back.
    if (tiles.size() != 13) {
        return Usage("--tiles takes 13 files (12 months, then the back), got " +
                     std::to_string(tiles.size()));
    }

    // Names in messages and in the generated header are relative to the root.
    auto shown = [&](const std::string& path) {
        if (root.empty()) {
            return path;
        }
        // This works on the path text alone, without touching the disk: "/src/art/a.xpm" under
        // root "/src" becomes "art/a.xpm".
        const std::filesystem::path relative =
            std::filesystem::path(path).lexically_relative(root);
        // The path is shown in full when it has no form relative to the root or when that form
        // leads out of it.
        return relative.empty() || relative.string().rfind("..", 0) == 0 ? path
                                                                         : relative.string();
    };

    ArtData art;
    std::string error;
    TileSources sources;
    sources.months.assign(tiles.begin(), tiles.begin() + 12);
    sources.back = tiles[12];
    if (!BuildTileSheet(sources, art.tiles, error)) {
        return Fail(error);
    }
    // One row per mask file: its option, the exact size, the grey values it may use and the vector
    // in art that receives the bytes.
    struct MaskSource {
        const char* option;
        int width;
        int height;
        std::initializer_list<uint8_t> values;
        std::vector<uint8_t>* out;
    };
    // Glyphs are stacked vertically, so a sheet is one glyph wide and its height is the glyph
    // count times the glyph height, as in 10 * DIGIT_GLYPH_SIZE for the digits.
    const MaskSource masks[] = {
        {"--word-glyphs", WORD_GLYPH_WIDTH, 8 * WORD_GLYPH_HEIGHT, {255, 0, 100}, &art.wordGlyphs},
        {"--digits", DIGIT_GLYPH_SIZE, 10 * DIGIT_GLYPH_SIZE, {255, 0, 135, 136}, &art.digitGlyphs},
        {"--banners", BANNER_WIDTH, 3 * BANNER_HEIGHT, {255, 0, 90}, &art.bannerGlyphs},
        {"--stage-clear", STAGE_CLEAR_CAPTION_WIDTH, CAPTION_HEIGHT, {255, 0}, &art.stageClear},
        {"--game-over", GAME_OVER_CAPTION_WIDTH, CAPTION_HEIGHT, {255, 0}, &art.gameOver},
    };
    for (const MaskSource& mask : masks) {
        if (!ReadMask(files[mask.option], mask.width, mask.height, mask.values, *mask.out,
                      error)) {
            return Fail(error);
        }
    }
    if (!ReadFontArt(files["--font"], art.font, error)) {
        return Fail(error);
    }
    if (!ReadIconPng(files["--icon"], art.icon, error)) {
        return Fail(error);
    }

    // The names follow this fixed order, tiles first, whatever the order of the options on the
    // command line.
    std::vector<std::string> named;
    for (const std::string& tile : tiles) {
        named.push_back(shown(tile));
    }
    for (const char* option : {"--word-glyphs", "--digits", "--banners", "--stage-clear",
                               "--game-over", "--font", "--icon"}) {
        named.push_back(shown(files[option]));
    }
    if (!WriteArtSource(files["--out"], art, named, error)) {
        return Fail(error);
    }
    return 0;
}
