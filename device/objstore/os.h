// The file operations the object-store engine needs, as one struct of function pointers, so
// the engine builds for Win32 and POSIX alike and a test can put its own files underneath.
// Every operation returns 0 or a Win32 error code (the values are in errors.h).
#pragma once
#include <cstddef>
#include <cstdint>

struct VolFile;   // an open file, owned by the implementation
struct VolShared; // a block of memory shared by every process that maps the same name
struct VolView;   // a read-only view of the beginning of a file

struct VolOs {
    // Opens a file for reading and writing, shared with other processes and replaceable while
    // open; creates it when create is set, else fails with kErrFileNotFound when missing.
    int (*open)(const char* path, bool create, VolFile** out);
    void (*close)(VolFile* f);
    // Reads up to n bytes at off; *got receives the count, short only at the end of the file.
    int (*read)(VolFile* f, uint64_t off, void* buf, size_t n, size_t* got);
    int (*write)(VolFile* f, uint64_t off, const void* buf, size_t n);
    int (*size)(VolFile* f, uint64_t* out);
    int (*truncate)(VolFile* f, uint64_t size);
    int (*sync)(VolFile* f);
    // An exclusive lock on the file between processes and between handles of one process.
    // With wait false it fails at once with kErrLockViolation when another holds it.
    int (*lock)(VolFile* f, bool wait);
    void (*unlock)(VolFile* f);
    // A shared or exclusive lock on the one byte at off (not 0, the byte lock uses) between
    // processes; a process takes one shared lock of a byte at most. With wait false it fails
    // at once with kErrLockViolation when another process holds a conflicting one.
    int (*lockByte)(VolFile* f, uint64_t off, bool exclusive, bool wait);
    void (*unlockByte)(VolFile* f, uint64_t off);
    // Maps size bytes shared by every process that passes the same path (zeros when new).
    int (*mapShared)(const char* path, size_t size, VolShared** out, void** mem);
    void (*unmapShared)(VolShared* m);
    // Moves from over to, atomically replacing to.
    int (*replace)(const char* from, const char* to);
    int (*remove)(const char* path);
    // The current time as 100 ns units since 1601 (a FILETIME).
    uint64_t (*now)();
    // Maps the first size bytes of a file read-only (size > 0, at most the file's size). The
    // view stays valid after the file is closed, and its bytes must not change meanwhile (the
    // engine maps only what is never written again). Pages are read when first touched. While
    // a view exists the file counts as open (Win32 neither replaces nor truncates it below the
    // view), and the file may grow past it.
    int (*map)(VolFile* f, uint64_t size, VolView** out, const uint8_t** mem);
    void (*unmap)(VolView* v);
    // Whether replace works while other processes have the file open (POSIX); on Win32 it
    // does not, so there compaction waits until a process has the volume to itself.
    bool replaceWhileOpen;
};

const VolOs* VolOsPosix();  // os_posix.cpp (native builds)
const VolOs* VolOsWin32();  // os_win32.cpp (Windows builds)
const VolOs* VolOsMemory(); // os_memory.cpp: files in memory, for tests and the fuzzer
// The same files, renamed as Win32 renames them: never over a file that a handle has open.
const VolOs* VolOsMemoryWin32();

// os_limited.cpp: the files of base on a disk of limit bytes, for tests of a full disk (the
// device profile's ObjectStoreBytes sets it). A write that would make the files open through
// it larger than that together writes what fits and fails with kErrDiskFull, as a full disk
// does. One per process: the last call's base and limit hold (VolOsSetLimit changes it).
const VolOs* VolOsLimited(const VolOs* base, uint64_t limit);
void VolOsSetLimit(uint64_t limit);

// Test hooks of the in-memory files.
void VolMemReset();
bool VolMemGet(const char* path, const uint8_t** data, size_t* size);
void VolMemPut(const char* path, const uint8_t* data, size_t size);
