// The byte counts the drawing code and the audio bank rely on.
#include <type_traits>

#include "assets/art.h"

static_assert(sizeof(tileSheet) == 76800);
static_assert(sizeof(wordGlyphs) == 9216);
static_assert(sizeof(digitGlyphs) == 2560);
static_assert(sizeof(bannerGlyphs) == 8064);
static_assert(sizeof(stageClearCaption) == 2112);
static_assert(sizeof(gameOverCaption) == 1456);
static_assert(sizeof(fontArt) == 6912);
