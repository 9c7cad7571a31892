// Damaged copies of a volume (bit flips, zeroed blocks, a damaged header, truncations): the
// mount names the damage and changes nothing, the check finds it and changes nothing, and
// salvage recovers every record that no damaged entry touched, exactly as it was.
#include "tests/objstore/engine_fixture.h"

#include "device/objstore/journal.h"
#include "device/objstore/volstate.h"

#include <functional>
#include <random>
#include <set>

namespace {
// Every record of a volume: CEOID -> its database and properties.
struct RecordState {
    // The database is part of the comparison, so a record salvaged into another database counts as
    // different even when its properties match.
    uint32_t db;
    std::map<uint32_t, std::string> props;
    bool operator==(const RecordState& o) const { return db == o.db && props == o.props; }
};
// Reads a whole volume through the engine's own calls: one seek to the beginning per database,
// then as many reads as its count says. The cursor opened with true moves on after each read.
std::map<uint32_t, RecordState> AllRecords(Volume* v) {
    std::map<uint32_t, RecordState> out;
    std::vector<uint32_t> dbs;
    VolListDbs(v, 0, &dbs);
    for (uint32_t db : dbs) {
        VolDbInfo info;
        VolGetDbInfo(v, db, &info);
        int c = OpenCursor(v, db, true);
        uint32_t oid = 0, index = 0;
        // An empty database has no first record to seek to, and the read loop then runs zero
        // times.
        if (info.count) VolSeek(v, c, kSeekBeginning, 0, nullptr, 0, &oid, &index);
        for (uint32_t i = 0; i < info.count; i++) {
            ReadBack rb;
            EXPECT_EQ(kOk, VolRead(v, c, CollectRecord, &rb, &oid));
            out[oid] = {db, rb.props};
        }
        VolCloseCursor(v, c);
    }
    return out;
}

// An entry of the file and the records it changes (a deleted database: all of its records).
struct Entry {
    uint64_t offset, size;
    std::set<uint32_t> records;
};

// Adds the CEOIDs that one payload of n bytes changes to out. A group calls this again for each
// member, so deletions inside a group count as well.
void Touches(const uint8_t* p, uint32_t n, const std::map<uint32_t, std::set<uint32_t>>& ofDb,
             std::set<uint32_t>* out) {
    ByteReader r{p, p + n};
    uint8_t kind = r.U8();
    if (kind == kEntryPutRec || kind == kEntryDelRec) {
        // The database comes first and is skipped; the CEOID is the next four bytes.
        r.U32();
        out->insert(r.U32());
    } else if (kind == kEntryDelDb) {
        auto it = ofDb.find(r.U32());
        if (it != ofDb.end()) out->insert(it->second.begin(), it->second.end());
    } else if (kind == kEntryGroup) {
        // A member is a four-byte length and then a payload with at least its kind byte, so four
        // bytes or fewer cannot hold another.
        while (r.Left() > 4) {
            uint32_t len = r.U32();
            Touches(r.p, len, ofDb, out);
            // The nested call read through a reader of its own, so this one must still step over
            // the member.
            r.p += len;
        }
    }
}

// Splits a file into its entries, in file order and each starting where the one before it ends.
// The walk stops where CheckEntry gives zero, so this suits undamaged bytes: entries after a
// damaged one would not be listed.
std::vector<Entry> Entries(const std::string& file) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(file.data());
    FileHeader h;
    EXPECT_TRUE(DecodeFileHeader(p, file.size(), &h));
    // First which records each database ever held, then what each entry touches.
    std::map<uint32_t, std::set<uint32_t>> ofDb;
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t at = kFileHeaderSize; at < file.size();) {
        size_t size = CheckEntry(p + at, file.size() - at, at, h.salt);
        if (!size) break;
        spans.push_back({at, size});
        at += size;
    }
    // A std::function, since the lambda has to call itself for the members of a group.
    std::function<void(const uint8_t*, uint32_t)> note = [&](const uint8_t* q, uint32_t n) {
        if (q[0] == kEntryPutRec) ofDb[Load32(q + 1)].insert(Load32(q + 5));
        if (q[0] == kEntryGroup)
            for (uint32_t i = 1; i + 4 <= n;) {
                // With a first member of 9 bytes, its length is at 1, its payload at 5 to 13, and
                // the next length at 14.
                uint32_t len = Load32(q + i);
                note(q + i + 4, len);
                i += 4 + len;
            }
    };
    for (auto& [at, size] : spans)
        note(p + at + kEntryHeaderSize, uint32_t(size - kEntryHeaderSize));
    std::vector<Entry> entries;
    for (auto& [at, size] : spans) {
        Entry e{at, size, {}};
        Touches(p + at + kEntryHeaderSize, uint32_t(size - kEntryHeaderSize), ofDb, &e.records);
        entries.push_back(e);
    }
    return entries;
}

class Salvage : public MemVolume {
  protected:
    std::string original;
    std::map<uint32_t, RecordState> records;
    std::vector<Entry> entries;

    // Three databases of records made, changed and deleted, some of it in groups, a database
    // renamed and one deleted.
    void SetUp() override {
        MemVolume::SetUp();
        std::mt19937 rng(7);
        Volume* v = Mount();
        uint32_t people = MakeDb(v, u"People", {SortOn(0x1001F)});
        uint32_t events = MakeDb(v, u"Events", {SortOn(0x13)});
        uint32_t gone = MakeDb(v, u"Gone", {});
        int cp = OpenCursor(v, people), ce = OpenCursor(v, events), cg = OpenCursor(v, gone);
        // Holds the live records of People and Events, so that deletions and changes pick a CEOID
        // that still exists.
        std::vector<std::pair<int, uint32_t>> made; // cursor, CEOID
        for (uint32_t i = 0; i < 400; i++) {
            std::u16string name = u"Name " + std::u16string(1, char16_t(u'A' + rng() % 26));
            // 0 deletes, 1 writes a group, 2 to 4 add to People, 5 to 7 to Events, 8 and 9 to
            // Gone. While made holds ten records or fewer, 0 and 1 add to People instead.
            int step = int(rng() % 10);
            if (step == 0 && made.size() > 10) {
                size_t k = rng() % made.size();
                ASSERT_EQ(kOk, VolDeleteRecord(v, made[k].first, made[k].second));
                made.erase(made.begin() + long(k));
            } else if (step == 1 && made.size() > 10) {
                ASSERT_EQ(kOk, VolBeginGroup(v));
                uint32_t person = Put(v, cp, 0, {U4Prop(0, i), TextProp(1, name)});
                made.push_back({cp, person});
                made.push_back({ce, Put(v, ce, 0, {U4Prop(0, i), U4Prop(2, person)})});
                // Picked after both new records joined made, so the group may change a record it
                // has just created.
                size_t k = rng() % made.size();
                Put(v, made[k].first, made[k].second, {U4Prop(0, i + 1000)});
                ASSERT_EQ(kOk, VolEndGroup(v, true));
            } else if (step < 5) {
                made.push_back({cp, Put(v, cp, 0, {U4Prop(0, i), TextProp(1, name)})});
            } else if (step < 8) {
                made.push_back({ce, Put(v, ce, 0, {U4Prop(0, rng() % 50), U4Prop(3, i)})});
            } else {
                Put(v, cg, 0, {U4Prop(0, i)});
            }
        }
        // The cursors must be closed first: VolDeleteDb refuses a database that is still open with
        // kErrSharingViolation.
        VolCloseCursor(v, cp);
        VolCloseCursor(v, ce);
        VolCloseCursor(v, cg);
        VolDbInfo renamed;
        renamed.name = u"Happenings";
        ASSERT_EQ(kOk, VolSetDbInfo(v, events, renamed, kInfoName));
        ASSERT_EQ(kOk, VolDeleteDb(v, gone));
        // Read after the deletion, so the records of Gone are not expected back.
        records = AllRecords(v);
        VolUnmount(v);
        original = FileBytes();
        entries = Entries(original);
        // The tests pick entries by fixed index, up to 40, and need enough others around them.
        ASSERT_GT(entries.size(), 300u);
    }

    // The records a damaged range [from, to) touches.
    std::set<uint32_t> Touched(uint64_t from, uint64_t to) {
        std::set<uint32_t> out;
        // Both ranges are half-open: an entry at 100 of size 50 is touched by [149, 150) but not
        // by [150, 160).
        for (const Entry& e : entries)
            if (e.offset < to && from < e.offset + e.size)
                out.insert(e.records.begin(), e.records.end());
        return out;
    }

    // Salvages the damaged bytes and compares record by record with the original.
    void ExpectSalvaged(const std::string& bad, const std::set<uint32_t>& touched) {
        SetFileBytes(bad);
        VolFileReport report;
        ASSERT_EQ(kOk, VolSalvage(os, CollationBasic(), path, "/mem/salvaged.vol", &report));
        EXPECT_EQ(bad, FileBytes()); // read, not changed
        Volume* s = nullptr;
        ASSERT_EQ(kOk, VolMount(os, CollationBasic(), "/mem/salvaged.vol", &s));
        EXPECT_EQ(kOk, VolCheck(s));
        std::map<uint32_t, RecordState> got = AllRecords(s);
        VolUnmount(s);
        // Counts real comparisons, so that a touched set covering every record cannot pass as a
        // success.
        size_t compared = 0;
        for (auto& [oid, state] : records) {
            // A touched record may be lost, older or intact, so nothing is asked of it.
            if (touched.count(oid)) continue;
            auto it = got.find(oid);
            ASSERT_NE(got.end(), it) << "record " << oid << " lost";
            EXPECT_TRUE(state == it->second) << "record " << oid << " differs";
            compared++;
        }
        // The other direction: salvage may not bring back a deleted record, unless a damaged entry
        // touched it, such as the one that deleted it.
        for (auto& [oid, state] : got)
            EXPECT_TRUE(records.count(oid) || touched.count(oid))
                << "record " << oid << " came back";
        EXPECT_GT(compared, 0u);
        os->remove("/mem/salvaged.vol");
    }
};

TEST_F(Salvage, DamageIsNamedFoundAndSalvagedAroundIt) {
    // One generator picks the random positions first and then a bit for each flip, so a flip case
    // added earlier changes the bits of those after it.
    std::mt19937 rng(3);
    struct Case {
        const char* what;
        uint64_t from, length; // the bytes damaged
        bool zero;             // zeroed, else one bit flipped at from
    };
    const Entry& mid = entries[entries.size() / 2];
    const Entry& early = entries[3];
    // Bytes 4 to 7 of an entry hold its payload length, so the header case and the small zeroed
    // block also spoil the way to the next entry.
    std::vector<Case> cases = {
        {"a bit in an entry's payload", mid.offset + kEntryHeaderSize + 2, 1, false},
        {"a bit in an entry's header", early.offset + 5, 1, false},
        {"a zeroed block inside one entry", mid.offset + 4, 8, true},
        {"a zeroed block over several entries", entries[40].offset + 3, 700, true},
        {"the file header", 12, 1, false},
    };
    for (int i = 0; i < 6; i++) { // and bits at random
        // The highest position is the byte before the last entry, so a whole entry follows the
        // damage. An incomplete last entry would be a torn tail, as the truncation test expects.
        uint64_t at = kFileHeaderSize + rng() % (entries.back().offset - kFileHeaderSize);
        cases.push_back({"a random bit", at, 1, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(c.from));
        std::string bad = original;
        if (c.zero)
            bad.replace(size_t(c.from), size_t(c.length), size_t(c.length), '\0');
        else
            bad[size_t(c.from)] ^= char(1 << (rng() % 8));
        bool header = c.from < kFileHeaderSize;
        // The mount names the damage where it is, and writes nothing.
        SetFileBytes(bad);
        Volume* v = nullptr;
        VolDamage damage;
        ASSERT_EQ(kErrFileCorrupt, VolMount(os, CollationBasic(), path, &v, &damage));
        EXPECT_EQ(header ? kDamageHeader : kDamageChecksum, damage.kind);
        // The damage may be reported from the start of its entry, which lies before the damaged
        // byte.
        EXPECT_LE(damage.offset, c.from);
        EXPECT_EQ(bad, FileBytes());
        // The check finds it, and changes nothing either.
        VolFileReport report;
        // kOk means that the check ran; what it found is in the report.
        ASSERT_EQ(kOk, VolCheckFile(os, CollationBasic(), path, &report));
        EXPECT_EQ(bad, FileBytes());
        ASSERT_FALSE(report.problems.empty());
        const VolProblem& first = report.problems[0];
        EXPECT_EQ(header ? kDamageHeader : kDamageChecksum, first.kind);
        EXPECT_LE(first.offset, c.from);
        EXPECT_GT(first.offset + first.length, c.from);
        EXPECT_EQ(0, report.indexError);
        // Salvage keeps every record no damaged entry touched. With the header damaged the
        // salt comes back from the entries, and every record is kept.
        std::set<uint32_t> touched;
        for (const VolProblem& p : report.problems)
            if (p.kind == kDamageChecksum) {
                std::set<uint32_t> t = Touched(p.offset, p.offset + p.length);
                touched.insert(t.begin(), t.end());
            }
        ExpectSalvaged(bad, touched);
    }
}

TEST_F(Salvage, ATruncatedVolumeKeepsEverythingBeforeTheCut) {
    for (size_t k : {entries.size() / 3, entries.size() - 2}) {
        // An entry at 1000 of size 40 is cut at 1020: its first 20 bytes stay, and tornAt must be
        // 1000, not 1020.
        uint64_t cut = entries[k].offset + entries[k].size / 2;
        SCOPED_TRACE(cut);
        std::string bad = original.substr(0, size_t(cut));
        SetFileBytes(bad);
        VolFileReport report;
        ASSERT_EQ(kOk, VolCheckFile(os, CollationBasic(), path, &report));
        EXPECT_TRUE(report.problems.empty()); // a torn tail, not damage
        EXPECT_EQ(entries[k].offset, report.tornAt);
        // The range runs to the end of the original because every entry after the cut is gone too,
        // not just the torn one.
        ExpectSalvaged(bad, Touched(entries[k].offset, original.size()));
    }
}
} // namespace
