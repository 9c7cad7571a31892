// Sort keys: one byte string per record and sort order, built once per write, whose memcmp
// order is the sort order. Each sort property adds one component:
//  - a record lacking the property: one byte, 0x02 (after every value) or, with
//    CEDB_SORT_UNKNOWNFIRST, 0x00 (before every value), in either direction;
//  - otherwise 0x01 and the value's code: numbers big-endian with the sign bit flipped
//    (unsigned types as they are), R8 by its ordered bit pattern, text by the collation's
//    key, blobs by their bytes; text and blob codes escape 0x00 and 0x01 and end with 0x00,
//    so that no code is a prefix of another. CEDB_SORT_DESCENDING inverts the code's bytes.
#pragma once
#include "device/objstore/props.h"

#include <cstdint>
#include <string>

#define VOL_SORT_DESCENDING 0x00000001u
#define VOL_SORT_CASEINSENSITIVE 0x00000002u
#define VOL_SORT_UNKNOWNFIRST 0x00000004u
#define VOL_SORT_IGNORENONSPACE 0x00000010u
#define VOL_SORT_UNIQUE 0x00000200u
#define VOL_SORT_NONNULL 0x00000400u

constexpr int kMaxSortProps = 16;
constexpr int kMaxSortOrders = 4;
constexpr int kMaxNameLen = 31;

struct VolSortSpec {
    uint16_t keyFlags = 0;
    uint16_t count = 0;
    uint32_t prop[kMaxSortProps] = {};
    uint32_t flags[kMaxSortProps] = {};
};

// How text is ordered and how database names are matched; the Win32 layer supplies the
// platform's rules, native builds a simple fold (CollationBasic).
struct VolCollation {
    // Appends the collation key of a text under the CEDB_SORT_* flags: bytes whose memcmp
    // order is the text order (equal keys for texts that compare equal).
    void (*textKey)(const uint16_t* text, size_t len, uint32_t flags, std::string* out);
    // Whether two database names are the same without regard to letter case.
    bool (*sameName)(const uint16_t* a, size_t alen, const uint16_t* b, size_t blen);
};
const VolCollation* CollationBasic();

// Appends the component of one sort property: v null for a record lacking it.
void AppendKeyComponent(const VolCollation* coll, const VolValue* v, uint32_t flags,
                        std::string* out);
// Builds the whole key of a record's encoded properties for one sort order.
void BuildKey(const VolCollation* coll, const VolSortSpec& spec, const uint8_t* props,
              uint32_t propBytes, uint32_t propCount, std::string* out);
