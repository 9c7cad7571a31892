// The family-file set: six stores per base name, created, opened, listed, measured,
// renamed, deleted and emptied as a whole.
#include "store/filterstate.h"
#include "store/records.h"
#include "tests/store_familyfile/fixture.h"

#include <algorithm>

namespace {
using FamilyFile = FamilyFileTest;

// The longest base name has 30 characters: with its letter the store name takes 31, which with the
// terminating null just fills the CEDB_MAXDBASENAMELEN buffer that StoreName passes to
// MakeStoreName.
TEST_F(FamilyFile, StoreNamesAreBaseNameAndLetter) {
    EXPECT_EQ(L"SmithP", StoreName(L"Smith", STORE_PERSON));
    EXPECT_EQ(L"SmithC", StoreName(L"Smith", STORE_CITATION));
    std::wstring longest(30, L'a');
    EXPECT_EQ(longest + L"X", StoreName(longest.c_str(), STORE_EVENTLIST));
}

// The layout every store gets, whether made by CreateFamilyFile or recreated by
// OpenFamilyFile.
struct Layout {
    // Index into g_stores, g_storeLetters and kStoreTypes alike.
    int store;
    DWORD type;
    // How many entries of props and flags count; the rest are zero and are not compared.
    WORD numProps;
    CEPROPID props[3];
    DWORD flags[3];
};
// Ids ending in 1F are written in these tests with TextValue, those ending in 13 with LongValue
// and those ending in 12 with WordValue. A change of a store's sort order has to be repeated here.
const Layout kLayouts[] = {
    {STORE_PERSON, 1000, 3, {0x3001F, 0x4001F, 0x5001F}, {0x12, 0x12, 0x12}},
    {STORE_EVENT, 2000, 1, {0x30013}, {0}},
    {STORE_EVENTLIST, 3000, 1, {0x13}, {0}},
    {STORE_SOURCE, 4000, 1, {0x2001F}, {0x2}},
    {STORE_NOTE, 5000, 2, {0x13, 0x10012}, {0, 0}},
    {STORE_CITATION, 6000, 2, {0x13, 0x10012}, {0, 0}},
};

// Each store is looked up by name and type, so one made with the wrong type counts as missing. The
// stores must be empty. A failed ASSERT leaves only this helper: the remaining stores go
// unchecked, but the calling test runs on.
void ExpectLayouts(const wchar_t* base) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(StoreName(base, l.store));
        CEDBASEINFOEX info;
        ASSERT_TRUE(Describe(StoreName(base, l.store), l.type, &info));
        EXPECT_EQ(0u, info.dwNumRecords);
        EXPECT_EQ(1, info.wNumSortOrder);
        const SORTORDERSPECEX& s = info.rgSortSpecs[0];
        // Stops here on a mismatch, since the loop below would otherwise compare entries that the
        // store's sort order does not have.
        ASSERT_EQ(l.numProps, s.wNumProps);
        EXPECT_EQ(0, s.wKeyFlags);
        for (int p = 0; p < l.numProps; ++p) {
            EXPECT_EQ(l.props[p], s.rgPropID[p]);
            EXPECT_EQ(l.flags[p], s.rgdwFlags[p]);
        }
    }
}

// Creating and opening are separate steps: a caller that wants to work with the new family still
// has to call OpenFamilyFile.
TEST_F(FamilyFile, CreateMakesSixEmptyStoresAndOpensNone) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ExpectLayouts(L"Smith");
    for (HANDLE h : g_stores)
        EXPECT_EQ(nullptr, h);
}

TEST_F(FamilyFile, OpeningAnUnknownNameCreatesAndOpensAllSix) {
    // Both globals start with something to lose, so that the reset by OpenFamilyFile shows: the
    // count goes from 3 to 0, and the flags go from 0x83 to 0x82, keeping the other two set bits.
    g_filterCriteriaCount = 3;
    g_optionFlags = 0x83;
    ASSERT_EQ(0u, OpenFamilyFile(L"Default"));
    for (HANDLE h : g_stores)
        EXPECT_NE(nullptr, h);
    EXPECT_STREQ(L"Default", g_openBaseName);
    EXPECT_STREQ(L"Default", g_lastDbName);
    EXPECT_EQ(0u, g_filterCriteriaCount);
    EXPECT_EQ(0x82u, g_optionFlags); // only the living-only bit is cleared
    CloseFamilyFile();
    for (HANDLE h : g_stores)
        EXPECT_EQ(nullptr, h);
    ExpectLayouts(L"Default");
}

TEST_F(FamilyFile, OpenRecreatesAMissingStoreAndKeepsTheOthers) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    CEOID person = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    ASSERT_NE(0u, person);
    // The stores have to be closed first, as an open one cannot be deleted; the note store is then
    // removed behind the record layer's back.
    CloseFamilyFile();
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    ASSERT_TRUE(CeDeleteDatabaseEx(&volume, FindStore(L"SmithN", 5000)));

    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    EXPECT_EQ(0u, GetRecordCount(g_stores[STORE_NOTE]));
    EXPECT_EQ(1u, GetRecordCount(g_stores[STORE_PERSON]));
    // Finding the record under its old CEOID, at position 0, shows that the person store was kept
    // and not made anew.
    EXPECT_EQ(0u, IndexOfRecord(g_stores[STORE_PERSON], person));
    EXPECT_EQ(6, StoresPresent(L"Smith"));
}

// Only one family is open at a time, because g_stores and g_openBaseName hold a single set.
// OpenFamilyFile therefore needs no CloseFamilyFile before it.
TEST_F(FamilyFile, OpeningASecondFamilyClosesTheFirst) {
    ASSERT_EQ(0u, OpenFamilyFile(L"One"));
    ASSERT_EQ(0u, OpenFamilyFile(L"Two"));
    EXPECT_STREQ(L"Two", g_openBaseName);
    // The first family's handles were closed: its stores can be deleted.
    EXPECT_EQ(0u, DeleteFamilyFile(L"One"));
    EXPECT_EQ(0, StoresPresent(L"One"));
}

TEST_F(FamilyFile, BadBaseNamesAreRefused) {
    std::wstring tooLong(31, L'x');
    for (const wchar_t* name : {L"", tooLong.c_str()}) {
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, CreateFamilyFile(name));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, OpenFamilyFile(name));
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, DeleteFamilyFile(name));
        // No Smith exists here, yet the error is not ERROR_FILE_NOT_FOUND as in
        // RenameOfAMissingFamilyChangesNothing: the new name is checked before the old family is
        // looked for.
        EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, RenameFamilyFile(L"Smith", name));
    }
    EXPECT_TRUE(ListFamilyFiles().empty());
    // The limit from its allowed side: 30 characters pass where 31 were refused.
    std::wstring longest(30, L'x');
    EXPECT_EQ(0u, CreateFamilyFile(longest.c_str()));
    EXPECT_EQ(6, StoresPresent(longest.c_str()));
}

// A base name is also a key name under Databases: one with a backslash would reach Smith's
// key (or one below it) through every operation that takes a base name.
TEST_F(FamilyFile, BaseNamesWithABackslashAreRefusedAndReachNoOtherKey) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    // Gives Smith's key known values, which a name that slipped through would delete or overwrite.
    WriteLastView(L"Smith", 7, 8);
    const DWORD bad = ERROR_INVALID_PARAMETER;
    for (const wchar_t* name : {L"Smith\\", L"\\Smith", L"Smith\\Sub", L"\\"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_EQ(bad, CreateFamilyFile(name));
        EXPECT_EQ(bad, OpenFamilyFile(name));
        EXPECT_EQ(bad, DeleteFamilyFile(name));
        EXPECT_EQ(bad, RenameFamilyFile(name, L"Jones"));
        EXPECT_EQ(bad, RenameFamilyFile(L"Smith", name));
        // Checked after each name and not once at the end, so that the trace tells which name did
        // the damage.
        DWORD a = 0, b = 0;
        ASSERT_TRUE(ReadLastView(L"Smith", &a, &b));
        EXPECT_EQ(7u, a);
        EXPECT_EQ(8u, b);
        // A refused rename must not have written the key of its target either.
        EXPECT_FALSE(ReadLastView(L"Jones", &a, &b));
    }
    EXPECT_EQ(6, StoresPresent(L"Smith"));
    ASSERT_EQ(1u, ListFamilyFiles().size());
    EXPECT_STREQ(L"Smith", ListFamilyFiles()[0].baseName);
    // A slash is an ordinary character of a key name.
    EXPECT_EQ(0u, CreateFamilyFile(L"Smith/Jones"));
    EXPECT_EQ(6, StoresPresent(L"Smith/Jones"));
}

TEST_F(FamilyFile, CreateOverAnExistingFamilyReplacesIt) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    CEOID person = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    AddRecord(g_stores[STORE_NOTE], {LongValue(0x13, person), WordValue(0x10012, 0)});
    // Needed before the second creation: CreateFamilyFile fails while the old stores are open.
    CloseFamilyFile();
    WriteLastView(L"Smith", person, 0);

    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ExpectLayouts(L"Smith"); // six stores, all empty
    DWORD a, b;
    // The last view goes with the old stores, since it held the CEOID of a person who no longer
    // exists.
    EXPECT_FALSE(ReadLastView(L"Smith", &a, &b));
}

TEST_F(FamilyFile, CreateFailsWhenTheOldFamilyCannotBeRemoved) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    CEOID person = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    // The family file is open (here, in this process): its stores cannot be deleted.
    DWORD r = CreateFamilyFile(L"Smith");
    // Only failure is required; which error comes back is left open.
    EXPECT_NE(0u, r);
    // The handle still works and the record is still there, so the failed creation did not touch
    // the open person store.
    EXPECT_EQ(0u, IndexOfRecord(g_stores[STORE_PERSON], person));
    CloseFamilyFile();
    CEDBASEINFOEX info;
    ASSERT_TRUE(Describe(L"SmithP", 1000, &info));
    EXPECT_EQ(1u, info.dwNumRecords);
}

// A creation that fails reports its error and leaves no part of the family file behind.
TEST_F(FamilyFile, CreateFailureLeavesNoPartialFamily) {
    // Each letter makes the creation fail at a different store, so that the clean-up is tried with
    // different sets of stores already made.
    for (wchar_t letter : {L'P', L'X', L'N', L'C'}) {
        SCOPED_TRACE(std::wstring(1, letter));
        // Lives for one pass of the loop: its destructor puts the real creation function back
        // before the next letter is set.
        FailCreation fail(letter);
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, CreateFamilyFile(L"Smith"));
        EXPECT_EQ(0, StoresPresent(L"Smith"));
        EXPECT_TRUE(ListFamilyFiles().empty());
    }
    // With the real function back, the same name works, so the failures left nothing that stands
    // in the way.
    EXPECT_EQ(0u, CreateFamilyFile(L"Smith"));
    EXPECT_EQ(6, StoresPresent(L"Smith"));
}

TEST_F(FamilyFile, OpenFailsWhenAMissingStoreCannotBeMade) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    // With the source store gone, OpenFamilyFile has to create it, which is the call that
    // FailCreation(L'S') makes fail below.
    ASSERT_TRUE(CeDeleteDatabaseEx(&volume, FindStore(L"SmithS", 4000)));
    wcscpy(g_lastDbName, L"Before");
    {
        FailCreation fail(L'S');
        EXPECT_EQ((DWORD)ERROR_DISK_FULL, OpenFamilyFile(L"Smith"));
        // The five stores that do exist must not stay open either: a failed open leaves no handle
        // in g_stores.
        for (HANDLE h : g_stores)
            EXPECT_EQ(nullptr, h);
        EXPECT_STREQ(L"Before", g_lastDbName); // only a successful open remembers its name
    }
    EXPECT_EQ(0u, OpenFamilyFile(L"Smith"));
    EXPECT_EQ(6, StoresPresent(L"Smith"));
}

TEST_F(FamilyFile, ListShowsPersonStoresEndingInP) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ASSERT_EQ(0u, OpenFamilyFile(L"Jones"));
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Jones")});
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Jones")});
    CloseFamilyFile();
    // A type-1000 store whose name does not end in "P", and a "P" store of another type.
    ASSERT_NE(0u, MakeDatabase(L"Notes1000", 1000));
    ASSERT_NE(0u, MakeDatabase(L"OtherP", 2000));
    std::vector<FamilyFileEntry> files = ListFamilyFiles();
    std::vector<std::wstring> names;
    for (const FamilyFileEntry& f : files)
        names.push_back(f.baseName);
    // Sorted because this test is about which families are listed; ListFollowsTheEnumerationOrder
    // covers their order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Jones", L"Smith"}), names);
    for (const FamilyFileEntry& f : files) {
        EXPECT_EQ(FindStore((std::wstring(f.baseName) + L"P").c_str(), 1000), f.personStore);
        // Jones got two person records above, while Smith was only created and so counts 0.
        EXPECT_EQ(std::wstring(f.baseName) == L"Jones" ? 2u : 0u, f.personCount);
    }
    EXPECT_EQ(0u, FindStore(L"OtherP", 1000));
    EXPECT_NE(0u, FindStore(L"OtherP", 2000));
}

TEST_F(FamilyFile, ListFollowsTheEnumerationOrder) {
    for (const wchar_t* name : {L"Mm", L"Aa", L"Zz"})
        ASSERT_EQ(0u, CreateFamilyFile(name));
    std::vector<std::wstring> expected;
    for (const ListedDatabase& d : ListedDatabases(1000)) {
        std::wstring n = d.info.szDbaseName;
        // Cuts off the store letter, so that "MmP" becomes "Mm". The expected order is read from
        // the object store, so the test does not depend on what that order is.
        expected.push_back(n.substr(0, n.size() - 1));
    }
    std::vector<std::wstring> listed;
    for (const FamilyFileEntry& f : ListFamilyFiles())
        listed.push_back(f.baseName);
    EXPECT_EQ(expected, listed);
}

TEST_F(FamilyFile, SizeIsTheSumOfTheSixStores) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Big"));
    // Well over 1024 KB in the event list store, a little in the others.
    std::vector<BYTE> block(8192, 0x5A);
    // 160 blocks of 8192 bytes are 1,310,720 bytes, above the 1,048,576 that the check below
    // compares with.
    for (DWORD i = 0; i < 160; ++i)
        ASSERT_NE(0u, AddRecord(g_stores[STORE_EVENTLIST],
                                {LongValue(0x13, i), Blob(0x10041, block.data(), 8192)}));
    AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Big")});
    CloseFamilyFile();
    ASSERT_EQ(0u, OpenFamilyFile(L"Small"));
    AddRecord(g_stores[STORE_SOURCE], {TextValue(0x2001F, L"Parish register")});
    CloseFamilyFile();

    for (const wchar_t* base : {L"Big", L"Small"}) {
        DWORD sum = 0;
        for (int i = 0; i < STORE_COUNT; ++i)
            sum += GetStoreSize(StoreName(base, i).c_str(), kStoreTypes[i]);
        EXPECT_EQ(sum, GetFamilyFileSize(base)) << base;
    }
    EXPECT_GT(GetFamilyFileSize(L"Big"), 1024u * 1024u);
    EXPECT_LT(GetFamilyFileSize(L"Small"), 1024u * 1024u);
    EXPECT_GE(GetStoreSize(L"BigX", 3000), 160u * 8192u);
    // A missing store adds 0; a store looked up under the wrong type is not found.
    DWORD before = GetFamilyFileSize(L"Big");
    // Taken while the store still exists, so that the size of the family after the deletion can be
    // predicted as before - x.
    DWORD x = GetStoreSize(L"BigX", 3000);
    EXPECT_EQ(0u, GetStoreSize(L"BigX", 1000));
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    ASSERT_TRUE(CeDeleteDatabaseEx(&volume, FindStore(L"BigX", 3000)));
    EXPECT_EQ(before - x, GetFamilyFileSize(L"Big"));
    EXPECT_EQ(0u, GetFamilyFileSize(L"Nobody"));
}

TEST_F(FamilyFile, DeleteRemovesStoresAndRegistryKey) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ASSERT_EQ(0u, CreateFamilyFile(L"Jones"));
    // Different values for the two families, so that Jones's key cannot be mistaken for Smith's.
    WriteLastView(L"Smith", 5, 6);
    WriteLastView(L"Jones", 7, 8);
    EXPECT_EQ(0u, DeleteFamilyFile(L"Smith"));
    EXPECT_EQ(0, StoresPresent(L"Smith"));
    EXPECT_EQ(6, StoresPresent(L"Jones"));
    DWORD a, b;
    EXPECT_FALSE(ReadLastView(L"Smith", &a, &b));
    ASSERT_TRUE(ReadLastView(L"Jones", &a, &b));
    EXPECT_EQ(7u, a);
    // A family with no stores at all: success, and its key still goes.
    WriteLastView(L"Ghost", 1, 2);
    EXPECT_EQ(0u, DeleteFamilyFile(L"Ghost"));
    EXPECT_FALSE(ReadLastView(L"Ghost", &a, &b));
}

TEST_F(FamilyFile, DeleteReportsAStoreThatStaysOpen) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    // How many stores are left after this failure is not checked, only that a second call after
    // closing finishes the job.
    EXPECT_NE(0u, DeleteFamilyFile(L"Smith"));
    CloseFamilyFile();
    EXPECT_EQ(0u, DeleteFamilyFile(L"Smith"));
    EXPECT_EQ(0, StoresPresent(L"Smith"));
}

TEST_F(FamilyFile, RenameMovesStoresRecordsAndLastView) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    CEOID person = AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    // The note refers to its person by CEOID, as the last view does. Both stay valid only because
    // a rename keeps the CEOIDs, which the lookups at the end check.
    CEOID note = AddRecord(g_stores[STORE_NOTE], {LongValue(0x13, person), WordValue(0x10012, 0)});
    CloseFamilyFile();
    WriteLastView(L"Smith", person, 0);

    ASSERT_EQ(0u, RenameFamilyFile(L"Smith", L"Smythe"));
    EXPECT_EQ(0, StoresPresent(L"Smith"));
    EXPECT_EQ(6, StoresPresent(L"Smythe"));
    DWORD a = 0, b = 0;
    EXPECT_FALSE(ReadLastView(L"Smith", &a, &b));
    ASSERT_TRUE(ReadLastView(L"Smythe", &a, &b));
    EXPECT_EQ(person, a);
    EXPECT_EQ(0u, b);
    ASSERT_EQ(0u, OpenFamilyFile(L"Smythe"));
    EXPECT_EQ(0u, IndexOfRecord(g_stores[STORE_PERSON], person));
    EXPECT_EQ(0u, IndexOfRecord(g_stores[STORE_NOTE], note));
}

TEST_F(FamilyFile, RenameWithoutAKeyWritesZeros) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    ASSERT_EQ(0u, RenameFamilyFile(L"Smith", L"Jones"));
    // Start at 1 so that the zeros must come from the registry. ReadLastView gives 0xDEAD for a
    // missing value, so 0 means that both values were really written.
    DWORD a = 1, b = 1;
    ASSERT_TRUE(ReadLastView(L"Jones", &a, &b));
    EXPECT_EQ(0u, a);
    EXPECT_EQ(0u, b);
}

TEST_F(FamilyFile, RenameChangingOnlyLetterCaseKeepsLastView) {
    ASSERT_EQ(0u, CreateFamilyFile(L"smith"));
    WriteLastView(L"smith", 11, 12);
    // Registry key names ignore case, so the old and the new key are the same one: deleting the
    // old key after writing the new would lose the last view.
    ASSERT_EQ(0u, RenameFamilyFile(L"smith", L"Smith"));
    std::vector<FamilyFileEntry> files = ListFamilyFiles();
    ASSERT_EQ(1u, files.size());
    // This comparison does heed case, and so shows that the store names took the new spelling.
    EXPECT_STREQ(L"Smith", files[0].baseName);
    DWORD a = 0, b = 0;
    ASSERT_TRUE(ReadLastView(L"Smith", &a, &b));
    EXPECT_EQ(11u, a);
    EXPECT_EQ(12u, b);
}

TEST_F(FamilyFile, RenameIsAllOrNothing) {
    ASSERT_EQ(0u, CreateFamilyFile(L"Smith"));
    WriteLastView(L"Smith", 3, 4);
    // A lone store already holds one of the new names: the fifth rename fails.
    ASSERT_NE(0u, MakeDatabase(L"JonesN", 5000));

    EXPECT_NE(0u, RenameFamilyFile(L"Smith", L"Jones"));
    EXPECT_EQ(6, StoresPresent(L"Smith"));
    for (int i = 0; i < STORE_COUNT; ++i) {
        // The lone JonesN made above is not part of the rename and stays; the stores renamed
        // before the failure must have gone back to their Smith names.
        if (i == STORE_NOTE) continue;
        EXPECT_EQ(0u, FindStore(StoreName(L"Jones", i).c_str(), kStoreTypes[i])) << i;
    }
    DWORD a = 0, b = 0;
    ASSERT_TRUE(ReadLastView(L"Smith", &a, &b));
    EXPECT_EQ(3u, a);
    EXPECT_FALSE(ReadLastView(L"Jones", &a, &b));
}

// The stores that exist are renamed, the person store among them or not.
TEST_F(FamilyFile, RenameWithoutAPersonStoreRenamesTheOthers) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    CEOID event = AddRecord(g_stores[STORE_EVENT], {LongValue(0x30013, 0x80000000)});
    CloseFamilyFile();
    CEGUID volume;
    CREATE_SYSTEMGUID(&volume);
    ASSERT_TRUE(CeDeleteDatabaseEx(&volume, FindStore(L"SmithP", 1000)));
    WriteLastView(L"Smith", 5, 6);

    ASSERT_EQ(0u, RenameFamilyFile(L"Smith", L"Jones"));
    EXPECT_EQ(0, StoresPresent(L"Smith"));
    EXPECT_EQ(5, StoresPresent(L"Jones"));
    DWORD a = 0, b = 0;
    EXPECT_FALSE(ReadLastView(L"Smith", &a, &b));
    ASSERT_TRUE(ReadLastView(L"Jones", &a, &b));
    EXPECT_EQ(5u, a);
    EXPECT_EQ(6u, b);
    // Opened, it gets an empty person store and keeps its records.
    ASSERT_EQ(0u, OpenFamilyFile(L"Jones"));
    EXPECT_EQ(0u, GetRecordCount(g_stores[STORE_PERSON]));
    EXPECT_EQ(0u, IndexOfRecord(g_stores[STORE_EVENT], event));
}

TEST_F(FamilyFile, RenameOfAMissingFamilyChangesNothing) {
    WriteLastView(L"Ghost", 1, 2);
    // A registry key alone does not make a family: without any store the rename fails and leaves
    // the key, whereas DeleteFamilyFile succeeds on such a name and removes it.
    EXPECT_EQ((DWORD)ERROR_FILE_NOT_FOUND, RenameFamilyFile(L"Ghost", L"Spirit"));
    DWORD a, b;
    EXPECT_TRUE(ReadLastView(L"Ghost", &a, &b));
    EXPECT_FALSE(ReadLastView(L"Spirit", &a, &b));
}

TEST_F(FamilyFile, EmptyDeletesEveryRecordAndReportsProgress) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    for (int i = 0; i < 4; ++i)
        AddRecord(g_stores[STORE_PERSON], {TextValue(0x3001F, L"Smith")});
    for (DWORD i = 0; i < 3; ++i)
        AddRecord(g_stores[STORE_EVENT], {LongValue(0x30013, i)});
    AddRecord(g_stores[STORE_CITATION], {LongValue(0x13, 1), WordValue(0x10012, 0)});
    ProgressLog log;
    // The sink keeps a pointer to log as its context, so log must outlive p.
    FamilyProgress p = log.Sink();
    EmptyFamilyFile(&p);
    for (int i = 0; i < STORE_COUNT; ++i)
        EXPECT_EQ(0u, GetRecordCount(g_stores[i])) << i;
    // Emptying removes records, not stores: the family stays open and usable.
    for (HANDLE h : g_stores)
        EXPECT_NE(nullptr, h);
    EXPECT_EQ((std::vector<std::wstring>{L"start", L"end"}), log.calls);
    // The range is the total over all stores, 4 persons + 3 events + 1 citation = 8, and the steps
    // count on from store to store instead of starting again at 1.
    EXPECT_EQ(8u, log.range);
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8}), log.steps);
}

TEST_F(FamilyFile, EmptyOfAnEmptyFamilyShowsNoProgress) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    ProgressLog log;
    FamilyProgress p = log.Sink();
    EmptyFamilyFile(&p);
    // With a total of 0 records not even start is called, so a caller cannot rely on start and end
    // to learn that the work is done.
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(log.steps.empty());
    // The progress sink is optional.
    EmptyFamilyFile(nullptr);
}

TEST_F(FamilyFile, RecordCountAndDeleteByHandle) {
    ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    AddRecord(g_stores[STORE_SOURCE], {TextValue(0x2001F, L"Census")});
    EXPECT_EQ(1u, GetRecordCount(g_stores[STORE_SOURCE]));
    DeleteStoreByHandle(&g_stores[STORE_SOURCE]);
    // The handle is cleared through the pointer, so that CloseFamilyFile in TearDown does not meet
    // a stale one.
    EXPECT_EQ(nullptr, g_stores[STORE_SOURCE]);
    EXPECT_EQ(0u, FindStore(L"SmithS", 4000));
    // A null handle gives 0xFFFFFFFF, which keeps it apart from the 0 of an empty store; a caller
    // that adds up counts has to watch for it.
    EXPECT_EQ(0xFFFFFFFFu, GetRecordCount(nullptr));
    HANDLE none = nullptr;
    DeleteStoreByHandle(&none);
    EXPECT_EQ(nullptr, none);
}
} // namespace
