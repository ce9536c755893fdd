// The row spans of masks, worked out plainly: for the tests' own fixture
// masks, and to check the spans the converter derived from the art.
#pragma once

#include <cstdint>
#include <vector>

#include "assets/art.h"

// One span a row of `width` cells: the first and one past the last ink (255)
// or shadow (0) cell, or {0, 0} for a row without any.
inline std::vector<MaskRowSpan> MaskSpansOf(const uint8_t* cells, size_t count, int width) {
    std::vector<MaskRowSpan> spans;
    for (size_t row = 0; row + static_cast<size_t>(width) <= count;
         row += static_cast<size_t>(width)) {
        MaskRowSpan span{0, 0};
        bool any = false;
        for (int x = 0; x < width; ++x) {
            const uint8_t cell = cells[row + static_cast<size_t>(x)];
            if (cell == 255 || cell == 0) {
                span.first = any ? span.first : static_cast<uint8_t>(x);
                span.end = static_cast<uint8_t>(x + 1);
                any = true;
            }
        }
        spans.push_back(span);
    }
    return spans;
}

inline std::vector<MaskRowSpan> MaskSpansOf(const std::vector<uint8_t>& cells, int width) {
    return MaskSpansOf(cells.data(), cells.size(), width);
}
