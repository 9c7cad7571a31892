// Records under the platform's names: reading into allocated buffers, matching by property
// identifier, writing and deleting properties, auto-increment, and per-handle positions.
#include "tests/objstore/ce_fixture.h"

#include <cstring>

namespace {
// Runs the record calls through open handles: each test creates a database, writes property lists,
// and reads them back to check CEOIDs, values, error codes and buffer bounds. A read works on the
// handle's current record, so most tests seek first and then read. Buffers filled by a read belong
// to the test, which frees them with LocalFree or HeapFree depending on whether a heap was passed.
// Sort values decide each record's position, so a write can change what a given index means.
const SortProp kByU4 = {0x13, 0};

TEST_F(CeStore, EveryPropertyTypeComesBackAsWritten) {
    Create(L"TypesX", 1, {{kByU4}});
    HANDLE h = Open(L"TypesX");
    const BYTE bytes[] = {0, 1, 2, 0xFF, 0};
    // A propid holds the identifier in its upper 16 bits and the type in its lower 16, so 0x10002
    // is property 1 of type 2. The values sit at the edges of their types: a set top bit or a
    // minus sign would show a wrong width or sign extension.
    CEPROPVAL v[9] = {};
    v[0] = U4(0, 0xFFFFFFFE);
    v[1].propid = 0x10002; // I2
    v[1].val.iVal = -12345;
    v[2] = U2(2, 0xFFFF);
    v[3] = I4(3, -7);
    v[4] = Str(4, L"Zo\u00EB");
    v[5] = Blob(5, bytes, sizeof bytes);
    v[6].propid = 0x6000B; // BOOL
    v[6].val.boolVal = TRUE;
    v[7].propid = 0x70040; // FILETIME
    v[7].val.filetime = {0x89ABCDEF, 0x01234567};
    v[8].propid = 0x80005; // R8
    v[8].val.dblVal = -2.5e300;
    CEOID oid = CeWriteRecordProps(h, 0, 9, v);
    ASSERT_NE(0u, oid);

    WORD n = 0;
    LPBYTE buf = nullptr;
    DWORD size = 0;
    // A null identifier list asks for the whole record, and n comes back as the number of
    // properties. No seek comes first: the handle was opened on an empty database, and the new
    // record is the one it reads.
    ASSERT_EQ(oid, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, nullptr, &buf, &size, nullptr));
    ASSERT_EQ(9, n);
    EXPECT_GE(LocalSize(buf), size); // no heap given: the buffer is the caller's LocalAlloc block
    const CEPROPVAL* r = reinterpret_cast<const CEPROPVAL*>(buf);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(v[i].propid, r[i].propid);
    EXPECT_EQ(0xFFFFFFFEu, r[0].val.ulVal);
    EXPECT_EQ(-12345, r[1].val.iVal);
    EXPECT_EQ(0xFFFF, r[2].val.uiVal);
    EXPECT_EQ(-7, r[3].val.lVal);
    EXPECT_STREQ(L"Zo\u00EB", r[4].val.lpwstr);
    // The blob contains zero bytes, also at its end, so only the stored count can give its length.
    ASSERT_EQ(sizeof bytes, r[5].val.blob.dwCount);
    EXPECT_EQ(0, memcmp(bytes, r[5].val.blob.lpb, sizeof bytes));
    EXPECT_EQ(TRUE, r[6].val.boolVal);
    EXPECT_EQ(0x89ABCDEFu, r[7].val.filetime.dwLowDateTime);
    EXPECT_EQ(0x01234567u, r[7].val.filetime.dwHighDateTime);
    EXPECT_EQ(-2.5e300, r[8].val.dblVal);
    // The data lies inside the buffer, after the value array.
    LPBYTE text = reinterpret_cast<LPBYTE>(r[4].val.lpwstr);
    // Nine values fill the start of the buffer, so the first text byte can lie no earlier than
    // nine array elements in.
    EXPECT_GE(text, buf + 9 * sizeof(CEPROPVAL));
    EXPECT_LE(r[5].val.blob.lpb + sizeof bytes, buf + size);
    LocalFree(buf);
    CeCloseHandle(h);
}

TEST_F(CeStore, ReadsMatchByIdentifierAndFlagMissingProperties) {
    Create(L"MatchX", 1, {{kByU4}});
    HANDLE h = Open(L"MatchX");
    Write(h, 0, {U4(0, 42), Str(1, L"text"), U2(2, 9)});
    CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    // The list mixes hits and misses: property 1 exists only as text, so asking for it as UI2
    // misses; property 9 was never written; the other three are found. Results follow the order of
    // this list, not the order of writing.
    CEPROPID ids[] = {0x10012 /* 1 as UI2: not the text */, 0x20012, 0x90013, 0x1001F, 0x13};
    WORD n = 5;
    LPBYTE buf = nullptr;
    DWORD size = 0;
    ASSERT_NE(0u, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, ids, &buf, &size, heap));
    // Missing properties keep their slot, so the count stays 5 and r[i] answers ids[i].
    ASSERT_EQ(5, n);
    EXPECT_GE(HeapSize(heap, 0, buf), size);
    const CEPROPVAL* r = reinterpret_cast<const CEPROPVAL*>(buf);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(ids[i], r[i].propid);
    EXPECT_EQ(CEDB_PROPNOTFOUND, r[0].wFlags);
    EXPECT_EQ(0, r[1].wFlags);
    EXPECT_EQ(9, r[1].val.uiVal);
    EXPECT_EQ(CEDB_PROPNOTFOUND, r[2].wFlags);
    EXPECT_STREQ(L"text", r[3].val.lpwstr);
    EXPECT_EQ(42u, r[4].val.ulVal);

    // The same buffer is grown for a bigger record.
    std::wstring longText(3000, L'q');
    Write(h, 0, {U4(0, 43), Str(1, longText.c_str())});
    // 43 sorts after 42, so the long record is at index 1.
    CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 1, 0, nullptr);
    n = 5;
    // buf and size still describe the block from the first read, which is what lets the call grow
    // it. The block may move, so r must not be used after this.
    ASSERT_NE(0u, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, ids, &buf, &size, heap));
    // 3000 characters of two bytes each make 6000 bytes before the value array is counted.
    EXPECT_GE(size, 6000u);
    EXPECT_EQ(longText, reinterpret_cast<const CEPROPVAL*>(buf)[3].val.lpwstr);
    HeapFree(heap, 0, buf);

    // Without CEDB_ALLOWREALLOC a small buffer is refused and the needed size reported.
    BYTE small[16];
    LPBYTE p = small;
    size = sizeof small;
    n = 5;
    // The handle does not auto-increment, so this reads the long record again. p points to the
    // stack, which the call must not reallocate.
    EXPECT_EQ(0u, CeReadRecordPropsEx(h, 0, &n, ids, &p, &size, nullptr));
    EXPECT_EQ(DWORD(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_GT(size, 6000u);
    CeCloseHandle(h);
}

TEST_F(CeStore, WritesKeepUnlistedPropertiesAndDeleteFlaggedOnes) {
    Create(L"MergeX", 1, {{kByU4}});
    HANDLE h = Open(L"MergeX");
    CEOID a = Write(h, 0, {U4(0, 10), Str(1, L"one"), U2(2, 2)});
    CEOID b = Write(h, 0, {U4(0, 20)});
    // Property 0 is not listed and keeps 10, property 1 is replaced, property 2 is deleted and
    // property 3 is added. That leaves properties 0, 1 and 3, and the CEOID stays the same.
    EXPECT_EQ(a, Write(h, a, {Str(1, L"uno"), Deleted(0x20012), U4(3, 3)}));
    CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, a, 0, nullptr);
    WORD n = 0;
    LPBYTE buf = nullptr;
    DWORD size = 0;
    ASSERT_EQ(a, CeReadRecordPropsEx(h, CEDB_ALLOWREALLOC, &n, nullptr, &buf, &size, heap));
    ASSERT_EQ(3, n);
    const CEPROPVAL* r = reinterpret_cast<const CEPROPVAL*>(buf);
    EXPECT_EQ(0x13u, r[0].propid);
    EXPECT_EQ(10u, r[0].val.ulVal);
    EXPECT_STREQ(L"uno", r[1].val.lpwstr);
    EXPECT_EQ(0x30013u, r[2].propid);
    HeapFree(heap, 0, buf);

    // A changed sort value moves the record at once.
    EXPECT_EQ((std::vector<DWORD>{10, 20}), Column(h, 0x13));
    Write(h, a, {U4(0, 30)});
    EXPECT_EQ((std::vector<DWORD>{20, 30}), Column(h, 0x13));
    // Starts at a value no seek here can give, so the 1 below must have been stored by the call.
    DWORD index = 99;
    EXPECT_EQ(a, CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, a, 0, &index));
    EXPECT_EQ(1u, index);

    // Writing a record of another database, or one that is gone, fails.
    Create(L"OtherX", 1, {});
    HANDLE other = Open(L"OtherX");
    // Record b still exists at this point, so the failure comes from using the wrong database. The
    // delete has to come after this check.
    EXPECT_EQ(0u, Write(other, b, {U4(0, 1)}));
    EXPECT_TRUE(CeDeleteRecord(h, b));
    EXPECT_EQ(0u, Write(h, b, {U4(0, 1)}));
    EXPECT_FALSE(CeDeleteRecord(h, b));
    CEPROPVAL bad = U4(0, 1);
    bad.propid = 0x7777; // no such type
    EXPECT_EQ(0u, CeWriteRecordProps(h, 0, 1, &bad));
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), GetLastError());
    CeCloseHandle(other);
    CeCloseHandle(h);
}

TEST_F(CeStore, AutoIncrementReadsOneRecordAfterAnother) {
    Create(L"ScanE", 2000, {{{0x30013, 0}}});
    HANDLE h = Open(L"ScanE", CEDB_AUTOINCREMENT);
    for (DWORD v : {5u, 1u, 4u, 2u, 3u})
        Write(h, 0, {U4(3, v)});
    // The values sort as 1 to 5, so index 1 is the record with 2. The seek does not advance the
    // position itself: the first read still returns 2, and the fourth returns 5.
    ASSERT_NE(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 1, 0, nullptr));
    EXPECT_EQ(2u, ReadU4(h, 0x30013));
    EXPECT_EQ(3u, ReadU4(h, 0x30013));
    EXPECT_EQ(4u, ReadU4(h, 0x30013));
    EXPECT_EQ(5u, ReadU4(h, 0x30013));
    // Nonzero beforehand, so the 0 checked below shows that the read failed.
    CEOID oid = 1;
    ReadU4(h, 0x30013, &oid);
    EXPECT_EQ(0u, oid); // past the end
    CeCloseHandle(h);

    // Without the flag a read leaves the current record where it is.
    h = Open(L"ScanE");
    EXPECT_EQ(1u, ReadU4(h, 0x30013)); // an open handle starts at the first record
    EXPECT_EQ(1u, ReadU4(h, 0x30013));
    CeCloseHandle(h);
}

// A run hands on what single auto-increment reads would, record by record in sort order,
// and leaves the handle where they would.
struct RunRow {
    CEOID oid;
    DWORD value; // 0xFFFFFFFF: the property was missing
    WORD count;
};
void CollectRow(void* context, CEOID oid, const CEPROPVAL* values, WORD count) {
    const bool missing = values[0].wFlags & CEDB_PROPNOTFOUND;
    static_cast<std::vector<RunRow>*>(context)->push_back(
        {oid, missing ? 0xFFFFFFFF : values[0].val.ulVal, count});
}

TEST_F(CeStore, RunsReadOnwardInSortOrder) {
    Create(L"RunE", 2000, {{{0x30013, 0}}});
    HANDLE h = Open(L"RunE", CEDB_AUTOINCREMENT);
    std::vector<CEOID> ids;
    for (DWORD v : {5u, 1u, 4u, 2u, 3u, 6u, 7u})
        ids.push_back(Write(h, 0, {U4(3, v), U2(4, WORD(v))}));
    Write(h, 0, {U2(4, 9)}); // no sort value: last
    CEPROPID asked[2] = {0x30013, 0x40012};
    std::vector<RunRow> rows;
    ASSERT_NE(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 1, 0, nullptr));
    EXPECT_EQ(3u, CeReadRecordRun(h, 3, 2, asked, CollectRow, &rows));
    EXPECT_EQ(5u, ReadU4(h, 0x30013)); // the handle is on the record after the run
    EXPECT_EQ(3u, CeReadRecordRun(h, 10, 1, asked, CollectRow, &rows)); // the 3 to the end
    ASSERT_EQ(rows.size(), 6u);
    const DWORD want[6] = {2, 3, 4, 6, 7, 0xFFFFFFFF};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(rows[k].value, want[k]) << k;
        EXPECT_EQ(rows[k].count, k < 3 ? 2 : 1) << k;
    }
    EXPECT_EQ(rows[0].oid, ids[3]);
    // At the end: nothing read.
    SetLastError(0);
    EXPECT_EQ(0u, CeReadRecordRun(h, 4, 1, asked, CollectRow, &rows));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_ITEMS));
    EXPECT_EQ(rows.size(), 6u);
    CeCloseHandle(h);

    // A handle that does not move on with its reads cannot run.
    h = Open(L"RunE");
    EXPECT_EQ(0u, CeReadRecordRun(h, 4, 1, asked, CollectRow, &rows));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    CeCloseHandle(h);
}

// Long runs come from the index in batches: they cross leaves and batches, and between runs
// the records already read may be rewritten and the next one deleted, as a scan that writes
// what it found does.
TEST_F(CeStore, LongRunsFollowWritesAndDeletionsBetweenThem) {
    Create(L"LongE", 2000, {{{0x30013, 0}}});
    HANDLE h = Open(L"LongE", CEDB_AUTOINCREMENT);
    std::vector<CEOID> byValue(1000);
    for (DWORD v = 0; v < 1000; v++) {
        DWORD value = (v * 7919) % 1000; // written out of order
        byValue[value] = Write(h, 0, {U4(3, value), U2(4, 0)});
    }
    CEPROPID asked[1] = {0x30013};
    std::vector<RunRow> rows;
    std::vector<DWORD> want;
    ASSERT_NE(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr));
    for (DWORD run : {300u, 1u, 299u}) { // 0-299, 300, 301-599
        size_t before = rows.size();
        ASSERT_EQ(run, CeReadRecordRun(h, run, 1, asked, CollectRow, &rows));
        for (size_t k = before; k < rows.size(); k++)
            Write(h, rows[k].oid, {U2(4, 1)}); // a property that is no sort key
    }
    ASSERT_TRUE(CeDeleteRecord(h, byValue[600]));
    EXPECT_EQ(399u, CeReadRecordRun(h, 1000, 1, asked, CollectRow, &rows));
    for (DWORD v = 0; v < 1000; v++)
        if (v != 600) want.push_back(v);
    ASSERT_EQ(rows.size(), want.size());
    for (size_t k = 0; k < want.size(); k++) {
        ASSERT_EQ(rows[k].value, want[k]) << k;
        ASSERT_EQ(rows[k].oid, byValue[want[k]]) << k;
    }
    // The writes landed on the records read before them, and on no other.
    CEPROPID flag[1] = {0x40012};
    std::vector<RunRow> flags;
    ASSERT_NE(0u, CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr));
    EXPECT_EQ(999u, CeReadRecordRun(h, 2000, 1, flag, CollectRow, &flags));
    ASSERT_EQ(flags.size(), want.size());
    for (size_t k = 0; k < want.size(); k++)
        EXPECT_EQ(flags[k].value, want[k] < 600 ? 1u : 0u) << k;
    CeCloseHandle(h);
}

TEST_F(CeStore, EachHandleHasItsOwnPosition) {
    Create(L"TwoE", 2000, {{{0x30013, 0}}});
    HANDLE a = Open(L"TwoE", CEDB_AUTOINCREMENT);
    HANDLE b = Open(L"TwoE", CEDB_AUTOINCREMENT);
    for (DWORD v = 1; v <= 4; v++)
        Write(a, 0, {U4(3, v)});
    CeSeekDatabaseEx(a, CEDB_SEEK_BEGINNING, 0, 0, nullptr);
    // Handle b seeks to index 2 among records written through a. The reads then alternate, and a
    // shared position would give 1, 2, 3, 4 instead of 1, 3, 2, 4.
    CeSeekDatabaseEx(b, CEDB_SEEK_BEGINNING, 2, 0, nullptr);
    EXPECT_EQ(1u, ReadU4(a, 0x30013));
    EXPECT_EQ(3u, ReadU4(b, 0x30013));
    EXPECT_EQ(2u, ReadU4(a, 0x30013));
    EXPECT_EQ(4u, ReadU4(b, 0x30013));
    CeCloseHandle(a);
    CeCloseHandle(b);
}

TEST_F(CeStore, DeletingTheCurrentRecordLeavesTheNextOneToRead) {
    Create(L"DelE", 2000, {{{0x30013, 0}}});
    HANDLE h = Open(L"DelE");
    CEOID mid = 0;
    for (DWORD v = 1; v <= 3; v++) {
        CEOID oid = Write(h, 0, {U4(3, v)});
        if (v == 2) mid = oid;
    }
    ASSERT_EQ(mid, CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, mid, 0, nullptr));
    ASSERT_TRUE(CeDeleteRecord(h, mid));
    // No seek lies between the delete and this read: the record with 3 has moved into the deleted
    // one's place.
    EXPECT_EQ(3u, ReadU4(h, 0x30013));
    // Emptying by always deleting the first record.
    while (CEOID first = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr))
        ASSERT_TRUE(CeDeleteRecord(h, first));
    // The loop ends when the seek to the first record returns 0, which must mean an empty
    // database.
    EXPECT_EQ(0u, Count(h));
    CeCloseHandle(h);
}
} // namespace
