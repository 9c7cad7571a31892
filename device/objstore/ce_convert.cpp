// Conversions between CEDBASEINFOEX, SORTORDERSPECEX, CEPROPVAL and the engine's types.
#include "device/objstore/ce_convert.h"

#include <cstring>

// The count is checked before out is touched, so a refused order leaves it as it was, and the loop
// stays inside the fixed arrays.
bool SortFromCe(const SORTORDERSPECEX& in, VolSortSpec* out) {
    if (in.wNumProps < 1 || in.wNumProps > CEDB_MAXSORTPROP) return false;
    *out = VolSortSpec{};
    out->keyFlags = in.wKeyFlags;
    out->count = in.wNumProps;
    for (int i = 0; i < in.wNumProps; i++) {
        out->prop[i] = in.rgPropID[i];
        out->flags[i] = in.rgdwFlags[i];
    }
    return true;
}

void SortToCe(const VolSortSpec& in, SORTORDERSPECEX* out) {
    // Zeroes the property slots past in.count, which the loop does not reach.
    std::memset(out, 0, sizeof *out);
    out->wVersion = 1;
    out->wNumProps = in.count;
    out->wKeyFlags = in.keyFlags;
    for (int i = 0; i < in.count; i++) {
        out->rgPropID[i] = in.prop[i];
        out->rgdwFlags[i] = in.flags[i];
    }
}

bool InfoFromCe(const CEDBASEINFOEX& in, DWORD mask, VolDbInfo* out) {
    // Only the name and the sort orders wait for their mask bits; type, flags and time are copied
    // regardless.
    if (mask & CEDB_VALIDNAME) {
        size_t len = 0;
        // The scan is bounded by the field, so a name without a terminator is refused instead of
        // being read past its end.
        while (len < CEDB_MAXDBASENAMELEN && in.szDbaseName[len])
            len++;
        if (len >= CEDB_MAXDBASENAMELEN) return false; // no terminator within the field
        out->name.assign(reinterpret_cast<const char16_t*>(in.szDbaseName), len);
    }
    out->type = in.dwDbaseType;
    out->dbFlags = in.dwFlags;
    out->modified =
        uint64_t(in.ftLastModified.dwHighDateTime) << 32 | in.ftLastModified.dwLowDateTime;
    if (mask & CEDB_VALIDSORTSPEC) {
        if (in.wNumSortOrder > CEDB_MAXSORTORDER) return false;
        out->sorts.resize(in.wNumSortOrder);
        // A bad order here returns with the name, type and earlier orders already written, so out
        // is of use only after true.
        for (int i = 0; i < in.wNumSortOrder; i++)
            if (!SortFromCe(in.rgSortSpecs[i], &out->sorts[i])) return false;
    }
    return true;
}

void InfoToCe(const VolDbInfo& in, CEDBASEINFOEX* out) {
    std::memset(out, 0, sizeof *out);
    out->wVersion = 1;
    out->wNumSortOrder = WORD(in.sorts.size());
    out->dwFlags = CEDB_VALIDNAME | CEDB_VALIDTYPE | CEDB_VALIDSORTSPEC | CEDB_VALIDMODTIME |
                   CEDB_VALIDDBFLAGS;
    // A longer name is cut to leave one character free, and the memset above has already made that
    // one the terminator.
    size_t n = in.name.size() < CEDB_MAXDBASENAMELEN ? in.name.size() : CEDB_MAXDBASENAMELEN - 1;
    std::memcpy(out->szDbaseName, in.name.data(), n * sizeof(WCHAR));
    out->dwDbaseType = in.type;
    out->dwNumRecords = in.count;
    // A size over 32 bits is reported as the largest DWORD instead of wrapping round to a small
    // number.
    out->dwSize = in.bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(in.bytes);
    out->ftLastModified.dwLowDateTime = DWORD(in.modified);
    out->ftLastModified.dwHighDateTime = DWORD(in.modified >> 32);
    for (size_t i = 0; i < in.sorts.size() && i < CEDB_MAXSORTORDER; i++)
        SortToCe(in.sorts[i], &out->rgSortSpecs[i]);
}

// Strings and blobs are not copied: out->data points at the caller's memory, which must stay valid
// as long as out is used.
bool ValueFromCe(const CEPROPVAL& in, VolValue* out) {
    *out = VolValue{};
    out->propid = in.propid;
    out->remove = (in.wFlags & CEDB_PROPDELETE) != 0;
    switch (TypeFromPropID(in.propid)) {
    // Going through the unsigned type of the same width stops sign extension: -1 becomes 0xFFFF,
    // not 64 set bits.
    case CEVT_I2: out->bits = uint16_t(in.val.iVal); break;
    case CEVT_UI2: out->bits = in.val.uiVal; break;
    case CEVT_I4: out->bits = uint32_t(in.val.lVal); break;
    case CEVT_UI4: out->bits = uint32_t(in.val.ulVal); break;
    case CEVT_BOOL: out->bits = uint32_t(in.val.boolVal); break;
    // Copies the double's bit pattern; an assignment would convert the number and lose its
    // fraction.
    case CEVT_R8: std::memcpy(&out->bits, &in.val.dblVal, 8); break;
    case CEVT_FILETIME:
        out->bits = uint64_t(in.val.filetime.dwHighDateTime) << 32 | in.val.filetime.dwLowDateTime;
        break;
    case CEVT_LPWSTR:
        // A null string is accepted and stays as null data with length 0. The length counts
        // characters, without the terminator, while a blob's counts bytes.
        if (in.val.lpwstr) {
            out->data = reinterpret_cast<const uint8_t*>(in.val.lpwstr);
            out->len = uint32_t(wcslen(in.val.lpwstr));
        }
        break;
    case CEVT_BLOB:
        // A removal passes even with a count and no pointer, so data may be null while len is not
        // 0; look at remove first.
        if (in.val.blob.dwCount && !in.val.blob.lpb && !out->remove) return false;
        out->data = in.val.blob.lpb;
        out->len = in.val.blob.dwCount;
        break;
    default: return false;
    }
    return true;
}
