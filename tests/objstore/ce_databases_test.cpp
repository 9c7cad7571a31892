// Databases under the platform's names: creation and names, opening, enumeration by type,
// rename, delete, descriptions, handles, and what survives closing the volume.
#include "tests/objstore/ce_fixture.h"

#include <set>

namespace {
// Each test starts on an empty device, makes databases through the fixture's Create, reaches them
// again by name through Open or by CEOID, and checks both the result and the error code.
// GetLastError is read right after the failing call, since a later call could overwrite it.
// Handles are closed before a delete that should succeed and before the volume is unmounted. kByU4
// names property 0 as a UI4, the same id that U4(0, v) builds, so records written that way are
// sorted by their value.
const SortProp kByU4 = {0x13, 0};

TEST_F(CeStore, OpensByNameWithoutRegardToCase) {
    CEOID db = Create(L"FamilyP", 1000, {{kByU4}});
    ASSERT_NE(0u, db);
    CEOID oid = 0;
    HANDLE h = Open(L"FAMILYp", 0, &oid);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(db, oid);
    EXPECT_TRUE(CeCloseHandle(h));
    EXPECT_FALSE(CeCloseHandle(h));
    EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), GetLastError());

    // Clears the code left by the failed close, so the check below sees only what Open sets.
    SetLastError(0);
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(L"FamilyE"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

    // By CEOID as well; a record's or an unknown CEOID opens nothing.
    oid = db;
    // Without a name, the CEOID passed in selects the database; Open does the reverse, passing 0
    // and getting the CEOID back.
    h = CeOpenDatabaseEx2(&vol, &oid, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CEOID rec = Write(h, 0, {U4(0, 5)});
    CeCloseHandle(h);
    oid = rec;
    EXPECT_EQ(INVALID_HANDLE_VALUE, CeOpenDatabaseEx2(&vol, &oid, nullptr, nullptr, 0, nullptr));
}

TEST_F(CeStore, NamesAreUniqueAndAtMost31Characters) {
    ASSERT_NE(0u, Create(L"Smith", 1000, {}));
    SetLastError(0);
    // The type differs too, which shows that a name is unique across the whole volume and not per
    // type.
    EXPECT_EQ(0u, Create(L"SMITH", 2000, {}));
    EXPECT_EQ(DWORD(ERROR_DUP_NAME), GetLastError());

    // 31 characters and the terminator exactly fill the 32 places of szDbaseName.
    std::wstring name31(31, L'n');
    EXPECT_NE(0u, Create(name31.c_str(), 1, {}));
    CEDBASEINFOEX info = {};
    info.wVersion = 1;
    info.dwFlags = CEDB_VALIDNAME;
    for (int i = 0; i < CEDB_MAXDBASENAMELEN; i++)
        info.szDbaseName[i] = L'x'; // no terminator
    EXPECT_EQ(0u, CeCreateDatabaseEx2(&vol, &info));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    info.wVersion = 2;
    EXPECT_EQ(0u, CeCreateDatabaseEx2(&vol, &info));
}

// Collects what one enumeration returns. A multiset keeps duplicates, so a database returned twice
// makes the comparison fail where a set would hide it.
std::multiset<CEOID> Enumerate(CEGUID* vol, DWORD type) {
    std::multiset<CEOID> out;
    HANDLE e = CeFindFirstDatabaseEx(vol, type);
    EXPECT_NE(INVALID_HANDLE_VALUE, e);
    while (CEOID oid = CeFindNextDatabaseEx(e, vol))
        out.insert(oid);
    // The call that returned 0 and ended the loop was the last one made, so this is still its
    // error code.
    EXPECT_EQ(DWORD(ERROR_NO_MORE_ITEMS), GetLastError());
    EXPECT_TRUE(CeCloseHandle(e));
    return out;
}

TEST_F(CeStore, EnumeratesEachDatabaseOfATypeOnce) {
    CEOID a = Create(L"AP", 1000, {{kByU4}});
    CEOID b = Create(L"AE", 2000, {{kByU4}});
    CEOID c = Create(L"BP", 1000, {});
    EXPECT_EQ((std::multiset<CEOID>{a, c}), Enumerate(&vol, 1000));
    EXPECT_EQ((std::multiset<CEOID>{b}), Enumerate(&vol, 2000));
    // Type 0 matches databases of every type.
    EXPECT_EQ((std::multiset<CEOID>{a, b, c}), Enumerate(&vol, 0));
    // A type that no database has still gives a valid enumeration handle, which Enumerate checks,
    // and then ends at once.
    EXPECT_TRUE(Enumerate(&vol, 3000).empty());

    // A database deleted during an enumeration is passed over.
    HANDLE e = CeFindFirstDatabaseEx(nullptr, 1000);
    // The enumeration has started but not yet returned anything, so the first step must give c and
    // the second 0. The open enumeration does not block the delete.
    EXPECT_TRUE(CeDeleteDatabaseEx(&vol, a));
    EXPECT_EQ(c, CeFindNextDatabaseEx(e, nullptr));
    EXPECT_EQ(0u, CeFindNextDatabaseEx(e, nullptr));
    CeCloseHandle(e);
}

TEST_F(CeStore, RenameKeepsRecordsAndIdentifiers) {
    CEOID db = Create(L"OldX", 3000, {{kByU4}});
    HANDLE h = Open(L"OldX");
    CEOID r1 = Write(h, 0, {U4(0, 7)});
    CeCloseHandle(h);

    CEDBASEINFOEX info = {};
    info.wVersion = 1;
    info.dwFlags = CEDB_VALIDNAME;
    wcscpy(info.szDbaseName, L"NewX");
    ASSERT_TRUE(CeSetDatabaseInfoEx2(&vol, db, &info));
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(L"OldX"));
    CEOID oid = 0;
    h = Open(L"newx", 0, &oid);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(db, oid);
    EXPECT_EQ(1u, Count(h));
    CEOID got = 0;
    // No seek is needed: a newly opened handle already stands on the first record, and Count has
    // not moved it.
    EXPECT_EQ(7u, ReadU4(h, 0x13, &got));
    EXPECT_EQ(r1, got);

    // The type and sort order stay when only the name is valid.
    BY_HANDLE_DB_INFORMATION bi = {};
    bi.wVersion = 1;
    ASSERT_TRUE(CeGetDBInformationByHandle(h, &bi));
    EXPECT_EQ(3000u, bi.infDatabase.dwDbaseType);
    EXPECT_EQ(1, bi.infDatabase.wNumSortOrder);
    EXPECT_EQ(0x13u, bi.infDatabase.rgSortSpecs[0].rgPropID[0]);
    CeCloseHandle(h);

    // Renaming onto another database's name fails and changes nothing.
    Create(L"Other", 1, {});
    // info still has only the name marked valid. The upper case shows that the clash is found
    // without regard to case.
    wcscpy(info.szDbaseName, L"OTHER");
    EXPECT_FALSE(CeSetDatabaseInfoEx2(&vol, db, &info));
    EXPECT_EQ(DWORD(ERROR_DUP_NAME), GetLastError());
    // The macro evaluates its argument once, so exactly one handle is opened here and closed
    // below.
    EXPECT_NE(INVALID_HANDLE_VALUE, h = Open(L"NewX"));
    CeCloseHandle(h);
}

TEST_F(CeStore, DeletesAClosedDatabaseWithItsRecords) {
    CEOID db = Create(L"GoneN", 5000, {{kByU4}});
    HANDLE h = Open(L"GoneN");
    CEOID rec = Write(h, 0, {U4(0, 1)});
    // The handle h is still open in this same process, and that alone is enough to refuse the
    // delete.
    EXPECT_FALSE(CeDeleteDatabaseEx(&vol, db));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
    CeCloseHandle(h);
    EXPECT_TRUE(CeDeleteDatabaseEx(&vol, db));
    EXPECT_EQ(INVALID_HANDLE_VALUE, Open(L"GoneN"));
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
    CEOIDINFOEX oi = {};
    oi.wVersion = 1;
    // The record's CEOID must stop resolving together with its database.
    EXPECT_FALSE(CeOidGetInfoEx2(&vol, rec, &oi));
    EXPECT_FALSE(CeDeleteDatabaseEx(&vol, db));
}

TEST_F(CeStore, DescribesDatabasesAndRecords) {
    // 0x2001F is property 2 as a string, the id that Str(2, s) builds.
    CEOID db = Create(L"SizeS", 4000, {{{0x2001F, CEDB_SORT_CASEINSENSITIVE}}});
    HANDLE h = Open(L"SizeS");
    CEOID r1 = Write(h, 0, {Str(2, L"Abbey"), U4(0, 1)});
    Write(h, 0, {Str(2, L"Book of names")});
    CEOIDINFOEX oi = {};
    oi.wVersion = 1;
    ASSERT_TRUE(CeOidGetInfoEx2(nullptr, db, &oi));
    EXPECT_EQ(OBJTYPE_DATABASE, oi.wObjType);
    EXPECT_STREQ(L"SizeS", oi.infDatabase.szDbaseName);
    EXPECT_EQ(4000u, oi.infDatabase.dwDbaseType);
    EXPECT_EQ(2u, oi.infDatabase.dwNumRecords);
    // Copied out because the calls below fill oi again.
    DWORD twoRecords = oi.infDatabase.dwSize;
    EXPECT_GT(twoRecords, 0u);

    ASSERT_TRUE(CeOidGetInfoEx2(nullptr, r1, &oi));
    EXPECT_EQ(OBJTYPE_RECORD, oi.wObjType);
    EXPECT_EQ(db, oi.infRecord.oidParent);

    // The size follows the records: a longer text adds its bytes, a deletion takes them off.
    Write(h, r1, {Str(2, L"Abbey of the Holy Cross")});
    ASSERT_TRUE(CeOidGetInfoEx2(nullptr, db, &oi));
    // "Abbey" has 5 characters and the new text 23, so the size grows by 18 characters, or 36
    // bytes. The write names only property 2; the record's UI4 property stays and still counts.
    EXPECT_EQ(twoRecords + 18 * sizeof(WCHAR), oi.infDatabase.dwSize);
    CeDeleteRecord(h, r1);
    EXPECT_EQ(1u, Count(h));
    BY_HANDLE_DB_INFORMATION bi = {};
    bi.wVersion = 1;
    ASSERT_TRUE(CeGetDBInformationByHandle(h, &bi));
    EXPECT_EQ(db, bi.oidDbase);
    EXPECT_LT(bi.infDatabase.dwSize, twoRecords);
    EXPECT_EQ(1, bi.infDatabase.rgSortSpecs[0].wNumProps);
    EXPECT_EQ(DWORD(CEDB_SORT_CASEINSENSITIVE), bi.infDatabase.rgSortSpecs[0].rgdwFlags[0]);
    // The caller must set wVersion before the call; 0 is refused even on a valid handle.
    bi.wVersion = 0;
    EXPECT_FALSE(CeGetDBInformationByHandle(h, &bi));
    CeCloseHandle(h);
    EXPECT_FALSE(CeOidGetInfoEx2(nullptr, 0x7FFFFFF0, &oi));
}

TEST_F(CeStore, EverythingSurvivesClosingTheVolume) {
    CEOID db = Create(L"KeepE", 2000, {{{0x30013, 0}}});
    HANDLE h = Open(L"KeepE");
    std::vector<CEOID> oids;
    // Values go in from 100 down to 51, so reading them back in ascending order proves the sort
    // order is used and not the order of writing.
    for (DWORD i = 0; i < 50; i++)
        oids.push_back(Write(h, 0, {U4(3, 100 - i), U4(1, i)}));
    CeDeleteRecord(h, oids.back()); // the highest CEOID handed out so far
    CeCloseHandle(h);
    ObjStoreUnmount();

    CEOID oid = 0;
    h = Open(L"KeepE", 0, &oid);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(db, oid);
    EXPECT_EQ(49u, Count(h));
    std::vector<DWORD> col = Column(h, 0x30013);
    ASSERT_EQ(49u, col.size());
    // The deleted last record held 100 - 49 = 51, which leaves 52 to 100, 49 values.
    EXPECT_EQ(52u, col.front());
    EXPECT_EQ(100u, col.back());
    EXPECT_EQ(oids[0], CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, oids[0], 0, nullptr));
    // CEOIDs are never handed out twice, not even the deleted highest one.
    CEOID next = Write(h, 0, {U4(3, 1)});
    // A store that worked out the next CEOID from the records still present would hand out the
    // deleted one again after reopening.
    EXPECT_GT(next, oids.back());
    CeCloseHandle(h);
}

TEST_F(CeStore, ChangingTheDeviceClosesTheOldVolume) {
    Create(L"FirstP", 1000, {});
    {
        FreshDevice other;
        // The same name and GUID now lead to the other device's volume, which has no such
        // database.
        EXPECT_EQ(INVALID_HANDLE_VALUE, Open(L"FirstP"));
        EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
        // Closes the other device's volume before that device object is destroyed at the end of
        // the block.
        ObjStoreUnmount();
    }
    // Goes back to the first device, whose folder the fixture still holds. Finding FirstP there
    // shows that the switch did not lose it.
    SetEnvironmentVariableW(L"KINFOLIO_DEVICE", device.folder.c_str());
    DeviceReset();
    HANDLE h = Open(L"FirstP");
    EXPECT_NE(INVALID_HANDLE_VALUE, h);
    CeCloseHandle(h);
}
} // namespace
