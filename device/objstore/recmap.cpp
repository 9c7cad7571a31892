// Hash table of records by CEOID.
#include "device/objstore/recmap.h"

#include "device/objstore/record.h"

namespace {
constexpr uintptr_t kAddressBits = (uintptr_t(1) << 48) - 1;

uint32_t Hash(uint32_t oid) {
    uint32_t h = oid * 0x9E3779B1u;
    return h ^ (h >> 16);
}
// The home slot is the CEOID modulo the size: CEOIDs are handed out in sequence, so records
// made one after another sit side by side (a volume loads in order of creation), and CEOIDs
// far apart spread like random ones. The tag comes from a hash.
size_t Home(uint32_t oid, size_t size) {
    return size_t(oid % size);
}
uintptr_t Tag(uint32_t h) {
    return uintptr_t(h >> 16 | 1) << 48;
}

uintptr_t Encode(const RecMap* m, Rec* r) {
    uintptr_t p = reinterpret_cast<uintptr_t>(r);
    return m->tagged ? p | Tag(Hash(r->oid)) : p;
}

void Place(RecMap* m, uintptr_t slot, uint32_t oid) {
    size_t size = m->slots.size();
    size_t i = Home(oid, size);
    while (m->slots[i])
        i = i + 1 == size ? 0 : i + 1;
    m->slots[i] = slot;
}

void Rehash(RecMap* m, size_t size, bool tagged) {
    std::vector<uintptr_t> old(size, 0);
    old.swap(m->slots);
    bool was = m->tagged;
    m->tagged = tagged;
    for (uintptr_t s : old) {
        if (!s) continue;
        Rec* r = reinterpret_cast<Rec*>(was ? s & kAddressBits : s);
        Place(m, Encode(m, r), r->oid);
    }
}

// The slot holding oid, or the empty slot where it would go.
size_t Probe(const RecMap* m, uint32_t oid) {
    size_t size = m->slots.size();
    uint32_t h = Hash(oid);
    uintptr_t tag = m->tagged ? Tag(h) : 0;
    for (size_t i = Home(oid, size);; i = i + 1 == size ? 0 : i + 1) {
        uintptr_t s = m->slots[i];
        if (!s) return i;
        if (m->tagged && (s & ~kAddressBits) != tag) continue;
        if (RecMapSlot(m, s)->oid == oid) return i;
    }
}
} // namespace

Rec* RecMapFind(const RecMap* m, uint32_t oid) {
    if (m->slots.empty()) return nullptr;
    uintptr_t s = m->slots[Probe(m, oid)];
    return s ? RecMapSlot(m, s) : nullptr;
}

void RecMapReserve(RecMap* m, size_t n) {
    size_t size = m->slots.size();
    if (n < size * 17 / 20) return; // below 85 %
    size = size < 16 ? 16 : size;
    while (n >= size * 17 / 20)
        size += size / 2;
    Rehash(m, size, m->tagged);
}

void RecMapPut(RecMap* m, Rec* r) {
    RecMapReserve(m, m->count + 1);
    if (m->tagged && (reinterpret_cast<uintptr_t>(r) & ~kAddressBits))
        Rehash(m, m->slots.size(), false);
    size_t i = Probe(m, r->oid);
    if (!m->slots[i]) m->count++;
    m->slots[i] = Encode(m, r);
}

void RecMapErase(RecMap* m, uint32_t oid) {
    if (m->slots.empty()) return;
    size_t size = m->slots.size();
    size_t i = Probe(m, oid);
    if (!m->slots[i]) return;
    m->slots[i] = 0;
    m->count--;
    // Move later members of the run back so that every record stays reachable from home.
    for (size_t j = i + 1 == size ? 0 : i + 1; m->slots[j]; j = j + 1 == size ? 0 : j + 1) {
        size_t home = Home(RecMapSlot(m, m->slots[j])->oid, size);
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            m->slots[i] = m->slots[j];
            m->slots[j] = 0;
            i = j;
        }
    }
}

void RecMapClear(RecMap* m) {
    m->slots.clear();
    m->slots.shrink_to_fit();
    m->count = 0;
}
