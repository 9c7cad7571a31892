// The checkpoint file: what a mount would rebuild from the whole journal, written beside the
// volume file at compaction and at unmount, so that a mount reads it and only the entries after
// it. Its records are used where they lie, in a view of the file; their properties stay in the
// volume file.
//
//   header (96 bytes): "KFOBJCKP", u32 version, u32 salt and u32 generation of the volume file,
//       u32 next CEOID, u64 end of the entries it holds, u64 where the last of them starts,
//       u32 that entry's header check, u32 record count, u64 length and u32 CRC-32C of the
//       database part, 4 reserved, u64 length and u32 CRC-32C of the record table, u64 slots
//       and u32 CRC-32C of the table by CEOID, 4 reserved, u32 CRC-32C of the first 92 bytes
//   database part (at 96): per database u32 length, then its journal payload (kEntryPutDb)
//   record table (64-aligned after it): each database's records in its first sort order,
//       databases by CEOID, each: u64 offset of its properties in the volume file, u32 CRC-32C
//       of them (the tail), the record's header (record.h), its keys, zeros to a multiple of
//       4. Where the tail would begin in another 64-byte line than the header, zeros come
//       first, so that a record's tail is in its header's line (BlockHeader).
//   table by CEOID (after it): the slots of the table of records by CEOID (recmap.h) as a mount
//       lays it out, u64 each: 0 for a free slot, else CEOID << 32 | the record's offset in the
//       record table / 4
#pragma once
#include "device/objstore/bytes.h"
#include "device/objstore/crc32c.h"
#include "device/objstore/record.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ck {
constexpr size_t kHeaderSize = 96;
constexpr uint32_t kVersion = 1;
constexpr char kMagic[8] = {'K', 'F', 'O', 'B', 'J', 'C', 'K', 'P'};
constexpr size_t kChunk = 4u << 20; // reads and writes go in pieces of this size

struct Header {
    uint32_t salt = 0, generation = 0, nextOid = 0, lastCheck = 0, records = 0;
    uint64_t end = 0, lastEntry = 0, dbLen = 0, tableLen = 0, slots = 0;
    uint32_t dbCrc = 0, tableCrc = 0, slotsCrc = 0;
};

inline void Store64(uint8_t* p, uint64_t v) {
    Store32(p, uint32_t(v));
    Store32(p + 4, uint32_t(v >> 32));
}

inline void EncodeHeader(const Header& h, uint8_t out[kHeaderSize]) {
    std::memset(out, 0, kHeaderSize);
    std::memcpy(out, kMagic, 8);
    Store32(out + 8, kVersion);
    Store32(out + 12, h.salt);
    Store32(out + 16, h.generation);
    Store32(out + 20, h.nextOid);
    Store64(out + 24, h.end);
    Store64(out + 32, h.lastEntry);
    Store32(out + 40, h.lastCheck);
    Store32(out + 44, h.records);
    Store64(out + 48, h.dbLen);
    Store32(out + 56, h.dbCrc);
    Store64(out + 64, h.tableLen);
    Store32(out + 72, h.tableCrc);
    Store64(out + 76, h.slots);
    Store32(out + 84, h.slotsCrc);
    Store32(out + 92, Crc32c(0, out, 92));
}

inline bool DecodeHeader(const uint8_t* p, Header* h) {
    if (std::memcmp(p, kMagic, 8) != 0 || Load32(p + 8) != kVersion) return false;
    if (Load32(p + 92) != Crc32c(0, p, 92)) return false;
    h->salt = Load32(p + 12);
    h->generation = Load32(p + 16);
    h->nextOid = Load32(p + 20);
    h->end = Load64(p + 24);
    h->lastEntry = Load64(p + 32);
    h->lastCheck = Load32(p + 40);
    h->records = Load32(p + 44);
    h->dbLen = Load64(p + 48);
    h->dbCrc = Load32(p + 56);
    h->tableLen = Load64(p + 64);
    h->tableCrc = Load32(p + 72);
    h->slots = Load64(p + 76);
    h->slotsCrc = Load32(p + 84);
    return true;
}

inline uint64_t TableStart(uint64_t dbLen) {
    return (kHeaderSize + dbLen + 63) & ~uint64_t(63);
}

// Where, in the record table, the header of the block that begins at `at` lies: after the
// tail, and in the tail's 64-byte line (zeros before the tail where it would not be), so that
// reading a record's header brings its tail along.
inline uint64_t BlockHeader(uint64_t at) {
    uint64_t h = at + kRecTail;
    if (h % 64 < kRecTail) h = h - h % 64 + kRecTail;
    return h;
}
// Where the block whose header lies at h ends.
inline uint64_t BlockEnd(uint64_t h, uint32_t keyBytes) {
    return (h + sizeof(Rec) + keyBytes + 3) & ~uint64_t(3);
}

// A slot of the table by CEOID.
inline uint64_t SlotEntry(uint32_t oid, uint64_t tableOffset) {
    return uint64_t(oid) << 32 | (tableOffset >> 2);
}

// A keyed sum over the pairs of CEOID and record of a table, so that the record table and the
// table by CEOID are found to hold the same pairs without looking one up in the other (the key
// is chosen at each mount, so no file can be made to match it by design).
inline uint64_t PairHash(uint64_t entry, uint64_t key) {
    uint64_t x = entry + key;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace ck
