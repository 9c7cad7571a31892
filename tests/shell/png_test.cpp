// The PNG writer: the file's layout read back chunk by chunk, its pixels inflated again, and
// a screen's flat areas packed small.
#include "device/shell/png.h"
#include "tests/shell/png_read.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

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
