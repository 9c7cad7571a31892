// The device registry: HKEY_LOCAL_MACHINE of the device, kept in registry.dat of the device
// folder. Every call takes a lock on registry.lock, re-reads the file when another process
// has replaced it, and writes a change as a whole new file put in place atomically.
#include "device/system/registry.h"

#include "device/system/device.h"
#include "device/system/regtree.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
// The key names from the root down to a key; the root itself is the empty path.
typedef std::vector<std::wstring> KeyPath;

// Process-wide: the device registry is one per process and the program has one thread.
struct Registry {
    // The folder and epoch this state belongs to; FollowDevice drops everything when either no
    // longer matches.
    std::wstring folder;
    unsigned epoch = 0;
    HANDLE lock = INVALID_HANDLE_VALUE;
    bool loaded = false;
    // Set when the last reading failed. Refresh then answers ERROR_BADDB, so Run neither starts
    // the operation nor saves.
    bool corrupt = false;
    bool fileExists = false;
    // The number stored in the file the tree was read from; Save writes the next one, so a file of
    // 7 is followed by one of 8.
    unsigned long long generation = 0;
    DWORD fileIndexHigh = 0, fileIndexLow = 0;
    RegKey root;
    // Handles map to paths, not to nodes, because Refresh may rebuild the tree between two calls
    // and a pointer into it would dangle.
    std::map<ULONG_PTR, KeyPath> handles;
    ULONG_PTR nextHandle = 0x1000;
};
Registry g_reg;

bool IsRoot(HKEY h) {
    return h == HKEY_LOCAL_MACHINE;
}

// Switching devices (DeviceReset) forgets everything of the old one, its handles included.
void FollowDevice() {
    const std::wstring& folder = DeviceFolder();
    if (folder == g_reg.folder && DeviceEpoch() == g_reg.epoch &&
        g_reg.lock != INVALID_HANDLE_VALUE)
        return;
    // The lock handle has to be closed before the assignment below, which would lose it. When the
    // lock file could not be opened last time, this path is taken again and retries.
    if (g_reg.lock != INVALID_HANDLE_VALUE) CloseHandle(g_reg.lock);
    g_reg = Registry{};
    g_reg.folder = folder;
    g_reg.epoch = DeviceEpoch();
    // The lock has a file of its own because Save replaces registry.dat: a lock on that file would
    // stay with the old one.
    g_reg.lock = CreateFileW(DeviceFile(L"registry.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Lock() {
    FollowDevice();
    if (g_reg.lock == INVALID_HANDLE_VALUE) return false;
    OVERLAPPED ov = {};
    // Waits until the other holder is done, as LOCKFILE_FAIL_IMMEDIATELY is not given. The range
    // is one byte at offset 0, which may lie past the end of an empty file; Unlock must name the
    // same range.
    return LockFileEx(g_reg.lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov) != 0;
}

void Unlock() {
    OVERLAPPED ov = {};
    UnlockFileEx(g_reg.lock, 0, 1, 0, &ov);
}

bool ReadAll(HANDLE file, std::vector<BYTE>* bytes) {
    LARGE_INTEGER size;
    // The limit also keeps the size within the DWORD that ReadFile takes. An empty file counts as
    // read, and RegParse judges it.
    if (!GetFileSizeEx(file, &size) || size.QuadPart > 64 * 1024 * 1024) return false;
    bytes->resize((size_t)size.QuadPart);
    DWORD got = 0;
    return bytes->empty() || (ReadFile(file, bytes->data(), (DWORD)bytes->size(), &got, nullptr) &&
                              got == bytes->size());
}

// Brings the tree up to date with the file; called with the lock held.
LONG Refresh() {
    HANDLE file = CreateFileW(DeviceFile(L"registry.dat").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Any other failure to open, such as a sharing violation, is returned as it is. Taking it
        // for a missing file would start from an empty tree, and the next change would save that
        // over the real data.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return (LONG)error;
        // A fresh device has an empty registry.
        g_reg.root = RegKey{};
        g_reg.generation = 0;
        g_reg.fileExists = false;
        g_reg.corrupt = false;
        g_reg.loaded = true;
        return ERROR_SUCCESS;
    }
    BY_HANDLE_FILE_INFORMATION info = {};
    BYTE header[kRegHeaderSize];
    DWORD got = 0;
    unsigned long long generation = 0;
    // The tree in memory is kept only when the file index and the generation both match. The index
    // alone is not enough, since the file system may give a deleted file's index to a later one.
    bool same = GetFileInformationByHandle(file, &info) &&
                ReadFile(file, header, sizeof header, &got, nullptr) &&
                RegReadHeader(header, got, &generation) && g_reg.loaded && g_reg.fileExists &&
                info.nFileIndexHigh == g_reg.fileIndexHigh &&
                info.nFileIndexLow == g_reg.fileIndexLow && generation == g_reg.generation;
    LONG result = ERROR_SUCCESS;
    if (!same) {
        std::vector<BYTE> bytes;
        // Reading the header moved the file pointer, and ReadAll reads from where it stands.
        SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        g_reg.loaded = true;
        g_reg.fileExists = true;
        g_reg.fileIndexHigh = info.nFileIndexHigh;
        g_reg.fileIndexLow = info.nFileIndexLow;
        g_reg.corrupt = !ReadAll(file, &bytes) ||
                        !RegParse(bytes.data(), bytes.size(), &g_reg.root, &g_reg.generation);
    }
    // A damaged file is left as it is for inspection; nothing reads or overwrites it.
    if (g_reg.corrupt) result = ERROR_BADDB;
    CloseHandle(file);
    return result;
}

// Writes the tree as a new file and puts it in place; called with the lock held.
LONG Save() {
    // The tree in memory keeps its old generation; the next Refresh takes the new one from the
    // file.
    std::vector<BYTE> bytes = RegSerialize(g_reg.root, g_reg.generation + 1);
    std::wstring tmp = DeviceFile(L"registry.tmp"), dat = DeviceFile(L"registry.dat");
    // The fixed name serves because the lock admits one writer at a time, and CREATE_ALWAYS
    // overwrites a file left by an interrupted save.
    HANDLE file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    // The data is flushed before the rename, so that registry.dat does not come to name a file
    // whose contents have not reached the disk.
    bool ok = file != INVALID_HANDLE_VALUE &&
              WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
              written == bytes.size() && FlushFileBuffers(file);
    // Closed before the move: the file was opened without sharing, so it could not be renamed
    // while open.
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    ok = ok &&
         MoveFileExW(tmp.c_str(), dat.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    // Either way the next call reads the file again, so memory never holds an unsaved tree.
    g_reg.loaded = false;
    if (!ok) {
        // registry.dat still holds the previous state here; only the unfinished copy goes.
        DeleteFileW(tmp.c_str());
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

// Runs one operation under the lock on an up-to-date tree; saves when it changed the tree.
template <class F> LONG Run(F operation) {
    if (!Lock()) return ERROR_LOCK_VIOLATION;
    LONG result = Refresh();
    bool changed = false;
    if (result == ERROR_SUCCESS) result = operation(changed);
    // A change is saved even when the operation reports an error, so operations check their
    // arguments before touching the tree. The operation's own error takes precedence over one from
    // Save.
    if (changed) {
        LONG saved = Save();
        if (result == ERROR_SUCCESS) result = saved;
    }
    Unlock();
    return result;
}

// The path of an open key; HKEY_LOCAL_MACHINE is the empty path.
bool HandlePath(HKEY h, KeyPath* path) {
    if (IsRoot(h)) {
        path->clear();
        return true;
    }
    FollowDevice();
    auto it = g_reg.handles.find((ULONG_PTR)h);
    if (it == g_reg.handles.end()) return false;
    *path = it->second;
    return true;
}

// Splits a subkey path at backslashes; null or empty names the key itself.
LONG SplitSubKey(const wchar_t* subKey, KeyPath* parts) {
    parts->clear();
    if (!subKey || !*subKey) return ERROR_SUCCESS;
    // An empty part is refused wherever it stands, but one trailing backslash passes: "A\B\" gives
    // A and B, while "\A" and "A\\B" give ERROR_BAD_PATHNAME.
    if (*subKey == L'\\') return ERROR_BAD_PATHNAME;
    const wchar_t* p = subKey;
    while (*p) {
        const wchar_t* end = p;
        while (*end && *end != L'\\')
            ++end;
        if (end == p) return ERROR_BAD_PATHNAME;
        if ((size_t)(end - p) > kRegMaxKeyName) return ERROR_INVALID_PARAMETER;
        parts->emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    return ERROR_SUCCESS;
}

// The result points into g_reg.root, so it must not be kept beyond the current Run.
RegKey* Walk(const KeyPath& path) {
    RegKey* key = &g_reg.root;
    for (const std::wstring& part : path)
        if (!(key = RegFindSubkey(*key, part.c_str()))) return nullptr;
    return key;
}

// The key an open handle names, or the error for a bad handle or a key deleted meanwhile.
LONG KeyOf(HKEY h, RegKey** key) {
    KeyPath path;
    if (!HandlePath(h, &path)) return ERROR_INVALID_HANDLE;
    *key = Walk(path);
    // The path is looked up on each use, so a handle whose key was deleted works again once a key
    // of that path is created.
    return *key ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

// Numbers go up by 4 from 0x1000 and are not reused on the same device. Opening one key twice
// gives two handles, each to be closed by itself.
HKEY NewHandle(KeyPath path) {
    ULONG_PTR h = g_reg.nextHandle;
    g_reg.nextHandle += 4;
    g_reg.handles[h] = std::move(path);
    return (HKEY)h;
}

// Copies a value's data out as RegQueryValueEx does: size only without a buffer,
// ERROR_MORE_DATA (and the size needed) when the buffer is too small.
LONG CopyData(const RegValue& v, LPDWORD type, LPBYTE data, LPDWORD cbData) {
    // The type and size are stored even when the buffer is too small. An 8-byte value with a
    // 4-byte buffer copies nothing, sets *cbData to 8 and returns ERROR_MORE_DATA; without a
    // buffer the same call succeeds.
    if (data && !cbData) return ERROR_INVALID_PARAMETER;
    if (type) *type = v.type;
    LONG result = ERROR_SUCCESS;
    if (data) {
        if (*cbData < v.data.size())
            result = ERROR_MORE_DATA;
        else if (!v.data.empty())
            memcpy(data, v.data.data(), v.data.size());
    }
    if (cbData) *cbData = (DWORD)v.data.size();
    return result;
}

// Copies a name into a caller's buffer of *cch characters (with terminator).
LONG CopyName(const std::wstring& name, LPWSTR out, LPDWORD cch) {
    if (!out || !cch) return ERROR_INVALID_PARAMETER;
    // The count includes the terminator when the buffer is too small, but not on success: "Run"
    // needs *cch of at least 4, and then leaves 3 in it.
    if (*cch < name.size() + 1) {
        *cch = (DWORD)name.size() + 1;
        return ERROR_MORE_DATA;
    }
    memcpy(out, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    *cch = (DWORD)name.size();
    return ERROR_SUCCESS;
}

// Turns a null name into a real string, because wcslen and the name comparisons need one.
const wchar_t* ValueName(LPCWSTR name) {
    return name ? name : L"";
}
} // namespace

LONG DevRegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM,
                        LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    KeyPath parts;
    LONG r = SplitSubKey(lpSubKey, &parts);
    if (r != ERROR_SUCCESS) return r;
    return Run([&](bool& changed) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        KeyPath path;
        // Cannot fail here, as KeyOf has just accepted the same handle.
        HandlePath(hKey, &path);
        bool created = false;
        for (const std::wstring& part : parts) {
            bool made;
            key = RegAddSubkey(*key, part, &made);
            // One new level is enough: creating A\B where only A exists reports
            // REG_CREATED_NEW_KEY. With no parts nothing is created, and the caller gets a second
            // handle to the same key.
            created = created || made;
            // The name as the tree holds it, which need not be the caller's spelling.
            path.push_back(key->name);
        }
        changed = created;
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *phkResult = NewHandle(std::move(path));
        return (LONG)ERROR_SUCCESS;
    });
}

LONG DevRegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    KeyPath parts;
    LONG r = SplitSubKey(lpSubKey, &parts);
    if (r != ERROR_SUCCESS) return r;
    return Run([&](bool&) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        KeyPath path;
        HandlePath(hKey, &path);
        for (const std::wstring& part : parts) {
            // A missing level ends the search before any handle is made, and *phkResult stays
            // untouched.
            if (!(key = RegFindSubkey(*key, part.c_str()))) return (LONG)ERROR_FILE_NOT_FOUND;
            path.push_back(key->name);
        }
        *phkResult = NewHandle(std::move(path));
        return (LONG)ERROR_SUCCESS;
    });
}

LONG DevRegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
    return Run([&](bool&) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        RegValue* v = RegFindValue(*key, ValueName(lpValueName));
        if (!v) return (LONG)ERROR_FILE_NOT_FOUND;
        return CopyData(*v, lpType, lpData, lpcbData);
    });
}

namespace {
// Sets one value of a key in the tree; changed only when the type or the data differ, so that
// writing what is there already costs no new file.
LONG PutValue(RegKey* key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size,
              bool& changed) {
    RegValue* v = RegFindValue(*key, name);
    // The size is tested before memcmp because data may be null when there are no bytes.
    if (v && v->type == type && v->data.size() == size &&
        (size == 0 || memcmp(v->data.data(), data, size) == 0))
        return ERROR_SUCCESS;
    if (!v) {
        // A new value goes to the end, while an existing one keeps its place and its stored name,
        // so rewriting values does not disturb the indexes of DevRegEnumValueW.
        key->values.push_back(RegValue{name, REG_NONE, {}});
        v = &key->values.back();
    }
    v->type = type;
    v->data.assign(data, data + size);
    // Set but never cleared here, so that several calls within one Run add up to a single save.
    changed = true;
    return ERROR_SUCCESS;
}
} // namespace

LONG DevRegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    const wchar_t* name = ValueName(lpValueName);
    // Null data is accepted with a size of 0 and stores an empty value.
    if (wcslen(name) > kRegMaxValueName || (!lpData && cbData)) return ERROR_INVALID_PARAMETER;
    return Run([&](bool& changed) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        return PutValue(key, name, dwType, lpData, cbData, changed);
    });
}

LONG DevRegSetDwordValuesW(HKEY hKey, DWORD count, const LPCWSTR* names, const DWORD* values) {
    if (count && (!names || !values)) return ERROR_INVALID_PARAMETER;
    // All names are checked before the first value is put, since Run would save a half-finished
    // set.
    for (DWORD i = 0; i < count; ++i)
        if (wcslen(ValueName(names[i])) > kRegMaxValueName) return ERROR_INVALID_PARAMETER;
    // One Run for the whole set means one new file, so another process sees either none of the
    // values or all of them.
    return Run([&](bool& changed) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        for (DWORD i = 0; i < count && r == ERROR_SUCCESS; ++i)
            r = PutValue(key, ValueName(names[i]), REG_DWORD,
                         reinterpret_cast<const BYTE*>(&values[i]), sizeof(DWORD), changed);
        return r;
    });
}

LONG DevRegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    const wchar_t* name = ValueName(lpValueName);
    return Run([&](bool& changed) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        for (auto it = key->values.begin(); it != key->values.end(); ++it)
            if (RegNameEqual(it->name, name)) {
                key->values.erase(it);
                // The erase invalidates the iterator, so the loop must end here. Later values move
                // down one index.
                changed = true;
                return (LONG)ERROR_SUCCESS;
            }
        return (LONG)ERROR_FILE_NOT_FOUND;
    });
}

LONG DevRegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    KeyPath parts;
    LONG r = SplitSubKey(lpSubKey, &parts);
    if (r != ERROR_SUCCESS) return r;
    return Run([&](bool& changed) {
        KeyPath path;
        if (!HandlePath(hKey, &path)) return (LONG)ERROR_INVALID_HANDLE;
        // With a handle to A\B and the subkey C\D the path is A\B\C\D, so D is removed from A\B\C.
        // A null subkey removes the handle's own key.
        path.insert(path.end(), parts.begin(), parts.end());
        if (path.empty()) return (LONG)ERROR_ACCESS_DENIED; // HKEY_LOCAL_MACHINE itself
        std::wstring last = path.back();
        path.pop_back();
        RegKey* parent = Walk(path);
        // HandlePath does not look in the tree, so a handle whose key is already gone ends in
        // ERROR_FILE_NOT_FOUND, not ERROR_KEY_DELETED.
        if (!parent) return (LONG)ERROR_FILE_NOT_FOUND;
        if (!RegRemoveSubkey(*parent, last.c_str())) return (LONG)ERROR_FILE_NOT_FOUND;
        changed = true;
        return (LONG)ERROR_SUCCESS;
    });
}

LONG DevRegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    return Run([&](bool&) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        // The index counts positions in the tree as it is now. If key 0 is deleted between two
        // calls, the old key 1 becomes key 0, and a caller that goes on to index 1 misses it.
        if (dwIndex >= key->subkeys.size()) return (LONG)ERROR_NO_MORE_ITEMS;
        r = CopyName(key->subkeys[dwIndex].name, lpName, lpcchName);
        if (r != ERROR_SUCCESS) return r;
        // No class or write time is kept: the caller gets an empty class and a zero time, but only
        // after the name has fitted.
        if (lpClass && lpcchClass && *lpcchClass) *lpClass = 0;
        if (lpcchClass) *lpcchClass = 0;
        if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{};
        return (LONG)ERROR_SUCCESS;
    });
}

LONG DevRegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                      LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    return Run([&](bool&) {
        RegKey* key;
        LONG r = KeyOf(hKey, &key);
        if (r != ERROR_SUCCESS) return r;
        if (dwIndex >= key->values.size()) return (LONG)ERROR_NO_MORE_ITEMS;
        const RegValue& v = key->values[dwIndex];
        // The name is copied first and *lpcchValueName overwritten, even if the data then does not
        // fit. A caller with room for 256 gets 3 back for "Run" and must set 256 again before
        // retrying, as 3 is too small.
        r = CopyName(v.name, lpValueName, lpcchValueName);
        if (r != ERROR_SUCCESS) return r;
        return CopyData(v, lpType, lpData, lpcbData);
    });
}

LONG DevRegCloseKey(HKEY hKey) {
    if (IsRoot(hKey)) return ERROR_SUCCESS;
    FollowDevice();
    // Handles live only in this process, so no file lock is needed. Closing works for a deleted
    // key too; a second close gives ERROR_INVALID_HANDLE.
    return g_reg.handles.erase((ULONG_PTR)hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
