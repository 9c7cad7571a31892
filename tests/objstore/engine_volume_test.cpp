// The engine over in-memory files: a random workload against a model across remounts and
// compactions, re-sorting, key constraints, and two volumes on one file as two processes:
// sharing writes, the write lease, open databases, cursors moved without positions.
#include "tests/objstore/engine_fixture.h"

#include <random>

namespace {
// The model: per record CEOID, its sort value and its second property.
struct Model {
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> recs;
};

// Checks that the volume's database holds exactly the model's records, in sort order.
void ExpectMatches(Volume* v, uint32_t db, const Model& m) {
    ASSERT_EQ(kOk, VolCheck(v));
    VolDbInfo info;
    ASSERT_EQ(kOk, VolGetDbInfo(v, db, &info));
    ASSERT_EQ(m.recs.size(), info.count);
    std::vector<std::pair<uint32_t, uint32_t>> want; // (value, oid) in order
    for (auto& [oid, vals] : m.recs)
        want.push_back({vals.first, oid});
    std::sort(want.begin(), want.end());
    int c = OpenCursor(v, db, true);
    uint32_t oid = 0, index = 0;
    if (!want.empty()) {
        ASSERT_EQ(kOk, VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index));
    }
    for (auto& [value, expectOid] : want) {
        ReadBack rb;
        ASSERT_EQ(kOk, VolRead(v, c, CollectRecord, &rb, &oid));
        ASSERT_EQ(expectOid, oid);
        ASSERT_EQ(std::to_string(value), rb.props[0x13]);
        ASSERT_EQ(std::to_string(m.recs.at(oid).second), rb.props[0x10013]);
    }
    ReadBack rb;
    EXPECT_EQ(kErrNoMoreItems, VolRead(v, c, CollectRecord, &rb, &oid));
    VolCloseCursor(v, c);
}

class Engine : public MemVolume {};

TEST_F(Engine, RandomWorkAcrossRemountsAndCompactions) {
    std::mt19937 rng(11);
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Work", {SortOn(0x13)});
    Model m;
    uint32_t highest = db;
    for (int round = 0; round < 6; round++) {
        int c = OpenCursor(v, db);
        for (int step = 0; step < 1500; step++) {
            int op = int(rng() % 10);
            if (op < 5 || m.recs.empty()) {
                uint32_t val = rng() % 500, other = rng();
                uint32_t oid = Put(v, c, 0, {U4Prop(0, val), U4Prop(1, other)});
                ASSERT_GT(oid, highest); // CEOIDs only grow, even across compactions
                highest = oid;
                m.recs[oid] = {val, other};
            } else {
                auto it = m.recs.begin();
                std::advance(it, long(rng() % m.recs.size()));
                if (op < 8) {
                    uint32_t val = rng() % 500;
                    ASSERT_EQ(it->first, Put(v, c, it->first, {U4Prop(0, val)}));
                    it->second.first = val;
                } else {
                    ASSERT_EQ(kOk, VolDeleteRecord(v, c, it->first));
                    m.recs.erase(it);
                }
            }
        }
        VolCloseCursor(v, c);
        ExpectMatches(v, db, m);
        if (round % 2 == 1) {
            uint64_t before = VolFileSize(v);
            ASSERT_EQ(kOk, VolCompact(v));
            EXPECT_LT(VolFileSize(v), before);
            ExpectMatches(v, db, m);
        }
        VolUnmount(v);
        v = Mount();
        ASSERT_NE(nullptr, v);
        ExpectMatches(v, db, m);
    }
    VolUnmount(v);
}

TEST_F(Engine, NewSortOrdersReorderEveryRecord) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Re", {SortOn(0x13)});
    int c = OpenCursor(v, db);
    for (uint32_t i = 0; i < 300; i++)
        Put(v, c, 0, {U4Prop(0, i), U4Prop(1, 1000 - i)});
    VolDbInfo info;
    info.sorts = {SortOn(0x10013), SortOn(0x13, VOL_SORT_DESCENDING)};
    ASSERT_EQ(kOk, VolSetDbInfo(v, db, info, kInfoSorts));
    EXPECT_EQ(kOk, VolCheck(v));
    EXPECT_EQ(299, U4At(v, c, 0, 0x13));
    VolCloseCursor(v, c);
    VolUnmount(v);
    v = Mount();
    c = OpenCursor(v, db);
    EXPECT_EQ(701, U4At(v, c, 0, 0x10013));
    VolSortSpec second = SortOn(0x13, VOL_SORT_DESCENDING);
    int d = -1;
    ASSERT_EQ(kOk, VolOpenCursor(v, db, &second, false, &d));
    EXPECT_EQ(299, U4At(v, d, 0, 0x13));
    VolCloseCursor(v, c);
    VolCloseCursor(v, d);
    VolUnmount(v);
}

TEST_F(Engine, UniqueAndNonNullSortOrdersRefuseWrites) {
    Volume* v = Mount();
    VolSortSpec unique = SortOn(0x13);
    unique.keyFlags = VOL_SORT_UNIQUE | VOL_SORT_NONNULL;
    uint32_t db = MakeDb(v, u"Uniq", {unique});
    int c = OpenCursor(v, db);
    VolValue one = U4Prop(0, 1), two = U4Prop(0, 2), other = U4Prop(1, 5);
    uint32_t a = 0, b = 0;
    ASSERT_EQ(kOk, VolWrite(v, c, 0, &one, 1, &a));
    ASSERT_EQ(kOk, VolWrite(v, c, 0, &two, 1, &b));
    uint32_t out = 0;
    EXPECT_EQ(kErrAlreadyExists, VolWrite(v, c, 0, &one, 1, &out));
    EXPECT_EQ(kErrAlreadyExists, VolWrite(v, c, b, &one, 1, &out));
    EXPECT_EQ(kOk, VolWrite(v, c, a, &one, 1, &out)); // its own value again
    EXPECT_EQ(kErrInvalidParameter, VolWrite(v, c, 0, &other, 1, &out));
    VolCloseCursor(v, c);
    VolUnmount(v);
}

// Two mounts of one file behave as two processes: neither misses the other's writes.
class TwoProcesses : public MemVolume {};

TEST_F(TwoProcesses, EachSeesTheOthersWritesAtItsNextCall) {
    Volume* a = Mount();
    Volume* b = Mount();
    ASSERT_TRUE(a && b);
    uint32_t db = MakeDb(a, u"Shared", {SortOn(0x13)});
    uint32_t found = 0;
    ASSERT_EQ(kOk, VolFindDb(b, u"SHARED", &found));
    EXPECT_EQ(db, found);
    int ca = OpenCursor(a, db), cb = OpenCursor(b, db);
    Model m;
    for (uint32_t i = 0; i < 200; i++) {
        Volume* w = i % 3 ? a : b;
        uint32_t oid = Put(w, w == a ? ca : cb, 0, {U4Prop(0, i % 17), U4Prop(1, i)});
        m.recs[oid] = {i % 17, i};
    }
    ExpectMatches(a, db, m);
    ExpectMatches(b, db, m);

    // A deletion by one moves the other's current record on to the next.
    uint32_t oid = 0, index = 0;
    ASSERT_EQ(kOk, VolSeek(b, cb, kSeekBeginning, 5, nullptr, 0, &oid, &index));
    ASSERT_EQ(kOk, VolDeleteRecord(a, ca, oid));
    m.recs.erase(oid);
    ReadBack rb;
    uint32_t readOid = 0;
    ASSERT_EQ(kOk, VolRead(b, cb, CollectRecord, &rb, &readOid));
    EXPECT_NE(oid, readOid);
    uint32_t next = 0;
    ASSERT_EQ(kOk, VolSeek(a, ca, kSeekBeginning, 5, nullptr, 0, &next, &index));
    EXPECT_EQ(next, readOid); // the record that took the deleted one's place
    EXPECT_EQ(U4At(a, ca, 7, 0x10013), U4At(b, cb, 7, 0x10013));

    // One compacts; the other takes in the new file and carries on writing.
    ASSERT_EQ(kOk, VolCompact(a));
    ExpectMatches(b, db, m);
    uint32_t late = Put(b, cb, 0, {U4Prop(0, 3), U4Prop(1, 9999)});
    m.recs[late] = {3, 9999};
    ExpectMatches(a, db, m);
    VolCloseCursor(a, ca);
    VolCloseCursor(b, cb);
    VolUnmount(a);
    VolUnmount(b);
    Volume* c = Mount();
    ExpectMatches(c, db, m);
    VolUnmount(c);
}
} // namespace

namespace {
TEST_F(TwoProcesses, AWriterKeepsTheLockAndAReaderTakesNone) {
    Volume* w = Mount();
    Volume* r = Mount();
    uint32_t db = MakeDb(w, u"Lease", {SortOn(0x13)});
    int cw = OpenCursor(w, db), cr = OpenCursor(r, db);
    VolStats w0 = VolGetStats(w), r0 = VolGetStats(r);
    for (uint32_t i = 0; i < 2000; i++) {
        Put(w, cw, 0, {U4Prop(0, i)});
        if (i % 10 == 0) {
            VolDbInfo info;
            ASSERT_EQ(kOk, VolGetDbInfo(r, db, &info));
            ASSERT_EQ(i + 1, info.count); // the reader sees every write at its next call
        }
    }
    VolStats w1 = VolGetStats(w), r1 = VolGetStats(r);
    // The writer's lock is a lease: not one lock per write (the lease lapses only after the
    // writer has been idle, which a slow machine may make happen now and then).
    EXPECT_LT(w1.locks - w0.locks, 50u);
    // The reader took the writer's entries in from the file without any lock.
    EXPECT_EQ(r0.locks, r1.locks);
    EXPECT_GT(r1.unlockedReads, r0.unlockedReads);
    // Closing a handle flushes what was written.
    VolCloseCursor(w, cw);
    EXPECT_GT(VolGetStats(w).flushes, w1.flushes);
    VolCloseCursor(r, cr);
    VolUnmount(w);
    VolUnmount(r);
}

TEST_F(Engine, UnmountCompactsAJournalMuchLargerThanItsRecords) {
    Volume* v = Mount();
    uint32_t db = MakeDb(v, u"Churn", {SortOn(0x13)});
    int c = OpenCursor(v, db);
    std::u16string text(200, u'x');
    uint32_t keep = Put(v, c, 0, {U4Prop(0, 1), TextProp(1, text)});
    uint32_t gone = Put(v, c, 0, {U4Prop(0, 2)});
    ASSERT_EQ(kOk, VolDeleteRecord(v, c, gone));
    for (uint32_t i = 0; i < 5000; i++)
        Put(v, c, keep, {U4Prop(0, i)});
    uint64_t before = VolFileSize(v);
    ASSERT_GT(before, 1u << 20);
    VolCloseCursor(v, c);
    VolUnmount(v);
    EXPECT_LT(FileBytes().size(), 1024u + 4096u); // the record, and space set aside
    v = Mount();
    c = OpenCursor(v, db);
    EXPECT_EQ(4999, U4At(v, c, 0, 0x13));
    // CEOIDs after the compaction still come after every one handed out before it, even
    // the deleted record's, which the compacted file no longer holds.
    EXPECT_GT(Put(v, c, 0, {U4Prop(0, 7)}), gone);
    VolCloseCursor(v, c);
    VolUnmount(v);
}
} // namespace

namespace {
// A database is not deleted while any process has it open, and a process that goes away
// without closing lets it go.
TEST_F(TwoProcesses, NoneDeletesADatabaseAnotherHasOpen) {
    Volume* a = Mount();
    Volume* b = Mount();
    uint32_t db = MakeDb(a, u"Open", {SortOn(0x13)});
    int ca = OpenCursor(a, db), cb = OpenCursor(b, db);
    Put(a, ca, 0, {U4Prop(0, 1)});
    EXPECT_EQ(kErrSharingViolation, VolDeleteDb(a, db)); // open here
    VolCloseCursor(a, ca);
    EXPECT_EQ(kErrSharingViolation, VolDeleteDb(a, db)); // open in the other
    OpenCursor(b, db);
    VolCloseCursor(b, cb);
    EXPECT_EQ(kErrSharingViolation, VolDeleteDb(a, db)); // its second cursor still has it
    VolUnmount(b);                                       // gone without closing its cursor again
    EXPECT_EQ(kOk, VolDeleteDb(a, db));

    b = Mount();
    int c = -1;
    EXPECT_EQ(kErrFileNotFound, VolOpenCursor(b, db, nullptr, false, &c));
    uint32_t other = MakeDb(b, u"Other", {});
    c = OpenCursor(b, other);
    VolCloseCursor(b, c);
    EXPECT_EQ(kOk, VolDeleteDb(a, other));
    VolUnmount(a);
    VolUnmount(b);
}

// A cursor that never asks for positions (seeks by CEOID without the index) moves exactly as
// one that always does, while another process and another cursor write next to the record
// the cursors read last.
TEST_F(TwoProcesses, CursorsSoughtByCeoidMoveAsIfPlaced) {
    std::mt19937 rng(5);
    Volume* a = Mount();
    Volume* b = Mount();
    uint32_t db = MakeDb(a, u"Lazy", {SortOn(0x13)});
    int placed = OpenCursor(a, db, true), lazy = OpenCursor(a, db, true);
    int writerA = OpenCursor(a, db), writerB = OpenCursor(b, db);
    std::map<uint32_t, uint32_t> keys; // CEOID -> sort value (multiples of 4, a few twice)
    std::vector<uint32_t> oids;
    auto put = [&](Volume* w, int c, uint32_t oid, uint32_t key) {
        uint32_t got = Put(w, c, oid, {U4Prop(0, key)});
        if (!oid) oids.push_back(got);
        keys[got] = key;
    };
    for (uint32_t i = 0; i < 300; i++)
        put(a, writerA, 0, (rng() % 400) * 4);
    uint32_t last = oids[0]; // the record read or sought last
    for (int step = 0; step < 4000; step++) {
        int op = int(rng() % 8);
        uint32_t got[2] = {}, index = 0;
        int err[2] = {};
        if (op == 0) {
            uint32_t want = oids[rng() % oids.size()];
            err[0] = VolSeek(a, placed, kSeekOid, want, nullptr, 0, &got[0], &index);
            err[1] = VolSeek(a, lazy, kSeekOid, want, nullptr, 0, &got[1], nullptr);
        } else if (op <= 2) {
            ReadBack rb;
            err[0] = VolRead(a, placed, CollectRecord, &rb, &got[0]);
            err[1] = VolRead(a, lazy, CollectRecord, &rb, &got[1]);
        } else if (op == 3) {
            int64_t by = int64_t(rng() % 5) - 2;
            err[0] = VolSeek(a, placed, kSeekCurrent, by, nullptr, 0, &got[0], &index);
            uint32_t lazyIndex = 0;
            err[1] = VolSeek(a, lazy, kSeekCurrent, by, nullptr, 0, &got[1], &lazyIndex);
            if (!err[0]) {
                EXPECT_EQ(index, lazyIndex);
            }
        } else if (op == 4) {
            VolValue key = U4Prop(0, keys.count(last) ? keys[last] : 0);
            err[0] = VolSeek(a, placed, kSeekValueNextEqual, 0, &key, 1, &got[0], &index);
            err[1] = VolSeek(a, lazy, kSeekValueNextEqual, 0, &key, 1, &got[1], nullptr);
        } else {
            // Right after the last record: a new one, a moved one, or a deletion of it, by
            // this process or the other; now and then a compaction.
            Volume* w = rng() % 2 ? a : b;
            int wc = w == a ? writerA : writerB;
            uint32_t near = keys.count(last) ? keys[last] : 0;
            size_t at = rng() % oids.size();
            if (step % 500 == 250) {
                ASSERT_EQ(kOk, VolCompact(w)); // the other then reads the new file whole
            } else if (op == 5) {
                put(w, wc, 0, near + 1);
            } else if (op == 6) {
                // Another record moved next to it, or the record itself rewritten: with its
                // own key or moved away.
                uint32_t which = rng() % 3;
                if (which == 0 || !keys.count(last))
                    put(w, wc, oids[at], near + 2);
                else
                    put(w, wc, last, which == 1 ? near : (rng() % 400) * 4);
            } else if (oids.size() > 50) {
                uint32_t gone = keys.count(last) && rng() % 2 ? last : oids[at];
                ASSERT_EQ(kOk, VolDeleteRecord(w, wc, gone));
                oids.erase(std::find(oids.begin(), oids.end(), gone));
                keys.erase(gone);
            }
            continue;
        }
        ASSERT_EQ(err[0], err[1]) << "step " << step << " op " << op;
        ASSERT_EQ(got[0], got[1]) << "step " << step << " op " << op;
        if (!err[0]) last = got[0];
    }
    for (int c : {placed, lazy, writerA})
        VolCloseCursor(a, c);
    VolCloseCursor(b, writerB);
    VolUnmount(a);
    VolUnmount(b);
}
} // namespace
