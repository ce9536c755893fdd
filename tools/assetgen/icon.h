// The window icon, read from its 32 x 32 PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a 32 x 32 PNG into out as 0xAARRGGBB values, row-major.
bool ReadIconPng(const std::string& path, std::vector<uint32_t>& out, std::string& error);
