// Framing, checking and scanning of journal entries.
#include "device/objstore/journal.h"

#include "device/objstore/bytes.h"
#include "device/objstore/crc32c.h"
#include "device/objstore/errors.h"
#include "device/objstore/volume.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {
// Builds and verifies the file header and the entry frames, and walks a run of entries, handing
// each payload to a callback. A writer calls BeginEntry, appends the payload, then calls EndEntry
// with the offset the entry will have in the file. Both scanners rely on CheckEntry for every step
// forward and on ValidEntryAfter to judge what stopped them.
const char kFileMagic[8] = {'K', 'F', 'O', 'B', 'J', 'V', 'O', 'L'};

// Hashes 24 bytes: the first 12 of the header, the offset as two 32-bit halves (low first), then
// the salt. An entry sealed for offset 32 therefore fails when found at offset 64.
uint32_t HeaderCheck(const uint8_t* h12, uint64_t off, uint32_t salt) {
    uint8_t b[24];
    std::memcpy(b, h12, 12);
    Store32(b + 12, uint32_t(off));
    Store32(b + 16, uint32_t(off >> 32));
    Store32(b + 20, salt);
    return Crc32c(0, b, sizeof b);
}

// What follows the last valid entry: set-aside space, damage (a valid entry further on) or a
// torn tail.
void Classify(const uint8_t* p, size_t n, uint64_t base, uint32_t salt, ScanResult* res) {
    if (AllZero(p, n)) return;
    if (NextValidEntry(p, n, base, salt)) {
        res->error = kErrFileCorrupt;
        res->damage = kDamageChecksum;
    } else {
        res->torn = true;
    }
}
} // namespace

bool SolveSalt(const uint8_t* p, size_t avail, uint64_t off, uint32_t* salt) {
    if (avail < kEntryHeaderSize || Load32(p) != kEntryMagic) return false;
    // The header check is the CRC of 24 bytes ending in the salt: an affine map of the salt,
    // one to one, so it is solved by elimination over its 32 columns.
    uint32_t base = HeaderCheck(p, off, 0);
    uint32_t target = Load32(p + 12) ^ base;
    uint32_t vec[32], comb[32];
    int rank = 0;
    for (int j = 0; j < 32; j++) {
        uint32_t x = HeaderCheck(p, off, uint32_t(1) << j) ^ base, c = uint32_t(1) << j;
        for (int k = 0; k < rank; k++)
            if ((x ^ vec[k]) < x) x ^= vec[k], c ^= comb[k];
        if (!x) continue;
        vec[rank] = x;
        comb[rank] = c;
        rank++;
        // Keep the basis ordered by leading bit, highest first, for the reduction above.
        for (int k = rank - 1; k > 0 && vec[k] > vec[k - 1]; k--) {
            std::swap(vec[k], vec[k - 1]);
            std::swap(comb[k], comb[k - 1]);
        }
    }
    uint32_t s = 0;
    for (int k = 0; k < rank; k++)
        if ((target ^ vec[k]) < target) target ^= vec[k], s ^= comb[k];
    if (target) return false;
    *salt = s;
    return CheckEntry(p, avail, off, s) != 0;
}

bool AllZero(const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8)
        if (Load64(p + i)) return false;
    for (; i < n; i++)
        if (p[i]) return false;
    return true;
}

size_t NextValidEntry(const uint8_t* p, size_t n, uint64_t base, uint32_t salt) {
    for (size_t i = 1; i + kEntryHeaderSize <= n; i++)
        if (p[i] == 0x4B && Load32(p + i) == kEntryMagic &&
            CheckEntry(p + i, n - i, base + i, salt))
            return i;
    return 0;
}

void EncodeFileHeader(const FileHeader& h, uint8_t out[kFileHeaderSize]) {
    // Zeroing first gives the bytes no field fills a fixed value, which matters because the
    // checksum covers them.
    std::memset(out, 0, kFileHeaderSize);
    std::memcpy(out, kFileMagic, 8);
    Store32(out + 8, h.version);
    Store32(out + 12, h.salt);
    Store32(out + 16, h.generation);
    Store32(out + 28, Crc32c(0, out, 28));
}

bool DecodeFileHeader(const uint8_t* p, size_t n, FileHeader* h) {
    if (n < kFileHeaderSize || std::memcmp(p, kFileMagic, 8) != 0) return false;
    if (Load32(p + 28) != Crc32c(0, p, 28)) return false;
    h->version = Load32(p + 8);
    h->salt = Load32(p + 12);
    h->generation = Load32(p + 16);
    // A sound header of another version returns false with *h filled in; the earlier failures
    // leave *h untouched.
    return h->version == kVolumeVersion;
}

void BeginEntry(std::string* out) {
    out->append(kEntryHeaderSize, '\0');
}

// Everything from start to the end of out counts as this entry, so it must be the last one there:
// start 40 and size 76 give a payload of 20 bytes.
void EndEntry(std::string* out, size_t start, uint64_t off, uint32_t salt) {
    uint8_t* h = reinterpret_cast<uint8_t*>(&(*out)[start]);
    uint32_t len = uint32_t(out->size() - start - kEntryHeaderSize);
    Store32(h, kEntryMagic);
    Store32(h + 4, len);
    Store32(h + 8, Crc32c(0, h + kEntryHeaderSize, len));
    // Goes last, as it covers the magic, length and payload checksum stored just above.
    Store32(h + 12, HeaderCheck(h, off, salt));
}

size_t CheckEntry(const uint8_t* p, size_t avail, uint64_t off, uint32_t salt) {
    if (avail < kEntryHeaderSize || Load32(p) != kEntryMagic) return 0;
    // Checked before the length is used, so that a corrupt length is not followed.
    if (Load32(p + 12) != HeaderCheck(p, off, salt)) return 0;
    uint32_t len = Load32(p + 4);
    // Subtracting from avail, known to be at least 16 here, avoids the overflow that adding to len
    // could cause.
    if (len > kMaxEntryBytes || len > avail - kEntryHeaderSize) return 0;
    if (Crc32c(0, p + kEntryHeaderSize, len) != Load32(p + 8)) return 0;
    // An empty payload still gives 16, so 0 can only mean invalid.
    return kEntryHeaderSize + len;
}

ScanResult ScanBuffer(const uint8_t* p, size_t n, uint64_t base, uint32_t salt, ApplyFn apply,
                      void* ctx) {
    ScanResult res;
    size_t pos = 0;
    while (pos < n) {
        size_t size = CheckEntry(p + pos, n - pos, base + pos, salt);
        if (!size) break;
        uint32_t len = uint32_t(size - kEntryHeaderSize);
        if (int e = apply(ctx, p + pos + kEntryHeaderSize, len, base + pos)) {
            res.error = e;
            res.validEnd = base + pos;
            if (e == kErrFileCorrupt) res.damage = kDamageContents;
            return res;
        }
        pos += size;
    }
    res.validEnd = base + pos;
    if (pos < n) Classify(p + pos, n - pos, base + pos, salt, &res);
    return res;
}

ScanResult ScanEntries(const VolOs* os, VolFile* f, uint64_t from, uint64_t to, uint32_t salt,
                       ApplyFn apply, void* ctx) {
    constexpr size_t kChunk = 4u << 20;
    ScanResult res;
    std::vector<uint8_t> buf;
    size_t have = 0; // bytes in buf, starting at file offset at
    uint64_t at = from;
    uint64_t readTo = from;
    while (true) {
        // Parse every whole entry in the buffer.
        size_t pos = 0;
        while (pos < have) {
            size_t size = CheckEntry(buf.data() + pos, have - pos, at + pos, salt);
            if (!size) break;
            uint32_t len = uint32_t(size - kEntryHeaderSize);
            if (int e = apply(ctx, buf.data() + pos + kEntryHeaderSize, len, at + pos)) {
                res.error = e;
                res.validEnd = at + pos;
                if (e == kErrFileCorrupt) res.damage = kDamageContents;
                return res;
            }
            pos += size;
        }
        if (pos && have > pos) std::memmove(buf.data(), buf.data() + pos, have - pos);
        have -= pos;
        at += pos;
        if (readTo >= to) break;
        // Read on: at least a chunk, and enough for the whole next entry when it says so.
        size_t want = kChunk;
        if (have >= 8 && Load32(buf.data()) == kEntryMagic) {
            size_t need = kEntryHeaderSize + size_t(Load32(buf.data() + 4));
            if (need <= kEntryHeaderSize + kMaxEntryBytes && need > have + want) want = need - have;
        }
        if (uint64_t(want) > to - readTo) want = size_t(to - readTo);
        buf.resize(have + want);
        size_t got = 0;
        if (int e = os->read(f, readTo, buf.data() + have, want, &got)) {
            res.error = e;
            res.validEnd = at;
            return res;
        }
        have += got;
        readTo += got;
        if (got < want) to = readTo; // the file is shorter than it was
    }
    res.validEnd = at;
    if (have == 0) return res;
    // Something that is not an entry: set-aside zeros, damage if a valid entry follows, else a
    // torn tail. The rest of the file is read whole: it is short unless something is wrong.
    if (readTo < to) {
        size_t rest = size_t(to - readTo);
        buf.resize(have + rest);
        size_t got = 0;
        if (int e = os->read(f, readTo, buf.data() + have, rest, &got)) {
            res.error = e;
            return res;
        }
        have += got;
    }
    Classify(buf.data(), have, at, salt, &res);
    return res;
}
