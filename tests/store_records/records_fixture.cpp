// The record tests' fixture: one fresh device and family file per test.
#include "tests/store_records/records_fixture.h"

#include "store/readprops.h"

#include <wchar.h>

// Gives each test its own device folder with one open, empty family file, and supplies the helpers
// that make records and read them back. SetUp needs its order: the device must exist before the
// file is created, and the file must be created before it is opened. The helpers work on the open
// stores in g_stores, so they are usable only between SetUp and TearDown.
void RecordsTest::SetUp() {
    ObjStoreUnmount();
    device = std::make_unique<FreshDevice>();
    FillStoreLetters();
    g_recordHeap = HeapCreate(0, 1024, 0); // as start-up makes it
    ASSERT_EQ(0u, CreateFamilyFile(L"Test"));
    ASSERT_EQ(0u, OpenFamilyFile(L"Test"));
    g_currentPerson = kNoPerson;
    g_filterCriteriaCount = 0;
}

void RecordsTest::TearDown() {
    CloseFamilyFile();
    HeapDestroy(g_recordHeap);
    g_recordHeap = nullptr;
    // The store is let go before the device is destroyed, because that removes the folder and open
    // files could not be deleted.
    ObjStoreUnmount();
    device.reset();
}

NameSet Names(const wchar_t* surname, const wchar_t* given1, const wchar_t* given2) {
    return NameSetOf(surname, given1, given2);
}

CEOID Person(const wchar_t* surname, const wchar_t* given, WORD sex, CEOID father, CEOID mother,
             unsigned birthYear) {
    DWORD date = birthYear ? EncodeDate(birthYear, 0, 0) : kNoDate;
    CEOID p = CreatePerson(Names(surname, given), sex, father, mother, date, kNoDate, 0);
    EXPECT_NE(0u, p);
    return p;
}

CEOID Event(CEOID principal, WORD type, unsigned year, CEOID first, CEOID second) {
    DWORD date = year ? EncodeDate(year, 0, 0) : kNoDate;
    CEOID e =
        WriteEventRecord(0, principal, first, second, date, kNoDate, type, 0, L"", L"", false);
    EXPECT_NE(0u, e);
    return e;
}

std::vector<CEOID> ListOf(CEOID person) {
    EventList list;
    std::vector<CEOID> out;
    if (ReadEventList(person, &list)) out.assign(list.entries, list.entries + list.count);
    // Also runs after a failed read, so ReadEventList must leave the list fit to be freed.
    FreeEventList(&list);
    return out;
}

bool HasList(CEOID person) {
    // Tells a person without a list from one with an empty list, which ListOf returns alike.
    return SeekFirstOwned(g_stores[STORE_EVENTLIST], person) != 0;
}

std::vector<CEOID> AllRecords(int store) {
    std::vector<CEOID> out;
    HANDLE h = g_stores[store];
    DWORD n = GetRecordCount(h);
    for (DWORD i = 0; i < n; i++)
        if (CEOID r = SeekToIndex(h, i)) out.push_back(r);
    return out;
}

DWORD LongOf(int store, CEOID record, CEPROPID prop) {
    DWORD v;
    EXPECT_EQ(0u, ReadLongProperty(g_stores[store], record, prop, &v));
    return v;
}

CEOID BirthOf(CEOID person) {
    return LongOf(STORE_PERSON, person, kPersonBirth);
}

WORD WordOf(int store, CEOID record, CEPROPID prop) {
    WORD v;
    EXPECT_EQ(0u, ReadWordProperty(g_stores[store], record, prop, &v));
    return v;
}

bool Exists(int store, CEOID record) {
    // IndexOfRecord returns 0xFFFFFFFF for a record that is not in the store.
    return IndexOfRecord(g_stores[store], record) != 0xFFFFFFFF;
}
