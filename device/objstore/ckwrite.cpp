// Writing a checkpoint (ckformat.h): at compaction, for the new volume file, and at unmount
// (or on demand) for the volume file as it is. A checkpoint is written under another name,
// flushed, then moved over the old one; until then the old one holds, so a kill at any moment
// leaves a checkpoint that is complete or none that is used.
#include "device/objstore/ckformat.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>

namespace {
// Unmount writes a checkpoint once this much of the journal would be taken in entry by entry.
constexpr uint64_t kCheckpointMin = 1u << 20;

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
        if (buf.size() >= ck::kChunk) Flush();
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
    // The tail, the header and the keys: [off, off + n), once the header says how long.
    uint64_t off = uint64_t(reinterpret_cast<const uint8_t*>(r) - ct.ckMem) - kRecTail;
    auto have = [&](uint64_t n) {
        return off >= at && off - at <= buf.size() && buf.size() - (off - at) >= n;
    };
    auto fill = [&](uint64_t n) {
        buf.resize(size_t(std::max<uint64_t>(n, ck::kChunk)));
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
    size_t n = kRecTail + sizeof(Rec);
    if (!have(n) && !fill(n)) return nullptr;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(buf.data()) + (off - at);
    n += Load16(p + kRecTail + 12);
    if (!have(n)) {
        if (!fill(n)) return nullptr;
        p = reinterpret_cast<const uint8_t*>(buf.data());
    }
    if (!have(n)) {
        error = kErrFileCorrupt; // the checkpoint is shorter than when it was read
        return nullptr;
    }
    return p + kRecTail;
}

bool SortingPays(const Volume* v) {
    return CompactionAlone(v) && v->end - v->c->base >= v->end / 4;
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
    ck::Header h;
    h.salt = salt;
    h.generation = generation;
    h.nextOid = c.nextOid;
    h.end = end;
    h.lastEntry = lastEntry;
    h.lastCheck = lastCheck;
    // The table by CEOID as the mount will lay it out, filled as the records are written.
    h.slots = RecMapSizeFor(c.recs.count);
    std::vector<uint64_t> slots(size_t(h.slots), 0);
    auto place = [&](uint32_t oid, uint64_t at) {
        size_t i = RecMapHomeIn(oid, slots.size());
        while (slots[i])
            i = i + 1 == slots.size() ? 0 : i + 1;
        slots[i] = ck::SlotEntry(oid, at);
    };
    os->remove(path.c_str());
    Writer w;
    w.os = os;
    if (int e = os->open(path.c_str(), true, &w.f)) return e;
    w.off = ck::kHeaderSize;
    std::string payload;
    for (auto& [dbOid, db] : c.dbs) {
        payload.clear();
        EncodePutDb(&payload, *db, db->modified);
        uint8_t len[4];
        Store32(len, uint32_t(payload.size()));
        w.Put(len, 4);
        w.Put(payload.data(), payload.size());
    }
    h.dbLen = w.off + w.buf.size() - ck::kHeaderSize;
    h.dbCrc = w.crc;
    static const uint8_t kZeros[64] = {};
    w.buf.append(reinterpret_cast<const char*>(kZeros),
                 size_t(ck::TableStart(h.dbLen) - ck::kHeaderSize - h.dbLen));
    w.crc = 0;
    TableReader old;
    old.c = &c;
    size_t next = 0; // the next record's place in props
    uint64_t at = 0; // and in the table
    static const uint8_t kPad[64] = {};
    uint8_t tail[kRecTail];
    for (auto& entry : c.dbs) {
        Rec* batch[256];
        uint32_t n = 0;
        const Index& ix = entry.second->idx[0];
        for (uint32_t pos = 0; !w.error && (n = IndexRun(&ix, pos, 256, batch)); pos += n)
            for (uint32_t k = 0; k < n && !w.error; k++) {
                const Rec* r = batch[k];
                if (props && next >= props->size()) {
                    w.error = kErrInvalidParameter;
                    break;
                }
                // The header and keys as memory has them, or as the old checkpoint's file does.
                const uint8_t* head = reinterpret_cast<const uint8_t*>(r);
                const uint8_t* oldTail = nullptr;
                if (c.Mapped(r)) {
                    if (!(head = old.Block(r))) {
                        w.error = old.error;
                        break;
                    }
                    oldTail = head - kRecTail;
                }
                uint32_t oid = Load32(head), keyBytes = Load16(head + 12);
                if (oldTail && !props) {
                    std::memcpy(tail, oldTail, kRecTail); // the properties stay where they are
                } else {
                    ck::Store64(tail, props ? (*props)[next] : inl.offs[size_t(inl.IndexOf(oid))]);
                    if (oldTail)
                        std::memcpy(tail + 8, oldTail + 8, 4);
                    else
                        Store32(tail + 8, Crc32c(0, RecProps(&c, r), r->propBytes));
                }
                uint64_t where = ck::BlockHeader(at), end = ck::BlockEnd(where, keyBytes);
                w.Put(kPad, size_t(where - kRecTail - at));
                w.Put(tail, kRecTail);
                w.Put(head, sizeof(Rec) + keyBytes);
                w.Put(kPad, size_t(end - where - sizeof(Rec) - keyBytes));
                place(oid, where);
                at = end;
                next++;
                h.records++;
            }
    }
    h.tableLen = w.off + w.buf.size() - ck::TableStart(h.dbLen);
    h.tableCrc = w.crc;
    if (h.records != c.recs.count) w.error = kErrFileCorrupt;      // memory disagrees with itself
    if (h.tableLen >= (uint64_t(1) << 34)) w.error = kErrDiskFull; // too large to be found by slot
    w.crc = 0;
    for (uint64_t s : slots) {
        uint8_t b[8];
        ck::Store64(b, s);
        w.Put(b, 8);
    }
    h.slotsCrc = w.crc;
    w.Flush();
    uint8_t hb[ck::kHeaderSize];
    ck::EncodeHeader(h, hb);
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
