// Hash table of records by CEOID.
#include "device/objstore/recmap.h"

#include "device/objstore/record.h"

namespace {
constexpr uintptr_t kAddressBits = (uintptr_t(1) << 48) - 1;

uint32_t Hash(uint32_t oid) {
    uint32_t h = oid * 0x9E3779B1u;
    return h ^ (h >> 16);
}
// Homes come in blocks of 8 CEOIDs (one cache line of slots), each block placed by a hash:
// CEOIDs are handed out in sequence, so records made one after another sit side by side (a
// volume loads in order of creation), while CEOIDs that lie a table size apart do not pile
// onto the same slots (homes of the CEOID modulo the size made runs as long as the table once
// the CEOIDs outgrew it). The tag comes from a hash too.
size_t Home(uint32_t oid, size_t size) {
    size_t i = size_t((uint64_t(Hash(oid >> 3)) * size) >> 32) + (oid & 7);
    return i >= size ? i - size : i;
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
    auto rec = [&](uintptr_t s) { return reinterpret_cast<Rec*>(was ? s & kAddressBits : s); };
    // Old slots are in hash order, so the records come from all over memory: fetch them a few
    // slots ahead, and their new home slots a little less far ahead.
    constexpr size_t kRecAhead = 16, kHomeAhead = 8;
    for (size_t i = 0; i < old.size(); i++) {
        if (i + kRecAhead < old.size() && old[i + kRecAhead])
            __builtin_prefetch(rec(old[i + kRecAhead]));
        if (i + kHomeAhead < old.size() && old[i + kHomeAhead])
            __builtin_prefetch(&m->slots[Home(rec(old[i + kHomeAhead])->oid, size)], 1);
        if (old[i]) Place(m, Encode(m, rec(old[i])), rec(old[i])->oid);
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

size_t RecMapSizeFor(size_t n) {
    size_t size = 16;
    while (n >= size * 17 / 20)
        size += size / 2;
    return size;
}

size_t RecMapHomeIn(uint32_t oid, size_t size) {
    return Home(oid, size);
}

bool RecMapSlotValue(const Rec* r, uint32_t oid, uintptr_t* slot) {
    uintptr_t p = reinterpret_cast<uintptr_t>(r);
    if (p & ~kAddressBits) return false;
    *slot = p | Tag(Hash(oid));
    return true;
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
