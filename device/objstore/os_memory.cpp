// Files in memory for tests and the fuzzer: the same operations as the real ones, with no
// disk. Files, locks and shared blocks are process-wide, so two volumes mounted on one path
// share them as two processes would.
#include "device/objstore/errors.h"
#include "device/objstore/os.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Keeps each file as a byte vector in a node that the path table, the open handles and the views
// share, so a file that is removed or replaced lives on for those who still hold it. Open finds or
// makes the node, and the other file operations reach it through the handle, not the path. One
// mutex in MemFs guards the tables, the nodes and their locks, and one condition variable wakes
// those who wait for a lock. Two operation tables are built from these functions: one renames and
// truncates freely, the other refuses where Win32 would.
struct MemNode {
    std::vector<uint8_t> data;
    int handles = 0; // open VolFiles and views
    int views = 0;
    // The VolFile that holds the lock of the whole file, used only to compare identity.
    const void* lockedBy = nullptr;
    // Byte locks: the holders of each locked byte, all shared or one exclusive.
    struct ByteLock {
        bool exclusive = false;
        std::vector<const void*> holders;
    };
    std::map<uint64_t, ByteLock> bytes;
};
// Holds the node itself, so reads and writes go on working after the path is removed or names
// another file.
struct VolFile {
    std::string path;
    std::shared_ptr<MemNode> node;
};
// The memory belongs to MemFs, not to this handle.
struct VolShared {
    std::string path;
};
// A copy of the mapped bytes (the file's own may move as it grows); the file counts as open
// while the view exists, as a Win32 mapping keeps it.
struct VolView {
    std::shared_ptr<MemNode> node;
    std::vector<uint8_t> bytes;
};

namespace {
struct MemFs {
    std::mutex mu;
    // Shared by all files and all bytes, so a release wakes every waiter and each checks its own
    // condition again.
    std::condition_variable unlocked;
    std::map<std::string, std::shared_ptr<MemNode>> files;
    std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> shared;
};
MemFs& Fs() {
    static MemFs* fs = new MemFs; // outlives every volume, even at exit
    return *fs;
}

int Open(const char* path, bool create, VolFile** out) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto it = Fs().files.find(path);
    if (it == Fs().files.end()) {
        if (!create) return kErrFileNotFound;
        it = Fs().files.emplace(path, std::make_shared<MemNode>()).first;
    }
    *out = new VolFile{path, it->second};
    it->second->handles++;
    return kOk;
}

void Close(VolFile* f) {
    if (!f) return;
    {
        std::lock_guard<std::mutex> lk(Fs().mu);
        // Closing gives up whatever locks the handle still has, as the end of a process would.
        if (f->node->lockedBy == f) f->node->lockedBy = nullptr;
        f->node->handles--;
        for (auto it = f->node->bytes.begin(); it != f->node->bytes.end();) {
            auto& h = it->second.holders;
            h.erase(std::remove(h.begin(), h.end(), f), h.end());
            // An entry must go with its last holder, because LockByte takes a present entry to
            // mean a held byte.
            it = h.empty() ? f->node->bytes.erase(it) : std::next(it);
        }
        Fs().unlocked.notify_all();
    }
    delete f;
}

int Read(VolFile* f, uint64_t off, void* buf, size_t n, size_t* got) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    const auto& d = f->node->data;
    *got = off >= d.size() ? 0 : std::min<uint64_t>(n, d.size() - off);
    // A read of 10 bytes at 8 in a 12-byte file gets 4; one at or past the end gets 0 and leaves
    // buf alone.
    if (*got) std::memcpy(buf, d.data() + off, *got);
    return kOk;
}

int Write(VolFile* f, uint64_t off, const void* buf, size_t n) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto& d = f->node->data;
    // A write past the end fills the gap with zeros: 4 bytes at 10 in a 6-byte file make it 14
    // long, with zeros at 6 to 9.
    if (d.size() < off + n) d.resize(off + n);
    std::memcpy(d.data() + off, buf, n);
    return kOk;
}

int Size(VolFile* f, uint64_t* out) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    *out = f->node->data.size();
    return kOk;
}

int Truncate(VolFile* f, uint64_t size) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    f->node->data.resize(size);
    return kOk;
}

int SyncFile(VolFile*) {
    return kOk;
}

int Lock(VolFile* f, bool wait) {
    std::unique_lock<std::mutex> lk(Fs().mu);
    // The holder itself passes at once. The lock is not counted, so one Unlock frees it however
    // often it was taken.
    while (f->node->lockedBy && f->node->lockedBy != f) {
        if (!wait) return kErrLockViolation;
        // The wait gives up the mutex; without that no other thread could get in to unlock.
        Fs().unlocked.wait(lk);
    }
    f->node->lockedBy = f;
    return kOk;
}

void Unlock(VolFile* f) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    if (f->node->lockedBy == f) f->node->lockedBy = nullptr;
    Fs().unlocked.notify_all();
}

int LockByte(VolFile* f, uint64_t off, bool exclusive, bool wait) {
    std::unique_lock<std::mutex> lk(Fs().mu);
    auto& bytes = f->node->bytes;
    for (;;) {
        // Looked up afresh on each round, since the entry may have been erased during the wait.
        auto it = bytes.find(off);
        // A byte is granted when nobody holds it, or when both the request and the present holders
        // are shared. The handle's own hold counts too, so it must unlock a shared byte before it
        // asks for it exclusively.
        if (it == bytes.end() || (!exclusive && !it->second.exclusive)) break;
        if (!wait) return kErrLockViolation;
        Fs().unlocked.wait(lk);
    }
    MemNode::ByteLock& b = bytes[off];
    b.exclusive = exclusive;
    b.holders.push_back(f);
    return kOk;
}

void UnlockByte(VolFile* f, uint64_t off) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto it = f->node->bytes.find(off);
    if (it == f->node->bytes.end()) return;
    auto& h = it->second.holders;
    auto at = std::find(h.begin(), h.end(), f);
    // Takes away one hold; other shared holders keep the byte.
    if (at != h.end()) h.erase(at);
    if (h.empty()) f->node->bytes.erase(it);
    Fs().unlocked.notify_all();
}

int MapShared(const char* path, size_t size, VolShared** out, void** mem) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto& block = Fs().shared[path];
    // Only the first call for a path sets the size, at least 64 bytes, all zero. Later calls get
    // the same block with what it holds.
    if (!block) block = std::make_shared<std::vector<uint8_t>>(size < 64 ? 64 : size);
    *out = new VolShared{path};
    *mem = block->data();
    return kOk;
}

void UnmapShared(VolShared* m) {
    // The block stays in the table, so a later MapShared of the path finds its contents again
    // until VolMemReset.
    delete m;
}

int Replace(const char* from, const char* to) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto it = Fs().files.find(from);
    if (it == Fs().files.end()) return kErrFileNotFound;
    // Only the table entry changes: handles open on the old target keep its old node and bytes, as
    // after a POSIX rename.
    Fs().files[to] = it->second;
    Fs().files.erase(it);
    return kOk;
}

// As Win32 does: no file that has a view is cut.
int TruncateUnlessMapped(VolFile* f, uint64_t size) {
    {
        std::lock_guard<std::mutex> lk(Fs().mu);
        // Growing is allowed while a view exists, because only a smaller size would cut mapped
        // bytes.
        if (f->node->views > 0 && size < f->node->data.size()) return kErrUserMappedFile;
    }
    // Truncate takes the same mutex, which is not recursive, so the block above must have released
    // it.
    return Truncate(f, size);
}

// As Win32 does: no file is replaced while a handle has it open.
int ReplaceUnlessOpen(const char* from, const char* to) {
    {
        std::lock_guard<std::mutex> lk(Fs().mu);
        auto it = Fs().files.find(to);
        // Only the target is checked; the source may be open. Views count here as well, since Map
        // raises handles.
        if (it != Fs().files.end() && it->second->handles > 0) return kErrAccessDenied;
    }
    return Replace(from, to);
}

int Remove(const char* path) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    return Fs().files.erase(path) ? kOk : kErrFileNotFound;
}

uint64_t Now() {
    static uint64_t t = 133000000000000000ull;
    // Each call moves the clock on by 10000 units, which is 1 ms, so times are repeatable and
    // increase from call to call.
    return t += 10000;
}

int Map(VolFile* f, uint64_t size, VolView** out, const uint8_t** mem) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    const auto& d = f->node->data;
    if (size == 0 || size > d.size()) return kErrInvalidParameter;
    *out = new VolView{f->node, std::vector<uint8_t>(d.begin(), d.begin() + ptrdiff_t(size))};
    // Counted in both: handles blocks ReplaceUnlessOpen, views blocks a cut in
    // TruncateUnlessMapped.
    f->node->handles++;
    f->node->views++;
    *mem = (*out)->bytes.data();
    return kOk;
}

void Unmap(VolView* v) {
    if (!v) return;
    {
        std::lock_guard<std::mutex> lk(Fs().mu);
        v->node->handles--;
        v->node->views--;
    }
    delete v;
}

const VolOs kMemory = {Open,   Close,  Read,     Write,      Size,      Truncate,    SyncFile,
                       Lock,   Unlock, LockByte, UnlockByte, MapShared, UnmapShared, Replace,
                       Remove, Now,    Map,      Unmap,      true};
// Differs from kMemory in truncate, replace and the replaceWhileOpen flag.
const VolOs kMemoryWin32 = {
    Open,   Close,  Read,     Write,      Size,      TruncateUnlessMapped, SyncFile,
    Lock,   Unlock, LockByte, UnlockByte, MapShared, UnmapShared,          ReplaceUnlessOpen,
    Remove, Now,    Map,      Unmap,      false};
} // namespace

const VolOs* VolOsMemory() {
    return &kMemory;
}

const VolOs* VolOsMemoryWin32() {
    return &kMemoryWin32;
}

void VolMemReset() {
    std::lock_guard<std::mutex> lk(Fs().mu);
    Fs().files.clear();
    // Frees the shared blocks, so no pointer from MapShared may be used afterwards.
    Fs().shared.clear();
}

// The pointer leads into the file's own vector and holds only until the file is next resized or
// freed.
bool VolMemGet(const char* path, const uint8_t** data, size_t* size) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto it = Fs().files.find(path);
    if (it == Fs().files.end()) return false;
    *data = it->second->data.data();
    *size = it->second->data.size();
    return true;
}

void VolMemPut(const char* path, const uint8_t* data, size_t size) {
    std::lock_guard<std::mutex> lk(Fs().mu);
    auto& node = Fs().files[path];
    // A new node rather than new bytes in the old one: handles already open keep seeing the former
    // contents.
    node = std::make_shared<MemNode>();
    node->data.assign(data, data + size);
}
