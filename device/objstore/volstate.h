// Inside the engine: what a mounted volume holds in memory, and the helpers its files share.
#pragma once
#include "device/objstore/arena.h"
#include "device/objstore/btree.h"
#include "device/objstore/bytes.h"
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
    // The entries before base came from a checkpoint (checkpoint.cpp), the rest were taken in
    // one by one. A checkpoint's records stay in a view of its file, [table, tableEnd), and
    // their properties in a view of the volume file's first base bytes.
    uint64_t base = kFileHeaderSize;
    const VolOs* os = nullptr; // of the views
    VolFile* ckFile = nullptr;
    VolView* ckView = nullptr;
    const uint8_t* ckMem = nullptr;
    const uint8_t* table = nullptr;
    const uint8_t* tableEnd = nullptr;
    VolView* volView = nullptr;
    const uint8_t* volMem = nullptr;
    std::vector<uint64_t> checked; // a bit per CEOID: its properties matched their CRC
    uint64_t propsRead = 0;        // bytes paged in through volView since it was mapped, about
    uint64_t lastWindow = 0;       // the 64 KB of the volume file the last read was in
    bool Mapped(const Rec* r) const {
        auto p = reinterpret_cast<const uint8_t*>(r);
        return p >= table && p < tableEnd;
    }
    ~Contents();
};

// The properties of a record.
inline const uint8_t* RecProps(const Contents* c, const Rec* r) {
    return c->Mapped(r) ? c->volMem + Load64(RecTail(r)) : r->KeyBlock() + r->keyBytes;
}
// The same, checked against their CRC when they are read from the volume file (which may have
// been damaged since the checkpoint was written): kErrFileCorrupt when they do not match.
int RecPropsChecked(Contents* c, const Rec* r, const uint8_t** props);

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
    std::string ckPath, ckTmpPath; // the checkpoint, and one being written
    VolFile* file = nullptr;
    VolFile* lockFile = nullptr;
    VolShared* shm = nullptr;
    SharedState* shared = nullptr;

    uint32_t salt = 0;
    uint32_t generation = 0;
    uint64_t end = 0;       // end of the entries taken in
    uint64_t lastEntry = 0; // where the last of them starts (0: none)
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
// Sorts recs (a database's records) for each sort order from slot from on and builds its index.
void BuildIndexes(Db* db, std::vector<Rec*>& recs, size_t from);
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
// Cuts the volume file to size, giving the volume view up meanwhile where the system cuts no
// file that has one.
int TruncateFile(Volume* v, uint64_t size);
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
// Rewrites the file, with its checkpoint. Memory is given up first (see CheckpointLocked); with
// reload it is loaded again, from the new files.
int CompactLocked(Volume* v, bool reload);
// What writing a volume file tells its checkpoint: where its last entry starts and that
// entry's header check, and where each record's properties went, in the order of the table.
struct VolumeWritten {
    uint64_t lastEntry = 0;
    uint32_t lastCheck = 0;
    std::vector<uint64_t> props;
};
// Writes c as a compacted volume file at path (replacing any file there), with the reserve
// after its entries, flushed; the end of its entries in *end. The properties of a checkpoint's
// records are read through c's view of v's file (v null: c has none) and checked.
int WriteVolumeFile(Volume* v, const VolOs* os, const std::string& path, Contents& c, uint32_t salt,
                    uint32_t generation, uint64_t* end, VolumeWritten* written = nullptr);
// Gives up memory (cursors keep their places), to be loaded again from the file.
void DropContents(Volume* v);
// Moves a checkpoint that a compaction killed after replacing the volume file left under its
// temporary name into place when it is of the volume file; else removes it (mu and lock held).
void AdoptCheckpoint(Volume* v);

// checkpoint.cpp: the checkpoint beside the volume file (ckPath). Loads the checkpoint of the
// volume file whose header is h into *out: its records stay in views of the checkpoint and of
// the volume file, and the entries after (*out)->base are still to be taken in. Any fault of
// the checkpoint, or a checkpoint of another file, is kErrFileCorrupt (no checkpoint:
// kErrFileNotFound); nothing is changed then.
int LoadCheckpoint(Volume* v, const FileHeader& h, uint64_t fileSize,
                   std::unique_ptr<Contents>* out);
// Whether unmounting should write a checkpoint: many entries have been taken in one by one
// since memory was loaded.
bool CheckpointPays(const Volume* v);
// Whether that checkpoint had better come with a compaction: a quarter of the file or more was
// taken in one by one, so many records lie where they were written, not in sort order (reads
// in sort order, which scans make, then page in far more of the volume file).
bool SortingPays(const Volume* v);
// Under the lock, memory being the file's up to v->end: writes a checkpoint of memory, then
// replaces the checkpoint there with it. Memory is given up first (its views keep the old
// checkpoint open, and Win32 replaces no open file); with reload it is loaded again, from the
// new checkpoint.
int CheckpointLocked(Volume* v, bool reload);
// Writes a checkpoint of v->c at path, for a volume file of that salt and generation whose
// entries end at end (the last one starts at lastEntry, its header check lastCheck). props, when
// given, holds the offsets of the records' properties in that file, in the order of the table
// (compaction knows them); else they are where memory has them in v's file.
int WriteCheckpointFile(Volume* v, const std::string& path, uint32_t salt, uint32_t generation,
                        uint64_t end, uint64_t lastEntry, uint32_t lastCheck,
                        const std::vector<uint64_t>* props);
// Reads the blocks of a checkpoint's records through its file rather than its view, so that a
// pass over every record does not page the whole view in; the records come in table order.
struct TableReader {
    const Contents* c = nullptr;
    std::string buf;
    uint64_t at = 0; // the file offset of buf's first byte
    int error = 0;
    // The header of the mapped record r as the file holds it, with its tail before it and its
    // keys after it; null on a read error (error says which).
    const uint8_t* Block(const Rec* r);
};
// Counts a read of bytes at off through the volume view; once reads have paged in about a
// budget's worth, RefreshVolumeView maps the view again, so that those pages leave the
// process's memory (only between calls: nothing holds the view's addresses then).
void CountViewRead(Contents* c, uint64_t off, uint32_t bytes);
void RefreshVolumeView(Volume* v);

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
