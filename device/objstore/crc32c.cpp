// CRC-32C: a table-driven form, and the crc32 instruction on x86-64 processors with SSE4.2.
#include "device/objstore/crc32c.h"

#include <cstring>

namespace {
// Computes the checksum eight bytes at a time and finishes the remainder byte by byte. Crc32c
// picks Hardware when the processor supports it and Portable otherwise; the lookup tables are
// built once, at Portable's first use.
struct Tables {
    uint32_t t[8][256];
    Tables() {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            // 0u - (c & 1) is all ones when the low bit is set and 0 otherwise, which applies the
            // polynomial without a branch.
            for (int k = 0; k < 8; k++)
                c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1)));
            t[0][i] = c;
        }
        // t[s][i] is the effect of byte i followed by s zero bytes, so t[0] must be complete
        // first.
        for (uint32_t i = 0; i < 256; i++)
            for (int s = 1; s < 8; s++)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};

const Tables& Table() {
    static const Tables tables;
    return tables;
}

uint32_t Portable(uint32_t crc, const uint8_t* p, size_t n) {
    const Tables& T = Table();
    while (n >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= crc;
        // The first byte has seven more after it and uses t[7]; the last uses t[0]. This relies on
        // little-endian loads.
        crc = T.t[7][lo & 0xFF] ^ T.t[6][(lo >> 8) & 0xFF] ^ T.t[5][(lo >> 16) & 0xFF] ^
              T.t[4][lo >> 24] ^ T.t[3][hi & 0xFF] ^ T.t[2][(hi >> 8) & 0xFF] ^
              T.t[1][(hi >> 16) & 0xFF] ^ T.t[0][hi >> 24];
        p += 8;
        n -= 8;
    }
    while (n--)
        crc = (crc >> 8) ^ T.t[0][(crc ^ *p++) & 0xFF];
    return crc;
}

#if defined(__x86_64__)
__attribute__((target("sse4.2"))) uint32_t Hardware(uint32_t crc, const uint8_t* p, size_t n) {
    uint64_t c = crc;
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        c = __builtin_ia32_crc32di(c, v);
        p += 8;
        n -= 8;
    }
    uint32_t c32 = uint32_t(c);
    while (n--)
        c32 = __builtin_ia32_crc32qi(c32, *p++);
    return c32;
}

bool HaveHardware() {
    static const bool have = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse4.2") != 0;
    }();
    return have;
}
#endif
} // namespace

// Fed byte by byte, the table form is the reference; both forms give the same value.
uint32_t Crc32c(uint32_t crc, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Inverting on entry and exit lets a result be passed back in to continue over more data;
    // start with 0.
    crc = ~crc;
#if defined(__x86_64__)
    if (HaveHardware()) return ~Hardware(crc, p, n);
#endif
    return ~Portable(crc, p, n);
}
