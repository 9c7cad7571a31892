// Encoding and decoding of property values.
#include "device/objstore/props.h"

#include "device/objstore/bytes.h"

#include <algorithm>
#include <vector>

// Converts property values to bytes and back, and checks encoded lists. The size given here
// selects the layout in both directions: a positive size means raw bits, 0 means a length followed
// by data. EncodedSize must agree with what EncodeValue appends, and ValidProps walks a list with
// DecodeValue.
int FixedSize(uint16_t type) {
    switch (type) {
    case kVtI2:
    case kVtUi2: return 2;
    case kVtI4:
    case kVtUi4:
    case kVtBool: return 4;
    case kVtR8:
    case kVtFiletime: return 8;
    case kVtLpwstr:
    case kVtBlob: return 0;
    default: return -1;
    }
}

namespace {
// Seven bits go in a byte, so 127 takes one byte and 128 takes two.
size_t VarSize(uint32_t n) {
    size_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        k++;
    }
    return k;
}

// Low bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutVar(std::string& out, uint32_t n) {
    while (n >= 0x80) {
        out.push_back(char(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(char(n));
}

bool GetVar(ByteReader& r, uint32_t* n) {
    uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        uint8_t b = r.U8();
        if (!r.ok) return false;
        // The fifth byte can add just bits 28 to 31. This also refuses a continuation bit there.
        if (shift == 28 && b > 0x0F) return false; // more than 32 bits
        v |= uint32_t(b & 0x7F) << shift;
        if (!(b & 0x80)) {
            // The shortest form only, so that one value has one encoding.
            if (shift > 0 && b == 0) return false;
            *n = v;
            return true;
        }
    }
    return false;
}

size_t DataBytes(const VolValue& v) {
    return PropType(v.propid) == kVtLpwstr ? size_t(v.len) * 2 : size_t(v.len);
}
} // namespace

size_t EncodedSize(const VolValue& v) {
    int fixed = FixedSize(PropType(v.propid));
    // The 3 covers the property number and the type. A BLOB of 300 bytes takes 3 + 2 + 300 = 305.
    if (fixed > 0) return 3 + size_t(fixed);
    return 3 + VarSize(v.len) + DataBytes(v);
}

void EncodeValue(std::string& out, const VolValue& v) {
    Put16(out, uint16_t(v.propid >> 16));
    out.push_back(char(uint8_t(PropType(v.propid))));
    switch (FixedSize(PropType(v.propid))) {
    case 2: Put16(out, uint16_t(v.bits)); break;
    case 4: Put32(out, uint32_t(v.bits)); break;
    case 8: Put64(out, v.bits); break;
    default: {
        PutVar(out, v.len);
        if (v.len) out.append(reinterpret_cast<const char*>(v.data), DataBytes(v));
    }
    }
}

bool DecodeValue(ByteReader& r, VolValue* v) {
    uint32_t id = r.U16();
    uint32_t type = r.U8();
    v->propid = id << 16 | type;
    v->remove = false;
    v->data = nullptr;
    v->len = 0;
    v->bits = 0;
    switch (FixedSize(uint16_t(type))) {
    case 2: v->bits = r.U16(); break;
    case 4: v->bits = r.U32(); break;
    case 8: v->bits = r.U64(); break;
    case 0: {
        if (!GetVar(r, &v->len)) return false;
        size_t n = DataBytes(*v);
        // The size is tested before the bytes are requested, so a huge length is refused early.
        if (n > kMaxRecordBytes) return false;
        v->data = r.Bytes(n);
        break;
    }
    default: return false;
    }
    return r.ok;
}

bool ValidProps(const uint8_t* p, size_t n, uint32_t count) {
    ByteReader r{p, p + n};
    uint32_t small[32];
    std::vector<uint32_t> big;
    uint32_t* ids = small;
    // Up to 32 properties are checked without a heap allocation.
    if (count > 32) {
        big.resize(count);
        ids = big.data();
    }
    for (uint32_t i = 0; i < count; i++) {
        VolValue v;
        if (!DecodeValue(r, &v)) return false;
        ids[i] = v.propid;
    }
    // Bytes left over after count properties make the list malformed.
    if (r.Left() != 0) return false;
    // Sorting brings equal ids together: 5, 3, 5 becomes 3, 5, 5 and the pair is found.
    std::sort(ids, ids + count);
    return std::adjacent_find(ids, ids + count) == ids + count;
}
