// Checkpoints: a mount from one gives what reading the whole journal gives, with the entries
// after it taken in on top; a damaged or foreign checkpoint is not used and nothing is lost;
// properties damaged under a checkpoint are found when read; unmount, compaction and a
// compaction killed between its two renames leave a checkpoint that the next mount uses.
#include "tests/objstore/engine_fixture.h"

#include "device/objstore/ckformat.h"
#include "device/objstore/recmap.h"

#include <functional>
#include <random>

namespace {
const char kCkpt[] = "/mem/objstore.vol-ckpt";

int Raw(void* ctx, uint32_t oid, const uint8_t* p, uint32_t n, uint32_t count) {
    std::string* out = static_cast<std::string*>(ctx);
    *out += std::to_string(oid) + ":" + std::to_string(count) + ":";
    out->append(reinterpret_cast<const char*>(p), n);
    *out += "\n";
    return kOk;
}

// Everything a volume shows: each database's description, then its records in each of its
// sort orders as read through a cursor.
std::string Snapshot(Volume* v) {
    std::string out;
    std::vector<uint32_t> dbs;
    VolListDbs(v, 0, &dbs);
    for (uint32_t db : dbs) {
        VolDbInfo info;
        EXPECT_EQ(kOk, VolGetDbInfo(v, db, &info));
        out += "db " + std::to_string(db) + " " + std::to_string(info.type) + " " +
               std::to_string(info.count) + " " + std::to_string(info.bytes) + " " +
               std::to_string(info.modified) + " " + std::to_string(info.sorts.size()) + "\n";
        size_t orders = info.sorts.empty() ? 1 : info.sorts.size();
        for (size_t s = 0; s < orders; s++) {
            int c = -1;
            EXPECT_EQ(
                kOk, VolOpenCursor(v, db, info.sorts.empty() ? nullptr : &info.sorts[s], true, &c));
            uint32_t oid = 0, index = 0;
            if (info.count) VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index);
            while (VolRead(v, c, Raw, &out, &oid) == kOk) {
            }
            VolCloseCursor(v, c);
        }
    }
    return out;
}

// Random work on three databases: numbers in one sort order, names in two (one of them
// descending, records without a name first), and records of large blobs without sort orders.
struct Work {
    std::mt19937 rng{7};
    uint32_t nums = 0, names = 0, blobs = 0;
    std::vector<std::u16string> texts;

    void Create(Volume* v) {
        nums = MakeDb(v, u"Numbers", {SortOn(0x13)});
        names = MakeDb(v, u"Names",
                       {SortOn(0x1001F, VOL_SORT_CASEINSENSITIVE),
                        SortOn(0x1001F, VOL_SORT_DESCENDING | VOL_SORT_UNKNOWNFIRST)});
        blobs = MakeDb(v, u"Blobs", {}, 2);
        for (const char16_t* t : {u"Ann", u"bob", u"Cleo", u"dora", u"Émile", u"ann", u""})
            texts.push_back(t);
    }
    void Find(Volume* v) {
        VolFindDb(v, u"Numbers", &nums);
        VolFindDb(v, u"Names", &names);
        VolFindDb(v, u"Blobs", &blobs);
    }
    void Run(Volume* v, int steps) {
        for (uint32_t db : {nums, names, blobs}) {
            int c = OpenCursor(v, db);
            for (int i = 0; i < steps; i++) {
                VolDbInfo info;
                VolGetDbInfo(v, db, &info);
                int op = int(rng() % 10);
                uint32_t oid = 0, index = 0;
                if (op >= 6 && info.count) {
                    ASSERT_EQ(kOk, VolSeek(v, c, kSeekBeginning, rng() % info.count, nullptr, 0,
                                           &oid, &index));
                }
                if (op == 9 && oid) {
                    ASSERT_EQ(kOk, VolDeleteRecord(v, c, oid));
                    continue;
                }
                std::string blob(db == blobs ? 1000 + rng() % 5000 : rng() % 20, char('a' + op));
                VolValue b;
                b.propid = 0x20041;
                b.data = reinterpret_cast<const uint8_t*>(blob.data());
                b.len = uint32_t(blob.size());
                std::vector<VolValue> vals = {U4Prop(0, rng() % 100), b};
                if (rng() % 4) vals.push_back(TextProp(1, texts[rng() % texts.size()]));
                uint32_t out = 0;
                ASSERT_EQ(kOk, VolWrite(v, c, op >= 6 ? oid : 0, vals.data(), vals.size(), &out));
            }
            VolCloseCursor(v, c);
        }
    }
};

// A checkpoint taken apart: its header, database part, the record table as records (each its
// tail, and its header with its keys) and the table by CEOID; Seal puts it together with every
// check made anew, so that a test can make one whose checksums hold but whose contents do not.
struct Parts {
    struct Block {
        std::string tail, rec;
        uint32_t U32(size_t at) const {
            return Load32(reinterpret_cast<const uint8_t*>(rec.data()) + at);
        }
    };
    ck::Header h;
    std::string dbs;
    std::vector<Block> blocks;
    std::vector<uint64_t> slots;

    explicit Parts(const std::string& file) {
        auto p = reinterpret_cast<const uint8_t*>(file.data());
        EXPECT_TRUE(ck::DecodeHeader(p, &h));
        dbs = file.substr(ck::kHeaderSize, size_t(h.dbLen));
        const uint8_t* table = p + ck::TableStart(h.dbLen);
        for (uint64_t at = 0; at < h.tableLen;) {
            uint64_t head = ck::BlockHeader(at);
            uint32_t keyBytes = Load16(table + head + 12);
            Block b;
            b.tail.assign(reinterpret_cast<const char*>(table + head - kRecTail), kRecTail);
            b.rec.assign(reinterpret_cast<const char*>(table + head), sizeof(Rec) + keyBytes);
            blocks.push_back(b);
            at = ck::BlockEnd(head, keyBytes);
        }
        for (size_t at = size_t(ck::TableStart(h.dbLen) + h.tableLen); at < file.size(); at += 8)
            slots.push_back(Load64(p + at));
    }
    // The blocks laid out in a table, each header's place in *heads.
    std::string Table(std::vector<uint64_t>* heads) const {
        std::string table;
        for (const Block& b : blocks) {
            uint64_t head = ck::BlockHeader(table.size());
            table.resize(size_t(head - kRecTail), '\0');
            table += b.tail + b.rec;
            table.resize(size_t(ck::BlockEnd(head, uint32_t(b.rec.size() - sizeof(Rec)))), '\0');
            heads->push_back(head);
        }
        return table;
    }
    // The table by CEOID as the writer lays it out for the blocks as they are.
    void LayOutSlots() {
        std::vector<uint64_t> heads;
        Table(&heads);
        slots.assign(RecMapSizeFor(blocks.size()), 0);
        for (size_t k = 0; k < blocks.size(); k++) {
            uint32_t oid = blocks[k].U32(0);
            size_t i = RecMapHomeIn(oid, slots.size());
            while (slots[i])
                i = (i + 1) % slots.size();
            slots[i] = ck::SlotEntry(oid, heads[k]);
        }
    }
    std::string Seal() {
        std::vector<uint64_t> heads;
        std::string table = Table(&heads);
        std::string slotBytes;
        for (uint64_t e : slots)
            Put64(slotBytes, e);
        h.dbLen = dbs.size();
        h.dbCrc = Crc32c(0, dbs.data(), dbs.size());
        h.tableLen = table.size();
        h.tableCrc = Crc32c(0, table.data(), table.size());
        h.slots = slots.size();
        h.slotsCrc = Crc32c(0, slotBytes.data(), slotBytes.size());
        uint8_t hb[ck::kHeaderSize];
        ck::EncodeHeader(h, hb);
        std::string file(reinterpret_cast<const char*>(hb), sizeof hb);
        file += dbs;
        file.resize(size_t(ck::TableStart(h.dbLen)), '\0');
        return file + table + slotBytes;
    }
};

void Set32(std::string* s, size_t at, uint32_t v) {
    Store32(reinterpret_cast<uint8_t*>(s->data()) + at, v);
}

class Checkpoint : public MemVolume {
  public:
    bool HasCheckpoint() { return FileExists(kCkpt); }
    std::string Bytes(const char* name) {
        const uint8_t* d = nullptr;
        size_t n = 0;
        if (!VolMemGet(name, &d, &n)) return {};
        return std::string(reinterpret_cast<const char*>(d), n);
    }
    void PutFile(const char* name, const std::string& s) {
        VolMemPut(name, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    // Mounts, and says what it shows and whether it read a checkpoint.
    std::string MountedSnapshot(bool* fromCheckpoint) {
        Volume* v = Mount();
        EXPECT_NE(nullptr, v);
        if (!v) return {};
        EXPECT_EQ(kOk, VolCheck(v));
        *fromCheckpoint = VolGetStats(v).checkpointLoads > 0;
        std::string s = Snapshot(v);
        VolUnmount(v);
        return s;
    }
};

TEST_F(Checkpoint, AMountFromItShowsWhatTheWholeJournalShows) {
    Work w;
    Volume* v = Mount();
    w.Create(v);
    w.Run(v, 300);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    EXPECT_TRUE(HasCheckpoint());
    EXPECT_EQ(1u, VolGetStats(v).checkpointLoads); // memory came back from it at once
    std::string atCheckpoint = Snapshot(v);
    ASSERT_EQ(kOk, VolCheck(v));
    // Changes after it: new, rewritten and deleted records, taken in on top at the next mount.
    w.Run(v, 200);
    std::string expected = Snapshot(v);
    EXPECT_NE(atCheckpoint, expected);
    VolUnmount(v);
    std::string volume = FileBytes(), checkpoint = Bytes(kCkpt);

    bool fromCheckpoint = false;
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_TRUE(fromCheckpoint);
    // The same file without its checkpoint is read whole, to the same.
    VolMemReset();
    SetFileBytes(volume);
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_FALSE(fromCheckpoint);

    // Writes after a mount from it go on as after any mount.
    VolMemReset();
    SetFileBytes(volume);
    PutFile(kCkpt, checkpoint);
    v = Mount();
    w.Find(v);
    w.Run(v, 100);
    expected = Snapshot(v);
    VolUnmount(v);
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
}

TEST_F(Checkpoint, ADamagedOrForeignOneIsNotUsedAndNothingIsLost) {
    Work w;
    Volume* v = Mount();
    w.Create(v);
    w.Run(v, 150);
    std::string shorter = FileBytes(); // the volume file before the entries that follow
    w.Run(v, 150);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    w.Run(v, 50);
    std::string expected = Snapshot(v);
    VolUnmount(v);
    const std::string volume = FileBytes(), checkpoint = Bytes(kCkpt);
    ASSERT_GT(checkpoint.size(), 400u);
    // A checkpoint of another volume file: one with the same databases, written anew.
    VolMemReset();
    v = Mount();
    Work other;
    other.Create(v);
    other.Run(v, 150);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    VolUnmount(v);
    const std::string foreign = Bytes(kCkpt);

    auto flip = [&](size_t at) {
        std::string s = checkpoint;
        s[at] ^= 0x04;
        return s;
    };
    struct Case {
        const char* what;
        std::string ckpt;
        std::string volume;
    } cases[] = {
        {"header", flip(20), volume},
        {"header check", flip(93), volume},
        {"database part", flip(100), volume},
        {"first record", flip(checkpoint.size() / 3), volume},
        {"a record in the middle", flip(checkpoint.size() / 2), volume},
        {"last record", flip(checkpoint.size() - 9), volume},
        {"cut short", checkpoint.substr(0, checkpoint.size() - 40), volume},
        {"a byte more", checkpoint + std::string(1, '\0'), volume},
        {"empty", std::string(), volume},
        {"of another volume file", foreign, volume},
        {"holding more than the volume file", checkpoint, shorter},
    };
    for (const Case& c : cases) {
        VolMemReset();
        SetFileBytes(c.volume);
        PutFile(kCkpt, c.ckpt);
        std::string want = expected;
        if (c.volume != volume) { // what the shorter file holds, read whole
            VolMemReset();
            SetFileBytes(c.volume);
            bool whole = true;
            want = MountedSnapshot(&whole);
            VolMemReset();
            SetFileBytes(c.volume);
            PutFile(kCkpt, c.ckpt);
        }
        bool fromCheckpoint = true;
        EXPECT_EQ(want, MountedSnapshot(&fromCheckpoint)) << c.what;
        EXPECT_FALSE(fromCheckpoint) << c.what;
    }
}

// Checkpoints whose checksums hold but whose contents do not fit: each is found out before
// anything of it is used.
TEST_F(Checkpoint, OneThatChecksButDoesNotFitIsNotUsed) {
    Work w;
    Volume* v = Mount();
    w.Create(v);
    w.Run(v, 200);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    std::string expected = Snapshot(v);
    VolUnmount(v);
    const std::string volume = FileBytes(), checkpoint = Bytes(kCkpt);
    {
        Parts same(checkpoint);
        same.LayOutSlots();
        ASSERT_EQ(checkpoint, same.Seal()); // the parts are what the writer wrote
    }
    // The first two records of the largest database (the blobs have no keys of their own
    // to order them, the names do).
    const uint32_t names = w.names;
    auto firstOf = [&](const Parts& p, uint32_t db) {
        for (size_t i = 0; i < p.blocks.size(); i++)
            if (p.blocks[i].U32(4) == db) return i;
        return size_t(0);
    };
    struct Case {
        const char* what;
        std::function<void(Parts&)> change;
        bool layOut; // the table by CEOID laid out anew for the changed records
    } cases[] = {
        {"two records out of order",
         [&](Parts& p) {
             size_t i = firstOf(p, names);
             std::swap(p.blocks[i], p.blocks[i + 1]);
         },
         true},
        {"a record of no database", [&](Parts& p) { Set32(&p.blocks[3].rec, 4, 999999); }, true},
        {"a CEOID twice",
         [&](Parts& p) {
             size_t i = firstOf(p, names);
             Set32(&p.blocks[i + 5].rec, 0, p.blocks[i].U32(0));
         },
         true},
        {"a record under a database's CEOID", [&](Parts& p) { Set32(&p.blocks[7].rec, 0, names); },
         true},
        {"properties past the entries it holds",
         [&](Parts& p) {
             Set32(&p.blocks[9].tail, 0, uint32_t(p.h.end));
             Set32(&p.blocks[9].tail, 4, uint32_t(p.h.end >> 32));
         },
         true},
        {"keys that are not one per sort order",
         [&](Parts& p) {
             Parts::Block& b = p.blocks[firstOf(p, names) + 2];
             Set32(&b.rec, sizeof(Rec), b.U32(sizeof(Rec)) + 1);
         },
         true},
        {"a record before its home",
         [&](Parts& p) {
             for (size_t i = 1; i < p.slots.size(); i++)
                 if (p.slots[i] && !p.slots[i - 1] &&
                     RecMapHomeIn(uint32_t(p.slots[i] >> 32), p.slots.size()) == i) {
                     std::swap(p.slots[i], p.slots[i - 1]);
                     return;
                 }
         },
         false},
        {"two records' places exchanged",
         [&](Parts& p) {
             size_t a = 0, b = p.slots.size() - 1;
             while (!p.slots[a])
                 a++;
             while (!p.slots[b])
                 b--;
             uint64_t lowA = p.slots[a] & 0xFFFFFFFFu, lowB = p.slots[b] & 0xFFFFFFFFu;
             p.slots[a] = (p.slots[a] & ~uint64_t(0xFFFFFFFFu)) | lowB;
             p.slots[b] = (p.slots[b] & ~uint64_t(0xFFFFFFFFu)) | lowA;
         },
         false},
        {"a record missing from the table by CEOID",
         [&](Parts& p) {
             for (uint64_t& e : p.slots)
                 if (e) {
                     e = 0;
                     return;
                 }
         },
         false},
        {"one record more than it counts", [&](Parts& p) { p.h.records++; }, false},
        {"a next CEOID that is handed out",
         [&](Parts& p) {
             uint32_t top = 0;
             for (const Parts::Block& b : p.blocks)
                 top = std::max(top, b.U32(0));
             p.h.nextOid = top;
         },
         false},
    };
    for (const Case& c : cases) {
        Parts p(checkpoint);
        c.change(p);
        if (c.layOut) p.LayOutSlots();
        VolMemReset();
        SetFileBytes(volume);
        PutFile(kCkpt, p.Seal());
        bool fromCheckpoint = true;
        EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint)) << c.what;
        EXPECT_FALSE(fromCheckpoint) << c.what;
    }
}

// Under Win32 no file that has a view is cut: the volume view goes while a torn tail is cut.
TEST_F(Checkpoint, ATornTailAfterItIsCut) {
    for (const VolOs* layer : {VolOsMemory(), VolOsMemoryWin32()}) {
        VolMemReset();
        os = layer;
        Work w;
        Volume* v = Mount();
        w.Create(v);
        w.Run(v, 100);
        ASSERT_EQ(kOk, VolCheckpoint(v));
        w.Run(v, 20);
        std::string expected = Snapshot(v);
        uint64_t end = VolEntriesEnd(v);
        VolUnmount(v);
        std::string file = FileBytes().substr(0, size_t(end));
        SetFileBytes(file + "KJRN torn write");
        bool fromCheckpoint = false;
        EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
        EXPECT_TRUE(fromCheckpoint);
        EXPECT_EQ(file, FileBytes());
    }
}

TEST_F(Checkpoint, PropertiesDamagedUnderItAreFoundWhenRead) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Db", {SortOn(0x13)});
    int c = OpenCursor(v, db);
    std::u16string marker = u"unmistakable marker";
    for (uint32_t i = 0; i < 50; i++)
        Put(v, c, 0, {U4Prop(0, i), TextProp(1, i == 20 ? marker : u"plain")});
    VolCloseCursor(v, c);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    VolUnmount(v);
    std::string file = FileBytes();
    std::string needle(reinterpret_cast<const char*>(marker.data()), marker.size() * 2);
    size_t at = file.find(needle);
    ASSERT_NE(std::string::npos, at);
    file[at + 4] ^= 0x01;
    SetFileBytes(file);

    v = Mount();
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(1u, VolGetStats(v).checkpointLoads);
    c = OpenCursor(v, db);
    for (uint32_t i = 0; i < 50; i++) {
        uint32_t oid = 0, index = 0;
        ASSERT_EQ(kOk, VolSeek(v, c, kSeekBeginning, i, nullptr, 0, &oid, &index));
        ReadBack rb;
        EXPECT_EQ(i == 20 ? kErrFileCorrupt : kOk, VolRead(v, c, CollectRecord, &rb, &oid)) << i;
    }
    // Neither a rewrite of it nor a compaction passes the damage on as sound.
    uint32_t oid = 0, index = 0;
    ASSERT_EQ(kOk, VolSeek(v, c, kSeekBeginning, 20, nullptr, 0, &oid, &index));
    VolValue val = U4Prop(0, 20);
    uint32_t out = 0;
    EXPECT_EQ(kErrFileCorrupt, VolWrite(v, c, oid, &val, 1, &out));
    VolCloseCursor(v, c);
    EXPECT_EQ(kErrCrc, VolCheck(v));
    EXPECT_EQ(kErrFileCorrupt, VolCompact(v));
    VolUnmount(v);
    EXPECT_EQ(file, FileBytes());
    // The file's own check finds it too.
    VolFileReport report;
    ASSERT_EQ(kOk, VolCheckFile(os, CollationBasic(), path, &report));
    EXPECT_FALSE(report.problems.empty());
}

TEST_F(Checkpoint, UnmountWritesOneWhenManyEntriesFollowTheLast) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Db", {SortOn(0x13)});
    int c = OpenCursor(v, db);
    std::string blob(2000, 'x');
    VolValue b;
    b.propid = 0x10041;
    b.data = reinterpret_cast<const uint8_t*>(blob.data());
    b.len = uint32_t(blob.size());
    for (uint32_t i = 0; i < 100; i++) // 200 KB: too little to be worth one
        Put(v, c, 0, {U4Prop(0, i), b});
    VolCloseCursor(v, c);
    VolUnmount(v);
    EXPECT_FALSE(HasCheckpoint());
    v = Mount();
    c = OpenCursor(v, db);
    for (uint32_t i = 0; i < 600; i++)
        Put(v, c, 0, {U4Prop(0, i), b});
    VolCloseCursor(v, c);
    std::string expected = Snapshot(v);
    VolUnmount(v);
    ASSERT_TRUE(HasCheckpoint());
    std::string checkpoint = Bytes(kCkpt);
    bool fromCheckpoint = false;
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_TRUE(fromCheckpoint);
    EXPECT_EQ(checkpoint, Bytes(kCkpt)); // nothing new to hold: that mount wrote none

    // Its records are not in memory: what the mount holds is far less than their bytes.
    v = Mount();
    VolDbInfo info;
    VolGetDbInfo(v, db, &info);
    EXPECT_LT(VolMemoryUse(v), info.bytes / 4);
    EXPECT_GT(VolMappedBytes(v), info.bytes);
    VolUnmount(v);
}

TEST_F(Checkpoint, CompactionWritesOneAndAKillBetweenItsRenamesLeavesItInUse) {
    Work w;
    Volume* v = Mount();
    w.Create(v);
    w.Run(v, 300);
    ASSERT_EQ(kOk, VolCheckpoint(v));
    std::string stale = Bytes(kCkpt); // of the file before the compaction
    ASSERT_EQ(kOk, VolCompact(v));
    EXPECT_TRUE(HasCheckpoint());
    EXPECT_EQ(2u, VolGetStats(v).checkpointLoads); // memory came back from the new one
    std::string expected = Snapshot(v);
    VolUnmount(v);
    bool fromCheckpoint = false;
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_TRUE(fromCheckpoint);

    // Killed after the new volume file replaced the old, before its checkpoint did: the old
    // checkpoint is of the old file, the new one still has its temporary name.
    std::string volume = FileBytes(), checkpoint = Bytes(kCkpt);
    ASSERT_NE(stale, checkpoint);
    VolMemReset();
    SetFileBytes(volume);
    PutFile("/mem/objstore.vol-ckpt-new", checkpoint);
    PutFile(kCkpt, stale);
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_TRUE(fromCheckpoint);
    EXPECT_FALSE(FileExists("/mem/objstore.vol-ckpt-new"));
    // Killed before the volume file was replaced: both new files go, the old ones stay.
    VolMemReset();
    SetFileBytes(volume);
    PutFile(kCkpt, checkpoint);
    PutFile("/mem/objstore.vol-new", std::string(100, 'n'));
    PutFile("/mem/objstore.vol-ckpt-new", std::string(100, 'c'));
    EXPECT_EQ(expected, MountedSnapshot(&fromCheckpoint));
    EXPECT_TRUE(fromCheckpoint);
    EXPECT_FALSE(FileExists("/mem/objstore.vol-new"));
    EXPECT_FALSE(FileExists("/mem/objstore.vol-ckpt-new"));
}

// Two processes: one writes a checkpoint while the other's memory stands on the old one.
TEST_F(Checkpoint, AnotherProcessGoesOnOverTheOldOne) {
    for (const VolOs* layer : {VolOsMemory(), VolOsMemoryWin32()}) {
        VolMemReset();
        os = layer;
        Work w;
        Volume* a = Mount();
        w.Create(a);
        w.Run(a, 100);
        ASSERT_EQ(kOk, VolCheckpoint(a));
        Volume* b = Mount();
        ASSERT_EQ(1u, VolGetStats(b).checkpointLoads);
        w.Run(a, 100);
        // Win32 keeps a file that the other process has open: the old checkpoint stays.
        int e = VolCheckpoint(a);
        EXPECT_EQ(layer == VolOsMemory() ? kOk : kErrSharingViolation, e);
        w.Run(b, 50);
        w.Run(a, 50);
        std::string seenByA = Snapshot(a), seenByB = Snapshot(b);
        EXPECT_EQ(seenByA, seenByB);
        EXPECT_EQ(kOk, VolCheck(a));
        EXPECT_EQ(kOk, VolCheck(b));
        VolUnmount(b);
        VolUnmount(a);
        bool fromCheckpoint = false;
        EXPECT_EQ(seenByA, MountedSnapshot(&fromCheckpoint));
        EXPECT_TRUE(fromCheckpoint);
    }
}
} // namespace
