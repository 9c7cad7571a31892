// Recovery of the volume file: a torn tail is dropped, damage before the end fails the mount
// and leaves the file as it was, stale copies of entries never pass for live ones.
#include "tests/objstore/engine_fixture.h"

#include "device/objstore/journal.h"

namespace {
// A volume with one database of n records (values 0..n-1), unmounted; returns the end of
// each entry in the file (set-aside zeros follow the last).
std::vector<size_t> WriteRecords(MemVolume* t, int n) {
    Volume* v = t->Mount();
    EXPECT_NE(nullptr, v);
    std::vector<size_t> ends;
    uint32_t db = MakeDb(v, u"Db", {SortOn(0x13)});
    ends.push_back(VolEntriesEnd(v));
    int c = OpenCursor(v, db);
    for (int i = 0; i < n; i++) {
        Put(v, c, 0, {U4Prop(0, uint32_t(i))});
        ends.push_back(VolEntriesEnd(v));
    }
    VolCloseCursor(v, c);
    VolUnmount(v);
    return ends;
}

uint32_t RecordCount(Volume* v) {
    uint32_t db = 0;
    if (VolFindDb(v, u"Db", &db)) return 0xFFFFFFFF;
    VolDbInfo info;
    VolGetDbInfo(v, db, &info);
    return info.count;
}

class Recovery : public MemVolume {};

TEST_F(Recovery, ATornTailIsDroppedAndOverwritten) {
    std::vector<size_t> ends = WriteRecords(this, 5);
    std::string full = FileBytes().substr(0, ends[5]);
    // Every cut inside the last entry, and junk after it, loses only that entry; zeros after
    // it are space set aside and stay.
    struct Case {
        const char* what;
        std::string bytes;
        size_t kept; // the file's size after the mount
    } cases[] = {
        {"header cut", full.substr(0, ends[4] + 7), ends[4]},
        {"payload cut", full.substr(0, full.size() - 1), ends[4]},
        {"cut, then zeros", full.substr(0, ends[4] + 9) + std::string(300, '\0'), ends[4]},
        {"zeros after", full.substr(0, ends[4]) + std::string(40, '\0'), ends[4] + 40},
        {"last entry scrambled", full.substr(0, ends[4]) + std::string(full.size() - ends[4], 'x'),
         ends[4]},
    };
    for (const Case& c : cases) {
        SetFileBytes(c.bytes);
        int e = 0;
        Volume* v = Mount(&e);
        ASSERT_EQ(kOk, e) << c.what;
        EXPECT_EQ(4u, RecordCount(v)) << c.what;
        EXPECT_EQ(c.kept, FileBytes().size()) << c.what; // cut back to the last whole entry
        EXPECT_EQ(ends[4], VolEntriesEnd(v)) << c.what;
        uint32_t db = 0;
        VolFindDb(v, u"Db", &db);
        int cur = OpenCursor(v, db);
        Put(v, cur, 0, {U4Prop(0, 99)});
        VolCloseCursor(v, cur);
        VolUnmount(v);
        v = Mount(&e);
        ASSERT_EQ(kOk, e) << c.what;
        EXPECT_EQ(5u, RecordCount(v)) << c.what;
        VolUnmount(v);
    }
}

TEST_F(Recovery, DamageBeforeTheEndFailsNamesWhereAndChangesNothing) {
    std::vector<size_t> ends = WriteRecords(this, 5);
    std::string full = FileBytes();
    // A flipped bit, and where the mount says the damage is: the entry it falls in (the
    // database's entry starts after the header and the next CEOID's entry).
    struct Case {
        size_t at;
        int kind;
        size_t reported;
    } cases[] = {
        {3, kDamageHeader, 0}, // the header, with entries after it
        {kFileHeaderSize + 2, kDamageChecksum, kFileHeaderSize},
        {ends[1] + 5, kDamageChecksum, ends[1]},
        {ends[2] + kEntryHeaderSize + 3, kDamageChecksum, ends[2]},
        {ends[3] - 1, kDamageChecksum, ends[2]},
    };
    for (const Case& c : cases) {
        std::string bad = full;
        bad[c.at] ^= 0x20;
        SetFileBytes(bad);
        Volume* v = nullptr;
        VolDamage damage;
        EXPECT_EQ(kErrFileCorrupt, VolMount(VolOsMemory(), CollationBasic(), path, &v, &damage))
            << c.at;
        EXPECT_EQ(nullptr, v);
        EXPECT_EQ(c.kind, damage.kind) << c.at;
        EXPECT_EQ(c.reported, damage.offset) << c.at;
        EXPECT_EQ(bad, FileBytes()) << c.at;
    }
}

TEST_F(Recovery, AnEntryCopiedToAnotherPlaceIsNotValid) {
    std::vector<size_t> ends = WriteRecords(this, 3);
    std::string full = FileBytes();
    // The second record's entry appended again: same bytes, another offset. It does not
    // count as an entry, and as nothing valid follows it, it is a torn tail.
    full.resize(ends[3]);
    SetFileBytes(full + full.substr(ends[1], ends[2] - ends[1]));
    int e = 0;
    Volume* v = Mount(&e);
    ASSERT_EQ(kOk, e);
    EXPECT_EQ(3u, RecordCount(v));
    VolUnmount(v);
    EXPECT_EQ(full, FileBytes());
}

TEST_F(Recovery, AnUnfinishedCreationStartsAnEmptyVolume) {
    for (std::string bytes : {std::string(), std::string(10, 'k'), std::string(32, '\0')}) {
        SetFileBytes(bytes);
        int e = 0;
        Volume* v = Mount(&e);
        ASSERT_EQ(kOk, e);
        std::vector<uint32_t> dbs;
        VolListDbs(v, 0, &dbs);
        EXPECT_TRUE(dbs.empty());
        VolUnmount(v);
        EXPECT_EQ(kFileHeaderSize, FileBytes().size());
    }
}

TEST_F(Recovery, EntriesThatDoNotFitTheVolumeAreDamage) {
    // Valid framing around a payload that names a database that does not exist.
    Volume* v = Mount();
    VolUnmount(v);
    std::string file = FileBytes();
    FileHeader h;
    ASSERT_TRUE(DecodeFileHeader(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &h));
    std::string entry;
    BeginEntry(&entry);
    entry.push_back(char(4)); // a record
    Put32(entry, 777);        // of database 777
    Put32(entry, 778);
    Put64(entry, 0);
    Put16(entry, 0);
    EndEntry(&entry, 0, file.size(), h.salt);
    SetFileBytes(file.substr(0, kFileHeaderSize) + entry);
    Volume* none = nullptr;
    VolDamage damage;
    EXPECT_EQ(kErrFileCorrupt, VolMount(VolOsMemory(), CollationBasic(), path, &none, &damage));
    EXPECT_EQ(kDamageContents, damage.kind);
    EXPECT_EQ(kFileHeaderSize, damage.offset);
}
} // namespace
