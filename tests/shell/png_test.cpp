// The PNG writer: checksums against their published check values, and the file's layout
// read back chunk by chunk.
#include "device/shell/png.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// Encodes small RGB images with the PNG writer and takes the resulting bytes apart again to
// compare them with the input. The bytes pass through three stages: Chunks splits the file after
// its signature, InflateStored unpacks the IDAT body and checks its Adler-32, and the image test
// then compares filter bytes and pixels row by row. PngCrc32 and PngAdler32 serve as references
// while reading back, so a separate test first holds them against fixed values.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> body;
    uint32_t crc;
    uint32_t computedCrc;
};

// Expects the 8-byte signature to have been checked by the caller and starts behind it. A chunk
// takes 12 bytes besides its body: length, type and CRC, 4 each. A chunk that is cut short ends
// the loop with pos still at its start, so the size check at the end reports it.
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
        // The CRC covers the type and the body but not the length field, hence the start at pos +
        // 4 and the 4 extra bytes.
        c.computedCrc = PngCrc32(&png[pos + 4], len + 4);
        chunks.push_back(c);
        pos += 12 + len;
    }
    EXPECT_EQ(png.size(), pos) << "bytes after the last chunk";
    return chunks;
}

// Undoes a zlib stream made of stored blocks; fails the test on anything else.
std::vector<uint8_t> InflateStored(const std::vector<uint8_t>& z, int* blocks) {
    std::vector<uint8_t> out;
    EXPECT_GE(z.size(), 6u);
    // The two header bytes, read as one big-endian number, must divide by 31: 0x78 0x01 gives
    // 30721 = 31 * 991.
    EXPECT_EQ(0, ((z[0] << 8) | z[1]) % 31); // header check
    EXPECT_EQ(8, z[0] & 0x0F);               // deflate
    size_t pos = 2;
    *blocks = 0;
    for (bool last = false; !last;) {
        if (pos + 5 > z.size()) {
            ADD_FAILURE() << "truncated block header";
            return out;
        }
        last = z[pos] & 1;
        EXPECT_EQ(0, (z[pos] >> 1) & 3) << "not a stored block";
        // Deflate stores its lengths low byte first, unlike the big-endian fields read with Be32.
        uint16_t len = z[pos + 1] | z[pos + 2] << 8;
        uint16_t nlen = z[pos + 3] | z[pos + 4] << 8;
        // The cast drops the upper bits that ~ gains from promotion to int: for len 5, ~len is -6
        // and the cast makes it 0xFFFA.
        EXPECT_EQ((uint16_t)~len, nlen);
        pos += 5;
        if (pos + len > z.size()) {
            ADD_FAILURE() << "truncated block";
            return out;
        }
        out.insert(out.end(), z.begin() + pos, z.begin() + pos + len);
        pos += len;
        ++*blocks;
    }
    // Exactly four bytes may follow the last block: the big-endian Adler-32 of the unpacked data,
    // not of the stored stream.
    EXPECT_EQ(pos + 4, z.size());
    if (pos + 4 <= z.size()) {
        EXPECT_EQ(PngAdler32(out.data(), out.size()), Be32(&z[pos]));
    }
    return out;
}

TEST(Png, ChecksumsMatchTheirCheckValues) {
    const char* digits = "123456789";
    EXPECT_EQ(0xCBF43926u, PngCrc32((const uint8_t*)digits, 9));
    const char* word = "Wikipedia";
    EXPECT_EQ(0x11E60398u, PngAdler32((const uint8_t*)word, 9));
    EXPECT_EQ(0u, PngCrc32(nullptr, 0));
    EXPECT_EQ(1u, PngAdler32(nullptr, 0));
    // Adler-32's sums wrap at 65521: a long run of 0xFF bytes.
    std::vector<uint8_t> ff(100000, 0xFF);
    // Reducing after every byte keeps both sums far below the 32-bit limit, so this slow loop is a
    // plain reference for the writer's result.
    uint32_t a = 1, b = 0;
    for (uint8_t v : ff) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ((b << 16) | a, PngAdler32(ff.data(), ff.size()));
}

TEST(Png, ImagesReadBackWithTheirPixels) {
    // A stored block holds at most 65535 bytes, and each row adds a filter byte. 1456 x 15 gives
    // 15 * 4369 = 65535, exactly one full block; one more row needs a second. 21845 x 1 gives
    // 65536, one byte too many for a single block.
    struct Case {
        int width, height;
        int blocks; // stored blocks needed for the raw scanlines
    } cases[] = {{3, 2, 1}, {1, 1, 1}, {240, 320, 4}, {1456, 15, 1}, {1456, 16, 2}, {21845, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        std::vector<uint8_t> rgb((size_t)c.width * c.height * 3);
        // Neighbouring bytes differ by 7 or 8 modulo 256, so data shifted by a byte does not
        // compare equal.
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

        int blocks = 0;
        std::vector<uint8_t> raw = InflateStored(chunks[1].body, &blocks);
        EXPECT_EQ(c.blocks, blocks);
        size_t row = (size_t)c.width * 3;
        // For 3 x 2 the row is 9 bytes and raw must hold 20: row 1 has its filter byte at index 10
        // and its pixels from index 11.
        ASSERT_EQ((row + 1) * c.height, raw.size());
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(0, raw[y * (row + 1)]) << "filter of row " << y;
            EXPECT_EQ(0, memcmp(&raw[y * (row + 1) + 1], &rgb[y * row], row)) << "row " << y;
        }
    }
}

} // namespace
