// The volume file: a header, then entries appended one per change.
//   header (32 bytes): "KFOBJVOL", u32 version, u32 salt, u32 generation, 12 reserved bytes,
//                      u32 CRC-32C of the first 28 bytes.
//   entry: u32 magic "KJRN", u32 payload length, u32 CRC-32C of the payload,
//          u32 CRC-32C of those 12 bytes with the entry's file offset and the salt, then the
//          payload. The offset and salt in the check keep a stale copy of an entry (an old
//          tail, another generation) from passing for a live one.
// Reading stops at the first entry that does not check. If any valid entry follows later in
// the file, the file is damaged (kErrFileCorrupt); if none does, that is a torn tail from a
// write that never completed, and the entries before it are the volume. Zero bytes after the
// last entry are space set aside for entries to come, neither damage nor a torn tail.
#pragma once
#include "device/objstore/os.h"

#include <cstdint>
#include <string>

constexpr uint32_t kVolumeVersion = 1;
constexpr size_t kFileHeaderSize = 32;
constexpr size_t kEntryHeaderSize = 16;
constexpr uint32_t kEntryMagic = 0x4E524A4B; // "KJRN" as little-endian bytes
constexpr uint32_t kMaxEntryBytes = 64u << 20;

struct FileHeader {
    uint32_t version = kVolumeVersion;
    uint32_t salt = 0;
    uint32_t generation = 0;
};

void EncodeFileHeader(const FileHeader& h, uint8_t out[kFileHeaderSize]);
bool DecodeFileHeader(const uint8_t* p, size_t n, FileHeader* h);

// Starts an entry in out: reserves its header; the payload is appended after it.
void BeginEntry(std::string* out);
// Completes the entry begun at start in out, to be written at file offset off.
void EndEntry(std::string* out, size_t start, uint64_t off, uint32_t salt);

// The size of the valid entry at p (avail bytes there, file offset off), or 0.
size_t CheckEntry(const uint8_t* p, size_t avail, uint64_t off, uint32_t salt);
// The salt under which the entry at p (file offset off) checks, found from its header when
// the file header that held the salt is damaged; false when no salt makes it a valid entry.
bool SolveSalt(const uint8_t* p, size_t avail, uint64_t off, uint32_t* salt);

// Reads the entries in [from, to) of a file, calling apply(payload, length, offset) for each
// valid one in order; apply returns 0 or an error that stops the scan.
struct ScanResult {
    int error = 0;         // kErrFileCorrupt, a read error, or apply's error
    uint64_t validEnd = 0; // end of the last valid entry (with an error: where it stopped)
    bool torn = false;     // bytes after validEnd that are no entry (a torn tail)
    int damage = 0;        // with kErrFileCorrupt: kDamageChecksum or kDamageContents (volume.h)
};
using ApplyFn = int (*)(void* ctx, const uint8_t* payload, uint32_t n, uint64_t off);
ScanResult ScanEntries(const VolOs* os, VolFile* f, uint64_t from, uint64_t to, uint32_t salt,
                       ApplyFn apply, void* ctx);
// The same over bytes in memory that start at file offset base.
// Whether the n bytes at p are all zero.
bool AllZero(const uint8_t* p, size_t n);
// The offset (from p) of the first valid entry in p[1..n) at file offset base + i, or 0.
size_t NextValidEntry(const uint8_t* p, size_t n, uint64_t base, uint32_t salt);
ScanResult ScanBuffer(const uint8_t* p, size_t n, uint64_t base, uint32_t salt, ApplyFn apply,
                      void* ctx);
