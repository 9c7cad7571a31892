// The checkpoint on the device's files under Wine: the next mount reads it, the volume file
// goes on under its views (writes, a torn tail cut off, compaction over a file that has a view),
// and a damaged checkpoint is not used, with nothing lost.
#include "tests/objstore/ce_fixture.h"

#include <map>

namespace {
// Changes bytes of a file in place (at < 0: appends them).
void Patch(const std::wstring& path, int64_t at, const std::string& bytes) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    LARGE_INTEGER pos;
    pos.QuadPart = at < 0 ? 0 : at;
    SetFilePointerEx(f, pos, nullptr, at < 0 ? FILE_END : FILE_BEGIN);
    DWORD wrote = 0;
    ASSERT_TRUE(WriteFile(f, bytes.data(), DWORD(bytes.size()), &wrote, nullptr));
    CloseHandle(f);
}

std::string ReadAt(const std::wstring& path, int64_t at, DWORD n) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    std::string s(n, '\0');
    LARGE_INTEGER pos;
    pos.QuadPart = at;
    SetFilePointerEx(f, pos, nullptr, FILE_BEGIN);
    DWORD got = 0;
    ReadFile(f, s.data(), n, &got, nullptr);
    CloseHandle(f);
    s.resize(got);
    return s;
}

class CeCheckpoint : public CeStore {
  protected:
    // What the database "Kept" holds: CEOID -> value, read in sort order.
    std::map<CEOID, DWORD> Held() {
        std::map<CEOID, DWORD> out;
        HANDLE h = Open(L"Kept", CEDB_AUTOINCREMENT);
        DWORD n = Count(h);
        if (n) CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
        for (DWORD i = 0; i < n; i++) {
            CEPROPID id = 0x13;
            WORD count = 1;
            LPBYTE buf = nullptr;
            DWORD size = 0;
            CEOID oid = CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &count, &id, &buf, &size, heap);
            EXPECT_NE(0u, oid) << i;
            if (!oid) break;
            out[oid] = reinterpret_cast<const CEPROPVAL*>(buf)->val.ulVal;
            HeapFree(heap, 0, buf);
        }
        CeCloseHandle(h);
        return out;
    }
};

TEST_F(CeCheckpoint, TheNextMountReadsItAndADamagedOneIsNotUsed) {
    Create(L"Kept", 1, {{{0x13, 0}}});
    HANDLE h = Open(L"Kept");
    std::wstring text(600, L'k');
    for (DWORD i = 0; i < 2000; i++) // 2.4 MB: a clean close leaves a checkpoint
        ASSERT_NE(0u, Write(h, 0, {U4(0, (i * 7919) % 2000), Str(1, text.c_str())}));
    CeCloseHandle(h);
    std::map<CEOID, DWORD> expected = Held();
    ObjStoreUnmount();
    std::wstring volume = DeviceFile(L"objstore.vol"),
                 checkpoint = DeviceFile(L"objstore.vol-ckpt");
    ASSERT_GT(FileSize(checkpoint), 0u);
    EXPECT_EQ(expected, Held());
    EXPECT_TRUE(ObjStoreMountedFromCheckpoint());

    // Writes on top of it, then a torn tail after them: cut off at the next mount although the
    // checkpoint's view of the file is open (Win32 cuts no file that has one).
    h = Open(L"Kept");
    for (DWORD i = 0; i < 50; i++) {
        CEOID oid = Write(h, 0, {U4(0, 5000 + i), Str(1, L"new")});
        ASSERT_NE(0u, oid);
        expected[oid] = 5000 + i;
    }
    CeCloseHandle(h);
    ObjStoreUnmount();
    uint64_t size = FileSize(volume);
    std::string junk = "KJRN and the rest of an entry that was never written";
    Patch(volume, -1, junk);
    EXPECT_EQ(expected, Held());
    EXPECT_TRUE(ObjStoreMountedFromCheckpoint());
    // Cut back to the last entry (the space kept after it is made again at the next write).
    EXPECT_LE(FileSize(volume), size);

    // A compaction replaces both files while their views are open, and loads the new ones.
    ASSERT_TRUE(ObjStoreCompact());
    EXPECT_EQ(expected, Held());
    EXPECT_TRUE(ObjStoreMountedFromCheckpoint());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DeviceFile(L"objstore.vol-new").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES,
              GetFileAttributesW(DeviceFile(L"objstore.vol-ckpt-new").c_str()));
    ObjStoreUnmount();

    // A damaged checkpoint: the whole journal is read, and everything is there.
    uint64_t at = FileSize(checkpoint) / 2;
    std::string byte = ReadAt(checkpoint, int64_t(at), 1);
    byte[0] ^= 0x10;
    Patch(checkpoint, int64_t(at), byte);
    EXPECT_EQ(expected, Held());
    EXPECT_FALSE(ObjStoreMountedFromCheckpoint());
    ObjStoreUnmount();
}
} // namespace
