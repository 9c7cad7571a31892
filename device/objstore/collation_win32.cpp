// The platform's text order for sort keys (LCMapStringW sort keys, which order texts as
// CompareStringW does) and its case-blind match of database names.
#include "device/objstore/collation_win32.h"

#include "device/objstore/sortkey.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace {
DWORD MapFlags(uint32_t flags) {
    DWORD f = 0;
    if (flags & 0x002) f |= NORM_IGNORECASE;     // CEDB_SORT_CASEINSENSITIVE
    if (flags & 0x010) f |= NORM_IGNORENONSPACE; // CEDB_SORT_IGNORENONSPACE
    if (flags & 0x020) f |= NORM_IGNORESYMBOLS;  // CEDB_SORT_IGNORESYMBOLS
    if (flags & 0x040) f |= NORM_IGNOREKANATYPE; // CEDB_SORT_IGNOREKANATYPE
    if (flags & 0x080) f |= NORM_IGNOREWIDTH;    // CEDB_SORT_IGNOREWIDTH
    if (flags & 0x100) f |= SORT_STRINGSORT;     // CEDB_SORT_STRINGSORT
    return f;
}

// The keys of recent short texts: names and places come back again and again (a mount builds
// the key of every record), and LCMapStringW costs far more than a look-up. Direct-mapped by
// a hash of the text and flags; the thread's own.
struct CachedKey {
    uint32_t flags;
    uint16_t len; // 0: empty slot
    uint16_t keyLen;
    uint16_t text[30];
    char key[96];
};
constexpr size_t kCacheSlots = 4096;
thread_local CachedKey* t_cache;

CachedKey* CacheSlot(const uint16_t* text, size_t len, uint32_t flags) {
    if (len > ARRAYSIZE(CachedKey::text)) return nullptr;
    if (!t_cache) t_cache = new (std::nothrow) CachedKey[kCacheSlots]();
    if (!t_cache) return nullptr;
    uint32_t h = 2166136261u ^ flags;
    for (size_t i = 0; i < len; i++)
        h = (h ^ text[i]) * 16777619u;
    return &t_cache[(h ^ (h >> 15)) & (kCacheSlots - 1)];
}

void TextKey(const uint16_t* text, size_t len, uint32_t flags, std::string* out) {
    if (len == 0) return;
    CachedKey* slot = CacheSlot(text, len, flags);
    if (slot && slot->len == len && slot->flags == flags &&
        std::memcmp(slot->text, text, len * 2) == 0) {
        out->append(slot->key, slot->keyLen);
        return;
    }
    if (len > 0x7FFFFFF) len = 0x7FFFFFF;
    const wchar_t* src = reinterpret_cast<const wchar_t*>(text);
    DWORD f = LCMAP_SORTKEY | MapFlags(flags);
    char small[512];
    int n = LCMapStringW(LOCALE_USER_DEFAULT, f, src, int(len), reinterpret_cast<LPWSTR>(small),
                         sizeof small);
    if (n > 0) {
        out->append(small, size_t(n - 1)); // without the terminating zero
        if (slot && size_t(n - 1) <= sizeof slot->key) {
            slot->flags = flags;
            slot->len = uint16_t(len);
            slot->keyLen = uint16_t(n - 1);
            std::memcpy(slot->text, text, len * 2);
            std::memcpy(slot->key, small, size_t(n - 1));
        }
        return;
    }
    n = LCMapStringW(LOCALE_USER_DEFAULT, f, src, int(len), nullptr, 0);
    if (n <= 0) return;
    std::string big(size_t(n), '\0');
    n = LCMapStringW(LOCALE_USER_DEFAULT, f, src, int(len), reinterpret_cast<LPWSTR>(big.data()),
                     n);
    if (n > 0) out->append(big.data(), size_t(n - 1));
}

bool SameName(const uint16_t* a, size_t alen, const uint16_t* b, size_t blen) {
    if (alen != blen) return false;
    if (alen == 0) return true;
    return CompareStringOrdinal(reinterpret_cast<LPCWCH>(a), int(alen), reinterpret_cast<LPCWCH>(b),
                                int(blen), TRUE) == CSTR_EQUAL;
}

const VolCollation kPlatform = {TextKey, SameName};
} // namespace

const VolCollation* CollationWin32() {
    return &kPlatform;
}
