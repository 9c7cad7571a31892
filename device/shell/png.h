// A small PNG writer: 8-bit RGB images, compressed with zlib.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The PNG file of a width x height image given as rows of RGB bytes, top row first; empty
// when memory runs out.
std::vector<uint8_t> PngEncodeRgb(int width, int height, const uint8_t* rgb);
