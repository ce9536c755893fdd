/*
 * Hands out label slots, where an x of 0 means free, and fills them in; with none free, slot 0 is
 * overwritten.
 */
#include "rules/labels.h"

int FindFreeLabelSlot() {
    for (int i = 0; i < BANNER_SLOT; ++i) {
        if (game.labels[i].x == 0) {
            return i;
        }
    }
    return 0;
}

void PlaceLabel(FloatLabel& label, int32_t x, int32_t y, uint16_t colour, uint16_t style,
                uint16_t risePeriod) {
    label.x = x;
    label.y = y;
    label.colour = colour;
    label.style = style;
    label.risePeriod = risePeriod;
    label.age = 0;
    label.riseTick = 0;
}

void SpawnLabel(int cellCol, int cellRow, int colour, int risePeriod, int style) {
    // Column 3, row 2 gives x = 64, y = 76; column 0 takes 8 because the formula would give -8.
    PlaceLabel(game.labels[FindFreeLabelSlot()], cellCol != 0 ? 24 * cellCol - 8 : 8,
               32 * cellRow + 12, static_cast<uint16_t>(colour), static_cast<uint16_t>(style),
               static_cast<uint16_t>(risePeriod));
}
