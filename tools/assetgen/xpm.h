// A small, strict reader for the XPM3 files the art is kept in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct XpmImage {
    int width = 0;
    int height = 0;
    // One 0xRRGGBB value per pixel, row-major.
    std::vector<uint32_t> pixels;
};

// Reads path into image. Accepts only what the art needs: one or two
// characters per pixel and colours written as "c #RRGGBB". On failure returns
// false and sets error to a message naming the file and, for a bad pixel, its
// (x, y) position.
bool ReadXpm(const std::string& path, XpmImage& image, std::string& error);
