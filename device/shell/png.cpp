// A minimal PNG writer: signature, IHDR, one IDAT holding a zlib stream of stored deflate
// blocks, IEND.
#include "device/shell/png.h"

// Turns packed RGB rows into a complete PNG file in memory. PngEncodeRgb puts a filter byte before
// each row, splits the result into blocks of at most 65535 bytes and closes the stream with the
// Adler-32 of the unsplit rows. PutChunk then frames each body with its length and CRC-32. The CRC
// table is built on the first call, and a nonzero table[1] marks it as filled.
uint32_t PngCrc32(const uint8_t* data, size_t size) {
    static uint32_t table[256];
    if (!table[1]) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
    }
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t PngAdler32(const uint8_t* data, size_t size) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    // Both sums stay below 65521, so each fits in its 16 bits; an empty buffer gives 1.
    return (b << 16) | a;
}

static void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back((uint8_t)(v >> 24));
    out.push_back((uint8_t)(v >> 16));
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

static void PutChunk(std::vector<uint8_t>& out, const char type[4],
                     const std::vector<uint8_t>& body) {
    Put32(out, (uint32_t)body.size());
    // Taken after the length field, because the CRC covers the type and the body but not the
    // length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    Put32(out, PngCrc32(out.data() + start, out.size() - start));
}

std::vector<uint8_t> PngEncodeRgb(int width, int height, const uint8_t* rgb) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, (uint32_t)width);
    Put32(ihdr, (uint32_t)height);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", ihdr);

    // Raw scanlines: filter type 0, then the row.
    size_t rowBytes = (size_t)width * 3;
    std::vector<uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb + y * rowBytes, rgb + (y + 1) * rowBytes);
    }

    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // A 240 x 320 image has 721 * 320 = 230720 raw bytes: three blocks of 65535 and a last one of
    // 34115. The test comes at the end so that empty input still gets its final block.
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        z.push_back((uint8_t)n);
        z.push_back((uint8_t)(n >> 8));
        // The length is repeated as its complement, low byte first: 34115 (0x8543) is written 43
        // 85 BC 7A.
        z.push_back((uint8_t)~n);
        z.push_back((uint8_t)(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    Put32(z, PngAdler32(raw.data(), raw.size()));
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}
