// A disk of a given size under another file layer: what the files opened through it hold
// together may not grow past the limit. Tests make a full disk with it.
#include "device/objstore/errors.h"
#include "device/objstore/os.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {
// Passes each operation to the file layer in base and steps in only where a file would grow. Open
// wraps the inner handle together with its path and lists the wrapper, so Used can add up the
// sizes of the files now open. Write and Truncate compare the growth with what the limit leaves,
// holding mu from the check to the end of the base call, so two threads can't both spend the same
// room. VolOsLimited must run before any other operation, since base is null until then.
struct Limited {
    const VolOs* base = nullptr;
    uint64_t limit = 0;
    std::mutex mu;
    std::vector<VolFile*> open; // the wrappers
};
// Process-wide, as a disk is: every volume of the process shares it.
Limited& State() {
    static Limited* s = new Limited; // outlives every volume, even at exit
    return *s;
}

// What callers hold as a VolFile. The path is kept because Used tells files apart by it.
struct Wrapped {
    VolFile* inner;
    std::string path;
};
// Undoes the cast made in Open, so it is valid only for handles that came from there.
Wrapped* W(VolFile* f) {
    return reinterpret_cast<Wrapped*>(f);
}

// Bytes the open files hold, each file counted once (mu held).
uint64_t Used() {
    Limited& s = State();
    std::vector<const std::string*> seen;
    uint64_t total = 0;
    for (VolFile* f : s.open) {
        Wrapped* w = W(f);
        // Two handles on one 30-byte file add 30, not 60.
        if (std::any_of(seen.begin(), seen.end(),
                        [&](const std::string* p) { return *p == w->path; }))
            continue;
        seen.push_back(&w->path);
        uint64_t size = 0;
        s.base->size(w->inner, &size);
        total += size;
    }
    return total;
}

int Open(const char* path, bool create, VolFile** out) {
    Limited& s = State();
    VolFile* inner = nullptr;
    if (int e = s.base->open(path, create, &inner)) return e;
    VolFile* f = reinterpret_cast<VolFile*>(new Wrapped{inner, path});
    std::lock_guard<std::mutex> lk(s.mu);
    s.open.push_back(f);
    *out = f;
    return kOk;
}

void Close(VolFile* f) {
    if (!f) return;
    Limited& s = State();
    {
        std::lock_guard<std::mutex> lk(s.mu);
        // The wrapper leaves the list before its inner file is closed, so Used never asks the size
        // of a closed handle.
        s.open.erase(std::remove(s.open.begin(), s.open.end(), f), s.open.end());
    }
    s.base->close(W(f)->inner);
    delete W(f);
}

int Read(VolFile* f, uint64_t off, void* buf, size_t n, size_t* got) {
    return State().base->read(W(f)->inner, off, buf, n, got);
}

int Write(VolFile* f, uint64_t off, const void* buf, size_t n) {
    Limited& s = State();
    std::lock_guard<std::mutex> lk(s.mu);
    uint64_t size = 0;
    if (int e = s.base->size(W(f)->inner, &size)) return e;
    // Overwriting bytes the file already has takes no room, so it works even on a full disk.
    if (off + n <= size) return s.base->write(W(f)->inner, off, buf, n);
    uint64_t used = Used();
    // VolOsSetLimit can put the limit below what is used, and the unsigned difference would then
    // wrap to a huge room.
    uint64_t room = s.limit > used ? s.limit - used : 0;
    if (off + n - size <= room) return s.base->write(W(f)->inner, off, buf, n);
    // With limit 100, 90 used and a file of 40 bytes, 20 bytes at 35 need 15 more but room is 10,
    // so 40 + 10 - 35 = 15 bytes are written and the file ends at 50.
    uint64_t fits = size + room > off ? size + room - off : 0;
    if (fits) s.base->write(W(f)->inner, off, buf, size_t(fits));
    return kErrDiskFull;
}

int Size(VolFile* f, uint64_t* out) {
    return State().base->size(W(f)->inner, out);
}

int Truncate(VolFile* f, uint64_t size) {
    Limited& s = State();
    std::lock_guard<std::mutex> lk(s.mu);
    uint64_t now = 0;
    if (int e = s.base->size(W(f)->inner, &now)) return e;
    // Only growth is checked; cutting a file works on a full disk too.
    if (size > now && size - now > (s.limit > Used() ? s.limit - Used() : 0)) return kErrDiskFull;
    return s.base->truncate(W(f)->inner, size);
}

int Sync(VolFile* f) {
    return State().base->sync(W(f)->inner);
}
int Lock(VolFile* f, bool wait) {
    return State().base->lock(W(f)->inner, wait);
}
void Unlock(VolFile* f) {
    State().base->unlock(W(f)->inner);
}
int LockByte(VolFile* f, uint64_t off, bool exclusive, bool wait) {
    return State().base->lockByte(W(f)->inner, off, exclusive, wait);
}
void UnlockByte(VolFile* f, uint64_t off) {
    State().base->unlockByte(W(f)->inner, off);
}
int MapShared(const char* path, size_t size, VolShared** out, void** mem) {
    return State().base->mapShared(path, size, out, mem);
}
void UnmapShared(VolShared* m) {
    State().base->unmapShared(m);
}
int Replace(const char* from, const char* to) {
    return State().base->replace(from, to);
}
int Remove(const char* path) {
    return State().base->remove(path);
}
uint64_t Now() {
    return State().base->now();
}

int Map(VolFile* f, uint64_t size, VolView** out, const uint8_t** mem) {
    return State().base->map(W(f)->inner, size, out, mem);
}
void Unmap(VolView* v) {
    State().base->unmap(v);
}

// The entries follow the field order of VolOs. The last one is set from the base in VolOsLimited.
VolOs g_limited = {Open,   Close,  Read,     Write,      Size,      Truncate,    Sync,
                   Lock,   Unlock, LockByte, UnlockByte, MapShared, UnmapShared, Replace,
                   Remove, Now,    Map,      Unmap,      false};
} // namespace

const VolOs* VolOsLimited(const VolOs* base, uint64_t limit) {
    Limited& s = State();
    std::lock_guard<std::mutex> lk(s.mu);
    // Open handles hold inner files of the base they were opened with, while calls go to the
    // current base, so change it only when none is open.
    s.base = base;
    s.limit = limit;
    g_limited.replaceWhileOpen = base->replaceWhileOpen;
    return &g_limited;
}

void VolOsSetLimit(uint64_t limit) {
    Limited& s = State();
    std::lock_guard<std::mutex> lk(s.mu);
    // Counts from the next write or growth on; files already larger are not cut.
    s.limit = limit;
}
