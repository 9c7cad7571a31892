// Opening a family file whose event list store has the older layout (owner, kind, data;
// two sort properties): notes move to the note store, the rest become one-property lists.
#include "store/notes.h"
#include "store/records.h"
#include "tests/store_familyfile/fixture.h"

#include <map>

namespace {
struct Prop {
    DWORD number = 0;
    std::wstring text;
    std::vector<BYTE> bytes;
};
struct Rec {
    CEOID oid;
    std::map<CEPROPID, Prop> props;
};

// Every record of a store in sort order, with copies of its properties.
std::vector<Rec> ReadAll(HANDLE store) {
    std::vector<Rec> out;
    HANDLE heap = HeapCreate(0, 0, 0);
    DWORD index;
    for (CEOID oid = CeSeekDatabaseEx(store, CEDB_SEEK_BEGINNING, 0, 0, &index); oid;
         oid = CeSeekDatabaseEx(store, CEDB_SEEK_CURRENT, 1, 0, &index)) {
        WORD count = 0;
        LPBYTE buf = nullptr;
        DWORD size = 0;
        CEOID read =
            CeReadRecordPropsEx(store, CEDB_ALLOWREALLOC, &count, nullptr, &buf, &size, heap);
        EXPECT_EQ(oid, read);
        Rec rec{oid, {}};
        const CEPROPVAL* v = (const CEPROPVAL*)buf;
        for (WORD i = 0; i < count; ++i) {
            if (v[i].wFlags & CEDB_PROPNOTFOUND) continue;
            Prop& p = rec.props[v[i].propid];
            switch (TypeFromPropID(v[i].propid)) {
            case CEVT_UI2: p.number = v[i].val.uiVal; break;
            case CEVT_UI4: p.number = v[i].val.ulVal; break;
            case CEVT_LPWSTR: p.text = v[i].val.lpwstr ? v[i].val.lpwstr : L""; break;
            case CEVT_BLOB:
                p.bytes.assign(v[i].val.blob.lpb, v[i].val.blob.lpb + v[i].val.blob.dwCount);
                break;
            }
        }
        out.push_back(rec);
        if (buf) HeapFree(heap, 0, buf);
    }
    HeapDestroy(heap);
    return out;
}

const wchar_t kTempName[] = L"$KINFOLIO$TEMP$DB$X";

class Upgrade : public FamilyFileTest {
  protected:
    CEOID person1 = 0, person2 = 0, event1 = 0;

    // A family file "Old" with two persons and an event, whose event list store is replaced
    // by one of the older layout holding the given records (owner, kind, data).
    struct OldRecord {
        CEOID* owner;
        WORD kind;
        std::vector<BYTE> data;
    };
    void MakeOldFamily(const std::vector<OldRecord>& records) {
        ASSERT_EQ(0u, OpenFamilyFile(L"Old"));
        person1 = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Adams")});
        person2 = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Baker")});
        event1 = AddRecord(g_stores[STORE_EVENT], {LongValue(0x30013, 0x1234)});
        DeleteStoreByHandle(&g_stores[STORE_EVENTLIST]);
        CloseFamilyFile();

        CEOID oid = MakeDatabase(L"OldX", 3000, {0x13, 0x10012});
        ASSERT_NE(0u, oid);
        HANDLE old = OpenDatabase(oid);
        ASSERT_NE(INVALID_HANDLE_VALUE, old);
        for (const OldRecord& r : records)
            ASSERT_NE(0u, AddRecord(old, {LongValue(0x13, *r.owner), WordValue(0x10012, r.kind),
                                          Blob(0x20041, r.data.data(), (DWORD)r.data.size())}));
        CeCloseHandle(old);
    }

    // After a failed open: every store closed, the old event list store with its two records
    // and the note store still empty.
    void ExpectOldFamilyKept() {
        for (HANDLE h : g_stores)
            EXPECT_EQ(nullptr, h);
        CEDBASEINFOEX info;
        ASSERT_TRUE(Describe(L"OldX", 3000, &info));
        EXPECT_EQ(2, info.rgSortSpecs[0].wNumProps);
        EXPECT_EQ(2u, info.dwNumRecords);
        ASSERT_TRUE(Describe(L"OldN", 5000, &info));
        EXPECT_EQ(0u, info.dwNumRecords);
    }
};

std::vector<BYTE> Text(const wchar_t* s, bool terminator = true) {
    size_t n = wcslen(s) + (terminator ? 1 : 0);
    return std::vector<BYTE>((const BYTE*)s, (const BYTE*)(s + n));
}

TEST_F(Upgrade, NotesMoveAndListsKeepOwnerAndData) {
    std::vector<BYTE> list1 = {1, 0, 0, 0, 2, 0, 0, 0}, list2 = {9, 9, 9};
    MakeOldFamily({{&person1, 4, Text(L"Born at sea")},
                   {&event1, 4, Text(L"Witnessed by \"Tom\"")},
                   {&person1, 1, list1},
                   {&person2, 2, list2},
                   {&person2, 4, Text(L"No terminator", false)}});
    ProgressLog log;
    FamilyProgress p = log.Sink();
    ASSERT_EQ(0u, OpenFamilyFile(L"Old", &p));
    EXPECT_EQ(5u, log.range);
    EXPECT_EQ((std::vector<DWORD>{0, 1, 2, 3, 4}), log.steps);
    EXPECT_EQ((std::vector<std::wstring>{L"start", L"end"}), log.calls);

    // The event list store now has the current layout under its old name.
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    ASSERT_TRUE(CeGetDBInformationByHandle(g_stores[STORE_EVENTLIST], &info));
    EXPECT_STREQ(L"OldX", info.infDatabase.szDbaseName);
    EXPECT_EQ(3000u, info.infDatabase.dwDbaseType);
    ASSERT_EQ(1, info.infDatabase.rgSortSpecs[0].wNumProps);
    EXPECT_EQ(0x13u, info.infDatabase.rgSortSpecs[0].rgPropID[0]);
    EXPECT_EQ(0u, FindStore(kTempName, 3000));

    std::vector<Rec> lists = ReadAll(g_stores[STORE_EVENTLIST]);
    ASSERT_EQ(2u, lists.size());
    std::map<DWORD, std::vector<BYTE>> byOwner;
    for (const Rec& r : lists) {
        EXPECT_EQ(2u, r.props.size()); // owner and list, no kind
        ASSERT_TRUE(r.props.count(0x13) && r.props.count(0x10041));
        byOwner[r.props.at(0x13).number] = r.props.at(0x10041).bytes;
    }
    EXPECT_EQ(list1, byOwner[person1]);
    EXPECT_EQ(list2, byOwner[person2]);

    std::vector<Rec> notes = ReadAll(g_stores[STORE_NOTE]);
    ASSERT_EQ(3u, notes.size());
    struct Expected {
        CEOID owner;
        DWORD kind;
        const wchar_t* text;
    } expected[] = {{person1, 0, L"Born at sea"},
                    {event1, 1, L"Witnessed by \"Tom\""},
                    {person2, 0, L"No terminator"}};
    for (const Expected& e : expected) {
        auto it = std::find_if(notes.begin(), notes.end(),
                               [&](const Rec& r) { return r.props.at(0x13).number == e.owner; });
        ASSERT_NE(notes.end(), it) << e.owner;
        EXPECT_EQ(0u, it->props.at(0x10012).number);
        EXPECT_EQ(e.kind, it->props.at(0x20012).number);
        EXPECT_EQ(e.text, it->props.at(0x3001F).text);
    }

    // Only once: the next open finds the current layout and converts nothing.
    CloseFamilyFile();
    ProgressLog again;
    p = again.Sink();
    ASSERT_EQ(0u, OpenFamilyFile(L"Old", &p));
    EXPECT_TRUE(again.calls.empty());
    EXPECT_EQ(3u, GetRecordCount(g_stores[STORE_NOTE]));
    EXPECT_EQ(2u, GetRecordCount(g_stores[STORE_EVENTLIST]));
}

TEST_F(Upgrade, SeveralNotesOfOneOwnerGetDistinctPages) {
    MakeOldFamily({{&person1, 4, Text(L"first")}, {&person1, 4, Text(L"second")}});
    ASSERT_EQ(0u, OpenFamilyFile(L"Old"));
    std::vector<Rec> notes = ReadAll(g_stores[STORE_NOTE]);
    ASSERT_EQ(2u, notes.size());
    EXPECT_EQ(0u, notes[0].props.at(0x10012).number);
    EXPECT_EQ(1u, notes[1].props.at(0x10012).number);
}

TEST_F(Upgrade, RemainderOfAnInterruptedUpgradeIsDropped) {
    MakeOldFamily({{&person1, 1, {1, 2, 3, 4}}});
    CEOID stale = MakeDatabase(kTempName, 3000);
    ASSERT_NE(0u, stale);
    HANDLE h = OpenDatabase(stale);
    AddRecord(h, {LongValue(0x13, 77), Blob(0x10041, "junk", 4)});
    CeCloseHandle(h);

    ASSERT_EQ(0u, OpenFamilyFile(L"Old"));
    std::vector<Rec> lists = ReadAll(g_stores[STORE_EVENTLIST]);
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(person1, lists[0].props.at(0x13).number);
    EXPECT_EQ(0u, FindStore(kTempName, 3000));
}

TEST_F(Upgrade, EmptyOldStoreIsReplacedToo) {
    MakeOldFamily({});
    ProgressLog log;
    FamilyProgress p = log.Sink();
    ASSERT_EQ(0u, OpenFamilyFile(L"Old", &p));
    BY_HANDLE_DB_INFORMATION info = {};
    info.wVersion = 1;
    ASSERT_TRUE(CeGetDBInformationByHandle(g_stores[STORE_EVENTLIST], &info));
    EXPECT_EQ(1, info.infDatabase.rgSortSpecs[0].wNumProps);
    EXPECT_EQ(0u, log.range);
    EXPECT_TRUE(log.steps.empty());
}

TEST_F(Upgrade, NoTemporaryStoreFailsTheOpenAndKeepsTheOldOne) {
    MakeOldFamily({{&person1, 4, Text(L"a note")}, {&person2, 1, {1, 2}}});
    FailCreation fail(L'X'); // the temporary store's name ends in "X" too
    EXPECT_EQ(1u, OpenFamilyFile(L"Old"));
    ASSERT_NO_FATAL_FAILURE(ExpectOldFamilyKept());
}

// A record that cannot be read (here: the record heap is too small for it) fails the open
// and leaves the old store, and the note store, as they were; the next open converts all.
TEST_F(Upgrade, FailureLosesNothingAndLeavesNoDuplicates) {
    std::vector<BYTE> big(64 * 1024, 0x42);
    MakeOldFamily({{&person1, 4, Text(L"kept once")}, {&person2, 1, big}});
    HeapDestroy(g_recordHeap);
    g_recordHeap = HeapCreate(0, 4096, 16384); // fixed size: the big record does not fit
    EXPECT_NE(0u, OpenFamilyFile(L"Old"));
    EXPECT_EQ(0u, FindStore(kTempName, 3000));
    ASSERT_NO_FATAL_FAILURE(ExpectOldFamilyKept());

    HeapDestroy(g_recordHeap);
    g_recordHeap = HeapCreate(0, 1024, 0);
    ASSERT_EQ(0u, OpenFamilyFile(L"Old"));
    EXPECT_EQ(1u, GetRecordCount(g_stores[STORE_NOTE]));
    std::vector<Rec> lists = ReadAll(g_stores[STORE_EVENTLIST]);
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(big, lists[0].props.at(0x10041).bytes);
}
// The old store cannot be deleted while a second handle holds it (here the companion's, as
// it may be reading the family file): the open fails and takes back the notes it wrote, so
// the next open, with the handle gone, writes each note once.
TEST_F(Upgrade, OldStoreHeldOpenElsewhereFailsTheOpenWithoutDuplicates) {
    MakeOldFamily({{&person1, 4, Text(L"kept once")}, {&person2, 1, {1, 2, 3, 4}}});
    CEOID oldOid = FindStore(L"OldX", 3000);
    ASSERT_NE(0u, oldOid);
    HANDLE second = OpenDatabase(oldOid);
    ASSERT_NE(INVALID_HANDLE_VALUE, second);
    EXPECT_EQ(1u, OpenFamilyFile(L"Old"));
    EXPECT_EQ(0u, FindStore(kTempName, 3000));
    ASSERT_NO_FATAL_FAILURE(ExpectOldFamilyKept());
    EXPECT_EQ(2u, GetRecordCount(second)); // still whole for its reader
    CeCloseHandle(second);

    ASSERT_EQ(0u, OpenFamilyFile(L"Old"));
    std::vector<Rec> notes = ReadAll(g_stores[STORE_NOTE]);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(person1, notes[0].props.at(0x13).number);
    EXPECT_EQ(L"kept once", notes[0].props.at(0x3001F).text);
    std::vector<Rec> lists = ReadAll(g_stores[STORE_EVENTLIST]);
    ASSERT_EQ(1u, lists.size());
    EXPECT_EQ(person2, lists[0].props.at(0x13).number);
}
} // namespace
