// Source records and deleting a source with its references.
#include "tests/store_records/records_fixture.h"

#include "store/citations.h"
#include "store/readprops.h"
#include "store/sources.h"

namespace {

using Sources = RecordsTest;

// Checks how source records are stored and sorted, and what deleting one does to the citations
// that name it. NewSource makes sources that differ only in title, so a test can follow each by
// its identifier. Citations refer to a source by that identifier.
CEOID NewSource(const wchar_t* title) {
    // The fourth text is null on purpose: it must still be stored, as an empty text.
    const wchar_t* texts[kSourceTextCount] = {title, L"Author", L"Publisher", nullptr, L"Note"};
    CEOID s = WriteSourceRecord(0, static_cast<DWORD>(-1), 1, texts);
    EXPECT_NE(0u, s);
    return s;
}

TEST_F(Sources, ASourceHoldsAllSevenPropertiesSortedByTitleIgnoringCase) {
    // Lower-case "church book" must fall between Census and Deeds; by plain character codes it
    // would come last.
    CEOID b = NewSource(L"church book");
    CEOID a = NewSource(L"Census 1900");
    CEOID c = NewSource(L"Deeds");
    HANDLE h = g_stores[STORE_SOURCE];
    EXPECT_LT(IndexOfRecord(h, a), IndexOfRecord(h, b));
    EXPECT_LT(IndexOfRecord(h, b), IndexOfRecord(h, c));
    RecordProps props;
    ASSERT_NE(0u, ReadRecordProps(h, a, 0, nullptr, nullptr, &props));
    EXPECT_EQ(7, props.count);
    EXPECT_EQ(0xFFFFFFFFu, PropLong(props, kSourceWord0, 0));
    EXPECT_EQ(1, PropWord(props, kSourceWord1, 0));
    EXPECT_STREQ(L"Census 1900", PropText(props, kSourceTitle));
    EXPECT_STREQ(L"Author", PropText(props, kSourceText2));
    EXPECT_STREQ(L"", PropText(props, kSourceText4));
    EXPECT_STREQ(L"Note", PropText(props, kSourceText5));
    FreeRecordProps(&props);
}

TEST_F(Sources, DeletingASourceClearsEveryCitationNamingIt) {
    CEOID gone = NewSource(L"Parish register");
    CEOID kept = NewSource(L"Census");
    CEOID p = Person(L"Ek", L"Al"), q = Person(L"Ek", L"Bo");
    CEOID e = Event(p, 37, 1900);
    // Three citations name the deleted source, from two persons and an event, and one names the
    // other source, so clearing must go by source and not by owner.
    CEOID c1 = WriteCitationRecord(0, p, 0, 0, gone, 0, kNoDate, kNoDate, L"1", L"");
    CEOID c2 = WriteCitationRecord(0, p, 1, 0, kept, 0, kNoDate, kNoDate, L"2", L"");
    CEOID c3 = WriteCitationRecord(0, e, 0, 1, gone, 0, kNoDate, kNoDate, L"3", L"");
    CEOID c4 = WriteCitationRecord(0, q, 0, 0, gone, 0, kNoDate, kNoDate, L"4", L"");
    ASSERT_EQ(0u, DeleteSource(gone));
    EXPECT_FALSE(Exists(STORE_SOURCE, gone));
    EXPECT_TRUE(Exists(STORE_SOURCE, kept));
    for (CEOID c : {c1, c3, c4})
        EXPECT_EQ(0xFFFFFFFFu, LongOf(STORE_CITATION, c, kCitationSource));
    EXPECT_EQ(kept, LongOf(STORE_CITATION, c2, kCitationSource));
    // The citations themselves stay; only their source reference is cleared.
    EXPECT_EQ(4u, AllRecords(STORE_CITATION).size());
}

} // namespace
