// Test and measurement hooks: invariants of memory, memory use, compaction and checkpoints on
// demand.
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <cstring>

int CheckContents(Volume* v) {
    Contents* c = v->c.get();
    size_t total = 0;
    bool damaged = false; // a checkpoint's record that its volume file does not match
    uint64_t live = kFileHeaderSize + kEntryHeaderSize + 5;
    for (auto& [oid, db] : c->dbs) {
        live += DbEntrySize(*db);
        uint64_t bytes = 0;
        for (const Index& ix : db->idx) {
            if (!IndexCheck(&ix) || ix.count != db->count) return kErrFileCorrupt;
            for (uint32_t i = 0; i < ix.count; i++) {
                const Rec* r = IndexAt(&ix, i);
                if (r->db != oid || RecMapFind(&c->recs, r->oid) != r) return kErrFileCorrupt;
                if (&ix == &db->idx[0]) {
                    bytes += r->propBytes;
                    live += RecEntrySize(r);
                    // The stored keys are those the properties give.
                    const uint8_t* props;
                    if (RecPropsChecked(c, r, &props)) {
                        damaged = true;
                        continue;
                    }
                    Rec* fresh = MakeRec(v, db.get(), r->oid, props, r->propBytes, r->propCount);
                    bool same = fresh->keyBytes == r->keyBytes &&
                                std::memcmp(fresh->KeyBlock(), r->KeyBlock(), r->keyBytes) == 0;
                    FreeRec(c, fresh);
                    // Keys a checkpoint holds that its volume file's properties do not give
                    // are damage of the files; memory made them itself otherwise.
                    if (!same && !c->Mapped(r)) return kErrFileCorrupt;
                    if (!same) damaged = true;
                }
            }
        }
        if (bytes != db->bytes) return kErrFileCorrupt;
        total += db->count;
    }
    if (total != c->recs.count || live != c->liveBytes) return kErrFileCorrupt;
    return damaged ? int(kErrCrc) : int(kOk);
}

int VolCheck(Volume* v) {
    return Guarded(v, [&] { return CheckContents(v); });
}

size_t VolMemoryUse(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    Contents* c = v->c.get();
    size_t n = c->arena.reserved + c->recs.slots.capacity() * sizeof(Rec*);
    for (auto& [oid, db] : c->dbs)
        for (const Index& ix : db->idx)
            n += IndexMemory(&ix);
    return n;
}

uint64_t VolMappedBytes(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    Contents* c = v->c.get();
    return uint64_t(c->tableEnd - c->table) + (c->volView ? c->base : 0);
}

int VolCompact(Volume* v) {
    return Guarded(v, [&] {
        if (int e = BeginWrite(v)) return e;
        return CompactLocked(v, true);
    });
}

int VolCheckpoint(Volume* v) {
    return Guarded(v, [&] {
        if (int e = BeginWrite(v)) return e;
        return CheckpointLocked(v, true);
    });
}
