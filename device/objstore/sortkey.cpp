// Building sort keys from property values.
#include "device/objstore/sortkey.h"

#include "device/objstore/bytes.h"

#include <cstring>

namespace {
void PutBig(std::string* out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; i--)
        out->push_back(char(uint8_t(v >> (8 * i))));
}

// Appends bytes so that memcmp order is kept and no code is a prefix of another.
void PutEscaped(std::string* out, const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++) {
        uint8_t b = p[i];
        if (b <= 1) {
            out->push_back(char(1));
            out->push_back(char(b + 1));
        } else {
            out->push_back(char(b));
        }
    }
    out->push_back(char(0));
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
        // buffers are the thread's, kept from call to call (a key is built for every write).
        thread_local std::string text;
        thread_local std::u16string units;
        text.clear();
        units.resize(v.len);
        if (v.len) std::memcpy(units.data(), v.data, size_t(v.len) * 2);
        coll->textKey(reinterpret_cast<const uint16_t*>(units.data()), units.size(), flags, &text);
        PutEscaped(out, reinterpret_cast<const uint8_t*>(text.data()), text.size());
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
