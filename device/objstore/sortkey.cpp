// Building sort keys from property values.
#include "device/objstore/sortkey.h"

#include "device/objstore/bytes.h"

#include <cstring>

namespace {
void PutBig(std::string* out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--)
        out->push_back(char(uint8_t(v >> (8 * i))));
}

// Escapes the bytes from start to the end of out in place, so that memcmp order is kept and
// no code is a prefix of another: 0 and 1 become 1 1 and 1 2, and a 0 ends the code.
void EscapeTail(std::string* out, size_t start) {
    size_t end = out->size(), extra = 0;
    for (size_t i = start; i < end; i++)
        extra += uint8_t((*out)[i]) <= 1;
    out->resize(end + extra + 1);
    char* d = out->data();
    d[end + extra] = 0;
    // From the back, so that every byte moves before its place is written.
    for (size_t i = end, j = end + extra; extra && i > start;) {
        uint8_t b = uint8_t(d[--i]);
        if (b <= 1) {
            d[--j] = char(b + 1);
            d[--j] = char(1);
            extra--;
        } else {
            d[--j] = char(b);
        }
    }
}

void PutEscaped(std::string* out, const uint8_t* p, size_t n) {
    size_t start = out->size();
    out->append(reinterpret_cast<const char*>(p), n);
    EscapeTail(out, start);
}

void ValueCode(const VolCollation* coll, const VolValue& v, uint32_t flags, std::string* out) {
    switch (PropType(v.propid)) {
    case kVtI2: PutBig(out, uint16_t(v.bits) ^ 0x8000u, 2); break;
    case kVtUi2: PutBig(out, uint16_t(v.bits), 2); break;
    case kVtI4:
    case kVtBool: PutBig(out, uint32_t(v.bits) ^ 0x80000000u, 4); break;
    case kVtUi4: PutBig(out, uint32_t(v.bits), 4); break;
    case kVtFiletime: PutBig(out, v.bits, 8); break;
    case kVtR8: {
        uint64_t b = v.bits;
        b = (b >> 63) ? ~b : b ^ (uint64_t(1) << 63);
        PutBig(out, b, 8);
        break;
    }
    case kVtLpwstr: {
        // The text is copied out of the record (its units need not be aligned there); the
        // collation appends its key to out, which is escaped where it stands.
        uint16_t small[256];
        std::u16string big;
        uint16_t* units = small;
        if (v.len > 256) {
            big.resize(v.len);
            units = reinterpret_cast<uint16_t*>(big.data());
        }
        if (v.len) std::memcpy(units, v.data, size_t(v.len) * 2);
        size_t start = out->size();
        coll->textKey(units, v.len, flags, out);
        EscapeTail(out, start);
        break;
    }
    case kVtBlob: PutEscaped(out, v.data, v.len); break;
    }
}

// A simple fold for native builds: Latin-1 letters without case and accents as asked.
uint16_t FoldBasic(uint16_t c, uint32_t flags) {
    if (flags & VOL_SORT_IGNORENONSPACE) {
        static const char base[] =
            "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
        if (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7 && c != 0xDE && c != 0xFE && c != 0xDF)
            c = uint16_t(uint8_t(base[c - 0xC0]));
    }
    if (flags & VOL_SORT_CASEINSENSITIVE) {
        if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) c = uint16_t(c - 32);
    }
    return c;
}

void TextKeyBasic(const uint16_t* text, size_t len, uint32_t flags, std::string* out) {
    for (size_t i = 0; i < len; i++)
        PutBig(out, FoldBasic(text[i], flags), 2);
}

bool SameNameBasic(const uint16_t* a, size_t alen, const uint16_t* b, size_t blen) {
    if (alen != blen) return false;
    for (size_t i = 0; i < alen; i++)
        if (FoldBasic(a[i], VOL_SORT_CASEINSENSITIVE) != FoldBasic(b[i], VOL_SORT_CASEINSENSITIVE))
            return false;
    return true;
}

const VolCollation kBasic = {TextKeyBasic, SameNameBasic};
} // namespace

const VolCollation* CollationBasic() {
    return &kBasic;
}

void AppendKeyComponent(const VolCollation* coll, const VolValue* v, uint32_t flags,
                        std::string* out) {
    if (!v) {
        out->push_back(char((flags & VOL_SORT_UNKNOWNFIRST) ? 0x00 : 0x02));
        return;
    }
    out->push_back(char(0x01));
    size_t start = out->size();
    ValueCode(coll, *v, flags, out);
    if (flags & VOL_SORT_DESCENDING)
        for (size_t i = start; i < out->size(); i++)
            (*out)[i] = char(~uint8_t((*out)[i]));
}

void BuildKey(const VolCollation* coll, const VolSortSpec& spec, const uint8_t* props,
              uint32_t propBytes, uint32_t propCount, std::string* out) {
    out->clear();
    for (int i = 0; i < spec.count; i++) {
        ByteReader r{props, props + propBytes};
        VolValue v;
        bool found = false;
        for (uint32_t j = 0; j < propCount && DecodeValue(r, &v); j++)
            if (v.propid == spec.prop[i]) {
                found = true;
                break;
            }
        AppendKeyComponent(coll, found ? &v : nullptr, spec.flags[i], out);
    }
}
