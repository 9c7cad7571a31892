// Inside the engine: what a mounted volume holds in memory, and the helpers its files share.
#pragma once
#include "device/objstore/arena.h"
#include "device/objstore/btree.h"
#include "device/objstore/journal.h"
#include "device/objstore/recmap.h"
#include "device/objstore/record.h"
#include "device/objstore/volume.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Entry kinds of the journal payload (first byte).
enum : uint8_t {
    kEntryNextOid = 1, // u32 next CEOID
    kEntryPutDb = 2,   // u32 oid, u64 time, u32 type, u32 flags, u16 name length, name,
                       // u8 sort orders, each: u16 key flags, u8 count, count x (u32 id, u32 flags)
    kEntryDelDb = 3,   // u32 oid
    kEntryPutRec = 4,  // u32 db, u32 oid, u64 time (0: none), u16 count, encoded properties
    kEntryDelRec = 5,  // u32 db, u32 oid, u64 time
    kEntryGroup = 6,   // changes taken in together: each u32 length, then a payload above
};
constexpr size_t kPutRecFixed = 1 + 4 + 4 + 8 + 2;

// The file always extends at least kReserveBytes (zeros) past its last entry, and only
// deletions may write into that space, so that whatever a full disk stopped halfway can still
// be deleted. The file grows by kGrowBytes more at a time.
constexpr uint64_t kReserveBytes = 4096;
constexpr uint64_t kGrowBytes = 28 * 1024;

// CEOIDs run from 1; the two highest values are never handed out.
constexpr uint32_t kFirstOid = 1;
constexpr uint32_t kOidLimit = 0xFFFFFFFEu;

struct Db {
    uint32_t oid = 0;
    std::u16string name;
    uint32_t type = 0;
    uint32_t dbFlags = 0;
    uint64_t modified = 0;
    std::vector<VolSortSpec> sorts;
    std::vector<Index> idx; // one per sort order, at least one (creation order without sorts)
    uint32_t count = 0;
    uint64_t bytes = 0;
    std::vector<Rec*> loading; // while loading: its records, indexed at the end
};

// Everything read from the file; a reload builds a new one and swaps it in.
struct Contents {
    std::map<uint32_t, std::unique_ptr<Db>> dbs; // by CEOID, so by creation
    RecMap recs;
    Arena arena;
    uint32_t nextOid = kFirstOid;
    uint64_t liveBytes = 0; // what the entries of the live objects take
    ~Contents();
};

// The byte of the lock file that a process holding a database open keeps a shared lock on.
inline uint64_t OpenLockByte(uint32_t db) {
    return uint64_t(1) << 32 | db;
}

struct Cursor {
    bool used = false;
    uint32_t db = 0;
    int order = 0;
    bool autoInc = false;
    // On a record (cur != 0), or between records: before the record at position pos.
    uint32_t cur = 0;
    uint32_t pos = 0;
    // While nothing changed in the volume (stamp is its change count), the current record is
    // rec, with no need to look it up; its position is pos when placed (a seek by CEOID leaves
    // it to be found when something needs it).
    uint64_t stamp = 0;
    Rec* rec = nullptr;
    bool placed = false;
    // The database, found again only after the volume changed (stamp dbStamp).
    Db* dbRec = nullptr;
    uint64_t dbStamp = 0;
    // After an auto-incrementing read of a record that was not placed: just after record cur
    // (rec), with the record that follows to be found when needed. Settled before any change.
    bool after = false;
};

// The first bytes of the shared mapping; every process of the volume maps them.
struct SharedState {
    uint32_t generation; // of the file; changes when compaction replaces it
    uint32_t want;       // bumped by a process waiting for the write lock
    uint64_t end;        // end of the last committed entry
    uint32_t grants;     // bumped by a process each time it takes the write lock
    uint32_t attached;   // processes that have the volume mounted
};

struct Volume {
    const VolOs* os = nullptr;
    const VolCollation* coll = nullptr;
    std::string path, lockPath, tmpPath;
    VolFile* file = nullptr;
    VolFile* lockFile = nullptr;
    VolShared* shm = nullptr;
    SharedState* shared = nullptr;

    uint32_t salt = 0;
    uint32_t generation = 0;
    uint64_t end = 0;       // end of the entries taken in
    uint64_t allocated = 0; // the file's size as this process left it or last saw it locked
    std::unique_ptr<Contents> c;
    std::vector<Cursor> cursors;
    uint64_t changes = 1; // bumped by every change taken into memory
    bool bulk = false;    // loading: indexes are built at the end
    bool broken = false;  // memory may differ from the file: reload first

    // Writing: the lease of the file lock, and the deferred flush.
    std::mutex mu;
    std::condition_variable wake;
    std::thread worker;
    bool workerRunning = false;
    bool stop = false;
    bool leased = false;
    bool dirty = false;
    std::atomic<bool> syncing{false}; // the worker flushes the file without holding mu
    uint32_t wantSeen = 0;
    // After giving the lease up to a waiting process, wait for it to take the lock before
    // asking again, or the lock would come straight back here.
    bool yielding = false;
    uint32_t grantsSeen = 0;
    std::chrono::steady_clock::time_point lastWrite, firstDirty;
    VolStats stats;
    std::string entry;   // scratch for building entries
    std::string key;     // scratch for keys
    std::string keyPart; // scratch for one sort order's key
    std::string props;   // scratch for a record's properties
    std::vector<VolValue> merged;

    // A group under way (VolBeginGroup): its payloads, each with its u32 length, taken into
    // memory but not yet written; the open-lock bytes of databases it deletes, held
    // exclusively until it ends.
    int groupDepth = 0;
    bool groupFailed = false;
    bool groupDeletesOnly = true;
    uint32_t groupChanges = 0;
    std::string group;
    std::vector<uint64_t> groupLocks;
};

// apply.cpp
int ApplyEntry(Volume* v, const uint8_t* p, uint32_t n);
int ApplyCallback(void* ctx, const uint8_t* p, uint32_t n, uint64_t off);
void FinishBulk(Volume* v);
Rec* MakeRec(Volume* v, const Db* db, uint32_t oid, const uint8_t* props, uint32_t bytes,
             uint32_t count);
void FreeRec(Contents* c, Rec* r);
size_t DbEntrySize(const Db& db);
inline size_t RecEntrySize(const Rec* r) {
    return kEntryHeaderSize + kPutRecFixed + r->propBytes;
}

// entries.cpp
void EncodePutDb(std::string* out, const Db& db, uint64_t time);
void EncodeDelDb(std::string* out, uint32_t oid);
void EncodePutRec(std::string* out, uint32_t db, uint32_t oid, uint64_t time, uint32_t count,
                  const uint8_t* props, size_t bytes);
void EncodeDelRec(std::string* out, uint32_t db, uint32_t oid, uint64_t time);
void EncodeNextOid(std::string* out, uint32_t next);

// sync.cpp: taking in other processes' entries, the write lock and its lease, appending.
// Under the lock: reads the whole file into v->c; damage (may be null) says what is wrong.
int LoadFile(Volume* v, bool create, VolDamage* damage);
int Sync(Volume* v);       // at the start of every call
int BeginWrite(Volume* v); // takes the write lock (as a lease) and catches up
// Writing one entry: NewEntry gives the buffer to append the payload to, CommitEntry frames,
// writes and applies it.
std::string* NewEntry(Volume* v);
int CommitEntry(Volume* v);
// Appends bytes at the end of the entries, keeping the reserve (a deletion may use it);
// on failure the file is as before.
int AppendAtEnd(Volume* v, const char* data, size_t n, bool deletion);
void StopWorker(Volume* v);
void WaitForSync(Volume* v); // before closing or replacing v->file (mu held)
void ReleaseLease(Volume* v);
uint32_t LoadShared32(const uint32_t* p);
uint64_t LoadShared64(const uint64_t* p);
void StoreShared32(uint32_t* p, uint32_t v);
void StoreShared64(uint64_t* p, uint64_t v);

// check.cpp: every invariant of memory (indexes against the records); kErrFileCorrupt.
int CheckContents(Volume* v);

// compact.cpp
bool CompactionPays(const Volume* v, uint64_t fileSize);
bool CompactionAlone(const Volume* v); // no other process is known to have the file open
int CompactLocked(Volume* v);
// Writes the contents as a compacted volume file at path (replacing any file there), with
// the reserve after its entries, flushed; the end of its entries in *end.
int WriteVolumeFile(const VolOs* os, const std::string& path, const Contents& c, uint32_t salt,
                    uint32_t generation, uint64_t* end);

// Cursor helpers (recops.cpp).
void CursorsForgetRecord(Volume* v, const Db* db, const Rec* r);
// Before memory changes: a cursor of database db (0: every database) left after a record moves
// onto the one that follows it; with place, cursors on a record also get its position (memory
// is about to be rebuilt). A record about to be replaced by fresh with the same key in a
// cursor's order keeps the cursors left after it as they are (what follows it stays).
void CursorsSettle(Volume* v, uint32_t db, bool place, const Rec* old = nullptr,
                   const Rec* fresh = nullptr);

// Runs one engine call: under the volume's mutex, after taking in other processes' entries.
// A failed allocation leaves memory to be rebuilt from the file at the next call.
template <class F> int Guarded(Volume* v, F f) {
    std::lock_guard<std::mutex> lk(v->mu);
    try {
        if (int e = Sync(v)) return e;
        return f();
    } catch (const std::bad_alloc&) {
        v->broken = true;
        return 8; // kErrNotEnoughMemory
    }
}
