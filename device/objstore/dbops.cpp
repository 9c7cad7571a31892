// Database operations of the engine: create, describe, rename and re-sort, delete, find, list.
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

namespace {
// An empty list passes. Each spec needs 1 to kMaxSortProps properties, and the count is checked
// before the loop uses it to index prop.
bool ValidSorts(const std::vector<VolSortSpec>& sorts) {
    if (sorts.size() > size_t(kMaxSortOrders)) return false;
    for (const VolSortSpec& s : sorts) {
        if (s.count < 1 || s.count > kMaxSortProps) return false;
        for (int i = 0; i < s.count; i++)
            if (FixedSize(PropType(s.prop[i])) < 0) return false;
    }
    return true;
}

// Walks all databases, so the cost grows with their number. An empty name matches nothing, so
// several unnamed databases can exist side by side.
Db* FindByName(Volume* v, const std::u16string& name, uint32_t except) {
    if (name.empty()) return nullptr;
    for (auto& [oid, db] : v->c->dbs)
        if (oid != except &&
            v->coll->sameName(reinterpret_cast<const uint16_t*>(name.data()), name.size(),
                              reinterpret_cast<const uint16_t*>(db->name.data()), db->name.size()))
            return db.get();
    return nullptr;
}

// The limit counts UTF-16 units, and a name of exactly kMaxNameLen passes. An empty name passes
// too, since FindByName finds no duplicate for it.
int CheckName(Volume* v, const std::u16string& name, uint32_t except) {
    if (name.size() > size_t(kMaxNameLen)) return kErrInvalidParameter;
    return FindByName(v, name, except) ? kErrDupName : kOk;
}

void FillInfo(const Db& db, VolDbInfo* out) {
    out->oid = db.oid;
    out->name = db.name;
    out->type = db.type;
    out->dbFlags = db.dbFlags;
    out->modified = db.modified;
    out->sorts = db.sorts;
    out->count = db.count;
    out->bytes = db.bytes;
}
} // namespace

// The local Db only supplies the fields to encode; it is not put into dbs here. Fields left out of
// mask keep their defaults in Db. *oid stays 0 unless the commit succeeds.
int VolCreateDb(Volume* v, const VolDbInfo& info, uint32_t mask, uint32_t* oid) {
    *oid = 0;
    return Guarded(v, [&] {
        // The int casts give every return in the lambda one type, which its deduced return type
        // requires.
        if ((mask & kInfoSorts) && !ValidSorts(info.sorts)) return int(kErrInvalidParameter);
        if (int e = BeginWrite(v)) return e;
        Db db;
        if (mask & kInfoName) db.name = info.name;
        if (int e = CheckName(v, db.name, 0)) return e;
        // The oid is only read from nextOid here, not advanced. Once nextOid reaches kOidLimit,
        // creation fails as a full disk.
        if (v->c->nextOid >= kOidLimit) return int(kErrDiskFull);
        db.oid = v->c->nextOid;
        if (mask & kInfoType) db.type = info.type;
        if (mask & kInfoFlags) db.dbFlags = info.dbFlags;
        if (mask & kInfoSorts) db.sorts = info.sorts;
        // A modified time of 0 counts as not given, even with kInfoModTime set, and the clock is
        // used.
        uint64_t time = (mask & kInfoModTime) && info.modified ? info.modified : v->os->now();
        EncodePutDb(NewEntry(v), db, time);
        if (int e = CommitEntry(v)) return e;
        *oid = db.oid;
        return int(kOk);
    });
}

// The entry carries a whole description, not a difference, so fields outside mask are copied from
// the current database into next. The database in memory is not touched here.
int VolSetDbInfo(Volume* v, uint32_t oid, const VolDbInfo& info, uint32_t mask) {
    return Guarded(v, [&] {
        if ((mask & kInfoSorts) && !ValidSorts(info.sorts)) return int(kErrInvalidParameter);
        if (int e = BeginWrite(v)) return e;
        auto it = v->c->dbs.find(oid);
        if (it == v->c->dbs.end()) return int(kErrInvalidParameter);
        Db next;
        next.oid = oid;
        next.name = (mask & kInfoName) ? info.name : it->second->name;
        // The database's own oid is left out of the search; otherwise keeping its name, or
        // changing only its case, could clash with itself.
        if (int e = CheckName(v, next.name, oid)) return e;
        next.type = (mask & kInfoType) ? info.type : it->second->type;
        next.dbFlags = (mask & kInfoFlags) ? info.dbFlags : it->second->dbFlags;
        next.sorts = (mask & kInfoSorts) ? info.sorts : it->second->sorts;
        // Unlike the other fields, the time is not carried over: without kInfoModTime any change
        // stamps the database with the present time.
        uint64_t time = (mask & kInfoModTime) && info.modified ? info.modified : v->os->now();
        EncodePutDb(NewEntry(v), next, time);
        return CommitEntry(v);
    });
}

int VolDeleteDb(Volume* v, uint32_t oid) {
    return Guarded(v, [&] {
        if (int e = BeginWrite(v)) return e;
        auto it = v->c->dbs.find(oid);
        if (it == v->c->dbs.end()) return int(kErrInvalidParameter);
        // Open here, or in another process: that one holds the database's byte lock shared.
        for (const Cursor& cur : v->cursors)
            if (cur.used && cur.db == oid) return int(kErrSharingViolation);
        // Held exclusively while the deletion is written (in a group: until the group is),
        // so that no process opens it meanwhile.
        struct ByteLock {
            Volume* v;
            uint64_t byte;
            bool kept = false;
            ~ByteLock() {
                if (!kept) v->os->unlockByte(v->lockFile, byte);
            }
        };
        uint64_t byte = OpenLockByte(oid);
        // A lock held elsewhere gives the same error as a cursor open here, so the caller sees one
        // code for a database in use.
        if (int e = v->os->lockByte(v->lockFile, byte, true, false))
            return e == kErrLockViolation ? int(kErrSharingViolation) : e;
        // Built only after the lock is obtained, so a failed attempt never unlocks the byte. From
        // here each return releases it unless kept is set.
        ByteLock held{v, byte};
        EncodeDelDb(NewEntry(v), oid);
        int e = CommitEntry(v);
        // Inside a group the byte passes to groupLocks and outlives this call. After a failed
        // commit, or outside a group, the destructor unlocks it. kept is set after push_back, so
        // if that throws the byte is still released.
        if (!e && v->groupDepth > 0) {
            v->groupLocks.push_back(byte);
            held.kept = true;
        }
        return e;
    });
}

// An empty name gives kErrFileNotFound even when unnamed databases exist.
int VolFindDb(Volume* v, const std::u16string& name, uint32_t* oid) {
    *oid = 0;
    return Guarded(v, [&] {
        Db* db = FindByName(v, name, 0);
        if (!db) return int(kErrFileNotFound);
        *oid = db->oid;
        return int(kOk);
    });
}

int VolGetDbInfo(Volume* v, uint32_t oid, VolDbInfo* out) {
    return Guarded(v, [&] {
        auto it = v->c->dbs.find(oid);
        if (it == v->c->dbs.end()) return int(kErrInvalidParameter);
        FillInfo(*it->second, out);
        return int(kOk);
    });
}

// Type 0 means every database, so those whose own type is 0 cannot be listed separately.
int VolListDbs(Volume* v, uint32_t type, std::vector<uint32_t>* out) {
    out->clear();
    return Guarded(v, [&] {
        for (auto& [oid, db] : v->c->dbs)
            if (type == 0 || db->type == type) out->push_back(oid);
        return int(kOk);
    });
}

// The kinds 3 and 4 equal OBJTYPE_DATABASE and OBJTYPE_RECORD in objstore.h. Only a record gets a
// parent, the oid of its database; for a database it stays 0.
int VolObjectKind(Volume* v, uint32_t oid, int* kind, uint32_t* parent) {
    *kind = 0;
    *parent = 0;
    return Guarded(v, [&] {
        if (v->c->dbs.count(oid)) {
            *kind = 3;
            return int(kOk);
        }
        if (Rec* r = RecMapFind(&v->c->recs, oid)) {
            *kind = 4;
            *parent = r->db;
            return int(kOk);
        }
        return int(kErrInvalidParameter);
    });
}
