// Reads back what the PNG writer wrote, for the tests: its chunks, and the pixels of its
// IDAT inflated with their filters undone.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstdint>
#include <string>
#include <vector>

inline uint32_t Be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> body;
    uint32_t crc;
    uint32_t computedCrc;
};

inline std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
    std::vector<Chunk> chunks;
    size_t pos = 8;
    while (pos + 12 <= png.size()) {
        uint32_t len = Be32(&png[pos]);
        if (pos + 12 + len > png.size()) break;
        Chunk c;
        c.type.assign((const char*)&png[pos + 4], 4);
        c.body.assign(png.begin() + pos + 8, png.begin() + pos + 8 + len);
        c.crc = Be32(&png[pos + 8 + len]);
        c.computedCrc = (uint32_t)crc32(0, &png[pos + 4], len + 4);
        chunks.push_back(c);
        pos += 12 + len;
    }
    EXPECT_EQ(png.size(), pos) << "bytes after the last chunk";
    return chunks;
}

// The scanlines of the IDAT stream, inflated and with their filters undone (only the
// filters the writer may choose: 0 none, 1 sub).
inline std::vector<uint8_t> Pixels(const std::vector<uint8_t>& z, int width, int height) {
    size_t row = (size_t)width * 3;
    std::vector<uint8_t> raw((row + 1) * height);
    uLongf size = raw.size();
    EXPECT_EQ(Z_OK, uncompress(raw.data(), &size, z.data(), z.size()));
    EXPECT_EQ(raw.size(), size);
    std::vector<uint8_t> rgb(row * height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* line = &raw[y * (row + 1)];
        EXPECT_TRUE(line[0] == 0 || line[0] == 1) << "filter of row " << y;
        for (size_t i = 0; i < row; ++i) {
            uint8_t left = line[0] == 1 && i >= 3 ? rgb[y * row + i - 3] : 0;
            rgb[y * row + i] = (uint8_t)(line[1 + i] + left);
        }
    }
    return rgb;
}
