// Where the drawing primitives find their art. CreateFrameBuffer records the
// embedded arrays here; tests record small fixtures of the same layout.
#pragma once

#include <cstdint>

#include "assets/art.h"
#include "render/framebuffer.h"

// Each mask family comes with the spans of its rows (assets/art.h's
// MaskRowSpan, one a mask row): a row's cells outside its span must all be
// transparent, which is what lets the drawing skip them.
struct ArtPlaces {
    const uint16_t* tileSheet;    // 50 tiles of 24 x 32, 768 pixels apart
    const uint8_t* wordGlyphs;    // 8 masks of 48 x 24
    const uint8_t* digitGlyphs;   // 10 masks of 16 x 16
    const uint8_t* bannerGlyphs;  // 3 masks of 96 x 28
    const MaskRowSpan* wordGlyphSpans;
    const MaskRowSpan* digitGlyphSpans;
    const MaskRowSpan* bannerGlyphSpans;
};

// The mask places as last recorded; read by the mask primitives.
struct MaskPlaces {
    const uint8_t* wordGlyphs;
    const uint8_t* digitGlyphs;
    const uint8_t* bannerGlyphs;
    const MaskRowSpan* wordGlyphSpans;
    const MaskRowSpan* digitGlyphSpans;
    const MaskRowSpan* bannerGlyphSpans;
};
extern MaskPlaces maskPlaces;

// The arrays compiled into the program.
ArtPlaces EmbeddedArtPlaces();

// Points fb->tileSheet and the mask places at places, and forgets the
// darkened copies of the tiles made from the sheet recorded before. The art
// must not change while it is recorded.
void RecordArtPlaces(FrameBuffer* fb, const ArtPlaces& places);
