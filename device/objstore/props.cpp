// Encoding and decoding of property values.
#include "device/objstore/props.h"

#include "device/objstore/bytes.h"

#include <algorithm>
#include <vector>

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

size_t EncodedSize(const VolValue& v) {
    int fixed = FixedSize(PropType(v.propid));
    if (fixed > 0) return 4 + size_t(fixed);
    size_t unit = PropType(v.propid) == kVtLpwstr ? 2 : 1;
    return 8 + size_t(v.len) * unit;
}

void EncodeValue(std::string& out, const VolValue& v) {
    Put32(out, v.propid);
    switch (FixedSize(PropType(v.propid))) {
    case 2: Put16(out, uint16_t(v.bits)); break;
    case 4: Put32(out, uint32_t(v.bits)); break;
    case 8: Put64(out, v.bits); break;
    default: {
        size_t n = PropType(v.propid) == kVtLpwstr ? size_t(v.len) * 2 : v.len;
        Put32(out, v.len);
        if (n) out.append(reinterpret_cast<const char*>(v.data), n);
    }
    }
}

bool DecodeValue(ByteReader& r, VolValue* v) {
    v->propid = r.U32();
    v->remove = false;
    v->data = nullptr;
    v->len = 0;
    v->bits = 0;
    switch (FixedSize(PropType(v->propid))) {
    case 2: v->bits = r.U16(); break;
    case 4: v->bits = r.U32(); break;
    case 8: v->bits = r.U64(); break;
    case 0: {
        v->len = r.U32();
        size_t n = PropType(v->propid) == kVtLpwstr ? size_t(v->len) * 2 : v->len;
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
    std::vector<uint32_t> ids;
    ids.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        VolValue v;
        if (!DecodeValue(r, &v)) return false;
        ids.push_back(v.propid);
    }
    if (r.Left() != 0) return false;
    std::sort(ids.begin(), ids.end());
    return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}
