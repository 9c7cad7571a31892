// The device's security policies, kept in policies.txt of the device folder. Every access
// holds a lock on policies.lock, and a change replaces the whole file atomically, so the
// program and a service command or the companion may use one device at once.
#include "device/config/policies.h"

#include "device/system/device.h"

#include <string>

namespace {
// One row per policy the manager handles: number, default, largest value. 4097 starts at 2 and
// takes 0 to 2, so a document giving it 3 fails with CFG_E_BADVALUE.
const SecurityPolicyInfo kPolicies[] = {
    {kPolicyRapi, 2, 2},
};

constexpr DWORD kMaxStoreBytes = 64 * 1024;

// Waits until this caller alone holds the lock. The file is created on first use and opened with
// full sharing, so that others can open it too and queue in LockFileEx instead of failing here. On
// success the caller must pass the handle to Unlock.
LONG Lock(HANDLE* lock) {
    *lock = CreateFileW(DeviceFile(L"policies.lock").c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (*lock == INVALID_HANDLE_VALUE) return (LONG)GetLastError();
    OVERLAPPED ov = {};
    if (!LockFileEx(*lock, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) {
        // Read before CloseHandle, which may overwrite the last error.
        LONG error = (LONG)GetLastError();
        CloseHandle(*lock);
        return error;
    }
    return ERROR_SUCCESS;
}

void Unlock(HANDLE lock) {
    // The range must match the one Lock took: one byte at offset 0, which the zeroed OVERLAPPED
    // gives.
    OVERLAPPED ov = {};
    UnlockFileEx(lock, 0, 1, 0, &ov);
    CloseHandle(lock);
}

// A decimal number of at most 32 bits; advances p.
bool ParseNumber(const char*& p, const char* end, DWORD* value) {
    unsigned long long n = 0;
    const char* start = p;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (unsigned)(*p - '0');
        // Checked at each digit, so n cannot wrap however long the run is: 4294967295 passes,
        // 4294967296 fails at its last digit.
        if (n > 0xFFFFFFFFull) return false;
    }
    *value = (DWORD)n;
    return p != start;
}

// "number=value" lines, LF or CRLF; blank lines are allowed.
bool Parse(const std::string& text, PolicyValues* values) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if (*p == '\r' || *p == '\n') {
            ++p;
            continue;
        }
        DWORD id, value;
        // For 4097=2 the first call stops at the equals sign, and the step over it leads to the 2.
        // The end is tested before the character is read. A number listed twice keeps its last
        // value.
        if (!ParseNumber(p, end, &id) || p == end || *p++ != '=' || !ParseNumber(p, end, &value))
            return false;
        if (p < end && *p == '\r') ++p;
        // The last line may lack its line end; anything else after the value, a space included,
        // makes the store count as damaged.
        if (p < end && *p++ != '\n') return false;
        (*values)[id] = value;
    }
    return true;
}

// Called with the lock held. A missing file and an empty one both give no values and
// ERROR_SUCCESS; an oversized, short-read or unparsable one gives ERROR_BADDB.
LONG Load(PolicyValues* values) {
    values->clear();
    HANDLE file = CreateFileW(DeviceFile(L"policies.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A device whose policies were never set keeps the defaults.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return ERROR_SUCCESS;
        return (LONG)error;
    }
    LARGE_INTEGER size;
    std::string text;
    DWORD got = 0;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart <= kMaxStoreBytes;
    if (ok) {
        text.resize((size_t)size.QuadPart);
        ok = text.empty() ||
             (ReadFile(file, text.data(), (DWORD)text.size(), &got, nullptr) && got == text.size());
    }
    CloseHandle(file);
    if (!ok || !Parse(text, values)) {
        values->clear();
        return ERROR_BADDB;
    }
    return ERROR_SUCCESS;
}

// Writes policies.tmp in full, flushes it, then renames it over policies.txt, so a failed write
// leaves the old file in place. The fixed temporary name relies on the caller holding the lock.
LONG Save(const PolicyValues& values) {
    std::string text;
    for (const auto& [id, value] : values)
        text += std::to_string(id) + "=" + std::to_string(value) + "\r\n";
    std::wstring tmp = DeviceFile(L"policies.tmp"), dat = DeviceFile(L"policies.txt");
    HANDLE file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return (LONG)GetLastError();
    DWORD written = 0;
    bool ok = WriteFile(file, text.data(), (DWORD)text.size(), &written, nullptr) &&
              written == text.size() && FlushFileBuffers(file);
    CloseHandle(file);
    ok = ok &&
         MoveFileExW(tmp.c_str(), dat.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!ok) {
        DeleteFileW(tmp.c_str());
        return ERROR_WRITE_FAULT;
    }
    return ERROR_SUCCESS;
}

bool StoreOne(PolicyValues* values, void* context) {
    const DWORD* pair = (const DWORD*)context;
    (*values)[pair[0]] = pair[1];
    return true;
}

bool ClearAll(PolicyValues* values, void*) {
    values->clear();
    return true;
}
} // namespace

const SecurityPolicyInfo* FindSecurityPolicy(DWORD id) {
    for (const SecurityPolicyInfo& p : kPolicies)
        if (p.id == id) return &p;
    return nullptr;
}

// A stored value wins even for a number missing from kPolicies; the table is asked only for the
// default.
bool PolicyValue(const PolicyValues& values, DWORD id, DWORD* value) {
    auto it = values.find(id);
    if (it != values.end()) {
        *value = it->second;
        return true;
    }
    const SecurityPolicyInfo* info = FindSecurityPolicy(id);
    if (!info) return false;
    *value = info->defaultValue;
    return true;
}

LONG DevUpdatePolicies(bool (*update)(PolicyValues* values, void* context), void* context) {
    HANDLE lock;
    LONG result = Lock(&lock);
    if (result != ERROR_SUCCESS) return result;
    PolicyValues values;
    result = Load(&values);
    if (result == ERROR_SUCCESS) {
        // The copy tells whether anything changed: a document of queries alone leaves the values
        // equal, and the file is not rewritten.
        PolicyValues before = values;
        if (!update(&values, context))
            result = ERROR_CANCELLED;
        else if (values != before)
            result = Save(values);
    }
    Unlock(lock);
    return result;
}

bool DevGetSecurityPolicy(DWORD id, DWORD* value, bool* stored) {
    HANDLE lock;
    if (Lock(&lock) != ERROR_SUCCESS) return false;
    PolicyValues values;
    bool ok = Load(&values) == ERROR_SUCCESS && PolicyValue(values, id, value);
    if (ok && stored) *stored = values.count(id) != 0;
    Unlock(lock);
    return ok;
}

bool DevSetSecurityPolicy(DWORD id, DWORD value) {
    DWORD pair[2] = {id, value};
    return DevUpdatePolicies(StoreOne, pair) == ERROR_SUCCESS;
}

// An emptied map is saved as an empty file, which Load reads back as no stored values.
bool DevResetSecurityPolicies() {
    return DevUpdatePolicies(ClearAll, nullptr) == ERROR_SUCCESS;
}
