// POSIX files for the engine's native builds: pread/pwrite, flock and byte locks on the lock
// file, and a shared mapping of a small file next to the volume.
#include "device/objstore/errors.h"
#include "device/objstore/os.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Carries out the engine's file operations as system calls on one descriptor per handle, and turns
// a failed call's errno into the engine's error codes. Reads and writes name their offset, so
// handles keep no position and need no seek. Both kinds of lock belong to the open file, which
// means closing the handle drops them. Mappings outlive the descriptor they were made from and are
// ended by their own unmap calls.
struct VolFile {
    int fd;
};
// The size is kept because munmap needs the length as well as the address.
struct VolShared {
    void* mem;
    size_t size;
};
struct VolView {
    void* mem;
    size_t size;
};

namespace {
// Errors with no case of their own become kErrWriteFault, so a failure never comes back as kOk.
int Error(int err) {
    switch (err) {
    case ENOENT: return kErrFileNotFound;
    case ENOSPC: return kErrDiskFull;
    case ENOMEM: return kErrNotEnoughMemory;
    case EWOULDBLOCK: return kErrLockViolation;
    case EACCES:
    case EPERM: return kErrSharingViolation;
    default: return kErrWriteFault;
    }
}

int Open(const char* path, bool create, VolFile** out) {
    // O_CLOEXEC keeps the descriptor, and with it the locks, from passing to a program started by
    // this process. An existing file is opened with its contents even when create is set.
    int fd = ::open(path, O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
    if (fd < 0) return Error(errno);
    *out = new VolFile{fd};
    return kOk;
}

void Close(VolFile* f) {
    if (!f) return;
    ::close(f->fd);
    delete f;
}

int Read(VolFile* f, uint64_t off, void* buf, size_t n, size_t* got) {
    size_t done = 0;
    // pread may return less than asked, so it is repeated until n bytes are in or it returns 0 at
    // the end of the file.
    while (done < n) {
        ssize_t r = ::pread(f->fd, static_cast<char*>(buf) + done, n - done, off_t(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return kErrReadFault;
        }
        if (r == 0) break;
        done += size_t(r);
    }
    *got = done;
    return kOk;
}

int Write(VolFile* f, uint64_t off, const void* buf, size_t n) {
    size_t done = 0;
    while (done < n) {
        ssize_t r =
            ::pwrite(f->fd, static_cast<const char*>(buf) + done, n - done, off_t(off + done));
        if (r < 0) {
            // A signal came before anything was written; the same part is tried again.
            if (errno == EINTR) continue;
            return Error(errno);
        }
        // Goes on after a partial write: if 4096 of 10000 bytes went out, the next call writes
        // 5904 at off + 4096.
        done += size_t(r);
    }
    return kOk;
}

int Size(VolFile* f, uint64_t* out) {
    struct stat st;
    if (::fstat(f->fd, &st) != 0) return Error(errno);
    *out = uint64_t(st.st_size);
    return kOk;
}

int Truncate(VolFile* f, uint64_t size) {
    return ::ftruncate(f->fd, off_t(size)) == 0 ? kOk : Error(errno);
}

int SyncFile(VolFile* f) {
    // Flushes the data and the file size needed to read it back, but not the times, which saves
    // work.
    return ::fdatasync(f->fd) == 0 ? kOk : Error(errno);
}

// flock locks belong to the open file, so two opens in one process exclude each other too.
int Lock(VolFile* f, bool wait) {
    while (::flock(f->fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        // Runs the loop condition again, and so the flock call itself.
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? kErrLockViolation : Error(errno);
    }
    return kOk;
}

void Unlock(VolFile* f) {
    ::flock(f->fd, LOCK_UN);
}

// Byte locks are open-file-description locks: like flock's, they belong to the open file and
// go with it, and they do not meet flock's lock of the whole file.
int LockByte(VolFile* f, uint64_t off, bool exclusive, bool wait) {
    // Zeroed because open-file-description locks require l_pid to be 0.
    struct flock fl = {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = 1;
    while (::fcntl(f->fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno == EINTR) continue;
        // fcntl may report a conflict as either error. EACCES has to be caught here, since Error
        // would make it a sharing violation.
        return errno == EAGAIN || errno == EACCES ? kErrLockViolation : Error(errno);
    }
    return kOk;
}

void UnlockByte(VolFile* f, uint64_t off) {
    struct flock fl = {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = 1;
    ::fcntl(f->fd, F_OFD_SETLK, &fl);
}

int MapShared(const char* path, size_t size, VolShared** out, void** mem) {
    // A file of its own, so replacing the volume leaves the shared memory in place.
    std::string name = std::string(path) + "-shm";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return Error(errno);
    struct stat st;
    // The file is only ever extended, with zeros, never cut, as another process may have more of
    // it mapped. Touching a mapped page past the end of the file would raise SIGBUS.
    if (::fstat(fd, &st) != 0 || (size_t(st.st_size) < size && ::ftruncate(fd, off_t(size)) != 0)) {
        // Taken before close, which may change errno.
        int e = Error(errno);
        ::close(fd);
        return e;
    }
    // MAP_SHARED makes writes visible to the other processes. The mapping stays when the
    // descriptor is closed just below.
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED) return kErrNotEnoughMemory;
    *out = new VolShared{p, size};
    *mem = p;
    return kOk;
}

void UnmapShared(VolShared* m) {
    if (!m) return;
    ::munmap(m->mem, m->size);
    delete m;
}

int Replace(const char* from, const char* to) {
    if (::rename(from, to) != 0) return Error(errno);
    // Make the rename itself durable: flush the folder that holds it.
    std::string dir(to);
    size_t slash = dir.find_last_of('/');
    // "a/vol" gives "a", "/vol" gives "/" and a bare "vol" gives ".".
    dir = slash == std::string::npos ? "." : dir.substr(0, slash ? slash : 1);
    int fd = ::open(dir.c_str(), O_RDONLY | O_CLOEXEC);
    // The rename has already happened, so a folder that can't be opened is not reported as a
    // failure.
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return kOk;
}

int Remove(const char* path) {
    return ::unlink(path) == 0 ? kOk : Error(errno);
}

uint64_t Now() {
    // For example, 5 s and 250 ns after 1970 give (5 + 11644473600) * 10000000 + 2.
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    // 100 ns units since 1601 (11644473600 s before 1970).
    return (uint64_t(ts.tv_sec) + 11644473600ull) * 10000000ull + uint64_t(ts.tv_nsec) / 100;
}

int Map(VolFile* f, uint64_t size, VolView** out, const uint8_t** mem) {
    // mmap refuses a length of 0, and where size_t has 32 bits the cast below would cut a larger
    // size.
    if (size == 0 || size > SIZE_MAX) return kErrInvalidParameter;
    void* p = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, f->fd, 0);
    if (p == MAP_FAILED) return kErrNotEnoughMemory;
    *out = new VolView{p, size_t(size)};
    *mem = static_cast<const uint8_t*>(p);
    return kOk;
}

void Unmap(VolView* v) {
    if (!v) return;
    ::munmap(v->mem, v->size);
    delete v;
}

// The last entry is true because rename only changes the name; processes with the old file open
// keep reading it.
const VolOs kPosix = {Open,   Close,  Read,     Write,      Size,      Truncate,    SyncFile,
                      Lock,   Unlock, LockByte, UnlockByte, MapShared, UnmapShared, Replace,
                      Remove, Now,    Map,      Unmap,      true};
} // namespace

const VolOs* VolOsPosix() {
    return &kPosix;
}
