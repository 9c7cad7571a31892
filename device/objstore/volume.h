// The object-store engine: one volume file of databases of records, portable C++ over the file
// operations of os.h. Every call returns 0 or a Win32 error code (errors.h). Calls come from
// one thread at a time; a worker thread of the volume flushes and gives up the write lock when
// idle. Several processes may share a volume: each call first takes in what the others
// appended; writes are serialised by a lock that a writer keeps as a lease.
#pragma once
#include "device/objstore/os.h"
#include "device/objstore/props.h"
#include "device/objstore/sortkey.h"

#include <cstdint>
#include <string>
#include <vector>

struct Volume;

// Valid-field flags of database information (the CEDB_VALID* values).
enum : uint32_t {
    kInfoName = 0x01,
    kInfoType = 0x02,
    kInfoSorts = 0x04,
    kInfoModTime = 0x08,
    kInfoFlags = 0x10,
};

struct VolDbInfo {
    uint32_t oid = 0;
    std::u16string name;
    uint32_t type = 0;
    uint32_t dbFlags = 0;
    uint64_t modified = 0; // FILETIME
    std::vector<VolSortSpec> sorts;
    uint32_t count = 0; // records (read only)
    uint64_t bytes = 0; // their encoded size (read only)
};

// Seek kinds (the CEDB_SEEK_* values).
enum : uint32_t {
    kSeekOid = 0x01,
    kSeekBeginning = 0x02,
    kSeekEnd = 0x04,
    kSeekCurrent = 0x08,
    kSeekValueSmaller = 0x10,
    kSeekValueFirstEqual = 0x20,
    kSeekValueGreater = 0x40,
    kSeekValueNextEqual = 0x80,
};

// What is wrong with a damaged volume file, and where.
enum : int {
    kDamageNone = 0,
    kDamageHeader = 1,   // the file header does not check, and entries follow it
    kDamageChecksum = 2, // an entry does not check, and a valid entry follows it
    kDamageContents = 3, // an entry checks but does not fit the volume (an unknown database...)
};
struct VolDamage {
    int kind = kDamageNone;
    uint64_t offset = 0;
};

// Opens (creating when missing) the volume at path. Fails with kErrFileCorrupt, leaving the
// file untouched, when an entry before the end is damaged (*damage says where, when given).
int VolMount(const VolOs* os, const VolCollation* coll, const std::string& path, Volume** out,
             VolDamage* damage = nullptr);
// Flushes, gives up the lock, compacts when that pays, closes.
void VolUnmount(Volume* v);

int VolCreateDb(Volume* v, const VolDbInfo& info, uint32_t mask, uint32_t* oid);
int VolSetDbInfo(Volume* v, uint32_t oid, const VolDbInfo& info, uint32_t mask);
int VolDeleteDb(Volume* v, uint32_t oid);
// Finds a database by name, without regard to letter case; kErrFileNotFound when none.
int VolFindDb(Volume* v, const std::u16string& name, uint32_t* oid);
int VolGetDbInfo(Volume* v, uint32_t oid, VolDbInfo* out);
// The databases of a type (0: all), in order of creation.
int VolListDbs(Volume* v, uint32_t type, std::vector<uint32_t>* out);
// What an object is: 3 database, 4 record (with its database in *parent);
// kErrInvalidParameter when the volume holds no such object.
int VolObjectKind(Volume* v, uint32_t oid, int* kind, uint32_t* parent);

// A cursor: one database in one of its sort orders (null: the first), with a current record.
int VolOpenCursor(Volume* v, uint32_t db, const VolSortSpec* sort, bool autoIncrement, int* cursor);
// Closing a cursor also flushes what was written.
int VolCloseCursor(Volume* v, int cursor);
int VolCursorDb(Volume* v, int cursor, uint32_t* db);
// Seeks; value seeks take vals (n values for the first n sort properties). The record reached
// becomes current; *oid and *index receive it. A seek that reaches no record fails with
// kErrSeek and leaves the cursor after the last record (a CEOID seek leaves it where it was).
int VolSeek(Volume* v, int cursor, uint32_t kind, int64_t value, const VolValue* vals, int n,
            uint32_t* oid, uint32_t* index);
// Reads the current record: passes its encoded properties to sink (under the volume's lock;
// they are valid only during the call). When sink returns 0 and the cursor auto-increments,
// the cursor then moves to the next record; sink's error is returned as it is. Properties read
// through a checkpoint are checked against its CRC (kErrFileCorrupt when they do not match);
// a checkpoint that the engine did not write could still hand on bytes that do not decode, so
// the sink checks each DecodeValue.
using VolReadSink = int (*)(void* ctx, uint32_t oid, const uint8_t* props, uint32_t bytes,
                            uint32_t count);
int VolRead(Volume* v, int cursor, VolReadSink sink, void* ctx, uint32_t* oid);
// Up to `most` reads of an auto-incrementing cursor in one call (one check for other
// processes' entries): sink gets each record in turn; *count is the number read. Ends early,
// with kOk, at the last record once one has been read; kErrNoMoreItems when none could be.
int VolReadRun(Volume* v, int cursor, uint32_t most, VolReadSink sink, void* ctx, uint32_t* count);
// Writes properties of a record (oid 0: a new record) and returns its CEOID.
int VolWrite(Volume* v, int cursor, uint32_t oid, const VolValue* vals, size_t n, uint32_t* outOid);
int VolDeleteRecord(Volume* v, int cursor, uint32_t oid);

// Groups the changes that follow, up to the matching VolEndGroup, into one journal entry:
// other processes, a kill and a full disk see all of them or none. Until then the volume
// keeps its write lock (other writers wait) and this process sees the changes as made.
// Groups nest; only the outermost one writes.
int VolBeginGroup(Volume* v);
// Writes the group (keep), or drops it: then, or when the entry cannot be written, every
// change of the group is undone in memory and the file is as before. kErrInvalidParameter
// without a group; a group abandoned inside (keep false) fails the outer one too.
int VolEndGroup(Volume* v, bool keep);

// What a read of a volume file that may be damaged found (VolCheckFile, VolSalvage).
struct VolProblem {
    int kind;        // kDamageHeader; kDamageChecksum: a range that holds no valid entry, with
                     // valid entries after it; kDamageContents: an entry that does not fit
    uint64_t offset; // where the header, range or entry starts
    uint64_t length;
};
struct VolFileReport {
    uint64_t fileSize = 0;
    uint64_t entries = 0; // valid entries
    uint64_t databases = 0, records = 0;
    std::vector<VolProblem> problems;
    uint64_t tornAt = 0, tornBytes = 0; // an unfinished last write (a mount cuts it off)
    int indexError = 0;                 // kErrFileCorrupt when an index disagrees with records
};
// Reads the volume file at path, changing nothing (its lock is held while it is read), and
// checks every entry, then every index against the records. 0 (problems are listed in
// *out), or the error of reading the file.
int VolCheckFile(const VolOs* os, const VolCollation* coll, const std::string& path,
                 VolFileReport* out);
// Reads the volume file at from as VolCheckFile does and writes every database and record
// it could read, as their last readable entries left them and under their CEOIDs, into a
// new volume file at to (kErrAlreadyExists when there is a file). Records of a database
// whose own entry was lost go into a database named "~salvaged <its CEOID>".
int VolSalvage(const VolOs* os, const VolCollation* coll, const std::string& from,
               const std::string& to, VolFileReport* out);

// Test and measurement hooks.
struct VolStats {
    uint64_t locks = 0;           // times this mount took the file lock
    uint64_t unlockedReads = 0;   // other processes' entries taken in without the lock
    uint64_t reloads = 0;         // whole file read again (another process compacted)
    uint64_t flushes = 0;         // flushes of the volume file
    uint64_t checkpointLoads = 0; // mounts and reloads that read a checkpoint
};
VolStats VolGetStats(Volume* v);
int VolCompact(Volume* v);      // rewrites the file now, with its checkpoint
int VolCheckpoint(Volume* v);   // writes a checkpoint now (and loads memory from it)
int VolCheck(Volume* v);        // checks every invariant of memory; kErrFileCorrupt if one fails
size_t VolMemoryUse(Volume* v); // bytes held for records, indexes and tables
uint64_t VolMappedBytes(Volume* v); // bytes of the checkpoint's views (paged in as used)
uint64_t VolFileSize(Volume* v);    // bytes of the volume file
uint64_t VolEntriesEnd(Volume* v);  // where its entries end (the reserve follows)
void VolFlushNow(Volume* v);        // flushes and gives up the lease at once
