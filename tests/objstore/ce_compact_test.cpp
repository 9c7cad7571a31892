// Compaction of the device's volume under Wine: a volume grown well past its live data
// shrinks to about that size at its next mount and at unmount.
#include "tests/objstore/ce_fixture.h"

#include <cstdio>

namespace {
TEST_F(CeStore, AVolumeGrownPastItsLiveSizeShrinksAtItsNextMount) {
    // About 360 KB that stay, and 1.5 MB of rewrites of one record.
    Create(L"Kept", 1, {{{0x13, 0}}});
    Create(L"Churn", 2, {});
    HANDLE kept = Open(L"Kept");
    std::wstring text(190, L'k');
    for (DWORD i = 0; i < 900; i++)
        ASSERT_NE(0u, Write(kept, 0, {U4(0, i), Str(1, text.c_str())}));
    CeCloseHandle(kept);
    HANDLE churn = Open(L"Churn");
    CEOID one = Write(churn, 0, {U4(0, 0), Str(1, text.c_str())});
    for (DWORD i = 1; i <= 3600; i++)
        ASSERT_EQ(one, Write(churn, one, {U4(0, i), Str(1, text.c_str())}));
    CeCloseHandle(churn);
    std::wstring grown = DeviceFile(L"objstore.vol");
    uint64_t before = FileSize(grown);
    ASSERT_GT(before, 1800u * 1024);

    // A copy of the grown file on a second device: mounting it there compacts it.
    FreshDevice second;
    ASSERT_TRUE(CopyFileW(grown.c_str(), DeviceFile(L"objstore.vol").c_str(), FALSE));
    ASSERT_EQ(0u, ObjStoreMount(nullptr, nullptr));
    uint64_t after = FileSize(DeviceFile(L"objstore.vol"));
    EXPECT_LT(after, 400u * 1024) << before << " -> " << after;
    EXPECT_GT(after, 360u * 1024);
    printf("a grown volume of %llu bytes was %llu bytes after its next mount\n",
           (unsigned long long)before, (unsigned long long)after);
    kept = Open(L"Kept");
    EXPECT_EQ(900u, Count(kept));
    std::vector<DWORD> values = Column(kept, 0x13);
    ASSERT_EQ(900u, values.size());
    for (DWORD i = 0; i < 900; i++)
        EXPECT_EQ(i, values[i]);
    CeCloseHandle(kept);
    churn = Open(L"Churn");
    EXPECT_EQ(3600u, ReadU4(churn, 0x13));
    CeCloseHandle(churn);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(DeviceFile(L"objstore.vol-new").c_str()));
    ObjStoreUnmount();
}

TEST_F(CeStore, UnmountingCompactsTheVolume) {
    Create(L"Churn", 2, {});
    HANDLE churn = Open(L"Churn");
    std::wstring text(190, L'c');
    CEOID one = Write(churn, 0, {U4(0, 0), Str(1, text.c_str())});
    for (DWORD i = 1; i <= 3000; i++)
        Write(churn, one, {U4(0, i), Str(1, text.c_str())});
    CeCloseHandle(churn);
    ASSERT_GT(FileSize(DeviceFile(L"objstore.vol")), 1u << 20);
    ObjStoreUnmount();
    EXPECT_LT(FileSize(DeviceFile(L"objstore.vol")), 8u * 1024);
    churn = Open(L"Churn");
    EXPECT_EQ(3000u, ReadU4(churn, 0x13));
    CeCloseHandle(churn);
}
} // namespace
