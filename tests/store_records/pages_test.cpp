// The page model of notes and citations: finding, counting, opening, appending, moving
// and saving pages; page-move distances at the boundaries.
#include "tests/store_records/records_fixture.h"

#include "store/citations.h"
#include "store/notes.h"
#include "store/pages.h"
#include "store/uihooks.h"
#include "rsrc/resource.h"

#include <string>

namespace {

using Pages = RecordsTest;

// Checks how notes and citations are kept as pages, which are records of one store that lie side
// by side for the same owner. FindFirstPage and OpenPages set the PageState of a store kind and
// owner kind, and the tests then use firstPosition plus currentPage as an index into the store.
// That state lasts between calls, so a test that depends on pageCount or currentPage sets it or
// calls something that does. The window tests pass text to SavePage through a real edit control,
// while FourPages works on the records alone with a null window.
HANDLE Notes() {
    return g_stores[STORE_NOTE];
}
HANDLE Citations() {
    return g_stores[STORE_CITATION];
}

// Page texts of the owner in store order, read from the positions the page state names.
std::wstring NoteTexts(CEOID owner) {
    std::wstring out;
    // SeekToNext is given only the store handle, so it goes on from where the last seek left off.
    // Another seek on the same handle inside the loop would upset the walk.
    for (CEOID r = SeekFirstOwned(Notes(), owner); r != 0;) {
        DWORD o;
        // The first record of another owner ends the walk. The result is complete only because the
        // sort order keeps the pages of one owner together.
        if (ReadLongProperty(Notes(), r, kNoteOwner, &o) != 0 || o != owner) break;
        wchar_t text[32];
        ReadStringProperty(Notes(), r, kNoteText, text, 32);
        out += text;
        r = SeekToNext(Notes());
    }
    return out;
}

// Holds the arguments of the latest call to the editor hook and the number of calls, so a test can
// tell one opening from none or two.
struct Opened {
    HWND parent;
    int storeKind, ownerKind;
    int calls;
} g_opened;

INT_PTR RecordOpen(HWND parent, int storeKind, int ownerKind) {
    // The whole right side is built before it is assigned, so the old count is still there to add
    // 1 to.
    g_opened = {parent, storeKind, ownerKind, g_opened.calls + 1};
    return 1;
}

// A hidden window with an indicator control and a multi-line edit, as the screens have.
struct Window {
    HWND dialog, indicator, edit;
    Window() {
        dialog = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr,
                                 nullptr, nullptr);
        // The indicator starts with the visible style, so a test that finds it hidden afterwards
        // knows that FindFirstPage turned it off.
        indicator = CreateWindowExW(0, L"BUTTON", L"N", WS_CHILD | WS_VISIBLE, 0, 0, 16, 16, dialog,
                                    reinterpret_cast<HMENU>(IDC_NOTE_INDICATOR), nullptr, nullptr);
        edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | ES_MULTILINE, 0, 20, 200, 200, dialog,
                               reinterpret_cast<HMENU>(IDC_PAGE_TEXT), nullptr, nullptr);
    }
    // Destroying the parent destroys the indicator and the edit with it.
    ~Window() { DestroyWindow(dialog); }
    // Reads the control's own style bit. IsWindowVisible would be false throughout, because the
    // parent is never shown.
    bool IndicatorShown() const { return GetWindowLongW(indicator, GWL_STYLE) & WS_VISIBLE; }
    // Text set by a program does not count as user input, so the modified flag is set by hand,
    // after the text, to make it look typed.
    void Type(const wchar_t* text) {
        SetWindowTextW(edit, text);
        SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    }
};

class PagesWithWindow : public Pages {
  protected:
    void SetUp() override {
        Pages::SetUp();
        // Starts the call count at 0 again, since g_opened is a global and outlives each test.
        g_opened = {};
        g_openPageEditor = RecordOpen;
    }
    void TearDown() override {
        // The base fixture does not reset this hook, so without this line it would stay set for
        // later tests.
        g_openPageEditor = nullptr;
        Pages::TearDown();
    }
    // As a member it is created before SetUp and destroyed after TearDown, so the controls exist
    // for the whole test.
    Window w;
};

// Opening pages for an owner without notes adds an empty record and points the page state at it.
// Saving while the text is still empty has to remove that record, or the owner would go on
// counting as one with notes.
TEST_F(PagesWithWindow, AnOwnerWithoutNotesGetsAnEmptyPageThatGoesAgainWhenLeftEmpty) {
    CEOID owner = Person(L"Ek", L"Al");
    CEOID other = Person(L"Ek", L"Bo");
    // A note of someone else makes sure that the search goes by owner and is not satisfied by just
    // any record in the store.
    ASSERT_NE(0u, WriteNoteRecord(0, other, 0, kOwnerPerson, L"x"));
    EXPECT_FALSE(
        FindFirstPage(w.dialog, IDC_NOTE_INDICATOR, Notes(), owner, kPageNote, kOwnerPerson));
    EXPECT_FALSE(w.IndicatorShown());
    ASSERT_TRUE(OpenPages(w.dialog, kPageNote, kOwnerPerson, false, Notes(), owner));
    EXPECT_EQ(1, g_opened.calls);
    EXPECT_EQ(w.dialog, g_opened.parent);
    EXPECT_EQ(kPageNote, g_opened.storeKind);
    EXPECT_EQ(kOwnerPerson, g_opened.ownerKind);
    PageState& s = PageStateOf(kPageNote, kOwnerPerson);
    EXPECT_EQ(1, s.pageCount);
    EXPECT_EQ(0, s.currentPage);
    // firstPosition is an index in sort order and not a record identifier, so it has to be turned
    // into a record before properties can be read.
    CEOID page = SeekToIndex(Notes(), static_cast<DWORD>(s.firstPosition));
    EXPECT_EQ(owner, LongOf(STORE_NOTE, page, kNoteOwner));
    EXPECT_EQ(0, WordOf(STORE_NOTE, page, kNotePage));
    EXPECT_EQ(kOwnerPerson, WordOf(STORE_NOTE, page, kNoteOwnerKind));
    // The note editor's OK with the text still empty.
    bool deleted = false;
    // The three flags in turn delete the page at once, keep it even if emptied, and delete it if
    // its text is empty. Only the last is set here, so the empty page goes.
    EXPECT_EQ(0, SavePage(w.dialog, IDC_PAGE_TEXT, false, false, true, Notes(), page, kNoteText,
                          &deleted));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(
        FindFirstPage(w.dialog, IDC_NOTE_INDICATOR, Notes(), owner, kPageNote, kOwnerPerson));
    // The other owner's note is untouched, and finding it shows the indicator again.
    EXPECT_TRUE(
        FindFirstPage(w.dialog, IDC_NOTE_INDICATOR, Notes(), other, kPageNote, kOwnerPerson));
    EXPECT_TRUE(w.IndicatorShown());
}

// A citation can matter without any text, so an empty one is not removed on saving as an empty
// note is. The page starts with no source, quality 0 and no dates.
TEST_F(PagesWithWindow, AnEmptyCitationPageStays) {
    CEOID owner = Event(kNoPerson, 37, 1900);
    EXPECT_FALSE(FindFirstPage(w.dialog, IDC_NOTE_INDICATOR, Citations(), owner, kPageCitation,
                               kOwnerEvent));
    ASSERT_TRUE(OpenPages(w.dialog, kPageCitation, kOwnerEvent, false, Citations(), owner));
    PageState& s = PageStateOf(kPageCitation, kOwnerEvent);
    CEOID page = SeekToIndex(Citations(), static_cast<DWORD>(s.firstPosition));
    EXPECT_EQ(kNoEvent, LongOf(STORE_CITATION, page, kCitationSource));
    EXPECT_EQ(0, WordOf(STORE_CITATION, page, kCitationQuality));
    EXPECT_EQ(kNoDate, LongOf(STORE_CITATION, page, kCitationDate1));
    EXPECT_EQ(kNoDate, LongOf(STORE_CITATION, page, kCitationDate2));
    EXPECT_EQ(kOwnerEvent, WordOf(STORE_CITATION, page, kCitationOwnerKind));
    // Starts as true so that the later check proves SavePage itself wrote false.
    bool deleted = true;
    // The third flag is false here, unlike for notes, so empty text is no reason to delete the
    // record.
    EXPECT_EQ(0, SavePage(w.dialog, IDC_PAGE_TEXT, false, false, false, Citations(), page,
                          kCitationText, &deleted));
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(FindFirstPage(w.dialog, IDC_NOTE_INDICATOR, Citations(), owner, kPageCitation,
                              kOwnerEvent));
    EXPECT_TRUE(w.IndicatorShown());
}

TEST_F(PagesWithWindow, SavingWritesOnlyAModifiedText) {
    CEOID owner = Person(L"Ek", L"Al");
    CEOID page = WriteNoteRecord(0, owner, 0, kOwnerPerson, L"old");
    bool deleted;
    SetWindowTextW(w.edit, L"new"); // not marked modified
    SendMessageW(w.edit, EM_SETMODIFY, FALSE, 0);
    // A result of 0 means that no text was written. The edit shows "new", but with the modified
    // flag clear the stored "old" stays.
    EXPECT_EQ(0, SavePage(w.dialog, IDC_PAGE_TEXT, false, false, true, Notes(), page, kNoteText,
                          &deleted));
    EXPECT_EQ(L"old", NoteTexts(owner));
    w.Type(L"new");
    // The same text is now marked as modified, so it is written and the result is 1.
    EXPECT_EQ(1, SavePage(w.dialog, IDC_PAGE_TEXT, false, false, true, Notes(), page, kNoteText,
                          &deleted));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(L"new", NoteTexts(owner));
    // Cleared and then moved: the keep flag leaves the page and its old text.
    w.Type(L"");
    EXPECT_EQ(0, SavePage(w.dialog, IDC_PAGE_TEXT, false, true, true, Notes(), page, kNoteText,
                          &deleted));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(L"new", NoteTexts(owner));
    // The delete command deletes whatever the text.
    w.Type(L"kept?");
    // The delete flag wins over a modified, non-empty text: the page goes, the text is not saved
    // and the result is 0.
    EXPECT_EQ(0, SavePage(w.dialog, IDC_PAGE_TEXT, true, false, false, Notes(), page, kNoteText,
                          &deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(L"", NoteTexts(owner));
}

TEST_F(PagesWithWindow, AClearedCitationTextIsWritten) {
    CEOID owner = Person(L"Ek", L"Al");
    CEOID page = WriteCitationRecord(0, owner, 0, kOwnerPerson, kNoEvent, 0, kNoDate, kNoDate,
                                     L"old", L"detail");
    w.Type(L"");
    bool deleted;
    // For a citation an emptied text is a change like any other, so the result is 1 and the old
    // text is replaced. The detail text beside it must survive the write.
    EXPECT_EQ(1, SavePage(w.dialog, IDC_PAGE_TEXT, false, false, false, Citations(), page,
                          kCitationText, &deleted));
    wchar_t text[16];
    ASSERT_EQ(0u, ReadStringProperty(Citations(), page, kCitationText, text, 16));
    EXPECT_STREQ(L"", text);
    ASSERT_EQ(0u, ReadStringProperty(Citations(), page, kCitationDetail, text, 16));
    EXPECT_STREQ(L"detail", text);
}

// Pages of three owners; the middle one has pages "a", "b", "c", "d".
class FourPages : public Pages {
  protected:
    // If identifiers rise in the order of creation, the notes lie as y, a, b, c, d, z, with "a" at
    // position 1. The tested owner thus has a neighbour on both sides that a wrong count or move
    // would reach.
    void SetUp() override {
        Pages::SetUp();
        before = Person(L"Ek", L"Al");
        owner = Person(L"Ek", L"Bo");
        after = Person(L"Ek", L"Cy");
        // Written out of order, so that owner identifiers decide the order, not time.
        WriteNoteRecord(0, after, 0, kOwnerPerson, L"z");
        const wchar_t* texts[4] = {L"a", L"b", L"c", L"d"};
        for (WORD i = 0; i < 4; i++)
            WriteNoteRecord(0, owner, i, kOwnerPerson, texts[i]);
        WriteNoteRecord(0, before, 0, kOwnerPerson, L"y");
        // A null window leaves no indicator to update; the call is made to set firstPosition for
        // the owner.
        ASSERT_TRUE(FindFirstPage(nullptr, 0, Notes(), owner, kPageNote, kOwnerPerson));
    }
    PageState& State() { return PageStateOf(kPageNote, kOwnerPerson); }
    CEOID before, owner, after;
};

// Counting starts at firstPosition and goes on while the owner stays the same, giving 4 for the
// middle owner and 1 for the one with the single page "z".
TEST_F(FourPages, CountingStopsAtTheNextOwner) {
    EXPECT_EQ(4, CountPages(Notes(), State().firstPosition, owner));
    ASSERT_TRUE(FindFirstPage(nullptr, 0, Notes(), after, kPageNote, kOwnerPerson));
    EXPECT_EQ(1, CountPages(Notes(), State().firstPosition, after));
}

// From page 2 the distance to the front is 0 - 2 = -2. The page moves by neighbour swaps: "abcd"
// becomes "acbd", then "cabd".
TEST_F(FourPages, MovingTheThirdPageToTheFrontSwapsTwice) {
    State().pageCount = 4;
    State().currentPage = 2;
    LONG d = PageMoveDistance(IDM_PAGE_TO_FIRST, kPageNote, kOwnerPerson);
    EXPECT_EQ(-2, d);
    ASSERT_EQ(0u, MovePage(Notes(), State().firstPosition + State().currentPage, d));
    // MovePage is given only a store position and a distance, so the caller has to move
    // currentPage along to stay on the same page.
    State().currentPage += d;
    EXPECT_EQ(0, State().currentPage);
    EXPECT_EQ(L"cabd", NoteTexts(owner));
    CEOID first = SeekToIndex(Notes(), static_cast<DWORD>(State().firstPosition));
    // The page moved to the front also carries page number 0 now, so the numbers still agree with
    // the order.
    EXPECT_EQ(0, WordOf(STORE_NOTE, first, kNotePage));
    EXPECT_EQ(L"y", NoteTexts(before));
    EXPECT_EQ(L"z", NoteTexts(after));
}

// Moving "a" by 3 passes through "bacd" and "bcad" to "bcda". Moving it back by 1 from position 3
// gives "bcad".
TEST_F(FourPages, MovingToTheEndAndBack) {
    ASSERT_EQ(0u, MovePage(Notes(), State().firstPosition + 0, 3));
    EXPECT_EQ(L"bcda", NoteTexts(owner));
    ASSERT_EQ(0u, MovePage(Notes(), State().firstPosition + 3, -1));
    EXPECT_EQ(L"bcad", NoteTexts(owner));
}

// Position 3 is the owner's last page and position 0 the first, so one step outward would meet "z"
// or "y". MovePage must return an error and leave all three owners' notes as they were.
TEST_F(FourPages, APageNeverTradesPlacesWithAnotherOwnersPage) {
    EXPECT_NE(0u, MovePage(Notes(), State().firstPosition + 3, 1));
    EXPECT_NE(0u, MovePage(Notes(), State().firstPosition, -1));
    EXPECT_EQ(L"abcd", NoteTexts(owner));
    EXPECT_EQ(L"z", NoteTexts(after));
    EXPECT_EQ(L"y", NoteTexts(before));
}

// One row of the table: a command, the current page counted from 0, the page count and the signed
// distance expected.
struct MoveCase {
    UINT command;
    LONG current, count, distance;
};

TEST_F(Pages, PageMoveDistances) {
    // The distance to the front is -current and to the end count - 1 - current, so page 1 of 4
    // gives 2. At a boundary, with a single page, or for a command that moves nothing, it is 0.
    const MoveCase cases[] = {
        {IDM_PAGE_EARLIER, 0, 4, 0}, {IDM_PAGE_EARLIER, 2, 4, -1}, {IDM_PAGE_LATER, 3, 4, 0},
        {IDM_PAGE_LATER, 1, 4, 1},   {IDM_PAGE_TO_FIRST, 0, 4, 0}, {IDM_PAGE_TO_FIRST, 3, 4, -3},
        {IDM_PAGE_TO_LAST, 3, 4, 0}, {IDM_PAGE_TO_LAST, 1, 4, 2},  {IDM_PAGE_LATER, 0, 1, 0},
        {IDM_PAGE_TO_LAST, 0, 1, 0}, {IDM_PAGE_NEW, 1, 4, 0},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " at " << c.current << " of " << c.count);
        // No citation is written in this test, so the distances must come from the page state
        // alone.
        PageState& s = PageStateOf(kPageCitation, kOwnerEvent);
        s.currentPage = c.current;
        s.pageCount = c.count;
        EXPECT_EQ(c.distance, PageMoveDistance(c.command, kPageCitation, kOwnerEvent));
    }
}

// The new number is the last page's number plus one, here 2 + 1 = 3. Using the count instead would
// give 2, which "c" already has.
TEST_F(Pages, AnAppendedPageFollowsTheLastRemainingPageNumber) {
    CEOID owner = Person(L"Ek", L"Al");
    WriteNoteRecord(0, owner, 0, kOwnerPerson, L"a");
    WriteNoteRecord(0, owner, 2, kOwnerPerson, L"c"); // page 1 was deleted earlier
    ASSERT_TRUE(FindFirstPage(nullptr, 0, Notes(), owner, kPageNote, kOwnerPerson));
    PageState& s = PageStateOf(kPageNote, kOwnerPerson);
    s.pageCount = CountPages(Notes(), s.firstPosition, owner);
    ASSERT_EQ(2, s.pageCount);
    CEOID added = AppendPage(kPageNote, kOwnerPerson, Notes(), owner);
    ASSERT_NE(0u, added);
    EXPECT_EQ(3, WordOf(STORE_NOTE, added, kNotePage));
    EXPECT_EQ(3, s.pageCount);
    // currentPage is the place among the remaining pages, here 2, and differs from the stored page
    // number 3 once there is a gap.
    EXPECT_EQ(2, s.currentPage);
    EXPECT_EQ(added, SeekToIndex(Notes(), static_cast<DWORD>(s.firstPosition + s.currentPage)));
    EXPECT_EQ(L"ac", NoteTexts(owner));
    // With no page left the new page is number 0.
    ASSERT_EQ(0u, DeleteOwnedPages(Notes(), owner));
    EXPECT_EQ(0u, SeekFirstOwned(Notes(), owner));
    // DeleteOwnedPages is given only the store and the owner, so the page state has to be brought
    // up to date by hand before appending.
    s.pageCount = 0;
    CEOID fresh = AppendPage(kPageNote, kOwnerPerson, Notes(), owner);
    EXPECT_EQ(0, WordOf(STORE_NOTE, fresh, kNotePage));
    EXPECT_EQ(1, s.pageCount);
    EXPECT_EQ(0, s.currentPage);
}

TEST_F(Pages, CitationQualityAndQualifierShareOneWord) {
    // The qualifier sits above the three low bits that hold the quality: 6 * 8 + 4 = 52, which is
    // 0x34.
    EXPECT_EQ(0x34, MakeCitationQuality(4, 6));
    EXPECT_EQ(4, CitationQualityOf(0x34));
    EXPECT_EQ(6, CitationQualifierOf(0x34));
    CEOID owner = Person(L"Ek", L"Al");
    CEOID c = WriteCitationRecord(0, owner, 0, kOwnerPerson, 77, MakeCitationQuality(4, 6),
                                  EncodeDate(1900, 1, 1), kNoDate, L"t", L"d");
    EXPECT_EQ(0x34, WordOf(STORE_CITATION, c, kCitationQuality));
    EXPECT_EQ(77u, LongOf(STORE_CITATION, c, kCitationSource));
}

} // namespace
