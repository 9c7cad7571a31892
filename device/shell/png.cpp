// A small PNG writer: signature, IHDR, one IDAT of the zlib-compressed scanlines, IEND.
#include "device/shell/png.h"

#include <zlib.h>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* body, size_t size) {
    Put32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body, body + size);
    Put32(out, static_cast<uint32_t>(crc32(0, out.data() + start, out.size() - start)));
}

} // namespace

std::vector<uint8_t> PngEncodeRgb(int width, int height, const uint8_t* rgb) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    PutChunk(out, "IHDR", ihdr.data(), ihdr.size());

    // Scanlines with filter type 1 (each byte less the byte of the pixel before it): a
    // screen's flat areas become runs of zeros that deflate packs well.
    size_t rowBytes = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> raw((rowBytes + 1) * height);
    for (int y = 0; y < height; ++y) {
        uint8_t* line = &raw[y * (rowBytes + 1)];
        const uint8_t* row = rgb + y * rowBytes;
        line[0] = 1;
        for (size_t i = 0; i < rowBytes; ++i)
            line[1 + i] = static_cast<uint8_t>(row[i] - (i >= 3 ? row[i - 3] : 0));
    }
    uLongf size = compressBound(raw.size());
    std::vector<uint8_t> z(size);
    if (compress2(z.data(), &size, raw.data(), raw.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
    PutChunk(out, "IDAT", z.data(), size);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}
