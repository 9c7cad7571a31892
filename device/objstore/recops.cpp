// Cursors and records: open and close, seek, read, write, delete.
#include "device/objstore/bytes.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>

namespace {
// Carries out the cursor and record calls on a volume. A call finds its cursor and database here,
// then moves the cursor through SetOn, SetEnd and Current, or encodes a journal entry and commits
// it. A cursor remembers its record by CEOID and also caches a pointer, which is used while its
// stamp equals v->changes; after that the record is looked up again. Positions are ranks in the
// cursor's sort order and are worked out late, when a caller needs one.
int FindCursor(Volume* v, int id, Cursor** cur, Db** db) {
    if (id < 0 || size_t(id) >= v->cursors.size() || !v->cursors[id].used) return kErrInvalidHandle;
    Cursor& c = v->cursors[id];
    // The stamp is compared before dbRec is read through, because after a change the pointer may
    // refer to a database that is gone.
    if (!c.dbRec || c.dbStamp != v->changes || c.dbRec->oid != c.db) {
        auto it = v->c->dbs.find(c.db);
        if (it == v->c->dbs.end()) return kErrInvalidHandle; // deleted by another process
        c.dbRec = it->second.get();
        c.dbStamp = v->changes;
    }
    *cur = &c;
    *db = c.dbRec;
    // The sort orders may have become fewer since the cursor was opened. Order indexes without a
    // check, so idx needs at least one entry.
    if ((*cur)->order >= int((*db)->idx.size())) (*cur)->order = 0;
    return kOk;
}

const Index& Order(const Cursor& cur, const Db& db) {
    return db.idx[cur.order];
}

// Puts the cursor on r, at position pos (-1: not known yet).
void SetOn(Volume* v, Cursor& cur, Rec* r, int64_t pos) {
    cur.cur = r->oid;
    cur.rec = r;
    cur.stamp = v->changes;
    cur.placed = pos >= 0;
    cur.after = false;
    if (pos >= 0) cur.pos = uint32_t(pos);
    // A checkpoint's record has its properties elsewhere (their offset is in the header's
    // line): fetched now, they are at hand when the read that usually follows a seek comes.
    if (v->c->Mapped(r) && v->c->volMem) __builtin_prefetch(RecProps(v->c.get(), r));
}
void SetEnd(Cursor& cur, const Db& db) {
    cur.cur = 0;
    cur.after = false;
    cur.pos = Order(cur, db).count;
}

// A cursor left just after record cur: onto the record that follows it.
void Resolve(Volume* v, Cursor& cur, const Db& db) {
    const Index& ix = Order(cur, db);
    // An old stamp means the cached pointer may be dangling, so the record is found again by
    // CEOID.
    Rec* r = cur.stamp == v->changes ? cur.rec : RecMapFind(&v->c->recs, cur.cur);
    // A record that is gone, belongs to another database or is absent from this order gives -1,
    // and the cursor goes to the end.
    int64_t k = r && r->db == db.oid ? IndexRank(&ix, r) : -1;
    Rec* next = k >= 0 ? IndexAt(&ix, uint32_t(k) + 1) : nullptr;
    if (next)
        SetOn(v, cur, next, k + 1);
    else
        SetEnd(cur, db);
}

// The current record, or null when between records. With pos, *pos receives its position
// (between records: the position of the record that follows).
Rec* Current(Volume* v, Cursor& cur, const Db& db, uint32_t* pos) {
    const Index& ix = Order(cur, db);
    // A pending step is taken first, so callers see the record the cursor has moved on to.
    if (cur.after) Resolve(v, cur, db);
    if (cur.cur && cur.stamp == v->changes) {
        // Finding a rank means a search in the index, so it is done just when the caller wants a
        // position and none is cached.
        if (pos && !cur.placed) {
            int64_t k = IndexRank(&ix, cur.rec);
            if (k < 0) {
                cur.cur = 0;
                *pos = std::min(cur.pos, ix.count);
                return nullptr;
            }
            cur.pos = uint32_t(k);
            cur.placed = true;
        }
        if (pos) *pos = cur.pos;
        return cur.rec;
    }
    // The volume has changed since the cursor was set, so the record must be looked up by CEOID
    // and its database checked.
    if (cur.cur) {
        Rec* r = RecMapFind(&v->c->recs, cur.cur);
        if (r && r->db == db.oid) {
            // Without pos the rank is not looked for, and SetOn then marks the position as
            // unknown.
            int64_t k = pos ? IndexRank(&ix, r) : -1;
            if (!pos || k >= 0) {
                SetOn(v, cur, r, k);
                if (pos) *pos = uint32_t(k);
                return r;
            }
        }
        // The record has gone from this order. The cursor keeps its last position, which now
        // stands for the record that follows.
        cur.cur = 0;
    }
    // The index may have shrunk: a position of 7 with 5 records left becomes 5, the end.
    if (pos) *pos = std::min(cur.pos, ix.count);
    return nullptr;
}

bool MatchesSort(const VolSortSpec& a, const VolSortSpec& b) {
    if (a.count != b.count) return false;
    for (int i = 0; i < a.count; i++)
        if (a.prop[i] != b.prop[i] || a.flags[i] != b.flags[i]) return false;
    return true;
}

// Checks the values of a write; the encoded size must stay within a record's limit.
int CheckValues(const VolValue* vals, size_t n) {
    for (size_t i = 0; i < n; i++) {
        // An unknown type is refused for removals too, since this test comes before the remove
        // flag is looked at.
        if (FixedSize(PropType(vals[i].propid)) < 0) return kErrInvalidParameter;
        if (!vals[i].remove && EncodedSize(vals[i]) > kMaxRecordBytes) return kErrInvalidParameter;
    }
    return kOk;
}

// Whether a record with these properties would break a unique or non-null sort order.
int CheckConstraints(Volume* v, const Db& db, uint32_t oid, const std::string& props,
                     uint32_t count) {
    for (size_t s = 0; s < db.sorts.size(); s++) {
        const VolSortSpec& spec = db.sorts[s];
        bool unique = spec.keyFlags & VOL_SORT_UNIQUE;
        bool nonNull = spec.keyFlags & VOL_SORT_NONNULL;
        // Either rule may be set for the sort order as a whole or on one of its properties; one
        // flag is enough to apply it to the whole key.
        for (int i = 0; i < spec.count; i++) {
            unique |= (spec.flags[i] & VOL_SORT_UNIQUE) != 0;
            nonNull |= (spec.flags[i] & VOL_SORT_NONNULL) != 0;
        }
        if (!unique && !nonNull) continue;
        const uint8_t* p = reinterpret_cast<const uint8_t*>(props.data());
        // The key goes into v->key, a buffer shared with the value seeks, so its earlier contents
        // are lost.
        BuildKey(v->coll, spec, p, uint32_t(props.size()), count, &v->key);
        if (nonNull) {
            // A missing property is a one-byte component that is not 0x01.
            ByteReader r{p, p + props.size()};
            for (int i = 0; i < spec.count; i++) {
                // A copy of the reader makes the scan start from the first property again for the
                // next property of the sort order.
                ByteReader rr = r;
                bool found = false;
                VolValue val;
                for (uint32_t j = 0; j < count && DecodeValue(rr, &val); j++)
                    if (val.propid == spec.prop[i]) found = true;
                if (!found) return kErrInvalidParameter;
            }
        }
        if (unique) {
            const Index& ix = db.idx[s];
            const uint8_t* key = reinterpret_cast<const uint8_t*>(v->key.data());
            uint32_t len = uint32_t(v->key.size());
            // Starts at the first record whose key is not below the new one. Equal keys lie side
            // by side, so the loop can stop at the first different key.
            for (uint32_t at = IndexBound(&ix, key, len, false); at < ix.count; at++) {
                const Rec* other = IndexAt(&ix, at);
                const uint8_t* k;
                uint32_t n;
                other->Key(ix.slot, &k, &n);
                if (n != len || std::memcmp(k, key, len) != 0) break;
                // The record being written may still be in the index under the same key. Rewriting
                // record 7 with its own key passes, but giving that key to record 9 fails.
                if (other->oid != oid) return kErrAlreadyExists;
            }
        }
    }
    return kOk;
}

// Encodes the first n properties of the cursor's sort order into v->key. n may be below
// spec.count, so an order on two properties can be searched by the first alone. The result must be
// used before something else fills v->key.
int BuildPrefix(Volume* v, const Db& db, const Cursor& cur, const VolValue* vals, int n) {
    if (db.sorts.empty() || !vals || n < 1) return kErrInvalidParameter;
    const VolSortSpec& spec = db.sorts[cur.order];
    if (n > spec.count) return kErrInvalidParameter;
    v->key.clear();
    for (int i = 0; i < n; i++) {
        if (PropType(vals[i].propid) != PropType(spec.prop[i])) return kErrInvalidParameter;
        AppendKeyComponent(v->coll, &vals[i], spec.flags[i], &v->key);
    }
    return kOk;
}

// Expects the prefix from BuildPrefix in v->key. A position past the end is simply no match.
bool PrefixAt(Volume* v, const Index& ix, uint32_t pos) {
    if (pos >= ix.count) return false;
    return CompareToPrefix(IndexAt(&ix, pos), ix.slot,
                           reinterpret_cast<const uint8_t*>(v->key.data()),
                           uint32_t(v->key.size())) == 0;
}
} // namespace

// Must run while r is still in the index, because its rank is read there. With records A, B, C and
// a cursor on B, pos becomes 1, which is C once B has been removed.
void CursorsForgetRecord(Volume* v, const Db* db, const Rec* r) {
    for (Cursor& cur : v->cursors) {
        if (!cur.used || cur.db != db->oid || cur.cur != r->oid) continue;
        // An order number that is out of range falls back to 0 here without changing the cursor.
        int order = cur.order < int(db->idx.size()) ? cur.order : 0;
        int64_t k = IndexRank(&db->idx[order], r);
        // If r is not in this order, the position from before is kept.
        if (k >= 0) cur.pos = uint32_t(k);
        cur.cur = 0;
    }
}

// Settles what cursors have put off, so that it does not depend on a record that is about to
// change. Pending steps are resolved and, with place, missing ranks are filled in. A db of 0
// covers the cursors of all databases.
void CursorsSettle(Volume* v, uint32_t db, bool place, const Rec* old, const Rec* fresh) {
    for (Cursor& cur : v->cursors) {
        if (!cur.used || (db && cur.db != db)) continue;
        // Skips cursors with no step pending, unless place is set and their record has no known
        // rank.
        if (!cur.after && (!place || !cur.cur || cur.placed)) continue;
        auto it = v->c->dbs.find(cur.db);
        if (it == v->c->dbs.end()) {
            cur.after = false;
            cur.cur = 0;
            continue;
        }
        const Db& d = *it->second;
        if (cur.order >= int(d.idx.size())) cur.order = 0;
        // The write replaces the record this cursor has to step off. If both versions have the
        // same key in the cursor's order, the record does not move there and the step can stay
        // pending.
        if (cur.after && old && cur.cur == old->oid) {
            const uint8_t *a, *b;
            uint32_t na, nb;
            int slot = d.idx[cur.order].slot;
            old->Key(slot, &a, &na);
            fresh->Key(slot, &b, &nb);
            if (na == nb && std::memcmp(a, b, na) == 0) continue;
        }
        uint32_t pos;
        // Called for its effect on the cursor; the returned record is not needed.
        Current(v, cur, d, place ? &pos : nullptr);
    }
}

namespace {
// Whether a cursor of this process other than except has the database open.
bool OpenHere(const Volume* v, uint32_t db, const Cursor* except) {
    // The process holds a database's byte lock once for all its cursors. This tells whether an
    // open is the first and must take it, or a close is the last and must release it.
    for (const Cursor& cur : v->cursors)
        if (cur.used && cur.db == db && &cur != except) return true;
    return false;
}
} // namespace

int VolOpenCursor(Volume* v, uint32_t dbOid, const VolSortSpec* sort, bool autoIncrement, int* id) {
    *id = -1;
    return Guarded(v, [&] {
        auto it = v->c->dbs.find(dbOid);
        if (it == v->c->dbs.end()) return int(kErrFileNotFound);
        Db* db = it->second.get();
        int order = 0;
        // Without a sort the cursor uses order 0. A given sort must equal an existing one in
        // properties, their sequence and flags; a near match is an error.
        if (sort) {
            order = -1;
            for (size_t i = 0; i < db->sorts.size(); i++)
                if (MatchesSort(db->sorts[i], *sort)) {
                    order = int(i);
                    break;
                }
            if (order < 0) return int(kErrInvalidParameter);
        }
        // The id is the index in the vector, so closed slots are reused in place and open cursors
        // keep their ids.
        size_t slot = 0;
        while (slot < v->cursors.size() && v->cursors[slot].used)
            slot++;
        if (slot == v->cursors.size()) v->cursors.emplace_back();
        if (!OpenHere(v, dbOid, nullptr)) {
            // The first open in this process takes the database's shared byte lock, waiting
            // out a deletion under way in another process; then the database must still be.
            if (int e = v->os->lockByte(v->lockFile, OpenLockByte(dbOid), false, true)) return e;
            // Sync may bring in changes from other processes, so the iterator and db from before
            // it are not used again. The exits on failure give the byte lock back, as no cursor
            // has been marked used yet.
            if (int e = Sync(v)) {
                v->os->unlockByte(v->lockFile, OpenLockByte(dbOid));
                return e;
            }
            it = v->c->dbs.find(dbOid);
            if (it == v->c->dbs.end()) {
                v->os->unlockByte(v->lockFile, OpenLockByte(dbOid));
                return int(kErrFileNotFound);
            }
            db = it->second.get();
            if (order >= int(db->idx.size())) order = 0;
        }
        // The reference is taken after emplace_back, which may have moved the vector's elements.
        Cursor& cur = v->cursors[slot];
        // Clears what an earlier user of the slot left behind, such as a pending step or a cached
        // pointer.
        cur = Cursor{};
        cur.used = true;
        cur.db = dbOid;
        cur.order = order;
        cur.autoInc = autoIncrement;
        if (Rec* first = IndexAt(&db->idx[order], 0)) SetOn(v, cur, first, 0);
        *id = int(slot);
        return int(kOk);
    });
}

int VolCloseCursor(Volume* v, int id) {
    std::lock_guard<std::mutex> lk(v->mu);
    if (id < 0 || size_t(id) >= v->cursors.size() || !v->cursors[id].used) return kErrInvalidHandle;
    Cursor& cur = v->cursors[id];
    // The cursor is still marked used here, so it is passed as the exception; otherwise it would
    // count itself and the lock would stay.
    if (!OpenHere(v, cur.db, &cur)) v->os->unlockByte(v->lockFile, OpenLockByte(cur.db));
    cur.used = false;
    WaitForSync(v); // a flush under way may not yet hold what was written before it
    // Closing a cursor flushes writes still waiting for the disk, whichever cursor made them.
    if (v->dirty && v->file) {
        v->os->sync(v->file);
        v->stats.flushes++;
        v->dirty = false;
    }
    return kOk;
}

int VolCursorDb(Volume* v, int id, uint32_t* db) {
    *db = 0;
    return Guarded(v, [&] {
        Cursor* cur;
        Db* d;
        // If the database has been deleted, the call fails with kErrInvalidHandle and *db stays 0.
        if (int e = FindCursor(v, id, &cur, &d)) return e;
        *db = d->oid;
        return int(kOk);
    });
}

int VolSeek(Volume* v, int id, uint32_t kind, int64_t value, const VolValue* vals, int n,
            uint32_t* oid, uint32_t* index) {
    *oid = 0;
    return Guarded(v, [&] {
        Cursor* cur;
        Db* db;
        if (int e = FindCursor(v, id, &cur, &db)) return e;
        const Index& ix = Order(*cur, *db);
        // Apart from kSeekOid, the kinds just compute a target. The common tail checks its range,
        // so a miss can leave -1 here and ends as kErrSeek with the cursor at the end.
        int64_t target = -1;
        uint32_t pos = 0;
        Rec* found = nullptr; // the record at target, when the seek met it
        switch (kind) {
        case kSeekOid: {
            // The record's position is looked for only when asked, or later when needed.
            Rec* r = RecMapFind(&v->c->recs, uint32_t(value));
            if (!r || r->db != db->oid) return int(kErrSeek); // the position stays
            int64_t k = index ? IndexRank(&ix, r) : -1;
            if (index && k < 0) return int(kErrSeek);
            SetOn(v, *cur, r, k);
            *oid = r->oid;
            if (index) *index = uint32_t(k);
            return int(kOk);
        }
        case kSeekBeginning: target = value; break;
        // Counts back from the last record and ignores the sign: with 10 records, 0 gives position
        // 9, and 2 or -2 gives 7.
        case kSeekEnd: target = int64_t(ix.count) - 1 - (value < 0 ? -value : value); break;
        case kSeekCurrent: {
            Rec* r = Current(v, *cur, *db, &pos);
            // Between records at pos 4, +1 goes to 4 and -1 to 3. A value of 0 leaves target at
            // -1, so the seek fails.
            if (r)
                target = int64_t(pos) + value;
            else if (value != 0) // between records: +1 is the record that follows
                target = int64_t(pos) + (value > 0 ? value - 1 : value);
            break;
        }
        case kSeekValueFirstEqual:
        case kSeekValueNextEqual:
        case kSeekValueGreater:
        case kSeekValueSmaller: {
            if (int e = BuildPrefix(v, *db, *cur, vals, n)) return e;
            const uint8_t* key = reinterpret_cast<const uint8_t*>(v->key.data());
            uint32_t len = uint32_t(v->key.size());
            if (kind == kSeekValueFirstEqual) {
                uint32_t at = IndexBound(&ix, key, len, false, &found);
                // IndexBound also hands back the record, which saves a second lookup below. If it
                // does not match, target stays -1 and the tail returns before found is used.
                if (found && CompareToPrefix(found, ix.slot, key, len) == 0) target = at;
            } else if (kind == kSeekValueNextEqual) {
                // Only one position is tested: the one after the current record, or the one that
                // follows when between records. Matching keys are adjacent, so a mismatch there
                // ends the run.
                uint32_t at = Current(v, *cur, *db, &pos) ? pos + 1 : pos;
                if (PrefixAt(v, ix, at)) target = at;
            } else if (kind == kSeekValueGreater) {
                // The bound past the matches. With keys 3, 5, 5, 8 and a search for 5, this gives
                // 3 (key 8), while the smaller seek takes bound 1 less 1, giving 0 (key 3).
                target = IndexBound(&ix, key, len, true);
            } else {
                target = int64_t(IndexBound(&ix, key, len, false)) - 1;
            }
            break;
        }
        default: return int(kErrInvalidParameter);
        }
        if (target < 0 || target >= int64_t(ix.count)) {
            SetEnd(*cur, *db);
            return int(kErrSeek);
        }
        Rec* r = found ? found : IndexAt(&ix, uint32_t(target));
        SetOn(v, *cur, r, target);
        *oid = r->oid;
        if (index) *index = uint32_t(target);
        return int(kOk);
    });
}

namespace {
// Asks for the cache lines of a record's block beyond its header (the header's line is
// fetched earlier, since its sizes say how far the block goes).
void PrefetchProps(const Contents* c, const Rec* r) {
    if (c->Mapped(r)) { // the properties are in the volume view (their offset in r's line)
        if (c->volMem) __builtin_prefetch(RecProps(c, r));
        return;
    }
    const char* p = reinterpret_cast<const char*>(r);
    const size_t end = std::min<size_t>(r->BlockSize(), 256);
    for (size_t at = 64; at < end; at += 64)
        __builtin_prefetch(p + at);
}

// One read at the cursor (VolRead's work, under the guard it runs in).
int ReadAtCursor(Volume* v, Cursor* cur, Db* db, VolReadSink sink, void* ctx, uint32_t* oid) {
    const Index& ix = Order(*cur, *db);
    int64_t pos = -1;
    Rec* r = Current(v, *cur, *db, nullptr);
    if (r) {
        if (cur->placed) pos = cur->pos;
    } else { // between records: the one that follows
        pos = std::min(cur->pos, ix.count);
        r = IndexAt(&ix, uint32_t(pos));
    }
    if (!r) return int(kErrNoMoreItems);
    const uint8_t* props;
    if (int e = RecPropsChecked(v->c.get(), r, &props)) return e;
    if (int e = sink(ctx, r->oid, props, r->propBytes, r->propCount)) return e;
    *oid = r->oid;
    if (!cur->autoInc) {
        SetOn(v, *cur, r, pos);
    } else if (pos < 0) { // the record that follows is found when needed
        SetOn(v, *cur, r, -1);
        cur->after = true;
    } else if (Rec* next = IndexAt(&ix, uint32_t(pos) + 1)) {
        SetOn(v, *cur, next, pos + 1);
    } else {
        SetEnd(*cur, *db);
    }
    return int(kOk);
}
} // namespace

int VolRead(Volume* v, int id, VolReadSink sink, void* ctx, uint32_t* oid) {
    *oid = 0;
    return Guarded(v, [&] {
        Cursor* cur;
        Db* db;
        RefreshVolumeView(v); // no read's properties are held across calls
        if (int e = FindCursor(v, id, &cur, &db)) return e;
        return ReadAtCursor(v, cur, db, sink, ctx, oid);
    });
}

int VolReadRun(Volume* v, int id, uint32_t most, VolReadSink sink, void* ctx, uint32_t* count) {
    *count = 0;
    return Guarded(v, [&] {
        Cursor* cur;
        Db* db;
        if (int e = FindCursor(v, id, &cur, &db)) return e;
        if (!cur->autoInc) return int(kErrInvalidParameter);
        if (most == 0) return int(kOk);
        // The cursor is settled once, then the records follow from the index in batches, each
        // fetched into the cache a few reads ahead: a scan in sort order visits memory in no
        // order at all, and a read that waits for memory is most of its cost.
        const Index& ix = Order(*cur, *db);
        uint32_t pos;
        if (!Current(v, *cur, *db, &pos)) { // between records: the one that follows
            Rec* r = IndexAt(&ix, pos);
            if (!r) return int(kErrNoMoreItems);
            SetOn(v, *cur, r, pos);
        }
        constexpr uint32_t kBatch = 256, kAhead = 16;
        Rec* batch[kBatch];
        while (*count < most) {
            const uint32_t n = IndexRun(&ix, pos, std::min(most - *count, kBatch), batch);
            for (uint32_t i = 0; i < n && i < kAhead; i++)
                __builtin_prefetch(batch[i]);
            for (uint32_t i = 0; i < n; i++) {
                if (i + kAhead < n) __builtin_prefetch(batch[i + kAhead]);
                if (i + kAhead / 2 < n) PrefetchProps(v->c.get(), batch[i + kAhead / 2]);
                RefreshVolumeView(v); // the sink has taken the last record's properties
                const Rec* r = batch[i];
                const uint8_t* props;
                int e = RecPropsChecked(v->c.get(), r, &props);
                if (!e) e = sink(ctx, r->oid, props, r->propBytes, r->propCount);
                if (e) {
                    SetOn(v, *cur, batch[i], pos + i);
                    return e;
                }
                ++*count;
            }
            pos += n;
            if (n == 0) break;
        }
        if (Rec* next = IndexAt(&ix, pos))
            SetOn(v, *cur, next, pos);
        else
            SetEnd(*cur, *db);
        return int(kOk);
    });
}

int VolWrite(Volume* v, int id, uint32_t oid, const VolValue* vals, size_t n, uint32_t* outOid) {
    *outOid = 0;
    return Guarded(v, [&] {
        if (int e = CheckValues(vals, n)) return e;
        if (int e = BeginWrite(v)) return e;
        Cursor* cur;
        Db* db;
        if (int e = FindCursor(v, id, &cur, &db)) return e;
        // The record's properties after the write: the old ones, changed in place, then new.
        std::vector<VolValue>& merged = v->merged;
        merged.clear();
        if (oid) {
            Rec* r = RecMapFind(&v->c->recs, oid);
            if (!r || r->db != db->oid) return int(kErrInvalidParameter);
            const uint8_t* old;
            if (int e = RecPropsChecked(v->c.get(), r, &old)) return e;
            ByteReader rd{old, old + r->propBytes};
            merged.resize(r->propCount);
            for (VolValue& val : merged)
                if (!DecodeValue(rd, &val)) return int(kErrFileCorrupt); // a damaged checkpoint
        } else {
            if (v->c->nextOid >= kOidLimit) return int(kErrDiskFull);
        }
        for (size_t i = 0; i < n; i++) {
            auto it = std::find_if(merged.begin(), merged.end(),
                                   [&](const VolValue& m) { return m.propid == vals[i].propid; });
            if (vals[i].remove) {
                if (it != merged.end()) merged.erase(it);
            } else if (it != merged.end()) {
                *it = vals[i];
            } else {
                merged.push_back(vals[i]);
            }
        }
        if (merged.size() > 0xFFFF) return int(kErrInvalidParameter);
        std::string& props = v->props;
        props.clear();
        for (const VolValue& val : merged)
            EncodeValue(props, val);
        if (props.size() > kMaxRecordBytes) return int(kErrInvalidParameter);
        uint32_t recOid = oid ? oid : v->c->nextOid;
        if (int e = CheckConstraints(v, *db, recOid, props, uint32_t(merged.size()))) return e;
        EncodePutRec(NewEntry(v), db->oid, recOid, v->os->now(), uint32_t(merged.size()),
                     reinterpret_cast<const uint8_t*>(props.data()), props.size());
        if (int e = CommitEntry(v)) return e;
        *outOid = recOid;
        return int(kOk);
    });
}

int VolDeleteRecord(Volume* v, int id, uint32_t oid) {
    return Guarded(v, [&] {
        if (int e = BeginWrite(v)) return e;
        Cursor* cur;
        Db* db;
        if (int e = FindCursor(v, id, &cur, &db)) return e;
        Rec* r = RecMapFind(&v->c->recs, oid);
        // The cursor supplies just the database, so the record to delete need not be the current
        // one. A CEOID from another database is refused.
        if (!r || r->db != db->oid) return int(kErrInvalidParameter);
        EncodeDelRec(NewEntry(v), db->oid, oid, v->os->now());
        return CommitEntry(v);
    });
}
