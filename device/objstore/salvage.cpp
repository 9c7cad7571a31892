// Reading a volume file that may be damaged, without changing it: every entry is checked,
// damaged ranges are stepped over to the next valid entry, entries that do not fit are
// counted and left out, and what remains is checked index by index. The check reports;
// salvage writes what remains into a new volume file.
#include "device/objstore/bytes.h"
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <random>
#include <string>

namespace {
// The whole file, read under the volume's lock when there is a lock file (a writer is then
// not halfway through an entry). Nothing is created or written.
int ReadWhole(const VolOs* os, const std::string& path, std::string* out) {
    VolFile* lock = nullptr;
    if (os->open((path + "-lock").c_str(), false, &lock) != kOk) lock = nullptr;
    if (lock && os->lock(lock, true) != kOk) {
        os->close(lock);
        lock = nullptr;
    }
    VolFile* f = nullptr;
    int e = os->open(path.c_str(), false, &f);
    uint64_t size = 0;
    if (!e) e = os->size(f, &size);
    if (!e && size > (uint64_t(1) << 40)) e = kErrNotEnoughMemory;
    if (!e) {
        out->resize(size_t(size));
        size_t got = 0;
        e = os->read(f, 0, out->data(), out->size(), &got);
        out->resize(got);
    }
    if (f) os->close(f);
    if (lock) {
        os->unlock(lock);
        os->close(lock);
    }
    return e;
}

struct Reader {
    Volume v;
    VolFileReport* report;
    uint64_t at = 0; // the offset of the entry being taken in
    uint32_t size = 0;

    void Problem(int kind) { report->problems.push_back({kind, at, size}); }

    // A record of a database whose own entry was lost goes into a stand-in database of
    // that CEOID, so that it is kept; a later entry of the database itself takes it over.
    bool StandIn(uint32_t db) {
        std::string name = "~salvaged " + std::to_string(db);
        Db stand;
        stand.oid = db;
        stand.name.assign(name.begin(), name.end());
        std::string payload;
        EncodePutDb(&payload, stand, 0);
        return ApplyEntry(&v, reinterpret_cast<const uint8_t*>(payload.data()),
                          uint32_t(payload.size())) == kOk;
    }

    void Take(const uint8_t* p, uint32_t n) {
        if (n > 0 && p[0] == kEntryGroup) {
            ByteReader r{p + 1, p + n};
            while (r.Left() > 0) {
                uint32_t len = r.U32();
                if (!r.ok || len == 0 || len > r.Left()) return Problem(kDamageContents);
                Take(r.p, len);
                r.p += len;
            }
            return;
        }
        if (ApplyEntry(&v, p, n) == kOk) return;
        if (n >= 5 && p[0] == kEntryPutRec && !v.c->dbs.count(Load32(p + 1)) &&
            StandIn(Load32(p + 1)) && ApplyEntry(&v, p, n) == kOk)
            return;
        Problem(kDamageContents);
    }
};

// Reads the file into r->v's memory, noting every problem.
int ReadDamaged(const VolOs* os, const VolCollation* coll, const std::string& path, Reader* r) {
    VolFileReport& rep = *r->report;
    rep = VolFileReport{};
    std::string file;
    if (int e = ReadWhole(os, path, &file)) return e;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
    size_t n = file.size();
    rep.fileSize = n;
    r->v.os = os;
    r->v.coll = coll;
    r->v.c = std::make_unique<Contents>();
    r->v.c->liveBytes = kFileHeaderSize + kEntryHeaderSize + 5;
    r->v.bulk = true;
    FileHeader h;
    uint32_t salt = 0;
    bool haveSalt = DecodeFileHeader(p, n, &h);
    if (haveSalt) {
        salt = h.salt;
    } else if (n > kFileHeaderSize) {
        rep.problems.push_back({kDamageHeader, 0, kFileHeaderSize});
        // The salt is found again from the first entry that any salt makes valid.
        for (size_t i = kFileHeaderSize; i + kEntryHeaderSize <= n && !haveSalt; i++)
            haveSalt = Load32(p + i) == kEntryMagic && SolveSalt(p + i, n - i, i, &salt);
    }
    size_t pos = kFileHeaderSize;
    while (haveSalt && pos < n) {
        size_t size = CheckEntry(p + pos, n - pos, pos, salt);
        if (size) {
            rep.entries++;
            r->at = pos;
            r->size = uint32_t(size);
            try {
                r->Take(p + pos + kEntryHeaderSize, uint32_t(size - kEntryHeaderSize));
            } catch (const std::bad_alloc&) {
                return kErrNotEnoughMemory;
            }
            pos += size;
            continue;
        }
        size_t next = NextValidEntry(p + pos, n - pos, pos, salt);
        if (!next) {
            if (!AllZero(p + pos, n - pos)) { // an unfinished last write: not damage
                rep.tornAt = pos;
                rep.tornBytes = n - pos;
            }
            break;
        }
        rep.problems.push_back({kDamageChecksum, pos, next});
        pos += next;
    }
    FinishBulk(&r->v);
    rep.databases = r->v.c->dbs.size();
    rep.records = r->v.c->recs.count;
    rep.indexError = CheckContents(&r->v);
    return kOk;
}
} // namespace

int VolCheckFile(const VolOs* os, const VolCollation* coll, const std::string& path,
                 VolFileReport* out) {
    Reader r{{}, out};
    return ReadDamaged(os, coll, path, &r);
}

int VolSalvage(const VolOs* os, const VolCollation* coll, const std::string& from,
               const std::string& to, VolFileReport* out) {
    VolFile* existing = nullptr;
    if (os->open(to.c_str(), false, &existing) == kOk) {
        os->close(existing);
        return kErrAlreadyExists;
    }
    Reader r{{}, out};
    if (int e = ReadDamaged(os, coll, from, &r)) return e;
    uint32_t salt = uint32_t(std::random_device{}()) | 1;
    uint64_t end = 0;
    return WriteVolumeFile(nullptr, os, to, *r.v.c, salt, 1, &end);
}
