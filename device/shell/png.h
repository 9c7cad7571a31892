// A minimal PNG writer: 8-bit RGB images in stored (uncompressed) deflate blocks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// CRC-32 (as PNG chunks use it) and Adler-32 (as zlib streams use it) of a buffer.
uint32_t PngCrc32(const uint8_t* data, size_t size);
uint32_t PngAdler32(const uint8_t* data, size_t size);

// The PNG file of a width x height image given as rows of RGB bytes, top row first.
std::vector<uint8_t> PngEncodeRgb(int width, int height, const uint8_t* rgb);
