// Checkpoints: what a mount would rebuild from the whole journal (every record with its sort
// keys, each database's records in its first sort order), written beside the volume file at
// compaction and at unmount, so that a mount reads the checkpoint and only the entries after it.
// The records stay in a view of the checkpoint and their properties in a view of the volume
// file, so that memory holds only the tables that find them and the records in use.
//
//   header (96 bytes): "KFOBJCKP", u32 version, u32 salt and u32 generation of the volume
//       file, u32 next CEOID, u64 end of the entries it holds, u64 where the last of them
//       starts, u32 that entry's header check, u32 record count, u64 length and u32 CRC-32C of
//       the database part, 4 reserved, u64 length and u32 CRC-32C of the record table,
//       16 reserved, u32 CRC-32C of the first 92 bytes
//   database part (at 96): per database u32 length, then its journal payload (kEntryPutDb)
//   record table (8-aligned after it): each database's records in turn, databases by CEOID:
//       the record's header (record.h), its keys, u64 offset of its properties in the volume
//       file, u32 CRC-32C of them, zeros to a multiple of 4
//
// Everything read is checked as outside input; a checkpoint that does not check, or that is
// of another file than the volume file, is not used (the whole journal is read instead).
#include "device/objstore/bytes.h"
#include "device/objstore/crc32c.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

static_assert(offsetof(Rec, oid) == 0 && offsetof(Rec, db) == 4 && offsetof(Rec, propBytes) == 8 &&
                  offsetof(Rec, keyBytes) == 12 && offsetof(Rec, propCount) == 14,
              "a checkpoint's records are used where they lie");

namespace {
constexpr size_t kHeaderSize = 96;
constexpr uint32_t kVersion = 1;
const char kMagic[8] = {'K', 'F', 'O', 'B', 'J', 'C', 'K', 'P'};
constexpr size_t kChunk = 4u << 20;
constexpr size_t kMinBlock = sizeof(Rec) + kRecTail;
constexpr uint64_t kMaxDbPart = 64u << 20;
// Unmount writes a checkpoint once this much of the journal would be taken in entry by entry.
constexpr uint64_t kCheckpointMin = 1u << 20;
// What reading through the volume view may page in before the view is mapped again: every read
// counts at least the 64 KB that the system maps around a touched page.
constexpr uint64_t kViewBudget = 128u << 20;
constexpr uint64_t kReadCost = 64u << 10;

struct Header {
    uint32_t salt = 0, generation = 0, nextOid = 0, lastCheck = 0, records = 0;
    uint64_t end = 0, lastEntry = 0, dbLen = 0, tableLen = 0;
    uint32_t dbCrc = 0, tableCrc = 0;
};

void Store64(uint8_t* p, uint64_t v) {
    Store32(p, uint32_t(v));
    Store32(p + 4, uint32_t(v >> 32));
}

void EncodeHeader(const Header& h, uint8_t out[kHeaderSize]) {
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
    Store32(out + 92, Crc32c(0, out, 92));
}

bool DecodeHeader(const uint8_t* p, Header* h) {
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
    return true;
}

uint64_t TableStart(uint64_t dbLen) {
    return kHeaderSize + ((dbLen + 7) & ~uint64_t(7));
}

size_t BlockSize(uint32_t keyBytes) {
    return (sizeof(Rec) + keyBytes + kRecTail + 3) & ~size_t(3);
}

uint64_t Head8(const uint8_t* k, uint32_t n) {
    uint64_t h = 0;
    for (uint32_t i = 0; i < 8; i++)
        h = h << 8 | (i < n ? k[i] : 0);
    return h;
}

// A file read front to back in chunks, with the CRC of what was read.
struct Stream {
    const VolOs* os = nullptr;
    VolFile* f = nullptr;
    uint64_t next = 0, end = 0; // the file range still to read
    std::vector<uint8_t> buf;
    size_t pos = 0, have = 0; // the unread bytes are buf[pos, have)
    uint32_t crc = 0;
    int error = 0;

    // The next n bytes, null when the range holds fewer (or a read failed).
    const uint8_t* Peek(size_t n) {
        if (have - pos >= n) return buf.data() + pos;
        if (pos) {
            std::memmove(buf.data(), buf.data() + pos, have - pos);
            have -= pos;
            pos = 0;
        }
        uint64_t want = std::max<uint64_t>(n - have, kChunk);
        want = std::min<uint64_t>(want, end - next);
        if (have + want < n) return nullptr;
        if (buf.size() < have + want) buf.resize(size_t(have + want));
        size_t got = 0;
        if (int e = os->read(f, next, buf.data() + have, size_t(want), &got)) {
            error = e;
            return nullptr;
        }
        crc = Crc32c(crc, buf.data() + have, got);
        have += got;
        next += got;
        if (got < want) end = next; // the file is shorter than it said
        return have - pos >= n ? buf.data() + pos : nullptr;
    }
    void Skip(size_t n) { pos += n; }
};

// Where each database's records are gathered while the table is read.
struct Loading {
    Db* db = nullptr;
    IndexBuilder first;       // its first sort order, built as the records come
    std::vector<Rec*> others; // for its other sort orders, sorted at the end
    std::string prevKey;      // the previous record's first key, and its CEOID
    uint32_t prevOid = 0;
    bool any = false;
};

// The key of slot in a record's key block of n bytes (keys u16 length and bytes each); false
// when the block is not exactly slots keys.
bool KeysFit(const uint8_t* keys, uint32_t n, size_t slots) {
    uint32_t at = 0;
    for (size_t i = 0; i < slots; i++) {
        if (n - at < 2) return false;
        uint32_t len = Load16(keys + at);
        if (n - at - 2 < len) return false;
        at += 2 + len;
    }
    return at == n;
}

// Orders a record's first key against the previous record of its database.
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

// The record table, read through the file: every block is checked, put into the table of
// records by CEOID and appended to its database's first index, none of them read through the
// view (which pages in only what is used later).
int ReadTable(Contents* c, const Header& h, Stream* in, uint64_t tableOff) {
    Loading l;
    uint64_t off = tableOff; // the block's offset in the file
    uint32_t records = 0, lastDb = 0;
    constexpr int kAhead = 16; // record table insertions wait this long for their prefetch
    struct Pending {
        Rec* r;
        uint32_t oid;
    } pending[kAhead];
    int npending = 0, first = 0;
    auto insert = [&](const Pending& p) { return RecMapAddNew(&c->recs, p.r, p.oid); };
    while (off < tableOff + h.tableLen) {
        const uint8_t* p = in->Peek(sizeof(Rec));
        if (!p) return kErrFileCorrupt;
        uint32_t oid = Load32(p), dbOid = Load32(p + 4), propBytes = Load32(p + 8);
        uint32_t keyBytes = Load16(p + 12);
        size_t size = BlockSize(keyBytes);
        if (tableOff + h.tableLen - off < size || !(p = in->Peek(size))) return kErrFileCorrupt;
        if (!l.db || dbOid != lastDb) {
            auto it = c->dbs.find(dbOid);
            if (dbOid < lastDb || it == c->dbs.end()) return kErrFileCorrupt;
            FinishDb(&l);
            l.db = it->second.get();
            IndexBuildStart(&l.first, &l.db->idx[0]);
            lastDb = dbOid;
        }
        Db* db = l.db;
        const uint8_t* keys = p + sizeof(Rec);
        const uint8_t* tail = keys + keyBytes;
        uint64_t propOff = Load64(tail);
        if (oid < kFirstOid || oid >= kOidLimit || c->dbs.count(oid) ||
            propBytes > kMaxRecordBytes || propOff < kFileHeaderSize + kEntryHeaderSize ||
            propOff > h.end || h.end - propOff < propBytes ||
            !KeysFit(keys, keyBytes, db->idx.size()) ||
            !AllZero(tail + kRecTail, size - sizeof(Rec) - keyBytes - kRecTail))
            return kErrFileCorrupt;
        uint32_t len0 = Load16(keys);
        const uint8_t* key0 = keys + 2;
        if (!After(l, key0, len0, oid)) return kErrFileCorrupt;
        l.prevKey.assign(reinterpret_cast<const char*>(key0), len0);
        l.prevOid = oid;
        l.any = true;
        Rec* r = reinterpret_cast<Rec*>(const_cast<uint8_t*>(c->table + (off - tableOff)));
        IndexBuildAdd(&l.first, r, oid, Head8(key0, len0), len0);
        if (db->idx.size() > 1) l.others.push_back(r);
        RecMapPrefetch(&c->recs, oid);
        if (npending == kAhead) {
            if (!insert(pending[first])) return kErrFileCorrupt;
            pending[first] = {r, oid};
            first = (first + 1) % kAhead;
        } else {
            pending[npending++] = {r, oid};
        }
        db->count++;
        db->bytes += propBytes;
        c->liveBytes += kEntryHeaderSize + kPutRecFixed + propBytes;
        if (oid + 1 > c->nextOid) c->nextOid = oid + 1;
        records++;
        in->Skip(size);
        off += size;
    }
    for (int i = 0; i < npending; i++)
        if (!insert(pending[(first + i) % kAhead])) return kErrFileCorrupt;
    FinishDb(&l);
    if (records != h.records || in->crc != h.tableCrc) return kErrFileCorrupt;
    return kOk;
}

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

int Load(Volume* v, const FileHeader& fh, uint64_t fileSize, VolFile* f, Contents* c) {
    const VolOs* os = v->os;
    uint64_t size = 0;
    if (int e = os->size(f, &size)) return e;
    uint8_t hb[kHeaderSize];
    size_t got = 0;
    if (size < kHeaderSize) return kErrFileCorrupt;
    if (int e = os->read(f, 0, hb, kHeaderSize, &got)) return e;
    Header h;
    if (got != kHeaderSize || !DecodeHeader(hb, &h)) return kErrFileCorrupt;
    uint64_t tableOff = TableStart(h.dbLen);
    if (h.salt != fh.salt || h.generation != fh.generation || h.end < kFileHeaderSize ||
        h.end > fileSize || h.dbLen > kMaxDbPart || h.tableLen > size ||
        size - tableOff != h.tableLen || h.records > h.tableLen / kMinBlock ||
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
        if (int e = os->read(f, kHeaderSize, dbs.data(), dbs.size(), &got)) return e;
        if (got != dbs.size() || Crc32c(0, dbs.data(), dbs.size()) != h.dbCrc)
            return kErrFileCorrupt;
    }
    if (int e = ReadDbs(v, reinterpret_cast<const uint8_t*>(dbs.data()), dbs.size())) return e;
    const uint8_t* mem = nullptr;
    if (h.tableLen) {
        if (int e = os->map(f, size, &c->ckView, &mem)) return e;
        c->ckMem = mem;
        c->table = mem + tableOff;
        c->tableEnd = c->table + h.tableLen;
        if (int e = os->map(v->file, h.end, &c->volView, &c->volMem)) return e;
    }
    RecMapReserve(&c->recs, h.records);
    Stream in;
    in.os = os;
    in.f = f;
    in.next = tableOff;
    in.end = size;
    if (int e = ReadTable(c, h, &in, tableOff)) return in.error ? in.error : e;
    if (h.nextOid > c->nextOid) c->nextOid = h.nextOid;
    c->base = h.end;
    v->lastEntry = h.end > kFileHeaderSize ? h.lastEntry : 0;
    return kOk;
}

// Where the properties of the records that memory took in one by one lie in the volume file,
// found by reading the entries after c->base again (the last entry of a record wins).
struct InlineProps {
    Contents* c = nullptr;
    std::vector<Rec*> recs; // by CEOID
    std::vector<uint64_t> offs;

    int64_t IndexOf(uint32_t oid) const {
        auto it = std::lower_bound(recs.begin(), recs.end(), oid,
                                   [](const Rec* r, uint32_t o) { return r->oid < o; });
        return it != recs.end() && (*it)->oid == oid ? it - recs.begin() : -1;
    }
    void See(const uint8_t* p, uint32_t n, uint64_t off) {
        if (n < kPutRecFixed || p[0] != kEntryPutRec) return;
        int64_t i = IndexOf(Load32(p + 5));
        if (i < 0) return;
        const Rec* r = recs[size_t(i)];
        if (r->propBytes == n - kPutRecFixed &&
            std::memcmp(RecProps(c, r), p + kPutRecFixed, r->propBytes) == 0)
            offs[size_t(i)] = off + kPutRecFixed;
    }
    static int Entry(void* ctx, const uint8_t* p, uint32_t n, uint64_t off) {
        auto* self = static_cast<InlineProps*>(ctx);
        uint64_t at = off + kEntryHeaderSize;
        if (n > 0 && p[0] == kEntryGroup) {
            ByteReader r{p + 1, p + n};
            while (r.Left() >= 4) {
                uint32_t len = r.U32();
                if (len > r.Left()) break;
                self->See(r.p, len, at + uint64_t(r.p - p));
                r.p += len;
            }
            return kOk;
        }
        self->See(p, n, at);
        return kOk;
    }
};

int FindInlineProps(Volume* v, InlineProps* out) {
    Contents* c = v->c.get();
    out->c = c;
    RecMapEach(&c->recs, [&](Rec* r) {
        if (!c->Mapped(r)) out->recs.push_back(r);
    });
    if (out->recs.empty()) return kOk;
    std::sort(out->recs.begin(), out->recs.end(),
              [](const Rec* a, const Rec* b) { return a->oid < b->oid; });
    out->offs.assign(out->recs.size(), 0);
    ScanResult res = ScanEntries(v->os, v->file, c->base, v->end, v->salt, InlineProps::Entry, out);
    if (res.error) return res.error;
    if (res.validEnd != v->end) return kErrFileCorrupt;
    for (uint64_t off : out->offs)
        if (!off) return kErrFileCorrupt; // memory is not what the file holds
    return kOk;
}

struct Writer {
    const VolOs* os = nullptr;
    VolFile* f = nullptr;
    uint64_t off = 0; // where buf goes
    std::string buf;
    uint32_t crc = 0;
    int error = 0;

    void Put(const void* p, size_t n) {
        buf.append(static_cast<const char*>(p), n);
        crc = Crc32c(crc, p, n);
        if (buf.size() >= kChunk) Flush();
    }
    void Flush() {
        if (!error && !buf.empty()) error = os->write(f, off, buf.data(), buf.size());
        off += buf.size();
        buf.clear();
    }
};
} // namespace

const uint8_t* TableReader::Block(const Rec* r) {
    const Contents& ct = *c;
    uint64_t off = uint64_t(reinterpret_cast<const uint8_t*>(r) - ct.ckMem);
    auto have = [&](uint64_t n) {
        return off >= at && off - at <= buf.size() && buf.size() - (off - at) >= n;
    };
    auto fill = [&](uint64_t n) {
        buf.resize(size_t(std::max<uint64_t>(n, kChunk)));
        size_t got = 0;
        if (int e = ct.os->read(ct.ckFile, off, buf.data(), buf.size(), &got)) {
            error = e;
            buf.clear();
            return false;
        }
        buf.resize(got);
        at = off;
        return true;
    };
    if (!have(sizeof(Rec)) && !fill(sizeof(Rec))) return nullptr;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(buf.data()) + (off - at);
    size_t size = BlockSize(Load16(p + 12));
    if (!have(size)) {
        if (!fill(size)) return nullptr;
        p = reinterpret_cast<const uint8_t*>(buf.data());
    }
    if (!have(size)) {
        error = kErrFileCorrupt; // the checkpoint is shorter than when it was read
        return nullptr;
    }
    return p;
}

int RecPropsChecked(Contents* c, const Rec* r, const uint8_t** props) {
    const uint8_t* after = r->KeyBlock() + r->keyBytes;
    if (!c->Mapped(r)) {
        *props = after;
        return kOk;
    }
    *props = c->volMem + Load64(after);
    c->propsRead += std::max<uint64_t>(r->propBytes, kReadCost);
    return Crc32c(0, *props, r->propBytes) == Load32(after + 8) ? int(kOk) : int(kErrFileCorrupt);
}

void RefreshVolumeView(Volume* v) {
    Contents* c = v->c.get();
    if (!c->volView || v->broken || !v->file || c->propsRead < kViewBudget) return;
    VolView* view = nullptr;
    const uint8_t* mem = nullptr;
    if (v->os->map(v->file, c->base, &view, &mem)) return; // the old view serves on
    c->os->unmap(c->volView);
    c->volView = view;
    c->volMem = mem;
    c->propsRead = 0;
}

int LoadCheckpoint(Volume* v, const FileHeader& h, uint64_t fileSize,
                   std::unique_ptr<Contents>* out) {
    VolFile* f = nullptr;
    if (int e = v->os->open(v->ckPath.c_str(), false, &f)) return e;
    auto c = std::make_unique<Contents>();
    c->os = v->os;
    c->ckFile = f;
    c->liveBytes = kFileHeaderSize + kEntryHeaderSize + 5;
    // The databases are taken in as entries into the new memory.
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

bool CheckpointPays(const Volume* v) {
    return !v->broken && v->groupDepth == 0 && v->file && v->end > v->c->base &&
           v->end - v->c->base >= kCheckpointMin;
}

int WriteCheckpointFile(Volume* v, const std::string& path, uint32_t salt, uint32_t generation,
                        uint64_t end, uint64_t lastEntry, uint32_t lastCheck,
                        const std::vector<uint64_t>* props) {
    const VolOs* os = v->os;
    Contents& c = *v->c;
    InlineProps inl;
    if (!props)
        if (int e = FindInlineProps(v, &inl)) return e;
    Header h;
    h.salt = salt;
    h.generation = generation;
    h.nextOid = c.nextOid;
    h.end = end;
    h.lastEntry = lastEntry;
    h.lastCheck = lastCheck;
    os->remove(path.c_str());
    Writer w;
    w.os = os;
    if (int e = os->open(path.c_str(), true, &w.f)) return e;
    w.off = kHeaderSize;
    std::string payload;
    for (auto& [oid, db] : c.dbs) {
        payload.clear();
        EncodePutDb(&payload, *db, db->modified);
        uint8_t len[4];
        Store32(len, uint32_t(payload.size()));
        w.Put(len, 4);
        w.Put(payload.data(), payload.size());
    }
    h.dbLen = w.off + w.buf.size() - kHeaderSize;
    h.dbCrc = w.crc;
    static const uint8_t kZeros[8] = {};
    w.buf.append(reinterpret_cast<const char*>(kZeros),
                 size_t(TableStart(h.dbLen) - kHeaderSize - h.dbLen));
    w.crc = 0;
    TableReader old;
    old.c = &c;
    size_t next = 0; // the next record's place in props
    uint8_t tail[kRecTail + 3];
    for (auto& [oid, db] : c.dbs) {
        const Index& ix = db->idx[0];
        for (uint32_t i = 0; i < ix.count && !w.error; i++) {
            const Rec* r = IndexAt(&ix, i);
            if (props && next >= props->size()) {
                w.error = kErrInvalidParameter;
                break;
            }
            size_t size;
            if (c.Mapped(r)) {
                const uint8_t* b = old.Block(r);
                if (!b) {
                    w.error = old.error;
                    break;
                }
                uint32_t keyBytes = Load16(b + 12);
                size = BlockSize(keyBytes);
                if (props) {
                    w.Put(b, sizeof(Rec) + keyBytes);
                    std::memset(tail, 0, sizeof tail);
                    Store64(tail, (*props)[next]);
                    std::memcpy(tail + 8, b + sizeof(Rec) + keyBytes + 8, 4);
                    w.Put(tail, size - sizeof(Rec) - keyBytes);
                } else {
                    w.Put(b, size);
                }
            } else {
                size = BlockSize(r->keyBytes);
                w.Put(r, sizeof(Rec) + r->keyBytes);
                std::memset(tail, 0, sizeof tail);
                uint64_t at = props ? (*props)[next] : inl.offs[size_t(inl.IndexOf(r->oid))];
                Store64(tail, at);
                Store32(tail + 8, Crc32c(0, RecProps(&c, r), r->propBytes));
                w.Put(tail, size - sizeof(Rec) - r->keyBytes);
            }
            next++;
            h.records++;
        }
    }
    h.tableLen = w.off + w.buf.size() - TableStart(h.dbLen);
    h.tableCrc = w.crc;
    w.Flush();
    uint8_t hb[kHeaderSize];
    EncodeHeader(h, hb);
    if (!w.error) w.error = os->write(w.f, 0, hb, sizeof hb);
    if (!w.error) w.error = os->sync(w.f);
    os->close(w.f);
    if (w.error) os->remove(path.c_str());
    return w.error;
}

int CheckpointLocked(Volume* v, bool reload) {
    const VolOs* os = v->os;
    if (v->groupDepth > 0 || v->broken || !v->file) return kErrSharingViolation;
    // The entries it holds reach the disk before it does.
    WaitForSync(v);
    if (v->dirty) {
        if (int e = os->sync(v->file)) return e;
        v->stats.flushes++;
        v->dirty = false;
    }
    uint32_t lastCheck = 0;
    if (v->end > kFileHeaderSize) {
        uint8_t eh[kEntryHeaderSize];
        size_t got = 0;
        if (int e = os->read(v->file, v->lastEntry, eh, sizeof eh, &got)) return e;
        if (got != sizeof eh || Load32(eh) != kEntryMagic ||
            v->lastEntry + kEntryHeaderSize + Load32(eh + 4) != v->end)
            return kErrFileCorrupt;
        lastCheck = Load32(eh + 12);
    }
    int e = WriteCheckpointFile(v, v->ckTmpPath, v->salt, v->generation, v->end,
                                v->end > kFileHeaderSize ? v->lastEntry : 0, lastCheck, nullptr);
    if (e) return e;
    DropContents(v);
    e = os->replace(v->ckTmpPath.c_str(), v->ckPath.c_str());
    if (e) os->remove(v->ckTmpPath.c_str());
    if (!reload) return e;
    int loaded = LoadFile(v, false, nullptr);
    if (loaded) return loaded;
    v->broken = false;
    return e == kErrAccessDenied ? int(kErrSharingViolation) : e;
}

void AdoptCheckpoint(Volume* v) {
    const VolOs* os = v->os;
    VolFile* f = nullptr;
    if (os->open(v->ckTmpPath.c_str(), false, &f) != kOk) return;
    uint8_t ck[kHeaderSize], vol[kFileHeaderSize];
    size_t got = 0, vgot = 0;
    Header h;
    FileHeader fh;
    bool ours = os->read(f, 0, ck, sizeof ck, &got) == kOk && got == sizeof ck &&
                DecodeHeader(ck, &h) && os->read(v->file, 0, vol, sizeof vol, &vgot) == kOk &&
                DecodeFileHeader(vol, vgot, &fh) && fh.salt == h.salt &&
                fh.generation == h.generation;
    os->close(f);
    if (!ours || os->replace(v->ckTmpPath.c_str(), v->ckPath.c_str()) != kOk)
        os->remove(v->ckTmpPath.c_str());
}
