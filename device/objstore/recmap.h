// Records by CEOID: an open-addressing hash table of record pointers (linear probing,
// deletion by backward shift), 8 bytes a slot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rec;

struct RecMap {
    std::vector<Rec*> slots; // size a power of two, or empty
    size_t count = 0;
};

Rec* RecMapFind(const RecMap* m, uint32_t oid);
// Adds or replaces the record of r->oid. Throws bad_alloc when the table cannot grow.
void RecMapPut(RecMap* m, Rec* r);
void RecMapErase(RecMap* m, uint32_t oid);
void RecMapReserve(RecMap* m, size_t n);
void RecMapClear(RecMap* m);
// Calls f for every record (do not change the map meanwhile).
template <class F> void RecMapEach(const RecMap* m, F f) {
    for (Rec* r : m->slots)
        if (r) f(r);
}
