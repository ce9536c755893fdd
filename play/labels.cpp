/*
 * Draws and ages the fixed pool game.labels, where x == 0 marks a free slot, so a live label
 * cannot sit at column 0.
 */
#include "play/labels.h"

#include "render/draw.h"
#include "render/framebuffer.h"
#include "rules/state.h"

void UpdateLabels() {
    uint16_t* pixels = frameBuffer.pixels;
    for (FloatLabel& label : game.labels) {
        if (label.x == 0) {
            continue;
        }
        // Falls from 31 at age 0 to 15 at age 50, the last age drawn.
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
        // One pixel up every risePeriod + 1 calls: a period of 2 rises on each third.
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
