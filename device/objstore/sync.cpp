// Sharing the volume file: loading it, taking in what other processes appended, the write
// lock held as a lease, appending entries, and the worker thread that flushes and gives the
// lease up.
//
// The shared mapping holds the file's generation and the end of its last committed entry. A
// call whose process does not hold the lease compares them with its own: equal means nothing
// new (no kernel call); a larger end with the same generation is read without the lock (those
// entries are complete and never change), re-checking the generation after the read; anything
// else is settled under the lock. A writer keeps the lock after its write and gives it up when
// idle or when another process bumps the want counter.
#include "device/objstore/errors.h"
#include "device/objstore/volstate.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace std::chrono_literals;

namespace {
constexpr auto kFlushDelay = 40ms; // a write reaches the disk within this and one poll
constexpr auto kLeaseIdle = 20ms;  // an idle writer gives the lock up after this
constexpr auto kPoll = 2ms;
constexpr auto kYieldWait = 10ms; // how long a process that gave the lease up lets others take it
constexpr uint64_t kMaxUnlockedRead = 16u << 20;

uint32_t NewSalt(Volume* v) {
    static uint32_t counter = 0;
    uint64_t x = v->os->now() ^ (uint64_t(reinterpret_cast<uintptr_t>(v)) << 16) ^ ++counter;
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    uint32_t s = uint32_t(x ^ (x >> 31));
    return s ? s : 1;
}

int TakeLock(Volume* v) {
    if (v->yielding) {
        auto until = std::chrono::steady_clock::now() + kYieldWait;
        while (LoadShared32(&v->shared->grants) == v->grantsSeen &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        v->yielding = false;
    }
    int e = v->os->lock(v->lockFile, false);
    if (e == kErrLockViolation) {
        __atomic_add_fetch(&v->shared->want, 1, __ATOMIC_ACQ_REL);
        e = v->os->lock(v->lockFile, true);
    }
    if (!e) {
        __atomic_add_fetch(&v->shared->grants, 1, __ATOMIC_ACQ_REL);
        v->stats.locks++;
    }
    return e;
}

void Publish(Volume* v) {
    StoreShared32(&v->shared->generation, v->generation);
    StoreShared64(&v->shared->end, v->end);
}

} // namespace

int TruncateFile(Volume* v, uint64_t size) {
    Contents* c = v->c.get();
    if (!c || !c->volView || v->os->replaceWhileOpen) return v->os->truncate(v->file, size);
    // Win32 cuts no file that has a view: the volume view goes while the file is cut (nothing
    // holds its addresses between calls).
    c->os->unmap(c->volView);
    c->volView = nullptr;
    int e = v->os->truncate(v->file, size);
    if (v->os->map(v->file, c->base, &c->volView, &c->volMem)) {
        c->volView = nullptr;
        c->volMem = nullptr;
        v->broken = true; // loaded again before anything reads a record
    }
    return e;
}

namespace {
int Reopen(Volume* v) {
    WaitForSync(v);
    if (v->file) v->os->close(v->file);
    v->file = nullptr;
    return v->os->open(v->path.c_str(), true, &v->file);
}

// Under the lock: brings memory up to the file.
int CatchUpLocked(Volume* v) {
    if (v->broken || !v->file || LoadShared32(&v->shared->generation) != v->generation) {
        if (int e = Reopen(v)) {
            v->broken = true; // no file until a later call opens it again
            return e;
        }
        if (int e = LoadFile(v, true, nullptr)) return e;
        v->stats.reloads++;
        v->broken = false;
        return kOk;
    }
    uint64_t size = 0;
    if (int e = v->os->size(v->file, &size)) return e;
    if (size < v->end) { // not the file this memory came from
        v->broken = true;
        return CatchUpLocked(v);
    }
    v->allocated = size;
    if (size > v->end) {
        ScanResult res = ScanEntries(v->os, v->file, v->end, size, v->salt, ApplyCallback, v);
        v->end = res.validEnd;
        if (res.error) {
            // Part of a group may have been taken in: memory is rebuilt at the next call.
            v->broken = true;
            return res.error;
        }
        if (res.torn && TruncateFile(v, res.validEnd) == kOk) v->allocated = res.validEnd;
    }
    Publish(v);
    return kOk;
}

void WorkerMain(Volume* v) {
    std::unique_lock<std::mutex> lk(v->mu);
    while (!v->stop) {
        auto now = std::chrono::steady_clock::now();
        if (v->dirty && now - v->firstDirty >= kFlushDelay) {
            // Flushed outside the lock, so that writes go on meanwhile; whoever closes the
            // file waits for this first.
            v->dirty = false;
            if (VolFile* f = v->file) {
                v->syncing = true;
                lk.unlock();
                v->os->sync(f);
                v->stats.flushes++;
                v->syncing = false; // before taking mu again: WaitForSync holds it
                lk.lock();
            }
            continue;
        }
        if (v->groupDepth > 0) {
            // A group keeps the lock until it ends.
        } else if (v->leased && LoadShared32(&v->shared->want) != v->wantSeen) {
            v->grantsSeen = LoadShared32(&v->shared->grants);
            v->yielding = true;
            ReleaseLease(v);
        } else if (v->leased && now - v->lastWrite >= kLeaseIdle) {
            ReleaseLease(v);
        }
        // The writer never signals on its path: it sets flags and the worker polls them.
        if (!v->leased && !v->dirty)
            v->wake.wait(lk);
        else
            v->wake.wait_for(lk, kPoll);
    }
}

void StartWorker(Volume* v) {
    if (v->workerRunning) {
        v->wake.notify_one();
        return;
    }
    v->stop = false;
    v->worker = std::thread(WorkerMain, v);
    v->workerRunning = true;
}
} // namespace

uint32_t LoadShared32(const uint32_t* p) {
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}
uint64_t LoadShared64(const uint64_t* p) {
    return __atomic_load_n(p, __ATOMIC_ACQUIRE);
}
void StoreShared32(uint32_t* p, uint32_t v) {
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}
void StoreShared64(uint64_t* p, uint64_t v) {
    __atomic_store_n(p, v, __ATOMIC_RELEASE);
}

int LoadFile(Volume* v, bool create, VolDamage* damage) {
    uint64_t size = 0;
    if (int e = v->os->size(v->file, &size)) return e;
    uint8_t hb[kFileHeaderSize] = {};
    size_t got = 0;
    if (size > 0) {
        size_t n = size < kFileHeaderSize ? size_t(size) : kFileHeaderSize;
        if (int e = v->os->read(v->file, 0, hb, n, &got)) return e;
    }
    FileHeader h;
    if (!DecodeFileHeader(hb, got, &h)) {
        // Entries after a bad header are damage; a header alone (or less) is a volume whose
        // creation never completed.
        if (size > kFileHeaderSize || !create) {
            if (damage) *damage = VolDamage{kDamageHeader, 0};
            return kErrFileCorrupt;
        }
        h = FileHeader{};
        h.salt = NewSalt(v);
        h.generation = LoadShared32(&v->shared->generation) + 1;
        EncodeFileHeader(h, hb);
        if (int e = v->os->truncate(v->file, 0)) return e;
        if (int e = v->os->write(v->file, 0, hb, kFileHeaderSize)) return e;
        if (int e = v->os->sync(v->file)) return e;
        size = kFileHeaderSize;
    }
    CursorsSettle(v, 0, true);
    if (v->groupDepth > 0) { // what the group took into memory is gone with it
        v->groupFailed = true;
        v->group.clear();
        v->groupChanges = 0;
    }
    std::unique_ptr<Contents> old = std::move(v->c);
    v->changes++;
    v->lastEntry = 0;
    // A checkpoint of this file holds what its entries up to some point make; the entries after
    // it are taken in on top, one by one. Without one that checks, every entry is read.
    std::unique_ptr<Contents> loaded;
    if (size > kFileHeaderSize && LoadCheckpoint(v, h, size, &loaded) == kOk) {
        v->c = std::move(loaded);
        v->stats.checkpointLoads++;
    } else {
        v->c = std::make_unique<Contents>();
        v->c->liveBytes = kFileHeaderSize + kEntryHeaderSize + 5;
        v->lastEntry = 0;
        v->bulk = true;
    }
    ScanResult res;
    try {
        res = ScanEntries(v->os, v->file, v->c->base, size, h.salt, ApplyCallback, v);
        if (!res.error && v->bulk) FinishBulk(v);
    } catch (const std::bad_alloc&) {
        res.error = kErrNotEnoughMemory;
    }
    v->bulk = false;
    if (res.error) {
        if (damage && res.damage) *damage = VolDamage{res.damage, res.validEnd};
        v->c = std::move(old);
        return res.error;
    }
    old.reset(); // its views would keep the file from being cut (Win32)
    v->allocated = size;
    if (res.torn && TruncateFile(v, res.validEnd) == kOk) v->allocated = res.validEnd;
    v->salt = h.salt;
    v->generation = h.generation;
    v->end = res.validEnd;
    Publish(v);
    // Cursors keep their database and record by CEOID; drop those whose database is gone.
    for (Cursor& cur : v->cursors)
        if (cur.used && !v->c->dbs.count(cur.db)) cur.cur = 0;
    return kOk;
}

void DropContents(Volume* v) {
    CursorsSettle(v, 0, true);
    v->changes++;
    v->c = std::make_unique<Contents>();
    v->broken = true;
}

int Sync(Volume* v) {
    if (v->leased && !v->broken) return kOk;
    if (!v->broken) {
        uint32_t g1 = LoadShared32(&v->shared->generation);
        uint64_t e1 = LoadShared64(&v->shared->end);
        if (g1 == v->generation && e1 == v->end) return kOk;
        if (g1 == v->generation && e1 > v->end && e1 - v->end <= kMaxUnlockedRead) {
            std::string buf(size_t(e1 - v->end), '\0');
            size_t got = 0;
            int e = v->os->read(v->file, v->end, buf.data(), buf.size(), &got);
            if (!e && got == buf.size() && LoadShared32(&v->shared->generation) == g1) {
                ScanResult res = ScanBuffer(reinterpret_cast<const uint8_t*>(buf.data()),
                                            buf.size(), v->end, v->salt, ApplyCallback, v);
                v->end = res.validEnd;
                v->stats.unlockedReads++;
                if (res.error) {
                    v->broken = true; // a group may have been taken in halfway
                    return res.error;
                }
                if (!res.torn) return kOk;
            }
        }
    }
    if (v->leased) return CatchUpLocked(v);
    if (int e = TakeLock(v)) return e;
    int e = CatchUpLocked(v);
    v->os->unlock(v->lockFile);
    return e;
}

int BeginWrite(Volume* v) {
    if (v->leased) return v->broken ? CatchUpLocked(v) : kOk;
    if (int e = TakeLock(v)) return e;
    v->leased = true;
    v->wantSeen = LoadShared32(&v->shared->want);
    v->lastWrite = std::chrono::steady_clock::now();
    if (int e = CatchUpLocked(v)) {
        ReleaseLease(v);
        return e;
    }
    try {
        StartWorker(v);
    } catch (...) {
        // Without the worker nobody would give the lease up: hold the lock per call instead.
        ReleaseLease(v);
        return kErrNotEnoughMemory;
    }
    return kOk;
}

std::string* NewEntry(Volume* v) {
    v->entry.clear();
    BeginEntry(&v->entry);
    return &v->entry;
}

namespace {
const char kZeros[32768] = {};

// Zeros from the allocated end up to at least need (more when the disk allows), so that the
// entries written below it cannot fail for lack of space. On failure the file is as before.
int Extend(Volume* v, uint64_t need) {
    uint64_t from = v->allocated;
    auto fill = [&](uint64_t to) {
        for (uint64_t at = from; at < to;) {
            size_t n = size_t(std::min<uint64_t>(sizeof kZeros, to - at));
            if (int e = v->os->write(v->file, at, kZeros, n)) return e;
            at += n;
        }
        return int(kOk);
    };
    int e = fill(need + kGrowBytes);
    if (e) e = fill(need);
    if (e) {
        TruncateFile(v, from);
        return e;
    }
    uint64_t size = need;
    v->os->size(v->file, &size);
    v->allocated = std::max(size, need);
    return kOk;
}

// Takes back bytes written at the end of the entries: zeros over them, as the space was.
void Unwrite(Volume* v, size_t n) {
    if (n <= sizeof kZeros && v->os->write(v->file, v->end, kZeros, n) == kOk) return;
    TruncateFile(v, v->end);
    v->allocated = v->end;
}

bool IsDeletion(uint8_t kind) {
    return kind == kEntryDelDb || kind == kEntryDelRec;
}

void Written(Volume* v, size_t n) {
    v->lastEntry = v->end;
    v->end += n;
    StoreShared64(&v->shared->end, v->end);
    auto now = std::chrono::steady_clock::now();
    v->lastWrite = now;
    // Writes hold the lease, so the worker is polling and will flush this in time.
    if (!v->dirty) {
        v->dirty = true;
        v->firstDirty = now;
    }
}

// In a group: the change is taken into memory now and written with the group.
int CommitToGroup(Volume* v) {
    if (v->groupFailed) return kErrInvalidParameter;
    const std::string& e = v->entry;
    size_t n = e.size() - kEntryHeaderSize;
    if (v->group.size() + 4 + n > kMaxEntryBytes - 1) return kErrNotEnoughMemory;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(e.data()) + kEntryHeaderSize;
    int err;
    try {
        v->group.reserve(v->group.size() + 4 + n);
        err = ApplyEntry(v, p, uint32_t(n));
    } catch (const std::bad_alloc&) {
        v->broken = true; // rebuilt from the file, without the group
        v->groupFailed = true;
        return kErrNotEnoughMemory;
    }
    if (err) return err == kErrFileCorrupt ? kErrInvalidParameter : err;
    Put32(v->group, uint32_t(n));
    v->group.append(e, kEntryHeaderSize, n);
    v->groupChanges++;
    if (!IsDeletion(p[0])) v->groupDeletesOnly = false;
    return kOk;
}
} // namespace

int AppendAtEnd(Volume* v, const char* data, size_t n, bool deletion) {
    uint64_t end = v->end + n;
    if (end > (uint64_t(1) << 62)) return kErrDiskFull;
    uint64_t need = deletion ? end : end + kReserveBytes;
    if (need > v->allocated)
        if (int e = Extend(v, need)) return e;
    if (int e = v->os->write(v->file, v->end, data, n)) {
        Unwrite(v, n);
        return e;
    }
    return kOk;
}

int CommitEntry(Volume* v) {
    if (v->groupDepth > 0) return CommitToGroup(v);
    std::string& e = v->entry;
    size_t payloadSize = e.size() - kEntryHeaderSize;
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(e.data()) + kEntryHeaderSize;
    EndEntry(&e, 0, v->end, v->salt);
    if (int err = AppendAtEnd(v, e.data(), e.size(), IsDeletion(payload[0]))) return err;
    int err;
    try {
        err = ApplyEntry(v, payload, uint32_t(payloadSize));
    } catch (const std::bad_alloc&) {
        // The entry is in the file; memory is rebuilt from it at the next call.
        v->broken = true;
        v->end += e.size();
        Publish(v);
        return kErrNotEnoughMemory;
    }
    if (err) { // an entry this volume would not read back: take it out again
        Unwrite(v, e.size());
        return err == kErrFileCorrupt ? kErrInvalidParameter : err;
    }
    Written(v, e.size());
    return kOk;
}

int VolBeginGroup(Volume* v) {
    return Guarded(v, [&] {
        if (v->groupDepth > 0) {
            v->groupDepth++;
            return int(kOk);
        }
        if (int e = BeginWrite(v)) return e;
        v->groupDepth = 1;
        v->groupFailed = false;
        v->groupDeletesOnly = true;
        v->groupChanges = 0;
        v->group.clear();
        return int(kOk);
    });
}

namespace {
// Ends the outermost group: writes it, or rebuilds memory from the file without it.
int FinishGroup(Volume* v, bool keep) {
    struct Release {
        Volume* v;
        ~Release() {
            for (uint64_t byte : v->groupLocks)
                v->os->unlockByte(v->lockFile, byte);
            v->groupLocks.clear();
            v->group.clear();
            v->group.shrink_to_fit();
            v->groupDepth = 0;
        }
    } release{v};
    int err = v->groupFailed ? int(kErrInvalidParameter) : kOk;
    if (keep && !err) {
        if (v->groupChanges == 0) return kOk;
        std::string& e = v->entry;
        e.clear();
        BeginEntry(&e);
        if (v->groupChanges == 1) { // one change needs no group around it
            e.append(v->group, 4, std::string::npos);
        } else {
            e.push_back(char(kEntryGroup));
            e += v->group;
        }
        EndEntry(&e, 0, v->end, v->salt);
        err = AppendAtEnd(v, e.data(), e.size(), v->groupDeletesOnly);
        if (!err) {
            Written(v, e.size());
            return kOk;
        }
    }
    // Dropped, or it cannot be written: memory goes back to what the file holds. The CEOIDs
    // the group handed out are not handed out again.
    if (v->groupChanges > 0 || v->broken) {
        uint32_t next = v->c->nextOid;
        v->broken = true;
        v->groupDepth = 0;
        if (CatchUpLocked(v) == kOk && v->c->nextOid < next) v->c->nextOid = next;
    }
    return keep ? err : int(kOk);
}
} // namespace

int VolEndGroup(Volume* v, bool keep) {
    std::lock_guard<std::mutex> lk(v->mu);
    if (v->groupDepth <= 0) return kErrInvalidParameter;
    if (v->groupDepth > 1) {
        v->groupDepth--;
        if (!keep) v->groupFailed = true;
        return kOk;
    }
    try {
        return FinishGroup(v, keep);
    } catch (const std::bad_alloc&) {
        v->broken = true;
        return kErrNotEnoughMemory;
    }
}

void WaitForSync(Volume* v) {
    while (v->syncing)
        std::this_thread::yield();
}

void ReleaseLease(Volume* v) {
    if (!v->leased) return;
    v->os->unlock(v->lockFile);
    v->leased = false;
}

void StopWorker(Volume* v) {
    {
        std::lock_guard<std::mutex> lk(v->mu);
        v->stop = true;
    }
    v->wake.notify_one();
    if (v->workerRunning) v->worker.join();
    v->workerRunning = false;
}

// Mounting and unmounting.

int VolMount(const VolOs* os, const VolCollation* coll, const std::string& path, Volume** out,
             VolDamage* damage) {
    *out = nullptr;
    if (damage) *damage = VolDamage{};
    auto v = std::make_unique<Volume>();
    v->os = os;
    v->coll = coll;
    v->path = path;
    v->lockPath = path + "-lock";
    v->tmpPath = path + "-new";
    v->ckPath = path + "-ckpt";
    v->ckTmpPath = path + "-ckpt-new";
    v->c = std::make_unique<Contents>();
    void* mem = nullptr;
    int e = os->open(v->lockPath.c_str(), true, &v->lockFile);
    if (!e) e = os->mapShared(path.c_str(), sizeof(SharedState), &v->shm, &mem);
    if (!e) {
        v->shared = static_cast<SharedState*>(mem);
        e = os->open(path.c_str(), true, &v->file);
    }
    if (v->shared) __atomic_add_fetch(&v->shared->attached, 1, __ATOMIC_ACQ_REL);
    if (!e) e = TakeLock(v.get());
    if (e) {
        if (v->file) os->close(v->file);
        if (v->shared) __atomic_sub_fetch(&v->shared->attached, 1, __ATOMIC_ACQ_REL);
        if (v->shm) os->unmapShared(v->shm);
        if (v->lockFile) os->close(v->lockFile);
        return e;
    }
    // What a compaction or a checkpoint killed halfway left behind (both run under the lock):
    // a compaction that had not yet replaced the volume file leaves a new file and maybe its
    // checkpoint, one that had leaves the checkpoint of the volume file as it is now.
    try {
        if (os->remove(v->tmpPath.c_str()) == kOk)
            os->remove(v->ckTmpPath.c_str());
        else
            AdoptCheckpoint(v.get());
        e = LoadFile(v.get(), true, damage);
    } catch (const std::bad_alloc&) {
        e = kErrNotEnoughMemory;
    }
    if (!e && CompactionPays(v.get(), v->end)) CompactLocked(v.get(), true);
    os->unlock(v->lockFile);
    if (e) {
        os->close(v->file);
        __atomic_sub_fetch(&v->shared->attached, 1, __ATOMIC_ACQ_REL);
        os->unmapShared(v->shm);
        os->close(v->lockFile);
        return e;
    }
    *out = v.release();
    return kOk;
}

void VolUnmount(Volume* v) {
    if (!v) return;
    {
        std::lock_guard<std::mutex> lk(v->mu);
        if (v->groupDepth > 0) { // an unfinished group is dropped, and memory no longer the file's
            for (uint64_t byte : v->groupLocks)
                v->os->unlockByte(v->lockFile, byte);
            v->groupLocks.clear();
            v->groupDepth = 0;
            v->broken = true;
        }
        // A clean close leaves the file compacted, or a checkpoint of it when many entries
        // would otherwise be taken in one by one at the next mount.
        try {
            if (!v->broken && CompactionPays(v, v->end)) {
                if (BeginWrite(v) == kOk && CompactionPays(v, v->end)) CompactLocked(v, false);
            } else if (CheckpointPays(v) && BeginWrite(v) == kOk && CheckpointPays(v)) {
                if (SortingPays(v))
                    CompactLocked(v, false);
                else
                    CheckpointLocked(v, false);
            }
        } catch (const std::bad_alloc&) {
        }
        WaitForSync(v);
        if (v->dirty && v->file) v->os->sync(v->file);
        v->dirty = false;
        ReleaseLease(v);
    }
    StopWorker(v);
    if (v->file) v->os->close(v->file);
    __atomic_sub_fetch(&v->shared->attached, 1, __ATOMIC_ACQ_REL);
    v->os->unmapShared(v->shm);
    v->os->close(v->lockFile);
    delete v;
}

void VolFlushNow(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    if (v->dirty && v->file) v->os->sync(v->file);
    v->dirty = false;
    if (v->groupDepth == 0) ReleaseLease(v);
}

VolStats VolGetStats(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    return v->stats;
}

uint64_t VolFileSize(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    uint64_t size = 0;
    if (v->file) v->os->size(v->file, &size);
    return size;
}

uint64_t VolEntriesEnd(Volume* v) {
    std::lock_guard<std::mutex> lk(v->mu);
    return v->end;
}
