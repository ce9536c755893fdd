// A rectangle of screen pixels, as the hosts' window records and drawing use it.
#pragma once

struct ScreenRect {
    int x;
    int y;
    int width;
    int height;
};

constexpr bool RectContains(const ScreenRect& rect, int x, int y) {
    return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}
