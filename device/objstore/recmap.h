// Records by CEOID: an open-addressing hash table of record pointers (linear probing,
// deletion by backward shift), 8 bytes a slot. User-space pointers leave their top 16 bits
// zero, so a slot keeps 16 bits of the CEOID's hash there and a probe reads a record only
// when those match. Table sizes grow by half, so the table is 57 to 85 % full.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rec;

struct RecMap {
    std::vector<uintptr_t> slots; // tagged pointers; 0 is empty
    size_t count = 0;
    bool tagged = true; // false once a record lies above the tag bits (never on x86-64)
};

Rec* RecMapFind(const RecMap* m, uint32_t oid);
// Adds or replaces the record of r->oid. Throws bad_alloc when the table cannot grow.
void RecMapPut(RecMap* m, Rec* r);
void RecMapErase(RecMap* m, uint32_t oid);
// A table laid out elsewhere (a checkpoint keeps one, records by slot): the size RecMapReserve
// gives a table for n records, a CEOID's home in a table of a size, and a slot's value for a
// record of a CEOID, so that a table is filled slot by slot without reading its records.
size_t RecMapSizeFor(size_t n);
size_t RecMapHomeIn(uint32_t oid, size_t size);
// False when r lies above the tag bits (the table would have to be untagged).
bool RecMapSlotValue(const Rec* r, uint32_t oid, uintptr_t* slot);
void RecMapReserve(RecMap* m, size_t n);
void RecMapClear(RecMap* m);
inline Rec* RecMapSlot(const RecMap* m, uintptr_t slot) {
    return reinterpret_cast<Rec*>(m->tagged ? slot & ((uintptr_t(1) << 48) - 1) : slot);
}
// Calls f for every record (do not change the map meanwhile).
template <class F> void RecMapEach(const RecMap* m, F f) {
    for (uintptr_t s : m->slots)
        if (s) f(RecMapSlot(m, s));
}
