// Hash table of records by CEOID.
#include "device/objstore/recmap.h"

#include "device/objstore/record.h"

namespace {
size_t Home(uint32_t oid, size_t mask) {
    return size_t((oid * 0x9E3779B1u) ^ (oid >> 15)) & mask;
}

void Rehash(RecMap* m, size_t size) {
    std::vector<Rec*> old(size, nullptr);
    old.swap(m->slots);
    size_t mask = size - 1;
    for (Rec* r : old) {
        if (!r) continue;
        size_t i = Home(r->oid, mask);
        while (m->slots[i])
            i = (i + 1) & mask;
        m->slots[i] = r;
    }
}
} // namespace

Rec* RecMapFind(const RecMap* m, uint32_t oid) {
    if (m->slots.empty()) return nullptr;
    size_t mask = m->slots.size() - 1;
    for (size_t i = Home(oid, mask);; i = (i + 1) & mask) {
        Rec* r = m->slots[i];
        if (!r) return nullptr;
        if (r->oid == oid) return r;
    }
}

void RecMapReserve(RecMap* m, size_t n) {
    size_t size = m->slots.empty() ? 16 : m->slots.size();
    while (size * 3 / 4 < n)
        size *= 2;
    if (size != m->slots.size()) Rehash(m, size);
}

void RecMapPut(RecMap* m, Rec* r) {
    RecMapReserve(m, m->count + 1);
    size_t mask = m->slots.size() - 1;
    size_t i = Home(r->oid, mask);
    while (m->slots[i] && m->slots[i]->oid != r->oid)
        i = (i + 1) & mask;
    if (!m->slots[i]) m->count++;
    m->slots[i] = r;
}

void RecMapErase(RecMap* m, uint32_t oid) {
    if (m->slots.empty()) return;
    size_t mask = m->slots.size() - 1;
    size_t i = Home(oid, mask);
    while (m->slots[i] && m->slots[i]->oid != oid)
        i = (i + 1) & mask;
    if (!m->slots[i]) return;
    m->slots[i] = nullptr;
    m->count--;
    // Move later members of the run back so that every record stays reachable from home.
    for (size_t j = (i + 1) & mask; m->slots[j]; j = (j + 1) & mask) {
        size_t home = Home(m->slots[j]->oid, mask);
        bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            m->slots[i] = m->slots[j];
            m->slots[j] = nullptr;
            i = j;
        }
    }
}

void RecMapClear(RecMap* m) {
    m->slots.clear();
    m->slots.shrink_to_fit();
    m->count = 0;
}
