// The PNG writer: the file's layout read back chunk by chunk, its pixels inflated again, and
// a screen's flat areas packed small.
#include "device/shell/png.h"
#include <gtest/gtest.h>
#include <zlib.h>
#include <cstring>
#include <string>

namespace {

uint32_t Be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> body;
    uint32_t crc;
    uint32_t computedCrc;
};

std::vector<Chunk> Chunks(const std::vector<uint8_t>& png) {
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
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& z, int width, int height) {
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

TEST(Png, ImagesReadBackWithTheirPixels) {
    struct Case {
        int width, height;
    } cases[] = {{3, 2}, {1, 1}, {240, 320}, {1456, 16}, {21845, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> rgb((size_t)c.width * c.height * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = (uint8_t)(i * 7 + i / 3);
        std::vector<uint8_t> png = PngEncodeRgb(c.width, c.height, rgb.data());
        const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(png.size(), 8u);
        EXPECT_EQ(0, memcmp(png.data(), signature, 8));

        std::vector<Chunk> chunks = Chunks(png);
        ASSERT_EQ(3u, chunks.size());
        for (const Chunk& ch : chunks)
            EXPECT_EQ(ch.computedCrc, ch.crc) << ch.type;
        EXPECT_EQ("IHDR", chunks[0].type);
        EXPECT_EQ("IDAT", chunks[1].type);
        EXPECT_EQ("IEND", chunks[2].type);
        EXPECT_EQ(0xAE426082u, chunks[2].crc); // the CRC of every empty IEND

        const std::vector<uint8_t>& h = chunks[0].body;
        ASSERT_EQ(13u, h.size());
        EXPECT_EQ((uint32_t)c.width, Be32(&h[0]));
        EXPECT_EQ((uint32_t)c.height, Be32(&h[4]));
        EXPECT_EQ(8, h[8]);  // bits per sample
        EXPECT_EQ(2, h[9]);  // RGB
        EXPECT_EQ(0, h[10]); // deflate
        EXPECT_EQ(0, h[11]);
        EXPECT_EQ(0, h[12]); // not interlaced

        EXPECT_TRUE(Pixels(chunks[1].body, c.width, c.height) == rgb);
    }
}

TEST(Png, AScreensFlatAreasPackSmall) {
    // A 240 x 320 screen: a white page, a blue title strip, a few text-like speckles.
    const int w = 240, h = 320;
    std::vector<uint8_t> rgb((size_t)w * h * 3, 0xFF);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[((size_t)y * w + x) * 3];
            if (y < 26)
                p[0] = p[1] = 0, p[2] = 0x80;
            else if ((x * 7 + y * 3) % 97 == 0)
                p[0] = p[1] = p[2] = 0;
        }
    std::vector<uint8_t> png = PngEncodeRgb(w, h, rgb.data());
    EXPECT_LT(png.size(), 10000u) << "uncompressed it would be " << rgb.size();
    std::vector<Chunk> chunks = Chunks(png);
    ASSERT_EQ(3u, chunks.size());
    EXPECT_TRUE(Pixels(chunks[1].body, w, h) == rgb);
}

} // namespace
