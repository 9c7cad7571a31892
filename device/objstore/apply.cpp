// Taking journal entries into memory. Entries come from the file, which is outside input:
// every field is checked, and an entry that does not fit the volume's state is damage.
#include "device/objstore/bytes.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>
#include <cstring>

namespace {
// The range is half open: kFirstOid is a valid number, kOidLimit is not.
bool ValidOid(uint32_t oid) {
    return oid >= kFirstOid && oid < kOidLimit;
}

// Keeps nextOid above every number seen and never lowers it. Callers pass numbers that ValidOid
// accepted, so with the highest one, kOidLimit - 1, nextOid becomes kOidLimit.
void SeeOid(Contents* c, uint32_t oid) {
    if (oid + 1 > c->nextOid) c->nextOid = oid + 1;
}

// Order counts, both of the specs and of the properties in them. Only the first count entries of
// prop and flags are compared, since ApplyPutDb fills no more than those.
bool SameSorts(const std::vector<VolSortSpec>& a, const std::vector<VolSortSpec>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++) {
        if (a[i].keyFlags != b[i].keyFlags || a[i].count != b[i].count) return false;
        for (int j = 0; j < a[i].count; j++)
            if (a[i].prop[j] != b[i].prop[j] || a[i].flags[j] != b[i].flags[j]) return false;
    }
    return true;
}

// Index order, with the first 8 key bytes compared as a number to spare the memory reads;
// heads receives those numbers in the new order.
void SortForIndex(std::vector<Rec*>& recs, int slot, std::vector<uint64_t>* heads) {
    struct Item {
        uint64_t head;
        Rec* r;
    };
    std::vector<Item> items;
    items.reserve(recs.size());
    for (Rec* r : recs) {
        const uint8_t* k;
        uint32_t n;
        r->Key(slot, &k, &n);
        // A short key is padded with zeros at its end: the key bytes 01 41 give
        // 0x0141000000000000. The keys 01 and 01 00 therefore share a head, and the full
        // comparison has to part them.
        uint64_t head = 0;
        for (uint32_t i = 0; i < 8; i++)
            head = head << 8 | (i < n ? k[i] : 0);
        items.push_back({head, r});
    }
    std::sort(items.begin(), items.end(), [slot](const Item& a, const Item& b) {
        if (a.head != b.head) return a.head < b.head;
        return CompareRecs(a.r, b.r, slot) < 0;
    });
    heads->resize(items.size());
    for (size_t i = 0; i < items.size(); i++) {
        recs[i] = items[i].r;
        (*heads)[i] = items[i].head;
    }
}

void IndexAll(Db* db, std::vector<Rec*>& recs) {
    BuildIndexes(db, recs, 0);
}

// Leaves the indexes empty; the caller fills them. A database without sort orders still gets one
// index, with slot 0, because RecordsOf lists a database through idx[0] and MakeRec writes an
// empty key for that slot.
void ResetIndexes(Db* db) {
    for (Index& ix : db->idx)
        IndexClear(&ix);
    db->idx.clear();
    size_t n = db->sorts.empty() ? 1 : db->sorts.size();
    db->idx.resize(n);
    for (size_t i = 0; i < n; i++)
        db->idx[i].slot = int(i);
}

// The records of a database: from its index, unless the indexes are still to be built (then
// from the table of records, which reads every record).
std::vector<Rec*> RecordsOf(Volume* v, const Db* db) {
    std::vector<Rec*> mine;
    if (v->bulk) {
        RecMapEach(&v->c->recs, [&](Rec* r) {
            if (r->db == db->oid) mine.push_back(r);
        });
        return mine;
    }
    // Outside a bulk load idx[0] holds every record of the database, so its count is the size of
    // the list.
    mine.resize(db->idx[0].count);
    IndexRun(&db->idx[0], 0, uint32_t(mine.size()), mine.data());
    return mine;
}

// New sort orders: every record of the database gets new keys.
int Resort(Volume* v, Db* db) {
    Contents* c = v->c.get();
    std::vector<Rec*> mine = RecordsOf(v, db);
    // The indexes are emptied before the loop frees the records they point to.
    ResetIndexes(db);
    for (Rec*& r : mine) {
        const uint8_t* props;
        if (int e = RecPropsChecked(c, r, &props)) return e;
        Rec* fresh = MakeRec(v, db, r->oid, props, r->propBytes, r->propCount);
        RecMapPut(&c->recs, fresh);
        // The old record goes only after MakeRec has copied its properties and the table points to
        // the new one. Storing fresh in the list then lets IndexAll index the new records.
        FreeRec(c, r);
        r = fresh;
    }
    if (!v->bulk) IndexAll(db, mine);
    return kOk;
}

// Creates a database or changes an existing one. The entry is read into next and checked to its
// end before the contents are touched, so a malformed entry changes nothing.
int ApplyPutDb(Volume* v, ByteReader& r) {
    Contents* c = v->c.get();
    Db next;
    next.oid = r.U32();
    uint64_t time = r.U64();
    next.type = r.U32();
    next.dbFlags = r.U32();
    uint16_t len = r.U16();
    if (!r.ok || len > kMaxNameLen || !ValidOid(next.oid)) return kErrFileCorrupt;
    for (uint16_t i = 0; i < len; i++)
        next.name.push_back(char16_t(r.U16()));
    uint8_t nsorts = r.U8();
    // A name cut short by the end of the entry shows here, as r.ok is not tested inside the loop
    // above.
    if (!r.ok || nsorts > kMaxSortOrders) return kErrFileCorrupt;
    for (uint8_t s = 0; s < nsorts; s++) {
        VolSortSpec spec;
        spec.keyFlags = r.U16();
        spec.count = r.U8();
        // This bound keeps the loop below inside the prop and flags arrays.
        if (!r.ok || spec.count < 1 || spec.count > kMaxSortProps) return kErrFileCorrupt;
        for (int i = 0; i < spec.count; i++) {
            spec.prop[i] = r.U32();
            spec.flags[i] = r.U32();
            if (FixedSize(PropType(spec.prop[i])) < 0) return kErrFileCorrupt;
        }
        next.sorts.push_back(spec);
    }
    if (!r.ok || r.Left() != 0) return kErrFileCorrupt;
    // Records and databases share one number space; ApplyPutRec makes the opposite check.
    if (RecMapFind(&c->recs, next.oid)) return kErrFileCorrupt;
    // Names are compared by the volume's collation. Unnamed databases never clash, and the
    // database's own old name is skipped, so an entry may keep it.
    for (auto& [oid, other] : c->dbs)
        if (oid != next.oid && !next.name.empty() &&
            v->coll->sameName(reinterpret_cast<const uint16_t*>(next.name.data()), next.name.size(),
                              reinterpret_cast<const uint16_t*>(other->name.data()),
                              other->name.size()))
            return kErrFileCorrupt;
    SeeOid(c, next.oid);
    auto it = c->dbs.find(next.oid);
    if (it == c->dbs.end()) {
        auto db = std::make_unique<Db>();
        db->oid = next.oid;
        db->name = next.name;
        db->type = next.type;
        db->dbFlags = next.dbFlags;
        db->modified = time;
        db->sorts = next.sorts;
        ResetIndexes(db.get());
        c->liveBytes += DbEntrySize(*db);
        c->dbs.emplace(next.oid, std::move(db));
        return kOk;
    }
    Db* db = it->second.get();
    // DbEntrySize is computed from the database itself, so the old size is taken off before the
    // fields change and the new one added after.
    c->liveBytes -= DbEntrySize(*db);
    db->name = next.name;
    db->type = next.type;
    db->dbFlags = next.dbFlags;
    db->modified = time;
    // Must be decided before the sorts are overwritten, and Resort must run after, because
    // ResetIndexes and MakeRec read db->sorts.
    bool resort = !SameSorts(db->sorts, next.sorts);
    db->sorts = next.sorts;
    c->liveBytes += DbEntrySize(*db);
    if (resort) {
        if (int e = Resort(v, db)) return e;
        // A cursor on an order that no longer exists falls back to the first: going from three
        // orders to one, a cursor on order 2 moves to 0. Index 0 exists even without sort orders.
        for (Cursor& cur : v->cursors)
            if (cur.used && cur.db == db->oid && cur.order >= int(db->idx.size())) cur.order = 0;
    }
    return kOk;
}

int ApplyDelDb(Volume* v, ByteReader& r) {
    Contents* c = v->c.get();
    uint32_t oid = r.U32();
    if (!r.ok || r.Left() != 0) return kErrFileCorrupt;
    auto it = c->dbs.find(oid);
    if (it == c->dbs.end()) return kErrFileCorrupt;
    Db* db = it->second.get();
    // Collected first, because outside a bulk load the list comes from the index that is cleared
    // next.
    std::vector<Rec*> mine = RecordsOf(v, db);
    for (Index& ix : db->idx)
        IndexClear(&ix);
    for (Rec* rec : mine) {
        c->liveBytes -= RecEntrySize(rec);
        RecMapErase(&c->recs, rec->oid);
        FreeRec(c, rec);
    }
    c->liveBytes -= DbEntrySize(*db);
    c->dbs.erase(it);
    return kOk;
}

// Adds a record or replaces the one with the same number. The properties are the rest of the
// entry, with no length of their own, and MakeRec copies them.
int ApplyPutRec(Volume* v, ByteReader& r) {
    Contents* c = v->c.get();
    uint32_t dbOid = r.U32();
    uint32_t oid = r.U32();
    uint64_t time = r.U64();
    uint16_t count = r.U16();
    if (!r.ok || !ValidOid(oid)) return kErrFileCorrupt;
    const uint8_t* props = r.p;
    size_t bytes = r.Left();
    auto it = c->dbs.find(dbOid);
    if (it == c->dbs.end() || c->dbs.count(oid)) return kErrFileCorrupt;
    if (bytes > kMaxRecordBytes || !ValidProps(props, bytes, count)) return kErrFileCorrupt;
    Db* db = it->second.get();
    Rec* old = RecMapFind(&c->recs, oid);
    // A record cannot move to another database by being written again.
    if (old && old->db != dbOid) return kErrFileCorrupt;
    Rec* rec = MakeRec(v, db, oid, props, uint32_t(bytes), count);
    if (!v->bulk) {
        CursorsSettle(v, dbOid, false, old, rec);
        v->changes++; // what the cursors just cached comes before the change
        // A failed allocation here leaves memory unlike the file; the caller then reloads.
        for (Index& ix : db->idx) {
            // The old record is found by its key and its pointer, so it must stay allocated until
            // every index has dropped it.
            if (old) IndexErase(&ix, old);
            IndexInsert(&ix, rec);
        }
    }
    RecMapPut(&c->recs, rec);
    SeeOid(c, oid);
    // Replacing a record of 40 property bytes by one of 60 raises db->bytes by 20 and leaves the
    // count alone.
    if (old) {
        db->bytes -= old->propBytes;
        c->liveBytes -= RecEntrySize(old);
        FreeRec(c, old);
    } else {
        db->count++;
    }
    db->bytes += rec->propBytes;
    c->liveBytes += RecEntrySize(rec);
    // A time of zero leaves the database's modification time as it was.
    if (time) db->modified = time;
    return kOk;
}

int ApplyDelRec(Volume* v, ByteReader& r) {
    Contents* c = v->c.get();
    uint32_t dbOid = r.U32();
    uint32_t oid = r.U32();
    uint64_t time = r.U64();
    if (!r.ok || r.Left() != 0) return kErrFileCorrupt;
    auto it = c->dbs.find(dbOid);
    Rec* rec = RecMapFind(&c->recs, oid);
    if (it == c->dbs.end() || !rec || rec->db != dbOid) return kErrFileCorrupt;
    Db* db = it->second.get();
    if (!v->bulk) {
        // Cursors are dealt with while the record still has its place in the indexes.
        CursorsForgetRecord(v, db, rec);
        for (Index& ix : db->idx)
            IndexErase(&ix, rec);
    }
    RecMapErase(&c->recs, oid);
    db->count--;
    db->bytes -= rec->propBytes;
    c->liveBytes -= RecEntrySize(rec);
    FreeRec(c, rec);
    if (time) db->modified = time;
    return kOk;
}
// The changes of a group in turn. One that does not fit stops the group with memory holding
// the ones before it: the caller treats that as damage, and memory is rebuilt or dropped.
int ApplyGroup(Volume* v, ByteReader& r) {
    if (r.Left() == 0) return kErrFileCorrupt;
    while (r.Left() > 0) {
        uint32_t len = r.U32();
        // The length is checked before the type byte is read, so that byte lies inside the group.
        // Refusing a group within a group keeps the recursion one level deep.
        if (!r.ok || len == 0 || len > r.Left() || r.p[0] == kEntryGroup) return kErrFileCorrupt;
        if (int e = ApplyEntry(v, r.p, len)) return e;
        // ApplyEntry reads through a reader of its own, so the group's reader is moved on here.
        r.p += len;
    }
    return kOk;
}
} // namespace

// Blocks above Arena::kMaxSmall have no size class in the arena and are given back one by one;
// smaller ones are left to the arena. Mapped records are not arena blocks and are skipped.
Contents::~Contents() {
    RecMapEach(&recs, [&](Rec* r) {
        if (!Mapped(r) && r->BlockSize() > Arena::kMaxSmall) ArenaFree(&arena, r, r->BlockSize());
    });
    for (auto& [oid, db] : dbs)
        for (Index& ix : db->idx)
            IndexClear(&ix);
    if (os) {
        os->unmap(volView);
        os->unmap(ckView);
        if (ckFile) os->close(ckFile);
    }
}

// Builds the indexes from number from onwards and leaves earlier ones alone. Each pass sorts recs
// in place, so the caller's list ends in the order of the last index built.
void BuildIndexes(Db* db, std::vector<Rec*>& recs, size_t from) {
    std::vector<uint64_t> heads;
    for (size_t i = from; i < db->idx.size(); i++) {
        Index& ix = db->idx[i];
        SortForIndex(recs, ix.slot, &heads);
        IndexBuild(&ix, recs, &heads);
    }
}

// Lays out one block: the Rec, then for each sort order a 16-bit length and the key, then the
// properties. The record is in no index or table yet; that is the caller's part. The volume's key
// strings serve as scratch space, so each call overwrites them.
Rec* MakeRec(Volume* v, const Db* db, uint32_t oid, const uint8_t* props, uint32_t bytes,
             uint32_t count) {
    std::string& keys = v->key;
    keys.clear();
    if (db->sorts.empty()) {
        Put16(keys, 0);
    } else {
        // Shares the key block equally, less 2 bytes for each length. Were the block 1000 bytes
        // with three orders, each key could have 331, and 3 * 333 = 999 fits.
        size_t cap = kMaxKeyBlock / db->sorts.size() - 2;
        std::string& one = v->keyPart;
        for (const VolSortSpec& s : db->sorts) {
            BuildKey(v->coll, s, props, bytes, count, &one);
            if (one.size() > cap) one.resize(cap);
            Put16(keys, uint16_t(one.size()));
            keys += one;
        }
    }
    size_t size = sizeof(Rec) + keys.size() + bytes;
    Rec* r = static_cast<Rec*>(ArenaAlloc(&v->c->arena, size));
    r->oid = oid;
    r->db = db->oid;
    r->propBytes = bytes;
    r->keyBytes = uint16_t(keys.size());
    r->propCount = uint16_t(count);
    std::memcpy(r->KeyBlock(), keys.data(), keys.size());
    if (bytes) std::memcpy(r->KeyBlock() + keys.size(), props, bytes);
    return r;
}

void FreeRec(Contents* c, Rec* r) {
    if (!c->Mapped(r)) ArenaFree(&c->arena, r, r->BlockSize());
}

int ApplyEntry(Volume* v, const uint8_t* p, uint32_t n) {
    // Every entry but the next CEOID and a group names its database first: only its cursors
    // can move. A record's entry settles them once the record's new keys are known.
    if (!v->bulk && n >= 5 && p[0] != kEntryNextOid && p[0] != kEntryPutRec && p[0] != kEntryGroup)
        CursorsSettle(v, Load32(p + 1), false);
    // Counted even when the entry is then refused. A group counts once itself and once for each
    // change in it.
    v->changes++;
    ByteReader r{p, p + n};
    switch (r.U8()) {
    case kEntryNextOid: {
        uint32_t next = r.U32();
        // kOidLimit itself is allowed here, unlike for an object: it means that no number is left.
        if (!r.ok || r.Left() != 0 || next < kFirstOid || next > kOidLimit) return kErrFileCorrupt;
        if (next > v->c->nextOid) v->c->nextOid = next;
        return kOk;
    }
    case kEntryPutDb: return ApplyPutDb(v, r);
    case kEntryDelDb: return ApplyDelDb(v, r);
    case kEntryPutRec: return ApplyPutRec(v, r);
    case kEntryDelRec: return ApplyDelRec(v, r);
    case kEntryGroup: return ApplyGroup(v, r);
    default: return kErrFileCorrupt;
    }
}

int ApplyCallback(void* ctx, const uint8_t* p, uint32_t n, uint64_t off) {
    Volume* v = static_cast<Volume*>(ctx);
    // Set before the entry is applied, so after a failure it is the offset of the entry that
    // failed.
    v->lastEntry = off;
    return ApplyEntry(v, p, n);
}

// Ends a bulk load, during which entries changed the records but no index. One pass over the table
// deals the records out to their databases, sparing a scan of the whole table for each database.
void FinishBulk(Volume* v) {
    Contents* c = v->c.get();
    for (auto& [oid, db] : c->dbs)
        db->loading.clear();
    // Relies on every record's database being present, since operator[] would add a null one.
    // ApplyPutRec refuses records without a database, and ApplyDelDb removes a database's records
    // with it.
    RecMapEach(&c->recs, [&](Rec* r) { c->dbs[r->db]->loading.push_back(r); });
    for (auto& [oid, db] : c->dbs) {
        IndexAll(db.get(), db->loading);
        // The swap frees the list's memory, which clear would keep.
        std::vector<Rec*>().swap(db->loading);
    }
    // Comes last: once bulk is false, RecordsOf and the record entries take the indexes to be
    // complete.
    v->bulk = false;
}
