// Win32 files for the engine: ReadFile/WriteFile at the file pointer, LockFileEx on the lock file,
// a named shared mapping per volume path, MoveFileEx to replace the file.
#include "device/objstore/errors.h"
#include "device/objstore/os.h"

#include <windows.h>

#include <string>

// Carries out the engine's file operations with Win32 calls, mostly returning the system's own
// error code. Each handle remembers where its file pointer stands: Seek moves it only when the
// next offset differs, Read and Write advance it, and a failure marks it unknown so the next call
// sets it anew. A handle therefore must not be used by two threads at once. Locks take their
// offset from an OVERLAPPED instead and leave the pointer alone. Paths arrive as UTF-8 and are
// widened before each call.
struct VolFile {
    HANDLE h;
    uint64_t pos; // where the file pointer stands, or kUnknownPos
};
// Both are kept since each has to be released. The shared bytes last only while some process still
// has the mapping open.
struct VolShared {
    HANDLE mapping;
    void* view;
};
struct VolView {
    HANDLE mapping;
    const void* view;
};

namespace {
std::wstring Wide(const char* utf8) {
    // The first call only counts. With length -1 the count includes the terminator, so "abc" gives
    // 4 and the last character is dropped below. Text that can't be converted gives an empty
    // string.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring w(n > 0 ? size_t(n) : 0, L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8, -1, w.data(), n);
    if (!w.empty()) w.pop_back(); // the terminator
    return w;
}

constexpr uint64_t kUnknownPos = ~uint64_t(0);

// Must come straight after the failed call, before another one changes the code. A code of 0
// becomes kErrWriteFault, so a failure is never taken for kOk.
int LastError() {
    DWORD e = GetLastError();
    return e ? int(e) : kErrWriteFault;
}

// Splits the offset into halves: 0x100000005 becomes Offset 5 and OffsetHigh 1.
OVERLAPPED At(uint64_t off) {
    OVERLAPPED ov = {};
    ov.Offset = DWORD(off);
    ov.OffsetHigh = DWORD(off >> 32);
    return ov;
}

int Open(const char* path, bool create, VolFile** out) {
    // The share flags let other handles read, write, rename or delete the file meanwhile.
    // OPEN_ALWAYS keeps the contents of an existing file.
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    *out = new VolFile{h, kUnknownPos};
    return kOk;
}

void Close(VolFile* f) {
    if (!f) return;
    CloseHandle(f->h);
    delete f;
}

// Positioned by the file pointer: under Wine an OVERLAPPED offset makes each call a round trip
// to the server (about 17 us), the pointer costs nothing. A volume uses its handles under its
// own lock, so the pointer is not shared. Appends follow each other, so the pointer is
// usually where the next one goes, and is moved only when it is not.
bool Seek(VolFile* f, uint64_t off) {
    if (f->pos == off) return true;
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(off);
    // After a failed move the position is unknown, so the next call can't skip the move by
    // mistake.
    f->pos = SetFilePointerEx(f->h, li, nullptr, FILE_BEGIN) ? off : kUnknownPos;
    return f->pos == off;
}

int Read(VolFile* f, uint64_t off, void* buf, size_t n, size_t* got) {
    *got = 0;
    if (!Seek(f, off)) return LastError();
    size_t done = 0;
    while (done < n) {
        // The count is a DWORD, so large reads go in parts of at most 1 GiB: 2.5 GiB takes three
        // calls.
        DWORD want = n - done > 0x40000000 ? 0x40000000 : DWORD(n - done), read = 0;
        if (!ReadFile(f->h, static_cast<char*>(buf) + done, want, &read, nullptr)) {
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            // It is not certain how far the pointer got, so the next call has to move it.
            f->pos = kUnknownPos;
            return LastError();
        }
        if (read == 0) break;
        done += read;
    }
    // Counts only the bytes that came, so the position is also right after a short read at the end
    // of the file.
    f->pos = off + done;
    *got = done;
    return kOk;
}

int Write(VolFile* f, uint64_t off, const void* buf, size_t n) {
    if (!Seek(f, off)) return LastError();
    size_t done = 0;
    while (done < n) {
        DWORD want = n - done > 0x40000000 ? 0x40000000 : DWORD(n - done), wrote = 0;
        bool ok = WriteFile(f->h, static_cast<const char*>(buf) + done, want, &wrote, nullptr);
        // A write that succeeds with 0 bytes is an error as well, or the loop would never end.
        if (!ok || wrote == 0) {
            f->pos = kUnknownPos;
            return ok ? kErrWriteFault : LastError();
        }
        done += wrote;
    }
    f->pos = off + done;
    return kOk;
}

int Size(VolFile* f, uint64_t* out) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(f->h, &size)) return LastError();
    *out = uint64_t(size.QuadPart);
    return kOk;
}

int Truncate(VolFile* f, uint64_t size) {
    // Sets the size without moving the file pointer, so pos stays true. SetEndOfFile would need a
    // seek first.
    FILE_END_OF_FILE_INFO info;
    info.EndOfFile.QuadPart = LONGLONG(size);
    return SetFileInformationByHandle(f->h, FileEndOfFileInfo, &info, sizeof info) ? kOk
                                                                                   : LastError();
}

int Sync(VolFile* f) {
    return FlushFileBuffers(f->h) ? kOk : LastError();
}

int Lock(VolFile* f, bool wait) {
    // Locks the single byte at 0, which is why LockByte must be given other offsets.
    OVERLAPPED ov = At(0);
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    // The handle was opened without FILE_FLAG_OVERLAPPED, so with wait set the call returns only
    // once the lock is held.
    if (LockFileEx(f->h, flags, 0, 1, 0, &ov)) return kOk;
    DWORD e = GetLastError();
    return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? kErrLockViolation : int(e);
}

void Unlock(VolFile* f) {
    // The range must be exactly the one that was locked, here one byte at 0.
    OVERLAPPED ov = At(0);
    UnlockFileEx(f->h, 0, 1, 0, &ov);
}

int LockByte(VolFile* f, uint64_t off, bool exclusive, bool wait) {
    OVERLAPPED ov = At(off);
    DWORD flags =
        (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    if (LockFileEx(f->h, flags, 0, 1, 0, &ov)) return kOk;
    DWORD e = GetLastError();
    return e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? kErrLockViolation : int(e);
}

void UnlockByte(VolFile* f, uint64_t off) {
    OVERLAPPED ov = At(off);
    UnlockFileEx(f->h, 0, 1, 0, &ov);
}

// The mapping's name comes from the volume's full path, folded to upper case.
std::wstring MappingName(const char* path) {
    std::wstring w = Wide(path);
    wchar_t full[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(w.c_str(), ARRAYSIZE(full), full, nullptr);
    // A path too long for the buffer returns the size it needs, and a failure returns 0; in both
    // cases the path is used as given.
    if (n > 0 && n < ARRAYSIZE(full)) w.assign(full, n);
    // Win32 file names ignore case, so "C:\Vol" and "c:\vol" must lead to the same mapping.
    CharUpperBuffW(w.data(), DWORD(w.size()));
    // The path is hashed because an object name can't contain the path's backslashes. Every
    // process must compute it in the same way, or they would not share memory.
    uint64_t h = 1469598103934665603ull;
    for (wchar_t c : w)
        h = (h ^ uint16_t(c)) * 1099511628211ull;
    wchar_t name[64];
    // Both halves are padded to 8 digits, so the name has a fixed length, well within the buffer.
    // The Local prefix limits sharing to processes of one session.
    wsprintfW(name, L"Local\\KinfolioObjStore-%08lx%08lx", DWORD(h >> 32), DWORD(h));
    return name;
}

int MapShared(const char* path, size_t size, VolShared** out, void** mem) {
    // INVALID_HANDLE_VALUE asks for memory backed by the page file, zeroed when new. If the name
    // exists, the call opens that mapping and keeps its size.
    HANDLE m = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(size),
                                  MappingName(path).c_str());
    if (!m) return LastError();
    void* view = MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, size);
    if (!view) {
        // Read before CloseHandle, which could change the code.
        int e = LastError();
        CloseHandle(m);
        return e;
    }
    *out = new VolShared{m, view};
    *mem = view;
    return kOk;
}

void UnmapShared(VolShared* s) {
    if (!s) return;
    UnmapViewOfFile(s->view);
    CloseHandle(s->mapping);
    delete s;
}

int Replace(const char* from, const char* to) {
    // The write-through flag makes the call return only when the move has reached the disk.
    return MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? kOk
               : LastError();
}

int Remove(const char* path) {
    return DeleteFileW(Wide(path).c_str()) ? kOk : LastError();
}

uint64_t Now() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    // Joins the halves: the high one counts units of 2^32.
    return uint64_t(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
}

int Map(VolFile* f, uint64_t size, VolView** out, const uint8_t** mem) {
    if (size == 0) return kErrInvalidParameter;
    // A read-only mapping can't extend the file, so a size past its end fails here. The mapping
    // holds the file by itself, so the view outlives Close.
    HANDLE m =
        CreateFileMappingW(f->h, nullptr, PAGE_READONLY, DWORD(size >> 32), DWORD(size), nullptr);
    if (!m) return LastError();
    void* view = MapViewOfFile(m, FILE_MAP_READ, 0, 0, SIZE_T(size));
    if (!view) {
        int e = LastError();
        CloseHandle(m);
        return e;
    }
    *out = new VolView{m, view};
    *mem = static_cast<const uint8_t*>(view);
    return kOk;
}

void Unmap(VolView* v) {
    if (!v) return;
    UnmapViewOfFile(v->view);
    CloseHandle(v->mapping);
    delete v;
}

// The last entry is false: MoveFileExW does not replace a target that is still open.
const VolOs kWin32 = {Open,   Close,  Read,     Write,      Size,      Truncate,    Sync,
                      Lock,   Unlock, LockByte, UnlockByte, MapShared, UnmapShared, Replace,
                      Remove, Now,    Map,      Unmap,      false};
} // namespace

const VolOs* VolOsWin32() {
    return &kWin32;
}
