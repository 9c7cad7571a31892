// The device registry's tree: lookups by name and the checked file form.
#include "device/system/regtree.h"

#include <algorithm>
#include <cstring>

namespace {
// Holds the operations on the key tree and turns it into bytes and back. RegSerialize writes the
// tree depth first behind a header whose checksum covers the tree bytes, and RegParse checks that
// header before a Reader walks the same layout. Both sides must change together, as the format has
// no field names to skip by. Subkeys are kept sorted on insertion, because RegAddSubkey finds its
// place by binary search. Pointers returned by the lookups last only until the vector they point
// into changes.
const BYTE kMagic[8] = {'K', 'F', 'R', 'E', 'G', 0, 1, 0};
// Deeper trees than this are refused when parsing, so a damaged file cannot exhaust the stack.
constexpr int kMaxDepth = 256;

// CompareStringOrdinal returns 1, 2 or 3 for less, equal or greater; taking away CSTR_EQUAL (2)
// gives -1, 0 or 1.
int CompareNames(const wchar_t* a, size_t na, const wchar_t* b, size_t nb) {
    return CompareStringOrdinal(a, (int)na, b, (int)nb, TRUE) - CSTR_EQUAL;
}

DWORD Checksum(const BYTE* p, size_t n) {
    DWORD h = 2166136261u; // FNV-1a
    for (size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Lowest byte first: 0x0102 is written as 02 01 00 00.
void Put32(std::vector<BYTE>& out, DWORD v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(v >> (8 * i)));
}

// The length counts characters, not bytes, so "AB" takes 4 + 2 * 2 = 8 bytes.
void PutName(std::vector<BYTE>& out, const std::wstring& s) {
    Put32(out, (DWORD)s.size());
    for (wchar_t c : s) {
        out.push_back(BYTE(c));
        out.push_back(BYTE(c >> 8));
    }
}

// Each list is preceded by its count. A key with no name, values or subkeys is three zero counts,
// which is the 12-byte minimum GetKey relies on.
void PutKey(std::vector<BYTE>& out, const RegKey& key) {
    PutName(out, key.name);
    Put32(out, (DWORD)key.values.size());
    for (const RegValue& v : key.values) {
        PutName(out, v.name);
        Put32(out, v.type);
        Put32(out, (DWORD)v.data.size());
        out.insert(out.end(), v.data.begin(), v.data.end());
    }
    Put32(out, (DWORD)key.subkeys.size());
    for (const RegKey& k : key.subkeys)
        PutKey(out, k);
}

// A cursor over the bytes: p and left must move together, as each read is checked against left.
// After a failed read the position is of no further use.
struct Reader {
    const BYTE* p;
    size_t left;
    bool Get32(DWORD* v) {
        if (left < 4) return false;
        *v = p[0] | p[1] << 8 | p[2] << 16 | DWORD(p[3]) << 24;
        p += 4;
        left -= 4;
        return true;
    }
    bool GetName(std::wstring* s, size_t maxLen) {
        DWORD n;
        // Dividing left, rather than doubling n, keeps a huge length from overflowing the
        // comparison.
        if (!Get32(&n) || n > maxLen || left / 2 < n) return false;
        s->resize(n);
        for (DWORD i = 0; i < n; ++i)
            (*s)[i] = wchar_t(p[2 * i] | p[2 * i + 1] << 8);
        p += 2 * n;
        left -= 2 * n;
        return true;
    }
    bool GetKey(RegKey* key, int depth) {
        if (depth > kMaxDepth) return false;
        DWORD nValues, nKeys;
        if (!GetName(&key->name, kRegMaxKeyName) || !Get32(&nValues)) return false;
        // The count is not used to reserve memory; an absurd one simply runs out of bytes and
        // fails.
        for (DWORD i = 0; i < nValues; ++i) {
            RegValue v;
            DWORD size;
            if (!GetName(&v.name, kRegMaxValueName) || !Get32(&v.type) || !Get32(&size) ||
                size > left)
                return false;
            v.data.assign(p, p + size);
            p += size;
            left -= size;
            key->values.push_back(std::move(v));
        }
        if (!Get32(&nKeys)) return false;
        for (DWORD i = 0; i < nKeys; ++i) {
            // Each subkey takes at least 12 bytes; a count beyond that is damage.
            if (left < 12) return false;
            // The key is read in place, and the reference stays valid because the recursion adds
            // only to the new key's own lists.
            key->subkeys.emplace_back();
            if (!GetKey(&key->subkeys.back(), depth + 1)) return false;
        }
        return true;
    }
};
} // namespace

bool RegNameEqual(const std::wstring& a, const wchar_t* b) {
    return CompareNames(a.c_str(), a.size(), b, wcslen(b)) == 0;
}

RegKey* RegFindSubkey(RegKey& key, const wchar_t* name) {
    for (RegKey& k : key.subkeys)
        if (RegNameEqual(k.name, name)) return &k;
    return nullptr;
}

RegKey* RegAddSubkey(RegKey& key, const std::wstring& name, bool* created) {
    auto it = std::lower_bound(
        key.subkeys.begin(), key.subkeys.end(), name, [](const RegKey& k, const std::wstring& n) {
            return CompareNames(k.name.c_str(), k.name.size(), n.c_str(), n.size()) < 0;
        });
    // lower_bound gives the first subkey not less than the name, so it is either the match or the
    // place to insert. With "Alpha" and "Gamma" present, "beta" goes in at index 1.
    if (it != key.subkeys.end() && RegNameEqual(it->name, name.c_str())) {
        *created = false;
        return &*it;
    }
    *created = true;
    it = key.subkeys.insert(it, RegKey{});
    it->name = name;
    return &*it;
}

bool RegRemoveSubkey(RegKey& key, const wchar_t* name) {
    for (auto it = key.subkeys.begin(); it != key.subkeys.end(); ++it)
        if (RegNameEqual(it->name, name)) {
            key.subkeys.erase(it);
            return true;
        }
    return false;
}

RegValue* RegFindValue(RegKey& key, const wchar_t* name) {
    for (RegValue& v : key.values)
        if (RegNameEqual(v.name, name)) return &v;
    return nullptr;
}

std::vector<BYTE> RegSerialize(const RegKey& root, unsigned long long generation) {
    std::vector<BYTE> payload;
    PutKey(payload, root);
    // The header is 8 bytes of magic, 8 of generation, 4 of length and 4 of checksum, 24 in all,
    // as kRegHeaderSize says.
    std::vector<BYTE> out(kMagic, kMagic + 8);
    Put32(out, DWORD(generation));
    Put32(out, DWORD(generation >> 32));
    Put32(out, (DWORD)payload.size());
    Put32(out, Checksum(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Checks only size and magic, so Refresh can call it with just the first 24 bytes of the file.
bool RegReadHeader(const BYTE* bytes, size_t size, unsigned long long* generation) {
    if (size < kRegHeaderSize || memcmp(bytes, kMagic, 8) != 0) return false;
    Reader r{bytes + 8, 8};
    DWORD lo, hi;
    r.Get32(&lo);
    r.Get32(&hi);
    *generation = (unsigned long long)hi << 32 | lo;
    return true;
}

bool RegParse(const BYTE* bytes, size_t size, RegKey* root, unsigned long long* generation) {
    *root = RegKey{};
    if (!RegReadHeader(bytes, size, generation)) return false;
    Reader h{bytes + 16, 8};
    DWORD length, sum;
    h.Get32(&length);
    h.Get32(&sum);
    // The subtraction cannot wrap, since RegReadHeader has refused anything shorter than a header.
    // An empty registry is 36 bytes long: 24 of header and 12 of tree.
    if (length != size - kRegHeaderSize) return false;
    const BYTE* payload = bytes + kRegHeaderSize;
    if (Checksum(payload, length) != sum) return false;
    Reader r{payload, length};
    RegKey parsed;
    // Parsing into a local keeps a half-read tree out of *root, and bytes left over count as
    // damage too.
    if (!r.GetKey(&parsed, 0) || r.left != 0) return false;
    *root = std::move(parsed);
    return true;
}
