// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace velunis {

// Screenshots as 8-bit RGB PNG files. Pixels are 0xRRGGBB, row-major, top
// row first.

// Encodes width x height pixels as PNG bytes; false when the size does not
// match the pixels.
bool EncodePng(int width, int height, const std::vector<uint32_t>& rgb, std::string& png);
// Writes them to `path` as an output file (platform/output_file.h); false,
// with `error`, when the size does not match or the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb, std::string& error);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& rgb);
// Reads a PNG back as 0xRRGGBB pixels (grey is expanded, transparency laid
// over black); false when the file is missing or not a PNG.
bool ReadPng(const std::string& path, int& width, int& height, std::vector<uint32_t>& rgb);

}  // namespace velunis
