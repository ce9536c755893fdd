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
