// Groups of changes: another process sees all of them or none, a dropped group leaves memory
// and the file as they were, a write cut short by a kill loses the whole group, and a
// database another process has open is not deleted inside one.
#include "tests/objstore/engine_fixture.h"

namespace {
class Group : public MemVolume {};

// A database "G" with two records (values 1 and 2) and a second database "Other".
struct Fixture {
    uint32_t db = 0, other = 0, keep = 0, gone = 0;
};
Fixture Prepare(Volume* v) {
    Fixture s;
    s.db = MakeDb(v, u"G", {SortOn(0x13)});
    s.other = MakeDb(v, u"Other", {});
    int c = OpenCursor(v, s.db);
    s.keep = Put(v, c, 0, {U4Prop(0, 1)});
    s.gone = Put(v, c, 0, {U4Prop(0, 2)});
    VolCloseCursor(v, c);
    return s;
}

// One change of each kind inside a group: a new record, a changed one, a deleted one, a new
// database and a deleted one. Returns the new record's CEOID.
uint32_t ChangeEverything(Volume* v, const Fixture& s) {
    int c = OpenCursor(v, s.db);
    uint32_t made = Put(v, c, 0, {U4Prop(0, 10)});
    Put(v, c, s.keep, {U4Prop(0, 11)});
    EXPECT_EQ(kOk, VolDeleteRecord(v, c, s.gone));
    VolCloseCursor(v, c);
    MakeDb(v, u"New", {});
    EXPECT_EQ(kOk, VolDeleteDb(v, s.other));
    return made;
}

std::vector<std::u16string> Names(Volume* v) {
    std::vector<uint32_t> dbs;
    VolListDbs(v, 0, &dbs);
    std::vector<std::u16string> names;
    for (uint32_t oid : dbs) {
        VolDbInfo info;
        VolGetDbInfo(v, oid, &info);
        names.push_back(info.name);
    }
    return names;
}

TEST_F(Group, AnotherProcessSeesAllOfItOrNone) {
    Volume* a = Mount();
    Volume* b = Mount();
    Fixture s = Prepare(a);
    std::map<uint32_t, uint32_t> before = {{s.keep, 1}, {s.gone, 2}};
    std::string fileBefore = FileBytes();
    ASSERT_EQ(kOk, VolBeginGroup(a));
    uint32_t made = ChangeEverything(a, s);
    std::map<uint32_t, uint32_t> after = {{s.keep, 11}, {made, 10}};
    // This process sees its changes at once; the file and the other process see none yet.
    EXPECT_EQ(after, Values(a, s.db));
    EXPECT_EQ(fileBefore, FileBytes());
    EXPECT_EQ(before, Values(b, s.db));
    EXPECT_EQ((std::vector<std::u16string>{u"G", u"Other"}), Names(b));
    ASSERT_EQ(kOk, VolEndGroup(a, true));
    EXPECT_EQ(after, Values(b, s.db));
    EXPECT_EQ((std::vector<std::u16string>{u"G", u"New"}), Names(b));
    EXPECT_EQ(kOk, VolCheck(b));
    VolUnmount(a);
    VolUnmount(b);
    Volume* c = Mount();
    EXPECT_EQ(after, Values(c, s.db));
    EXPECT_EQ(kOk, VolCheck(c));
    VolUnmount(c);
}

TEST_F(Group, ADroppedGroupLeavesMemoryAndTheFileAsTheyWere) {
    Volume* v = Mount();
    Fixture s = Prepare(v);
    std::map<uint32_t, uint32_t> before = {{s.keep, 1}, {s.gone, 2}};
    std::string fileBefore = FileBytes();
    int c = OpenCursor(v, s.db); // a handle open across the group stays usable
    // Dropped outright, and dropped by an inner group that the outer one would keep.
    for (int nested = 0; nested < 2; nested++) {
        SCOPED_TRACE(nested);
        ASSERT_EQ(kOk, VolBeginGroup(v));
        if (nested) {
            ASSERT_EQ(kOk, VolBeginGroup(v));
        }
        uint32_t made = ChangeEverything(v, s);
        if (nested) {
            EXPECT_EQ(kOk, VolEndGroup(v, false));
            EXPECT_EQ(kErrInvalidParameter, VolEndGroup(v, true));
        } else {
            EXPECT_EQ(kOk, VolEndGroup(v, false));
        }
        EXPECT_EQ(before, Values(v, s.db));
        EXPECT_EQ((std::vector<std::u16string>{u"G", u"Other"}), Names(v));
        EXPECT_EQ(kOk, VolCheck(v));
        EXPECT_EQ(fileBefore, FileBytes());
        EXPECT_EQ(s.keep, Put(v, c, s.keep, {U4Prop(0, 1)})); // writes go on
        EXPECT_GT(Put(v, c, 0, {U4Prop(0, 5)}), made);        // the dropped CEOIDs are not reused
        fileBefore = FileBytes();
        before = Values(v, s.db);
    }
    EXPECT_EQ(kErrInvalidParameter, VolEndGroup(v, true)); // no group under way
    VolCloseCursor(v, c);
    VolUnmount(v);
}

TEST_F(Group, AWriteCutShortLosesTheWholeGroupAndNothingBefore) {
    Volume* v = Mount();
    Fixture s = Prepare(v);
    uint64_t start = VolEntriesEnd(v);
    ASSERT_EQ(kOk, VolBeginGroup(v));
    ChangeEverything(v, s);
    ASSERT_EQ(kOk, VolEndGroup(v, true));
    uint64_t end = VolEntriesEnd(v);
    VolUnmount(v);
    ASSERT_GT(end - start, 60u); // one entry holding five changes
    std::string whole = FileBytes();
    for (uint64_t cut : {start + 1, start + 16, (start + end) / 2, end - 1}) {
        SCOPED_TRACE(cut);
        SetFileBytes(whole.substr(0, size_t(cut)));
        v = Mount();
        ASSERT_NE(nullptr, v);
        uint32_t db = 0;
        ASSERT_EQ(kOk, VolFindDb(v, u"G", &db));
        EXPECT_EQ((std::map<uint32_t, uint32_t>{{s.keep, 1}, {s.gone, 2}}), Values(v, db));
        EXPECT_EQ((std::vector<std::u16string>{u"G", u"Other"}), Names(v));
        VolUnmount(v);
    }
}

TEST_F(Group, ADatabaseOpenInAnotherProcessIsNotDeletedInAGroup) {
    Volume* a = Mount();
    Volume* b = Mount();
    Fixture s = Prepare(a);
    int held = OpenCursor(b, s.other);
    ASSERT_EQ(kOk, VolBeginGroup(a));
    EXPECT_EQ(kErrSharingViolation, VolDeleteDb(a, s.other));
    int c = OpenCursor(a, s.db);
    Put(a, c, 0, {U4Prop(0, 3)});
    VolCloseCursor(a, c);
    ASSERT_EQ(kOk, VolEndGroup(a, true));
    EXPECT_EQ((std::vector<std::u16string>{u"G", u"Other"}), Names(b));
    EXPECT_EQ(3u, Values(b, s.db).size());
    // Deleted in a group, it stays locked against opening until the group is written: the
    // other process's open then fails cleanly.
    VolCloseCursor(b, held);
    ASSERT_EQ(kOk, VolBeginGroup(a));
    ASSERT_EQ(kOk, VolDeleteDb(a, s.other));
    ASSERT_EQ(kOk, VolEndGroup(a, true));
    int late = -1;
    EXPECT_EQ(kErrFileNotFound, VolOpenCursor(b, s.other, nullptr, false, &late));
    VolUnmount(a);
    VolUnmount(b);
}
} // namespace
