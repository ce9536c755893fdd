// Byte masks from XPM files: a grey #VVVVVV pixel becomes the byte VV.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Reads a width x height XPM whose every pixel is one of the greys of the
// allowed byte values and appends its bytes, row-major, to out. Fails with a
// message naming the file and the first bad pixel.
bool ReadMask(const std::string& path, int width, int height,
              std::initializer_list<uint8_t> allowed, std::vector<uint8_t>& out,
              std::string& error);

// The span of drawn cells (ink 255 and shadow 0) of each row of a mask
// `width` cells wide, as two bytes a row: the first such column and one past
// the last, or 0 and 0 for a row without any.
std::vector<uint8_t> MaskRowSpans(const std::vector<uint8_t>& cells, int width);
