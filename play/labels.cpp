/*
 * Keeps the floating labels in game.labels, where x == 0 marks a slot as free. SpawnLabel fills a
 * slot, and UpdateLabels draws it on each call until its age passes LABEL_LIFETIME.
 */
#include "play/labels.h"

#include "render/draw.h"
#include "render/framebuffer.h"
#include "rules/state.h"

int FindFreeLabelSlot() {
    for (int i = 0; i < BANNER_SLOT; ++i) {
        if (game.labels[i].x == 0) {
            return i;
        }
    }
    // With all ordinary slots taken, SpawnLabel overwrites the label in slot 0.
    return 0;
}

void SpawnLabel(int cellCol, int cellRow, int colour, int risePeriod, int style) {
    FloatLabel& label = game.labels[FindFreeLabelSlot()];
    // Column 0 would give -8, so it is set to 8; column 1 gives 16.
    label.x = cellCol != 0 ? 24 * cellCol - 8 : 8;
    label.y = 32 * cellRow + 12;
    label.risePeriod = static_cast<uint16_t>(risePeriod);
    label.colour = static_cast<uint16_t>(colour);
    label.style = static_cast<uint16_t>(style);
    label.age = 0;
    label.riseTick = 0;
}

void UpdateLabels() {
    uint16_t* pixels = frameBuffer.pixels;
    for (FloatLabel& label : game.labels) {
        if (label.x == 0) {
            continue;
        }
        // A spawned label is drawn at ages 0 to 50, so alpha falls from 31 to 15 before the slot
        // is freed.
        int alpha = 31 - label.age / 3;
        if (alpha < 0) {
            alpha = 0;
        }
        if (label.style == LABEL_DIGITS) {
            DrawDigitString(label.x, label.y, label.text, label.colour, alpha, pixels);
        } else if (label.style == LABEL_BANNER) {
            DrawBanner(label.x, label.y, 0, label.colour, alpha, pixels);
        } else {
            DrawWordGlyph(label.x, label.y, label.style, label.colour, alpha, pixels);
        }
        ++label.age;
        ++label.riseTick;
        // Rises one pixel every risePeriod + 1 frames: with a period of 2, every third frame.
        if (label.riseTick > label.risePeriod) {
            label.riseTick = 0;
            label.y -= 1;
            if (label.y < 2) {
                label.y = 2;
            }
        }
        if (label.age > LABEL_LIFETIME) {
            label.x = 0;
        }
    }
}
