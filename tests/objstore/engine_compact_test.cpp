// Compaction under Win32's rule that no file a handle has open is renamed over: the volume's
// own handle is no obstacle, another process's declines the compaction and harms nothing.
#include "tests/objstore/engine_fixture.h"

namespace {
class Compaction : public MemVolume {
  protected:
    void SetUp() override {
        MemVolume::SetUp();
        os = VolOsMemoryWin32();
    }
};

// Rewrites one record over and over, well past the size at which compaction pays.
uint32_t Churn(Volume* v, uint32_t db, uint32_t times) {
    int c = OpenCursor(v, db);
    std::u16string text(200, u'x');
    uint32_t oid = Put(v, c, 0, {U4Prop(0, 0), TextProp(1, text)});
    for (uint32_t i = 1; i <= times; i++)
        Put(v, c, oid, {U4Prop(0, i), TextProp(1, text)});
    VolCloseCursor(v, c);
    return oid;
}

TEST_F(Compaction, AVolumeAloneShrinksToItsLiveSize) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Churn", {SortOn(0x13)});
    uint32_t oid = Churn(v, db, 4000);
    ASSERT_GT(VolFileSize(v), 1u << 20);
    // On demand, with the file open in this volume.
    ASSERT_EQ(kOk, VolCompact(v));
    EXPECT_LT(VolFileSize(v), 8192u);
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{oid, 4000}}), Values(v, db));
    // At unmount, after more churn; and the next mount reads the compacted file.
    Churn(v, db, 4000);
    VolUnmount(v);
    EXPECT_LT(FileBytes().size(), 8192u);
    EXPECT_FALSE(FileExists(std::string(path) + "-new"));
    v = Mount();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(2u, Values(v, db).size());
    EXPECT_EQ(kOk, VolCheck(v));
    VolUnmount(v);
}

TEST_F(Compaction, AnotherProcessWithTheFileOpenDeclinesItHarmlessly) {
    Volume* a = Mount();
    Volume* b = Mount();
    uint32_t db = MakeDb(a, u"Churn", {SortOn(0x13)});
    uint32_t oid = Churn(a, db, 4000);
    uint64_t size = VolFileSize(a);
    EXPECT_EQ(kErrSharingViolation, VolCompact(a));
    EXPECT_EQ(size, VolFileSize(a));
    EXPECT_FALSE(FileExists(std::string(path) + "-new"));
    // Both go on reading and writing the old file.
    int c = OpenCursor(b, db);
    Put(b, c, oid, {U4Prop(0, 5)});
    VolCloseCursor(b, c);
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{oid, 5}}), Values(a, db));
    // Once the other has gone, the last one's unmount compacts.
    VolUnmount(b);
    VolUnmount(a);
    EXPECT_LT(FileBytes().size(), 8192u);
    a = Mount();
    EXPECT_EQ((std::map<uint32_t, uint32_t>{{oid, 5}}), Values(a, db));
    VolUnmount(a);
}
} // namespace
