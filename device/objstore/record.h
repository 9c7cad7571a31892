// A record in memory: one block holding a small header, one sort key per sort order of its
// database, then its encoded properties (props.h); a checkpoint's record has where its
// properties are in their place (volstate.h, RecProps). Keys compare with memcmp, then by CEOID.
#pragma once
#include "device/objstore/bytes.h"

#include <cstdint>
#include <cstring>

struct Rec {
    uint32_t oid;
    uint32_t db;        // CEOID of the database
    uint32_t propBytes; // size of the encoded properties
    uint16_t keyBytes;  // size of the key block: per key, u16 length and the bytes
    uint16_t propCount;

    uint8_t* KeyBlock() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* KeyBlock() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    size_t BlockSize() const { return sizeof(Rec) + keyBytes + propBytes; }

    // The key of sort order slot.
    void Key(int slot, const uint8_t** k, uint32_t* n) const {
        const uint8_t* p = KeyBlock();
        for (int i = 0; i < slot; i++)
            p += 2 + Load16(p);
        *n = Load16(p);
        *k = p + 2;
    }
};
static_assert(sizeof(Rec) == 16, "record header");

// A checkpoint's record (ckformat.h) has the offset of its properties in the volume file (u64)
// and their CRC-32C (u32) just before its header, its tail.
constexpr size_t kRecTail = 12;
inline const uint8_t* RecTail(const Rec* r) {
    return reinterpret_cast<const uint8_t*>(r) - kRecTail;
}

// The keys of one record together are at most this long; longer keys are cut (only texts and
// blobs of many thousand characters come near it).
constexpr size_t kMaxKeyBlock = 0xFFFF;

// Record order of one sort order: key bytes (a shorter key that is a prefix sorts first),
// then CEOID.
inline int CompareRecs(const Rec* a, const Rec* b, int slot) {
    const uint8_t *ka, *kb;
    uint32_t na, nb;
    a->Key(slot, &ka, &na);
    b->Key(slot, &kb, &nb);
    int c = std::memcmp(ka, kb, na < nb ? na : nb);
    if (c) return c;
    if (na != nb) return na < nb ? -1 : 1;
    return a->oid < b->oid ? -1 : a->oid > b->oid ? 1 : 0;
}

// A record against a key prefix of whole components: 0 when the record's key begins with it.
inline int CompareToPrefix(const Rec* r, int slot, const uint8_t* key, uint32_t n) {
    const uint8_t* k;
    uint32_t rn;
    r->Key(slot, &k, &rn);
    int c = std::memcmp(k, key, rn < n ? rn : n);
    if (c) return c;
    return rn < n ? -1 : 0;
}
