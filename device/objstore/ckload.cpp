// Loading a checkpoint (ckformat.h) at mount, and reading the properties of its records.
// Everything is checked as outside input: a checkpoint that does not check, or that is of
// another file than the volume file, is not used, and the whole journal is read instead. The
// records are read through the file, never through the view, so that the view pages in only
// what is used later.
#include "device/objstore/ckformat.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>
#include <cstddef>
#include <thread>

static_assert(offsetof(Rec, oid) == 0 && offsetof(Rec, db) == 4 && offsetof(Rec, propBytes) == 8 &&
                  offsetof(Rec, keyBytes) == 12 && offsetof(Rec, propCount) == 14,
              "a checkpoint's records are used where they lie");

namespace {
constexpr uint64_t kMaxDbPart = 64u << 20;
constexpr size_t kMinBlock = sizeof(Rec) + kRecTail;
static_assert(alignof(Rec) <= 4, "a checkpoint's records lie 4-aligned");
// A bit per CEOID says which records' properties were checked; beyond this many CEOIDs (a
// volume that handed out over 268 million) every read checks.
constexpr uint32_t kMaxCheckedOid = 1u << 28;
// What reading through the volume view may page in before the view is mapped again. The
// system maps the pages it has around a touched one, 64 KB together: a read counts that much
// unless it falls in the same 64 KB as the one before (reads in file order).
constexpr uint64_t kViewBudget = 128u << 20;
constexpr int kWindowBits = 16;

uint64_t Head8(const uint8_t* k, uint32_t n) {
    uint64_t h = 0;
    for (uint32_t i = 0; i < 8; i++)
        h = h << 8 | (i < n ? k[i] : 0);
    return h;
}

// A file read front to back in pieces, with the CRC of what was read since Restart.
struct Stream {
    const VolOs* os = nullptr;
    VolFile* f = nullptr;
    uint64_t next = 0, end = 0; // the file range still to read
    std::vector<uint8_t> buf;
    size_t pos = 0, have = 0; // the unread bytes are buf[pos, have)
    uint32_t crc = 0;
    size_t crcFrom = 0; // buf[crcFrom, have) is not in crc yet
    int error = 0;

    // The next n bytes, null when the file holds fewer (or a read failed).
    const uint8_t* Peek(size_t n) {
        if (have - pos >= n) return buf.data() + pos;
        Sum();
        if (pos) {
            std::memmove(buf.data(), buf.data() + pos, have - pos);
            have -= pos;
            crcFrom = 0;
            pos = 0;
        }
        uint64_t want = std::min<uint64_t>(std::max<uint64_t>(n - have, ck::kChunk), end - next);
        if (have + want < n) return nullptr;
        if (buf.size() < have + want) buf.resize(size_t(have + want));
        size_t got = 0;
        if (int e = os->read(f, next, buf.data() + have, size_t(want), &got)) {
            error = e;
            return nullptr;
        }
        have += got;
        next += got;
        return have - pos >= n ? buf.data() + pos : nullptr;
    }
    void Skip(size_t n) { pos += n; }
    // The CRC of what was consumed since the last Restart.
    uint32_t Crc() {
        Sum();
        return crc;
    }
    void Restart() {
        Sum();
        crc = 0;
    }
    // Takes the consumed bytes not yet summed into crc.
    void Sum() {
        if (pos > crcFrom) crc = Crc32c(crc, buf.data() + crcFrom, pos - crcFrom);
        crcFrom = std::max(crcFrom, pos);
    }
};

// A database's records as they come from the table.
struct Loading {
    Db* db = nullptr;
    IndexBuilder first;       // its first sort order, built as the records come
    std::vector<Rec*> others; // for its other sort orders, sorted at the end
    std::string prevKey;      // the previous record's first key, and its CEOID
    uint32_t prevOid = 0;
    bool any = false;
};

// Whether a key block of n bytes is exactly keys u16 length and bytes each.
bool KeysFit(const uint8_t* block, uint32_t n, size_t keys) {
    uint32_t at = 0;
    for (size_t i = 0; i < keys; i++) {
        if (n - at < 2) return false;
        uint32_t len = Load16(block + at);
        if (n - at - 2 < len) return false;
        at += 2 + len;
    }
    return at == n;
}

// Whether a record comes after the database's previous one in its first sort order.
bool After(const Loading& l, const uint8_t* key, uint32_t len, uint32_t oid) {
    if (!l.any) return true;
    size_t pn = l.prevKey.size();
    int c = std::memcmp(l.prevKey.data(), key, std::min<size_t>(pn, len));
    if (c) return c < 0;
    if (pn != len) return pn < len;
    return l.prevOid < oid;
}

void FinishDb(Loading* l) {
    if (!l->db) return;
    IndexBuildFinish(&l->first);
    if (l->db->idx.size() > 1) BuildIndexes(l->db, l->others, 1);
    l->others.clear();
    l->db = nullptr;
    l->any = false;
}

// The record table: every block is checked, counted into its database and appended to the
// database's first index; *pairs receives the keyed sum of the CEOIDs with their places.
int ReadTable(Contents* c, const ck::Header& h, Stream* in, uint64_t key, uint64_t* pairs) {
    Loading l;
    std::vector<uint32_t> dbOids; // a record's CEOID is none of these
    for (auto& [oid, db] : c->dbs)
        dbOids.push_back(oid);
    uint64_t at = 0; // the block's offset in the table
    uint32_t records = 0, lastDb = 0;
    while (at < h.tableLen) {
        // The block: zeros up to its tail, the tail, the header, the keys, zeros to 4 bytes.
        uint64_t head = ck::BlockHeader(at);
        size_t lead = size_t(head - at);
        if (h.tableLen - at < lead + sizeof(Rec)) return kErrFileCorrupt;
        const uint8_t* p = in->Peek(lead + sizeof(Rec));
        if (!p) return kErrFileCorrupt;
        const uint8_t* tail = p + lead - kRecTail;
        const uint8_t* hp = p + lead;
        uint32_t oid = Load32(hp), dbOid = Load32(hp + 4), propBytes = Load32(hp + 8);
        uint32_t keyBytes = Load16(hp + 12);
        uint64_t end = ck::BlockEnd(head, keyBytes);
        size_t size = size_t(end - at);
        if (end > h.tableLen || !(p = in->Peek(size))) return kErrFileCorrupt;
        tail = p + lead - kRecTail;
        hp = p + lead;
        if (!l.db || dbOid != lastDb) {
            auto it = c->dbs.find(dbOid);
            if (dbOid < lastDb || it == c->dbs.end()) return kErrFileCorrupt;
            FinishDb(&l);
            l.db = it->second.get();
            IndexBuildStart(&l.first, &l.db->idx[0]);
            lastDb = dbOid;
        }
        Db* db = l.db;
        const uint8_t* keys = hp + sizeof(Rec);
        uint64_t propOff = Load64(tail);
        if (oid < kFirstOid || oid >= h.nextOid || propBytes > kMaxRecordBytes ||
            propOff < kFileHeaderSize + kEntryHeaderSize || propOff > h.end ||
            h.end - propOff < propBytes || !KeysFit(keys, keyBytes, db->idx.size()) ||
            !AllZero(p, lead - kRecTail) ||
            !AllZero(keys + keyBytes, size - lead - sizeof(Rec) - keyBytes) ||
            std::find(dbOids.begin(), dbOids.end(), oid) != dbOids.end())
            return kErrFileCorrupt;
        uint32_t len0 = Load16(keys);
        const uint8_t* key0 = keys + 2;
        if (!After(l, key0, len0, oid)) return kErrFileCorrupt;
        l.prevKey.assign(reinterpret_cast<const char*>(key0), len0);
        l.prevOid = oid;
        l.any = true;
        Rec* r = reinterpret_cast<Rec*>(const_cast<uint8_t*>(c->table + head));
        IndexBuildAdd(&l.first, r, oid, Head8(key0, len0), len0);
        if (db->idx.size() > 1) l.others.push_back(r);
        *pairs += ck::PairHash(ck::SlotEntry(oid, head), key);
        db->count++;
        db->bytes += propBytes;
        c->liveBytes += kEntryHeaderSize + kPutRecFixed + propBytes;
        records++;
        in->Skip(size);
        at += size;
    }
    FinishDb(&l);
    if (records != h.records || in->Crc() != h.tableCrc) return kErrFileCorrupt;
    return kOk;
}

// The table by CEOID, taken as it is. Each record must be where a look-up from its CEOID's
// home finds it (no free slot between), no CEOID twice, and the pairs of CEOID and record the
// same as the record table's (their keyed sums agree).
int ReadSlots(Contents* c, const ck::Header& h, Stream* in, uint64_t key, uint64_t* pairs) {
    size_t size = size_t(h.slots);
    RecMap& m = c->recs;
    m.slots.clear();
    m.slots.reserve(size);
    m.count = 0;
    m.tagged = true;
    // A CEOID twice would be twice in one run of slots, between its home and its place: the
    // CEOIDs of the last kBack slots are kept to look back at, and those of the first run,
    // which a run from the end of the table may wrap into.
    constexpr size_t kBack = 1u << 16;
    std::vector<uint32_t> back(kBack), firstRun;
    auto at = [&](size_t j) { return back[j % kBack]; };
    size_t runStart = 0;
    bool inFirstRun = true;
    std::vector<size_t> wrapped; // slots of the first run whose home is near the end
    uint64_t sum = 0;
    for (size_t i = 0; i < size; i++) {
        const uint8_t* p = in->Peek(8);
        if (!p) return kErrFileCorrupt;
        uint64_t e = Load64(p);
        in->Skip(8);
        back[i % kBack] = uint32_t(e >> 32);
        if (!e) {
            m.slots.push_back(0);
            runStart = i + 1;
            inFirstRun = false;
            continue;
        }
        uint32_t oid = uint32_t(e >> 32);
        uint64_t off = (e & 0xFFFFFFFFu) << 2;
        if (oid < kFirstOid || oid >= h.nextOid || off >= h.tableLen) return kErrFileCorrupt;
        if (inFirstRun) firstRun.push_back(oid);
        size_t home = RecMapHomeIn(oid, size);
        if (home > i) {
            if (!inFirstRun) return kErrFileCorrupt;
            wrapped.push_back(i);
        } else {
            if (home < runStart || i - home >= kBack) return kErrFileCorrupt;
            for (size_t j = home; j < i; j++)
                if (at(j) == oid) return kErrFileCorrupt;
        }
        uintptr_t slot;
        if (!RecMapSlotValue(reinterpret_cast<const Rec*>(c->table + off), oid, &slot))
            return kErrFileCorrupt;
        m.slots.push_back(slot);
        sum += ck::PairHash(e, key);
        m.count++;
    }
    if (inFirstRun) return kErrFileCorrupt; // no free slot at all
    // A run from the end of the table on into the first slots: back holds the end's CEOIDs.
    size_t lastRun = 0;
    while (lastRun < size && lastRun < kBack && at(size - 1 - lastRun))
        lastRun++;
    for (size_t i : wrapped) {
        uint32_t oid = firstRun[i];
        size_t home = RecMapHomeIn(oid, size);
        if (home < size - lastRun || size - home + i >= kBack) return kErrFileCorrupt;
        for (size_t j = home; j < size; j++)
            if (at(j) == oid) return kErrFileCorrupt;
        for (size_t j = 0; j < i; j++)
            if (firstRun[j] == oid) return kErrFileCorrupt;
    }
    if (m.count != h.records || m.count * 20 >= size * 17 || in->Crc() != h.slotsCrc)
        return kErrFileCorrupt;
    *pairs = sum;
    return kOk;
}

// The table by CEOID read beside the record table, on a thread of its own with a handle of its
// own: the two share nothing until their sums are compared.
struct SlotsJob {
    Contents* c = nullptr;
    const ck::Header* h = nullptr;
    Stream in;
    uint64_t key = 0, pairs = 0;
    int error = 0;

    void Run() {
        try {
            error = ReadSlots(c, *h, &in, key, &pairs);
        } catch (const std::bad_alloc&) {
            error = kErrNotEnoughMemory;
        }
        if (error && in.error) error = in.error;
    }
};

// The databases: their journal payloads, taken in as the journal's are.
int ReadDbs(Volume* v, const uint8_t* p, size_t n) {
    ByteReader r{p, p + n};
    while (r.Left() > 0) {
        uint32_t len = r.U32();
        if (!r.ok || len == 0 || len > r.Left() || r.p[0] != kEntryPutDb) return kErrFileCorrupt;
        if (int e = ApplyEntry(v, r.p, len)) return e;
        r.p += len;
    }
    return kOk;
}

uint64_t MountKey(const Volume* v) {
    uint64_t x = v->os->now() ^ uint64_t(reinterpret_cast<uintptr_t>(v));
    return ck::PairHash(x, 0x9E3779B97F4A7C15ull);
}

int Load(Volume* v, const FileHeader& fh, uint64_t fileSize, VolFile* f, Contents* c) {
    const VolOs* os = v->os;
    uint64_t size = 0;
    if (int e = os->size(f, &size)) return e;
    uint8_t hb[ck::kHeaderSize];
    size_t got = 0;
    if (size < ck::kHeaderSize) return kErrFileCorrupt;
    if (int e = os->read(f, 0, hb, ck::kHeaderSize, &got)) return e;
    ck::Header h;
    if (got != ck::kHeaderSize || !ck::DecodeHeader(hb, &h)) return kErrFileCorrupt;
    uint64_t tableOff = ck::TableStart(h.dbLen);
    if (h.salt != fh.salt || h.generation != fh.generation || h.end < kFileHeaderSize ||
        h.end > fileSize || h.dbLen > kMaxDbPart || h.tableLen > size || h.slots > size / 8 ||
        size < tableOff || size - tableOff - h.tableLen != h.slots * 8 ||
        h.tableLen >= (uint64_t(1) << 34) || h.records > h.tableLen / kMinBlock || h.slots < 16 ||
        h.nextOid < kFirstOid || h.nextOid > kOidLimit)
        return kErrFileCorrupt;
    // The entries it holds end where the journal has an entry ending: the volume file is the
    // one it was written from.
    if (h.end > kFileHeaderSize) {
        uint8_t eh[kEntryHeaderSize];
        if (h.lastEntry < kFileHeaderSize || h.end - h.lastEntry < kEntryHeaderSize)
            return kErrFileCorrupt;
        if (int e = os->read(v->file, h.lastEntry, eh, sizeof eh, &got)) return e;
        if (got != sizeof eh || Load32(eh) != kEntryMagic || Load32(eh + 12) != h.lastCheck ||
            h.lastEntry + kEntryHeaderSize + Load32(eh + 4) != h.end)
            return kErrFileCorrupt;
    }
    std::string dbs(size_t(h.dbLen), '\0');
    if (h.dbLen) {
        if (int e = os->read(f, ck::kHeaderSize, dbs.data(), dbs.size(), &got)) return e;
        if (got != dbs.size() || Crc32c(0, dbs.data(), dbs.size()) != h.dbCrc)
            return kErrFileCorrupt;
    }
    if (int e = ReadDbs(v, reinterpret_cast<const uint8_t*>(dbs.data()), dbs.size())) return e;
    if (h.tableLen) {
        const uint8_t* mem = nullptr;
        if (int e = os->map(f, size, &c->ckView, &mem)) return e;
        c->ckMem = mem;
        c->table = mem + tableOff;
        c->tableEnd = c->table + h.tableLen;
        if (int e = os->map(v->file, h.end, &c->volView, &c->volMem)) return e;
    }
    Stream in;
    in.os = os;
    in.f = f;
    in.next = tableOff;
    in.end = tableOff + h.tableLen;
    uint64_t key = MountKey(v), pairs = 0;
    SlotsJob slots;
    slots.c = c;
    slots.h = &h;
    slots.key = key;
    slots.in.os = os;
    slots.in.next = tableOff + h.tableLen;
    slots.in.end = size;
    VolFile* second = nullptr;
    std::thread helper;
    if (os->open(v->ckPath.c_str(), false, &second) == kOk) {
        slots.in.f = second;
        try {
            helper = std::thread([&] { slots.Run(); });
        } catch (...) { // no thread: one after the other
        }
    }
    int e;
    try {
        e = ReadTable(c, h, &in, key, &pairs);
    } catch (...) {
        if (helper.joinable()) helper.join();
        if (second) os->close(second);
        throw;
    }
    if (helper.joinable()) {
        helper.join();
    } else {
        slots.in.f = f;
        slots.Run();
    }
    if (second) os->close(second);
    if (e) return in.error ? in.error : e;
    if (slots.error) return slots.error;
    if (slots.pairs != pairs) return kErrFileCorrupt;
    if (h.nextOid > c->nextOid) c->nextOid = h.nextOid;
    if (h.nextOid <= kMaxCheckedOid) c->checked.assign(h.nextOid / 64 + 1, 0);
    c->base = h.end;
    v->lastEntry = h.end > kFileHeaderSize ? h.lastEntry : 0;
    return kOk;
}
} // namespace

int LoadCheckpoint(Volume* v, const FileHeader& h, uint64_t fileSize,
                   std::unique_ptr<Contents>* out) {
    VolFile* f = nullptr;
    if (int e = v->os->open(v->ckPath.c_str(), false, &f)) return e;
    auto c = std::make_unique<Contents>();
    c->os = v->os;
    c->ckFile = f;
    c->liveBytes = kFileHeaderSize + kEntryHeaderSize + 5;
    // The databases are taken in as entries, into the new memory.
    std::unique_ptr<Contents> live = std::move(v->c);
    v->c = std::move(c);
    bool bulk = v->bulk;
    v->bulk = true;
    int e;
    try {
        e = Load(v, h, fileSize, f, v->c.get());
    } catch (const std::bad_alloc&) {
        e = kErrNotEnoughMemory;
    }
    v->bulk = bulk;
    *out = std::move(v->c);
    v->c = std::move(live);
    if (e) out->reset();
    return e;
}

void AdoptCheckpoint(Volume* v) {
    const VolOs* os = v->os;
    VolFile* f = nullptr;
    if (os->open(v->ckTmpPath.c_str(), false, &f) != kOk) return;
    uint8_t ck[ck::kHeaderSize], vol[kFileHeaderSize];
    size_t got = 0, vgot = 0;
    ck::Header h;
    FileHeader fh;
    bool ours = os->read(f, 0, ck, sizeof ck, &got) == kOk && got == sizeof ck &&
                ck::DecodeHeader(ck, &h) && os->read(v->file, 0, vol, sizeof vol, &vgot) == kOk &&
                DecodeFileHeader(vol, vgot, &fh) && fh.salt == h.salt &&
                fh.generation == h.generation;
    os->close(f);
    if (!ours || os->replace(v->ckTmpPath.c_str(), v->ckPath.c_str()) != kOk)
        os->remove(v->ckTmpPath.c_str());
}

void CountViewRead(Contents* c, uint64_t off, uint32_t bytes) {
    uint64_t window = off >> kWindowBits, last = (off + bytes) >> kWindowBits;
    if (window != c->lastWindow || last != window)
        c->propsRead += (last - window + 1) << kWindowBits;
    c->lastWindow = last;
}

int RecPropsChecked(Contents* c, const Rec* r, const uint8_t** props) {
    if (!c->Mapped(r)) {
        *props = r->KeyBlock() + r->keyBytes;
        return kOk;
    }
    const uint8_t* tail = RecTail(r);
    if (!c->volMem) return kErrNotEnoughMemory; // the view could not be mapped again
    uint64_t off = Load64(tail);
    *props = c->volMem + off;
    CountViewRead(c, off, r->propBytes);
    // What the CRC was taken of was well formed when the checkpoint was written; a checkpoint
    // that was not written by the engine may still hand on properties that do not decode, so
    // whoever decodes them checks (VolRead's sink). A record's properties never change where
    // they lie, so they are checked at their first read.
    uint32_t oid = r->oid;
    bool known = oid / 64 < c->checked.size();
    if (known && (c->checked[oid / 64] >> (oid % 64) & 1)) return kOk;
    if (Crc32c(0, *props, r->propBytes) != Load32(tail + 8)) return kErrFileCorrupt;
    if (known) c->checked[oid / 64] |= uint64_t(1) << (oid % 64);
    return kOk;
}

void RefreshVolumeView(Volume* v) {
    Contents* c = v->c.get();
    // A view no larger than the budget pages in no more than itself: it stays.
    if (!c->volView || v->broken || !v->file || c->propsRead < kViewBudget ||
        c->base <= kViewBudget)
        return;
    VolView* view = nullptr;
    const uint8_t* mem = nullptr;
    if (v->os->map(v->file, c->base, &view, &mem)) return; // the old view serves on
    c->os->unmap(c->volView);
    c->volView = view;
    c->volMem = mem;
    c->propsRead = 0;
}
