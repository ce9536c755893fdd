// The tile and mask primitives. All of them write straight into the back
// buffer with fixed strides (24 for tiles, the mask width for masks, 240 for
// the screen). Only DrawTileClipped clips; every other caller keeps its whole
// rectangle on the screen.
//
// Destinations are either dst, the pointer to the top-left pixel
// (pixels + y * 240 + x), or (x, y) together with pixels, the first pixel of
// the back buffer. Mask cells: 255 ink, 0 shadow, anything else transparent.
#pragma once

#include <cstdint>

// Digits are set this many pixels apart, so neighbouring outlines touch.
inline constexpr int DIGIT_ADVANCE = 12;

// Copies the 24 x 32 tile, black gutter included.
void DrawTile(int tile, uint16_t* dst);

// Copies the tile darkened by k 16ths. Each tile is darkened once, the first
// time it is drawn with that k, and copied from then on.
void DrawTileDimmed(int tile, int k, uint16_t* dst);

// Drops the darkened tiles, so that they are made again from the tile sheet
// now recorded (RecordArtPlaces calls it).
void ForgetDimmedTiles();

// A two-pixel frame in colour on the outer edge of the card face in board
// cell (col, row); the gutter and the inside of the face are left alone.
void DrawCellFrame(int col, int row, uint16_t colour, uint16_t* pixels);

// The tile with its top-left at (x, y), clipped to the screen; pixels of
// value 0 (the gutter, all of the blank tile) are left out.
void DrawTileClipped(int tile, int x, int y, uint16_t* pixels);

// The 16 x 16 digit mask of ch, blended: nothing for a non-digit.
void DrawDigitGlyph(char ch, uint16_t colour, int alpha, uint16_t* dst);

// The digits of text from (x, y), DIGIT_ADVANCE apart; other characters are
// passed over without moving the pen.
void DrawDigitString(int x, int y, const char* text, uint16_t colour, int alpha, uint16_t* pixels);

// The 48 x 24 word mask index (0-7), blended; the shadow is white for the
// ribbon words 4, 5 and 6 and black for the others.
void DrawWordGlyph(int x, int y, int index, uint16_t colour, int alpha, uint16_t* pixels);

// The 96 x 28 banner mask index (0-2), blended, with a black shadow.
void DrawBanner(int x, int y, int index, uint16_t colour, int alpha, uint16_t* pixels);

// The 255 cells of a width x height mask (rows width bytes apart), blended;
// every other value, 0 included, is transparent.
void DrawMask(int x, int y, int width, int height, uint16_t colour, int alpha, uint16_t* pixels,
              const uint8_t* mask);
