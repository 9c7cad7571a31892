// Little-endian byte writing and bounds-checked reading for the journal and record encodings.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Shifts fix the byte order whatever the machine's own: 0x1234 is appended as 34 12.
inline void Put16(std::string& s, uint16_t v) {
    char b[2] = {char(v), char(v >> 8)};
    s.append(b, 2);
}
inline void Put32(std::string& s, uint32_t v) {
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    s.append(b, 4);
}
inline void Put64(std::string& s, uint64_t v) {
    Put32(s, uint32_t(v));
    Put32(s, uint32_t(v >> 32));
}
inline uint16_t Load16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t Load32(const uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more, promoted to int, would run
    // into the sign bit at 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t Load64(const uint8_t* p) {
    return Load32(p) | uint64_t(Load32(p + 4)) << 32;
}
inline void Store32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Reads fields from a bounded range; any read past the end sets ok to false and yields 0.
struct ByteReader {
    const uint8_t* p;
    const uint8_t* end;
    bool ok = true;

    bool Has(size_t n) {
        // Comparing with the bytes left, not p + n, keeps a huge n from overflowing the pointer.
        // Once ok is false, later reads fail too, even those that would fit, so a caller can read
        // several fields and test ok once.
        if (ok && size_t(end - p) >= n) return true;
        ok = false;
        return false;
    }
    uint8_t U8() { return Has(1) ? *p++ : 0; }
    uint16_t U16() {
        if (!Has(2)) return 0;
        uint16_t v = Load16(p);
        p += 2;
        return v;
    }
    uint32_t U32() {
        if (!Has(4)) return 0;
        uint32_t v = Load32(p);
        p += 4;
        return v;
    }
    uint64_t U64() {
        if (!Has(8)) return 0;
        uint64_t v = Load64(p);
        p += 8;
        return v;
    }
    // The result points into the range itself and lives no longer than that buffer.
    const uint8_t* Bytes(size_t n) {
        if (!Has(n)) return nullptr;
        const uint8_t* q = p;
        p += n;
        return q;
    }
    // Ignores ok: a failed read does not move p.
    size_t Left() const { return size_t(end - p); }
};
