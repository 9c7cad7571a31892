// A full disk (the limited file layer): a write that does not fit fails and leaves the file
// and memory as they were, deletions still fit in the space set aside for them, a group is
// refused whole, and compaction on a full disk changes nothing.
#include "tests/objstore/engine_fixture.h"

namespace {
class FullDisk : public MemVolume {
  protected:
    void SetUp() override {
        MemVolume::SetUp();
        os = VolOsLimited(VolOsMemory(), 96 * 1024);
    }
};

const std::u16string kText(100, u't'); // about 240 bytes a record

// Writes records until the disk is full; their CEOIDs. The failing write changed nothing.
std::vector<uint32_t> Fill(MemVolume* t, Volume* v, int c) {
    std::vector<uint32_t> made;
    for (uint32_t i = 0;; i++) {
        std::string before = t->FileBytes();
        VolValue vals[2] = {U4Prop(0, i), TextProp(1, kText)};
        uint32_t oid = 0;
        int e = VolWrite(v, c, 0, vals, 2, &oid);
        if (e) {
            EXPECT_EQ(kErrDiskFull, e);
            EXPECT_EQ(before, t->FileBytes());
            return made;
        }
        made.push_back(oid);
        if (i > 100000) return made;
    }
}

TEST_F(FullDisk, AWriteThatDoesNotFitChangesNothingAndDeletionsStillFit) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Full", {SortOn(0x13)});
    uint32_t spare = MakeDb(v, u"Spare", {});
    int c = OpenCursor(v, db);
    std::vector<uint32_t> made = Fill(this, v, c);
    ASSERT_GT(made.size(), 100u);
    EXPECT_LE(FileBytes().size(), 96u * 1024);
    EXPECT_EQ(made.size(), Values(v, db).size());
    EXPECT_EQ(kOk, VolCheck(v));
    // A change of a record does not fit either; deletions do, in the space set aside.
    VolValue val = U4Prop(0, 7);
    uint32_t out = 0;
    EXPECT_EQ(kErrDiskFull, VolWrite(v, c, made[0], &val, 1, &out));
    for (int i = 0; i < 40; i++)
        ASSERT_EQ(kOk, VolDeleteRecord(v, c, made[size_t(i)])) << i;
    EXPECT_EQ(kOk, VolDeleteDb(v, spare));
    EXPECT_EQ(made.size() - 40, Values(v, db).size());
    // Compacting would need room for a second file: it fails and leaves the volume as it is.
    std::string before = FileBytes();
    EXPECT_EQ(kErrDiskFull, VolCompact(v));
    EXPECT_EQ(before, FileBytes());
    EXPECT_FALSE(FileExists(std::string(path) + "-new"));
    VolCloseCursor(v, c);
    VolUnmount(v);
    // With room again, all of it is there and writing goes on.
    VolOsSetLimit(1u << 30);
    v = Mount();
    EXPECT_EQ(made.size() - 40, Values(v, db).size());
    c = OpenCursor(v, db);
    EXPECT_NE(0u, Put(v, c, 0, {U4Prop(0, 1)}));
    VolCloseCursor(v, c);
    VolUnmount(v);
}

TEST_F(FullDisk, AGroupThatDoesNotFitIsRefusedWhole) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Full", {SortOn(0x13)});
    int c = OpenCursor(v, db);
    std::vector<uint32_t> made = Fill(this, v, c);
    // Room for a few records again, not for a group of twenty.
    VolOsSetLimit(FileBytes().size() + 1200);
    std::map<uint32_t, uint32_t> before = Values(v, db);
    std::string fileBefore = FileBytes();
    ASSERT_EQ(kOk, VolBeginGroup(v));
    for (uint32_t i = 0; i < 20; i++) {
        VolValue vals[2] = {U4Prop(0, 5000 + i), TextProp(1, kText)};
        uint32_t oid = 0;
        ASSERT_EQ(kOk, VolWrite(v, c, 0, vals, 2, &oid));
    }
    ASSERT_EQ(kOk, VolDeleteRecord(v, c, made[0]));
    EXPECT_EQ(kErrDiskFull, VolEndGroup(v, true));
    EXPECT_EQ(before, Values(v, db));
    EXPECT_EQ(fileBefore, FileBytes());
    EXPECT_EQ(kOk, VolCheck(v));
    // A group of deletions only fits in the space set aside.
    ASSERT_EQ(kOk, VolBeginGroup(v));
    for (int i = 0; i < 10; i++)
        ASSERT_EQ(kOk, VolDeleteRecord(v, c, made[size_t(i)]));
    EXPECT_EQ(kOk, VolEndGroup(v, true));
    EXPECT_EQ(before.size() - 10, Values(v, db).size());
    VolCloseCursor(v, c);
    VolUnmount(v);
}
} // namespace
