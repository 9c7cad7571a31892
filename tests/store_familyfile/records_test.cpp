// Record access on open stores: positional seeks, owners' first records, single-property
// reads and writes, and the note write.
#include "store/notes.h"
#include "store/records.h"
#include "tests/store_familyfile/fixture.h"

namespace {
// Runs each test on a newly made family "Smith" whose six stores are open and empty. Tests add
// records straight through the object store, then check what the record layer's seeks, reads and
// writes make of them. Each open store has a current record that seeks move and that reads with
// record id 0 use, so the order of calls within a test matters. The base class closes the family
// afterwards.
class Records : public FamilyFileTest {
  protected:
    // The base set-up has to come first: it fills the store letters and creates the record heap,
    // both needed before a family is opened. If the open fails, the test body is skipped.
    void SetUp() override {
        FamilyFileTest::SetUp();
        ASSERT_EQ(0u, OpenFamilyFile(L"Smith"));
    }
    // Looks the handle up at each call; a copy kept in a local variable is stale once the family
    // is closed.
    HANDLE Store(int i) { return g_stores[i]; }
};

TEST_F(Records, PositionsFollowTheSortOrder) {
    HANDLE events = Store(STORE_EVENT);
    EXPECT_EQ(0u, SeekToFirst(events));
    // Added as 30, 10, 20, so that sort order (10, 20, 30) and order of creation differ.
    CEOID e30 = AddRecord(events, {LongValue(0x30013, 30)});
    CEOID e10 = AddRecord(events, {LongValue(0x30013, 10)});
    CEOID e20 = AddRecord(events, {LongValue(0x30013, 20)});
    EXPECT_EQ(e20, SeekToIndex(events, 1));
    // Three records have positions 0 to 2, so 3 is one past the end and gives 0.
    EXPECT_EQ(0u, SeekToIndex(events, 3));
    EXPECT_EQ(e10, SeekToFirst(events));
    EXPECT_EQ(e20, SeekToNext(events));
    EXPECT_EQ(e30, SeekToNext(events));
    EXPECT_EQ(0u, SeekToNext(events));
    EXPECT_EQ(2u, IndexOfRecord(events, e30));
    EXPECT_EQ(0u, IndexOfRecord(events, e10));
    // Flipping some bits gives an id that differs from e10 and stands for a record that does not
    // exist.
    EXPECT_EQ(0xFFFFFFFFu, IndexOfRecord(events, e10 ^ 0x5A5A5A));
    // A record of another store is not in this one.
    CEOID person = AddRecord(Store(STORE_PERSON), {TextValue(0x3001F, L"Smith")});
    EXPECT_EQ(0xFFFFFFFFu, IndexOfRecord(events, person));
}

TEST_F(Records, FirstOwnedIsTheOwnersLowestPage) {
    HANDLE notes = Store(STORE_NOTE);
    // Page 1 is added before page 0, so returning the record added first would fail. By owner and
    // page the store reads (3,7), (5,0), (5,1), (9,0), which puts first5 at position 1.
    AddRecord(notes, {LongValue(0x13, 5), WordValue(0x10012, 1)});
    CEOID first5 = AddRecord(notes, {LongValue(0x13, 5), WordValue(0x10012, 0)});
    CEOID only3 = AddRecord(notes, {LongValue(0x13, 3), WordValue(0x10012, 7)});
    CEOID only9 = AddRecord(notes, {LongValue(0x13, 9), WordValue(0x10012, 0)});
    EXPECT_EQ(first5, SeekFirstOwned(notes, 5));
    EXPECT_EQ(1u, IndexOfRecord(notes, first5));
    EXPECT_EQ(only3, SeekFirstOwned(notes, 3));
    EXPECT_EQ(only9, SeekFirstOwned(notes, 9));
    // Owner 4 falls between 3 and 5. A seek to the next value not below 4 lands on owner 5's
    // record, so the owner found has to be compared with the one asked for.
    EXPECT_EQ(0u, SeekFirstOwned(notes, 4));
    EXPECT_EQ(0u, SeekFirstOwned(notes, 10));
}

TEST_F(Records, StringReads) {
    HANDLE persons = Store(STORE_PERSON);
    CEOID p = AddRecord(persons, {TextValue(0x3001F, L"Hartley"), TextValue(0x4001F, L"Ann")});
    wchar_t buf[32];
    EXPECT_EQ(0u, ReadStringProperty(persons, p, 0x3001F, buf, 32));
    EXPECT_STREQ(L"Hartley", buf);
    // Capacity 4 leaves room for three characters and the terminator, and cutting the text is not
    // an error.
    EXPECT_EQ(0u, ReadStringProperty(persons, p, 0x3001F, buf, 4));
    EXPECT_STREQ(L"Har", buf); // cut to the capacity with its terminator
    wcscpy(buf, L"stale");
    EXPECT_EQ(0u, ReadStringProperty(persons, p, 0x5001F, buf, 32));
    EXPECT_STREQ(L"", buf); // a missing text is empty
    wcscpy(buf, L"stale");
    // A failed read empties the buffer too, so the caller never sees the stale text.
    EXPECT_NE(0u, ReadStringProperty(persons, p ^ 0x5A5A5A, 0x3001F, buf, 32));
    EXPECT_STREQ(L"", buf);
    // The low word 0x13 marks a number, so the id is refused for a text read.
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, ReadStringProperty(persons, p, 0x30013, buf, 32));
}

TEST_F(Records, CurrentRecordReadsFollowTheOpenFlags) {
    // The person store is opened with auto-increment: each read of the current record
    // moves on. The note store is not: the current record stays.
    HANDLE persons = Store(STORE_PERSON);
    AddRecord(persons, {TextValue(0x3001F, L"Adams")});
    AddRecord(persons, {TextValue(0x3001F, L"Baker")});
    wchar_t a[16], b[16];
    ASSERT_NE(0u, SeekToFirst(persons));
    // Record id 0 means the current record, which the seek has just set.
    ASSERT_EQ(0u, ReadStringProperty(persons, 0, 0x3001F, a, 16));
    ASSERT_EQ(0u, ReadStringProperty(persons, 0, 0x3001F, b, 16));
    EXPECT_STREQ(L"Adams", a);
    EXPECT_STREQ(L"Baker", b);

    HANDLE notes = Store(STORE_NOTE);
    AddRecord(notes, {LongValue(0x13, 1), WordValue(0x10012, 0), TextValue(0x3001F, L"one")});
    AddRecord(notes, {LongValue(0x13, 2), WordValue(0x10012, 0), TextValue(0x3001F, L"two")});
    ASSERT_NE(0u, SeekToFirst(notes));
    ASSERT_EQ(0u, ReadStringProperty(notes, 0, 0x3001F, a, 16));
    ASSERT_EQ(0u, ReadStringProperty(notes, 0, 0x3001F, b, 16));
    EXPECT_STREQ(L"one", a);
    EXPECT_STREQ(L"one", b);
}

TEST_F(Records, NumberReadsAndWrites) {
    HANDLE notes = Store(STORE_NOTE);
    CEOID n = AddRecord(notes, {LongValue(0x13, 70), WordValue(0x10012, 2), WordValue(0x20012, 1)});
    WORD w = 0;
    DWORD l = 0;
    EXPECT_EQ(0u, ReadWordProperty(notes, n, 0x20012, &w));
    EXPECT_EQ(1u, w);
    EXPECT_EQ(0u, ReadLongProperty(notes, n, 0x13, &l));
    EXPECT_EQ(70u, l);
    // Missing properties leave the "not read" values.
    EXPECT_EQ(0u, ReadWordProperty(notes, n, 0x40012, &w));
    // The read succeeds and gives all ones, so a stored 0xFFFF would look the same as a missing
    // property.
    EXPECT_EQ(0xFFFFu, w);
    EXPECT_EQ(0u, ReadLongProperty(notes, n, 0x50013, &l));
    EXPECT_EQ(0xFFFFFFFFu, l);
    // A type that does not match the read is refused, not misread.
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, ReadWordProperty(notes, n, 0x13, &w));
    EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, ReadLongProperty(notes, n, 0x10012, &l));

    // Writes return the record's id on success and 0 on failure, the reverse of the reads, where 0
    // is success.
    EXPECT_EQ(n, WriteWordProperty(notes, n, 0x20012, 0));
    EXPECT_EQ(n, WriteLongProperty(notes, n, 0x13, 5u));
    EXPECT_EQ(n, WriteLongProperty(notes, n, 0x3001F, L"a note"));
    ReadWordProperty(notes, n, 0x20012, &w);
    EXPECT_EQ(0u, w);
    ReadWordProperty(notes, n, 0x10012, &w);
    EXPECT_EQ(2u, w); // other properties keep their values
    // The owner is the first sort property, so changing it from 70 to 5 also moves the record; it
    // is now found under 5.
    EXPECT_EQ(n, SeekFirstOwned(notes, 5));
    wchar_t text[16];
    ReadStringProperty(notes, n, 0x3001F, text, 16);
    EXPECT_STREQ(L"a note", text);

    EXPECT_EQ(0u, WriteLongProperty(notes, n, 0x3001F, 7u)); // a number into a text
    EXPECT_EQ(0u, WriteLongProperty(notes, n, 0x13, L"x"));  // a text into a number
    EXPECT_EQ(0u, WriteWordProperty(notes, n, 0x13, 1));
    // A write to an unknown id fails and does not create a record.
    EXPECT_EQ(0u, WriteWordProperty(notes, n ^ 0x5A5A5A, 0x20012, 1));
}

TEST_F(Records, NoteWriteCreatesAndReplacesAPage) {
    // Record id 0 asks for a new record; the owner, the page, the owner kind and the text follow.
    CEOID note = WriteNoteRecord(0, 42, 0, 1, L"first text");
    ASSERT_NE(0u, note);
    EXPECT_EQ(note, SeekFirstOwned(Store(STORE_NOTE), 42));
    EXPECT_EQ(note, WriteNoteRecord(note, 42, 3, 0, L"second text"));
    // Still one record: the second write changed page, kind and text in place.
    EXPECT_EQ(1u, GetRecordCount(Store(STORE_NOTE)));
    WORD page, kind;
    wchar_t text[32];
    ReadWordProperty(Store(STORE_NOTE), note, kNotePage, &page);
    ReadWordProperty(Store(STORE_NOTE), note, kNoteOwnerKind, &kind);
    ReadStringProperty(Store(STORE_NOTE), note, kNoteText, text, 32);
    EXPECT_EQ(3u, page);
    EXPECT_EQ(0u, kind);
    EXPECT_STREQ(L"second text", text);
    CloseFamilyFile();
    // Without an open note store the write returns 0.
    EXPECT_EQ(0u, WriteNoteRecord(0, 1, 0, 0, L"no store open"));
}
} // namespace
