// The device registry: keys and values as the handheld keeps them, in a file of the device
// folder that a second process sees at once.
#include "device/system/registry.h"
#include "device/system/regtree.h"
#include "tests/system/fresh_device.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
// Drives the device registry through its Win32-like calls and checks results, error codes and the
// file behind them. Each test starts on its own new device, makes keys with Create, and uses
// SetDword, GetDword and SubkeyNames to write and read back. DeviceReset discards the process's
// copy where a test must read from disk, FileGeneration counts rewrites of the file, and the last
// tests run a helper program as a second writer. Handles are closed by the test that opened them,
// since the helpers keep none.
const wchar_t kApp[] = L"Software\\Brindlecot\\Kinfolio";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller goes on with whatever handle was set, null at first. The access mask defaults to 0,
// which is still enough for writing, as AccessMaskIsIgnored shows.
HKEY Create(const wchar_t* path, DWORD* disposition = nullptr, REGSAM sam = 0) {
    HKEY key = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, sam,
                                                nullptr, &key, disposition));
    return key;
}

LONG Open(const wchar_t* path, HKEY* key) {
    return DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, 0, key);
}

LONG SetDword(HKEY key, const wchar_t* name, DWORD v) {
    return DevRegSetValueExW(key, name, 0, REG_DWORD, (const BYTE*)&v, sizeof v);
}

// A value that is read but is not a four-byte REG_DWORD comes back as ERROR_INVALID_DATA, so a
// test can tell a changed type from a missing value. Registry errors are passed on as they are.
LONG GetDword(HKEY key, const wchar_t* name, DWORD* v) {
    DWORD size = sizeof *v, type = 0;
    LONG r = DevRegQueryValueExW(key, name, nullptr, &type, (BYTE*)v, &size);
    if (r == ERROR_SUCCESS && (type != REG_DWORD || size != 4)) return ERROR_INVALID_DATA;
    return r;
}

// Asks for index 0, 1, 2 and so on until ERROR_NO_MORE_ITEMS. The length is room on the way in and
// characters without terminator on the way out, so it must be set again for each name. Any other
// error also ends the loop, which would otherwise never finish.
std::vector<std::wstring> SubkeyNames(HKEY key) {
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD cch = 256;
        LONG r = DevRegEnumKeyExW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
        if (r == ERROR_NO_MORE_ITEMS) break;
        EXPECT_EQ(ERROR_SUCCESS, r);
        if (r != ERROR_SUCCESS) break;
        names.emplace_back(name, cch);
    }
    return names;
}

class Registry : public ::testing::Test {
  protected:
    // Gives each test an empty registry and removes its folder afterwards, so no test depends on
    // what another one wrote.
    FreshDevice device;
};

TEST_F(Registry, FreshDeviceIsEmpty) {
    HKEY key;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Open(L"Software", &key));
    EXPECT_TRUE(SubkeyNames(HKEY_LOCAL_MACHINE).empty());
}

TEST_F(Registry, CreateMakesEveryLevelAndReportsDisposition) {
    DWORD disposition = 0;
    HKEY key = Create(kApp, &disposition);
    EXPECT_EQ((DWORD)REG_CREATED_NEW_KEY, disposition);
    DevRegCloseKey(key);
    // The same path again must find the key and not replace it, and the disposition is the only
    // sign of which happened.
    key = Create(kApp, &disposition);
    EXPECT_EQ((DWORD)REG_OPENED_EXISTING_KEY, disposition);
    DevRegCloseKey(key);

    HKEY mid;
    ASSERT_EQ(ERROR_SUCCESS, Open(L"Software\\Brindlecot", &mid));
    EXPECT_EQ(std::vector<std::wstring>{L"Kinfolio"}, SubkeyNames(mid));
    // A subkey path relative to an open key.
    HKEY sub;
    ASSERT_EQ(ERROR_SUCCESS, DevRegCreateKeyExW(mid, L"Kinfolio\\Databases", 0, nullptr, 0, 0,
                                                nullptr, &sub, &disposition));
    EXPECT_EQ((DWORD)REG_CREATED_NEW_KEY, disposition);
    DevRegCloseKey(sub);
    DevRegCloseKey(mid);
    EXPECT_EQ(ERROR_SUCCESS, Open(L"Software\\Brindlecot\\Kinfolio\\Databases", &sub));
    DevRegCloseKey(sub);
}

TEST_F(Registry, AccessMaskIsIgnored) {
    // A key opened for reading only (or with no access at all) may still be written.
    DevRegCloseKey(Create(kApp));
    // The mask itself serves as the value written. On the desktop registry a handle with these
    // rights could not set a value.
    for (REGSAM sam : {REGSAM(0), REGSAM(KEY_READ), REGSAM(KEY_QUERY_VALUE)}) {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, kApp, 0, sam, &key));
        EXPECT_EQ(ERROR_SUCCESS, SetDword(key, L"FLAGS", sam));
        DevRegCloseKey(key);
    }
}

TEST_F(Registry, BadPathsAreRefused) {
    HKEY key;
    // A leading backslash and a doubled one both leave an empty name in the path, and that is a
    // bad path name.
    EXPECT_EQ(ERROR_BAD_PATHNAME, Open(L"\\Software", &key));
    EXPECT_EQ(ERROR_BAD_PATHNAME, DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, L"a\\\\b", 0, nullptr, 0,
                                                     0, nullptr, &key, nullptr));
    // One character more than the 255 a key name may have.
    std::wstring longName(256, L'k');
    EXPECT_EQ(ERROR_INVALID_PARAMETER, DevRegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0,
                                                          nullptr, 0, 0, nullptr, &key, nullptr));
    // A refused path must leave nothing behind: creating "a" before noticing the empty part after
    // it would show up here.
    EXPECT_TRUE(SubkeyNames(HKEY_LOCAL_MACHINE).empty());
    // HKEY_LOCAL_MACHINE is the root used throughout; the current user's root is not accepted as a
    // handle.
    EXPECT_EQ(ERROR_INVALID_HANDLE, DevRegOpenKeyExW(HKEY_CURRENT_USER, L"x", 0, 0, &key));
}

TEST_F(Registry, ValuesOfEachTypeRoundTrip) {
    HKEY key = Create(kApp);
    const wchar_t name[] = L"Kinfolio30CharactersLongName!!";
    const BYTE blob[] = {0, 1, 2, 0xFF, 0x80};
    const DWORD dword = 0x80000081;
    // Sizes are in bytes and include a string's terminator: the 30-character name takes 31 * 2 =
    // 62 bytes and the empty string takes 2. The last case has no data at all, which must still be
    // kept as a value with its type.
    struct Case {
        const wchar_t* value;
        DWORD type;
        const BYTE* data;
        DWORD size;
    } cases[] = {
        {L"FLAGS", REG_DWORD, (const BYTE*)&dword, 4},
        {L"LASTDBNAME", REG_SZ, (const BYTE*)name, (DWORD)sizeof name},
        {L"EMPTYNAME", REG_SZ, (const BYTE*)L"", 2},
        {L"BLOB", REG_BINARY, blob, sizeof blob},
        {L"NOTHING", REG_BINARY, nullptr, 0},
    };
    for (const Case& c : cases)
        ASSERT_EQ(ERROR_SUCCESS, DevRegSetValueExW(key, c.value, 0, c.type, c.data, c.size));
    DevRegCloseKey(key);
    // Read back through a new handle after the process forgot its copy.
    DeviceReset();
    ASSERT_EQ(ERROR_SUCCESS, Open(kApp, &key));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DWORD type = 0, size = 0;
        // With no data buffer the call reports type and size and succeeds, although the size
        // passed in is 0.
        ASSERT_EQ(ERROR_SUCCESS, DevRegQueryValueExW(key, c.value, nullptr, &type, nullptr, &size));
        EXPECT_EQ(c.type, type);
        ASSERT_EQ(c.size, size);
        // Eight spare bytes with a known filling follow the expected data; the check of buf[size]
        // below then shows that nothing was written past the end.
        std::vector<BYTE> buf(size + 8, 0xCC);
        size = (DWORD)buf.size();
        ASSERT_EQ(ERROR_SUCCESS,
                  DevRegQueryValueExW(key, c.value, nullptr, &type, buf.data(), &size));
        ASSERT_EQ(c.size, size);
        // The value without data has a null pointer in its case, which must not reach memcmp.
        if (size) {
            EXPECT_EQ(0, memcmp(c.data, buf.data(), size));
        }
        EXPECT_EQ(0xCC, buf[size]);
    }
    DevRegCloseKey(key);
}

TEST_F(Registry, QueryReportsMissingAndShortBuffers) {
    HKEY key = Create(kApp);
    const wchar_t text[] = L"Hartley";
    ASSERT_EQ(ERROR_SUCCESS,
              DevRegSetValueExW(key, L"LASTDBNAME", 0, REG_SZ, (const BYTE*)text, sizeof text));
    wchar_t small[3] = {L'x', L'y', 0};
    DWORD size = sizeof small;
    // The buffer has room for 6 bytes and the text needs 16: seven letters and the terminator at 2
    // bytes each. The call fails but puts the needed 16 in size, so a caller can allocate and try
    // again.
    EXPECT_EQ(ERROR_MORE_DATA,
              DevRegQueryValueExW(key, L"LASTDBNAME", nullptr, nullptr, (BYTE*)small, &size));
    EXPECT_EQ(sizeof text, size);
    EXPECT_EQ(L'x', small[0]); // nothing copied
    DWORD v;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetDword(key, L"ECATEGORY", &v));
    // A data buffer without a size pointer gives the call no way to know the room, so it is
    // refused.
    EXPECT_EQ(ERROR_INVALID_PARAMETER,
              DevRegQueryValueExW(key, L"LASTDBNAME", nullptr, nullptr, (BYTE*)small, nullptr));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DevRegDeleteValueW(key, L"ECATEGORY"));
    // Deleting finds the value under another spelling too, and the query after it proves that it
    // is gone.
    EXPECT_EQ(ERROR_SUCCESS, DevRegDeleteValueW(key, L"lastdbname"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              DevRegQueryValueExW(key, L"LASTDBNAME", nullptr, nullptr, nullptr, &size));
    DevRegCloseKey(key);
}

TEST_F(Registry, NamesIgnoreCaseAndKeepTheirSpelling) {
    HKEY key = Create(L"Software\\Brindlecot");
    DWORD disposition;
    // A second handle to the same key, reached by another spelling; what is written through one is
    // read through the other below.
    HKEY same = Create(L"SOFTWARE\\brindlecot", &disposition);
    EXPECT_EQ((DWORD)REG_OPENED_EXISTING_KEY, disposition);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, L"Flags", 7));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(same, L"FLAGS", 9)); // replaces, keeps "Flags"
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"flags", &v));
    EXPECT_EQ(9u, v);
    wchar_t name[32];
    DWORD cch = 32, size = 4, type;
    ASSERT_EQ(ERROR_SUCCESS,
              DevRegEnumValueW(key, 0, name, &cch, nullptr, &type, (BYTE*)&v, &size));
    EXPECT_STREQ(L"Flags", name);
    EXPECT_EQ(5u, cch);
    // Had the second write made a value of its own, it would be found at index 1.
    EXPECT_EQ(ERROR_NO_MORE_ITEMS,
              DevRegEnumValueW(key, 1, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(std::vector<std::wstring>{L"Software"}, SubkeyNames(HKEY_LOCAL_MACHINE));
    DevRegCloseKey(key);
    DevRegCloseKey(same);
}

TEST_F(Registry, EnumerationOrderAndBufferSizes) {
    HKEY db = Create(L"Software\\Brindlecot\\Kinfolio\\Databases");
    // Made out of order and in mixed case on purpose: by character code "adams" would sort last,
    // after "Zeller".
    for (const wchar_t* name : {L"Smith", L"adams", L"Zeller", L"Baker"}) {
        HKEY k;
        ASSERT_EQ(ERROR_SUCCESS,
                  DevRegCreateKeyExW(db, name, 0, nullptr, 0, 0, nullptr, &k, nullptr));
        DevRegCloseKey(k);
    }
    // Subkeys in name order without regard to case; values in the order they were made.
    EXPECT_EQ((std::vector<std::wstring>{L"adams", L"Baker", L"Smith", L"Zeller"}),
              SubkeyNames(db));
    // LASTOID1 is written before LASTOID0, so finding it at index 0 rules out sorting by name.
    SetDword(db, L"LASTOID1", 1);
    SetDword(db, L"LASTOID0", 0);
    wchar_t name[16];
    DWORD cch = 16;
    ASSERT_EQ(ERROR_SUCCESS,
              DevRegEnumValueW(db, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_STREQ(L"LASTOID1", name);
    // A name buffer without room for the terminator is too small.
    cch = 5;
    EXPECT_EQ(ERROR_MORE_DATA,
              DevRegEnumKeyExW(db, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    // Five letters and the terminator just fit in 6; the call then sets the length to 5, without
    // the terminator.
    cch = 6;
    EXPECT_EQ(ERROR_SUCCESS,
              DevRegEnumKeyExW(db, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(5u, cch);
    // Two bytes are too few for a DWORD; the call fails and reports the 4 it needs.
    DWORD v, size = 2;
    cch = 16;
    EXPECT_EQ(ERROR_MORE_DATA,
              DevRegEnumValueW(db, 1, name, &cch, nullptr, nullptr, (BYTE*)&v, &size));
    EXPECT_EQ(4u, size);
    DevRegCloseKey(db);
}

TEST_F(Registry, DeleteKeyTakesItsSubtree) {
    HKEY app = Create(kApp);
    HKEY smith = Create(L"Software\\Brindlecot\\Kinfolio\\Databases\\Smith");
    SetDword(smith, L"LASTOID0", 42);
    HKEY deep = Create(L"Software\\Brindlecot\\Kinfolio\\Databases\\Smith\\A\\B");
    HKEY other = Create(L"Software\\Brindlecot\\Kinfolio\\Databases\\Jones");

    // The path is relative to the app key and spelled in lower case, and the key has both a value
    // and subkeys, none of which prevent the delete.
    EXPECT_EQ(ERROR_SUCCESS, DevRegDeleteKeyW(app, L"databases\\smith"));
    HKEY k;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, Open(L"Software\\Brindlecot\\Kinfolio\\Databases\\Smith", &k));
    EXPECT_EQ(ERROR_SUCCESS, Open(L"Software\\Brindlecot\\Kinfolio\\Databases\\Jones", &k));
    DevRegCloseKey(k);
    // Handles to deleted keys stay valid handles but find nothing.
    DWORD v;
    // The handle is still known but its key is gone, so the error is ERROR_KEY_DELETED and not
    // ERROR_INVALID_HANDLE. The same holds for a handle two levels below the deleted key.
    EXPECT_EQ(ERROR_KEY_DELETED, GetDword(smith, L"LASTOID0", &v));
    EXPECT_EQ(ERROR_KEY_DELETED, SetDword(deep, L"X", 1));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, DevRegDeleteKeyW(app, L"Databases\\Smith"));
    // An empty path would mean the root itself, which cannot be deleted.
    EXPECT_EQ(ERROR_ACCESS_DENIED, DevRegDeleteKeyW(HKEY_LOCAL_MACHINE, L""));
    // Closing must succeed for the deleted keys as well, or their handles could not be released.
    for (HKEY h : {app, smith, deep, other})
        EXPECT_EQ(ERROR_SUCCESS, DevRegCloseKey(h));
}

TEST_F(Registry, HandlesAreReleasedByClose) {
    HKEY key = Create(kApp);
    EXPECT_EQ(ERROR_SUCCESS, DevRegCloseKey(key));
    // The first close ends the handle, so closing or writing through it again is refused.
    EXPECT_EQ(ERROR_INVALID_HANDLE, DevRegCloseKey(key));
    EXPECT_EQ(ERROR_INVALID_HANDLE, SetDword(key, L"FLAGS", 1));
    // A root is not an opened handle: closing it reports success and it stays usable, as the
    // Create calls after this show.
    EXPECT_EQ(ERROR_SUCCESS, DevRegCloseKey(HKEY_LOCAL_MACHINE));
    // Two opens of one key are two handles.
    HKEY a = Create(kApp), b = Create(kApp);
    EXPECT_NE(a, b);
    DevRegCloseKey(a);
    // Closing one handle must not end the other, so the write through b still works.
    EXPECT_EQ(ERROR_SUCCESS, SetDword(b, L"FLAGS", 2));
    DevRegCloseKey(b);
}

TEST_F(Registry, DevicesDoNotShareARegistry) {
    HKEY key = Create(kApp);
    SetDword(key, L"FLAGS", 1);
    DevRegCloseKey(key);
    {
        // Makes its own new folder the current device for this scope, and the key made above must
        // not be found there.
        FreshDevice other;
        HKEY k;
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, Open(kApp, &k));
    }
    // The inner device's destructor leaves the variable naming its removed folder, so the first
    // device must be named again and the process's copy dropped before its registry can be read.
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.folder.c_str());
    DeviceReset();
    ASSERT_EQ(ERROR_SUCCESS, Open(kApp, &key));
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"FLAGS", &v));
    EXPECT_EQ(1u, v);
    DevRegCloseKey(key);
}

TEST_F(Registry, DamagedFileIsReportedAndLeftAlone) {
    HKEY key = Create(kApp);
    SetDword(key, L"FLAGS", 5);
    std::wstring file = DeviceFile(L"registry.dat");
    // Opened without sharing, so this succeeds only when nothing else holds the file open at this
    // moment.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    // Overwrites the last three bytes and keeps the length, so the damage shows only in the
    // content and not in the file's size.
    SetFilePointer(h, -3, nullptr, FILE_END);
    DWORD n;
    WriteFile(h, "zzz", 3, &n, nullptr);
    CloseHandle(h);
    DWORD v;
    // The handle was opened while the file was still good, yet reading through it reports the
    // damage. The write must fail too, because saving over the file would lose what it still
    // holds.
    EXPECT_EQ(ERROR_BADDB, GetDword(key, L"FLAGS", &v));
    EXPECT_EQ(ERROR_BADDB, SetDword(key, L"FLAGS", 6));
    WIN32_FILE_ATTRIBUTE_DATA attr;
    ASSERT_TRUE(GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &attr));
    EXPECT_GT(attr.nFileSizeLow, 24u); // not replaced by an empty registry
    DevRegCloseKey(key);
}

// The generation in the header of registry.dat: one more for each new file written.
unsigned long long FileGeneration() {
    // Sharing for read, write and delete keeps this look at the file from blocking a writer that
    // replaces it.
    HANDLE h = CreateFileW(DeviceFile(L"registry.dat").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    BYTE header[kRegHeaderSize];
    DWORD got = 0;
    unsigned long long generation = 0;
    bool read = h != INVALID_HANDLE_VALUE && ReadFile(h, header, sizeof header, &got, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // The header is parsed only after a successful read, and got tells the parser how many bytes
    // are really there. On failure the result stays 0 and the test is marked as failed.
    EXPECT_TRUE(read && RegReadHeader(header, got, &generation));
    return generation;
}

// Several values in one new file; a value written with the data it holds already writes none.
TEST_F(Registry, ValuesWrittenTogetherOrUnchangedCostOneFileOrNone) {
    HKEY key = Create(kApp);
    // Taken after Create, since making the key writes a file as well; the later counts are
    // relative to this one.
    const unsigned long long start = FileGeneration();
    const LPCWSTR names[2] = {L"LASTOID0", L"LASTOID1"};
    const DWORD pair[2] = {7, 8};
    ASSERT_EQ(ERROR_SUCCESS, DevRegSetDwordValuesW(key, 2, names, pair));
    // Two values were set but the generation rises by one, so both went into the same file.
    EXPECT_EQ(start + 1, FileGeneration());
    DWORD v = 0;
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"lastoid0", &v));
    EXPECT_EQ(7u, v);
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"LASTOID1", &v));
    EXPECT_EQ(8u, v);
    // The same data again, in either call: no new file.
    ASSERT_EQ(ERROR_SUCCESS, DevRegSetDwordValuesW(key, 2, names, pair));
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, L"LASTOID1", 8));
    EXPECT_EQ(start + 1, FileGeneration());
    // One value of the two changed; then the same bytes under another type.
    const DWORD next[2] = {7, 9};
    ASSERT_EQ(ERROR_SUCCESS, DevRegSetDwordValuesW(key, 2, names, next));
    // 7 is unchanged and 9 replaces 8; one changed value is enough for a new file, and the pair
    // still costs only one.
    EXPECT_EQ(start + 2, FileGeneration());
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"LASTOID1", &v));
    EXPECT_EQ(9u, v);
    ASSERT_EQ(ERROR_SUCCESS,
              DevRegSetValueExW(key, L"LASTOID1", 0, REG_BINARY, (const BYTE*)&next[1], 4));
    // The bytes are the same but the type went from REG_DWORD to REG_BINARY, which counts as a
    // change.
    EXPECT_EQ(start + 3, FileGeneration());
    EXPECT_EQ(ERROR_INVALID_DATA, GetDword(key, L"LASTOID1", &v));
    // A bad handle or name is refused and writes nothing.
    EXPECT_EQ(ERROR_INVALID_HANDLE, DevRegSetDwordValuesW((HKEY)0x7777, 2, names, pair));
    // One character over the longest value name allowed.
    const std::wstring tooLong(kRegMaxValueName + 1, L'x');
    const LPCWSTR longName[1] = {tooLong.c_str()};
    EXPECT_EQ(ERROR_INVALID_PARAMETER, DevRegSetDwordValuesW(key, 1, longName, pair));
    EXPECT_EQ(start + 3, FileGeneration());
    DevRegCloseKey(key);
}

// The other process's change is seen by the next call, in both directions.
TEST_F(Registry, SecondProcessSeesChangesAtOnce) {
    HKEY key = Create(kApp);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, L"FLAGS", 17));
    // The helper hands the value back as its exit code and reports errors as 100000 and up, so a
    // small number such as 17 cannot be mistaken for one.
    EXPECT_EQ(17, RunHelper(L"system_regchild.exe", L"get Software\\Brindlecot\\Kinfolio FLAGS"));
    ASSERT_EQ(0, RunHelper(L"system_regchild.exe", L"set Software\\Brindlecot\\Kinfolio FLAGS 23"));
    DWORD v = 0;
    // Read through the handle opened before the other process wrote, and without DeviceReset, so
    // the call itself has to notice the newer file.
    EXPECT_EQ(ERROR_SUCCESS, GetDword(key, L"FLAGS", &v));
    EXPECT_EQ(23u, v);
    ASSERT_EQ(ERROR_SUCCESS, SetDword(key, L"FLAGS", 29));
    EXPECT_EQ(29, RunHelper(L"system_regchild.exe", L"get Software\\Brindlecot\\Kinfolio FLAGS"));
    DevRegCloseKey(key);
}

// Two processes writing at the same time lose none of each other's values.
TEST_F(Registry, ConcurrentWritersLoseNothing) {
    const int n = 150;
    HKEY key = Create(kApp);
    PROCESS_INFORMATION child;
    // Given a place for the process information, RunHelper returns as soon as the child has
    // started, so the loop below writes while the child does. WaitHelper later closes the process
    // handle.
    ASSERT_EQ(0, RunHelper(L"system_regchild.exe",
                           L"fill Software\\Brindlecot\\Kinfolio child " + std::to_wstring(n),
                           &child));
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(ERROR_SUCCESS, SetDword(key, (L"parent" + std::to_wstring(i)).c_str(), i));
    // The child must have finished before the values are counted, or its last ones might not be
    // there yet.
    ASSERT_EQ(0, WaitHelper(child));
    std::set<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[64];
        DWORD cch = 64;
        if (DevRegEnumValueW(key, i, name, &cch, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    // 150 names from each process make 300. The set drops repeats, so this counts distinct names.
    EXPECT_EQ(size_t(2 * n), names.size());
    for (int i = 0; i < n; ++i) {
        // Starts at a value outside 0 to 149, so a read that leaves it untouched cannot pass.
        DWORD v = ~0u;
        EXPECT_EQ(ERROR_SUCCESS, GetDword(key, (L"child" + std::to_wstring(i)).c_str(), &v));
        EXPECT_EQ(DWORD(i), v);
    }
    DevRegCloseKey(key);
}
} // namespace
