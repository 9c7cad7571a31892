// The note editor and the page model it shares with the citation editor, driven through
// the real program from the individual view of one person.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"
#include "store/notes.h"
#include "store/pages.h"
#include "store/readprops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// A stored page as the tests compare it. The number is the one in the record, counted from 0 and
// possibly with gaps, while the label on the screen shows the position counted from 1: pages
// numbered 0 and 2 are the first and second of two.
struct Page {
    WORD number;
    std::wstring text;
};

// A script can use only the names listed here. The event test further down makes its own list,
// because its command, indicator and editor change from case to case.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"NOTES", IDM_NOTES},
                               {"NOTE_IND", IDC_NOTE_INDICATOR},
                               {"EDITOR", IDD_NOTE_EDITOR},
                               {"TEXT", IDC_PAGE_TEXT},
                               {"LABEL", IDC_PAGE_LABEL},
                               {"PREV", IDM_PAGE_PREVIOUS},
                               {"NEXT", IDM_PAGE_NEXT},
                               {"NEW", IDM_PAGE_NEW},
                               {"DELETE", IDM_PAGE_DELETE},
                               {"EARLIER", IDM_PAGE_EARLIER},
                               {"LATER", IDM_PAGE_LATER},
                               {"TO_FIRST", IDM_PAGE_TO_FIRST},
                               {"TO_LAST", IDM_PAGE_TO_LAST},
                               {"CONFIRM", IDS_MSG_CONFIRM_CAPTION},
                               {"DELETE_Q", IDS_MSG_DELETE_NOTE_PAGE},
                           });
}

// A family file with Ada Lovelace and her note pages (texts in page order, numbered from 0
// unless numbers are given); the program reopens her individual view.
CEOID MakeAda(const std::wstring&, const std::vector<std::wstring>& texts,
              const std::vector<WORD>& numbers = {}) {
    // The ids come back in the order of the people given, so ids[0] is Ada.
    std::vector<CEOID> ids =
        MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE, EncodeDate(1815, 12, 10)}});
    if (ids.empty()) return 0;
    EXPECT_EQ(0u, OpenFamilyFile(L"Family"));
    for (size_t i = 0; i < texts.size(); ++i) {
        // When numbers are given there must be one for each text, since both lists are read with
        // the same index. Texts {one, three} with numbers {0, 2} give a file with a gap at 1.
        WORD number = numbers.empty() ? static_cast<WORD>(i) : numbers[i];
        EXPECT_NE(0u, WriteNoteRecord(0, ids[0], number, kOwnerPerson, texts[i].c_str()));
    }
    // This makes the program start in Ada's individual view, which is the first thing each script
    // expects. It has to be written while the family file is still open.
    WriteLastView(ids[0], 0);
    CloseFamilyFile();
    return ids[0];
}

// The owner's note pages in store order.
std::vector<Page> NotePages(CEOID owner) {
    // Stays empty when the family file can't be opened.
    std::vector<Page> pages;
    OpenTestStores();
    if (OpenFamilyFile(L"Family") != 0) return pages;
    HANDLE store = g_stores[STORE_NOTE];
    // The pages of one owner lie next to each other in the store, so the walk starts at the
    // owner's first record and goes on by index until it meets another owner or SeekToIndex
    // returns 0 past the end.
    for (CEOID r = SeekFirstOwned(store, owner); r != 0;) {
        RecordProps props{};
        if (!ReadRecordProps(store, r, 0, nullptr, nullptr, &props)) break;
        // Taken before the properties are freed, because the decision to stop is made only
        // afterwards. A record without an owner counts as owner 0 and so ends the walk.
        bool mine = PropLong(props, kNoteOwner, 0) == owner;
        // The text is copied into the page's own string here, so it outlives the release of the
        // properties on the next line.
        if (mine) pages.push_back({PropWord(props, kNotePage, 0xFFFF), PropText(props, kNoteText)});
        FreeRecordProps(&props);
        if (!mine) break;
        // The store is stepped through by position, so the record's id is first turned into its
        // index: a record at index 4 leads to the one at index 5.
        DWORD at = IndexOfRecord(store, r);
        r = SeekToIndex(store, at + 1);
    }
    CloseFamilyFile();
    return pages;
}

// For the tests in which only the order and the texts matter and a gap in the numbers would be no
// error.
std::vector<std::wstring> Texts(const std::vector<Page>& pages) {
    std::vector<std::wstring> texts;
    for (const Page& p : pages)
        texts.push_back(p.text);
    return texts;
}

// Prints what the driver reported when a script fails, since the exit code alone would not tell
// which step went wrong.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

// The start shared by most scripts. It ends in the editor on page 1, so steps added after it count
// from there.
const std::string kOpen = "expect dialog $VIEW\ncommand $NOTES\nexpect dialog $EDITOR\n";
} // namespace

// With no pages the label is empty and not "0/0", and paging is greyed both ways. OK on an
// untouched empty page must not write an empty record, or the indicator would appear.
TEST(Notes, OpenedAndClosedWithoutTypingLeaveNoRecordAndNoIndicator) {
    std::wstring dev = FreshDevice("notes-untouched");
    CEOID ada = MakeAda(dev, {});
    Expect(RunScript(dev, Ids("expect dialog $VIEW\nexpect hidden $NOTE_IND\n"
                              "command $NOTES\nexpect dialog $EDITOR\nexpect text $TEXT "
                              "\"\"\nexpect text $LABEL \"\"\n"
                              "expect greyed command $PREV\nexpect greyed command $NEXT\n"
                              "screenshot " +
                              Shot(dev, "note-empty") +
                              "\n"
                              "ok\nexpect dialog $VIEW\nexpect hidden $NOTE_IND\n")));
    EXPECT_TRUE(NotePages(ada).empty());
}

// The second visit goes through the indicator instead of the command, so the script also shows
// that tapping it opens the editor and that the text is read back.
TEST(Notes, TypedTextIsKeptAndShowsTheIndicator) {
    std::wstring dev = FreshDevice("notes-typed");
    CEOID ada = MakeAda(dev, {});
    Expect(RunScript(dev, Ids(kOpen +
                              "type $TEXT \"Wrote the first program.\"\n"
                              "screenshot " +
                              Shot(dev, "note-typed") +
                              "\n"
                              "ok\nexpect dialog $VIEW\nexpect shown $NOTE_IND\n"
                              "tap $NOTE_IND\nexpect dialog $EDITOR\n"
                              "expect text $TEXT \"Wrote the first program.\"\nok\n")));
    std::vector<Page> pages = NotePages(ada);
    ASSERT_EQ(pages.size(), 1u);
    // The first page a person gets is numbered 0.
    EXPECT_EQ(pages[0].number, 0);
    EXPECT_EQ(pages[0].text, L"Wrote the first program.");
}

// A typed line break is one line break, where it was typed, both on the screen and in the
// stored page.
TEST(Notes, TypedLinesKeepTheirBreaks) {
    std::wstring dev = FreshDevice("notes-lines");
    CEOID ada = MakeAda(dev, {});
    // The doubled backslash passes a backslash and an n to the driver, which types a line break
    // for them. The second type command adds to the end of the text, so its leading space
    // separates "1835." from "Three".
    Expect(RunScript(dev, Ids(kOpen + "type $TEXT \"Born in London.\\nMarried 1835.\"\n"
                                      "expect text $TEXT \"Born in London.\\nMarried 1835.\"\n"
                                      "type $TEXT \" Three children.\\n\"\n"
                                      "expect text $TEXT \"Born in London.\\nMarried 1835. Three "
                                      "children.\\n\"\nok\nexpect dialog $VIEW\n")));
    std::vector<Page> pages = NotePages(ada);
    ASSERT_EQ(pages.size(), 1u);
    // The same breaks that the script writes as a single n are a carriage return and a line feed
    // in the record, including the one at the very end.
    EXPECT_EQ(pages[0].text, L"Born in London.\r\nMarried 1835. Three children.\r\n");
}

// The commands that go or move towards the start are greyed together on page 1, those towards the
// end together on page 3, and on page 2 the backward ones come alive.
TEST(Notes, PagingLabelsAndButtonsFollowThePage) {
    std::wstring dev = FreshDevice("notes-paging");
    CEOID ada = MakeAda(dev, {L"one", L"two", L"three"});
    Expect(RunScript(dev,
                     Ids(kOpen +
                         "expect text $TEXT \"one\"\nexpect text $LABEL \"1/3\"\n"
                         "expect greyed command $PREV\nexpect enabled command $NEXT\n"
                         "expect greyed command $EARLIER\nexpect greyed command $TO_FIRST\n"
                         "expect enabled command $LATER\nexpect enabled command $TO_LAST\n"
                         "screenshot " +
                         Shot(dev, "note-pages") +
                         "\n"
                         "command $NEXT\nexpect text $TEXT \"two\"\nexpect text $LABEL \"2/3\"\n"
                         "expect enabled command $PREV\nexpect enabled command $EARLIER\n"
                         "command $NEXT\nexpect text $TEXT \"three\"\nexpect text $LABEL \"3/3\"\n"
                         "expect greyed command $NEXT\nexpect greyed command $LATER\n"
                         "expect greyed command $TO_LAST\n"
                         "command $PREV\nexpect text $TEXT \"two\"\nok\n")));
    // Paging through unchanged pages must leave the stored pages as they were.
    EXPECT_EQ(Texts(NotePages(ada)), (std::vector<std::wstring>{L"one", L"two", L"three"}));
}

TEST(Notes, AClearedPageIsDroppedWhenPagingAway) {
    // Each case clears "two", the second of four pages, and then leaves it in a different way.
    // After Next, "three" is shown as 2/3: it moved up into the place of the dropped page. After
    // Previous, "one" is 1/3. OK drops the page as well, which shows once the editor is opened
    // again.
    struct Case {
        const char* name;
        const char* steps; // from page 2 of "one", "two", "three", "four" with its text cleared
        const char* shown;
        const char* label;
        std::vector<std::wstring> left;
    } cases[] = {
        {"next", "command $NEXT\n", "three", "2/3", {L"one", L"three", L"four"}},
        {"previous", "command $PREV\n", "one", "1/3", {L"one", L"three", L"four"}},
        {"ok",
         "ok\nexpect dialog $VIEW\ncommand $NOTES\nexpect dialog $EDITOR\n",
         "one",
         "1/3",
         {L"one", L"three", L"four"}},
        // A move command keeps an emptied page and its stored text.
        {"move", "command $TO_LAST\n", "two", "4/4", {L"one", L"three", L"four", L"two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a device folder of its own name, so the files of a failed case are not
        // overwritten by the next.
        std::wstring dev = FreshDevice((std::string("notes-cleared-") + c.name).c_str());
        CEOID ada = MakeAda(dev, {L"one", L"two", L"three", L"four"});
        // In the move case the text expected afterwards is "two" again, though the field had just
        // been emptied: the move shows the stored text and ignores the clearing.
        Expect(RunScript(dev, Ids(kOpen +
                                  "command $NEXT\nexpect text $TEXT \"two\"\nclear $TEXT\n"
                                  "expect text $TEXT \"\"\n" +
                                  c.steps + "expect text $TEXT \"" + c.shown +
                                  "\"\nexpect text $LABEL \"" + c.label + "\"\nok\n")));
        EXPECT_EQ(Texts(NotePages(ada)), c.left);
    }
}

// A label is shown only from two pages on. Dropping one of two therefore empties it instead of
// showing "1/1", and both paging commands are greyed.
TEST(Notes, ClearingTheLastPageOfTwoShowsTheOtherWithoutPageControls) {
    std::wstring dev = FreshDevice("notes-cleared-last");
    CEOID ada = MakeAda(dev, {L"one", L"two"});
    Expect(RunScript(dev, Ids(kOpen + "command $NEXT\nclear $TEXT\nexpect text $TEXT \"\"\n"
                                      "command $PREV\nexpect text $TEXT \"one\"\n"
                                      "expect text $LABEL \"\"\nexpect greyed command $PREV\n"
                                      "expect greyed command $NEXT\nok\n")));
    EXPECT_EQ(Texts(NotePages(ada)), (std::vector<std::wstring>{L"one"}));
}

// Answering no must leave both page and editor alone. Answering yes leaves nothing to show, so the
// editor closes by itself and the indicator goes with the page.
TEST(Notes, DeletingTheOnlyPageClosesTheEditor) {
    std::wstring dev = FreshDevice("notes-delete-only");
    CEOID ada = MakeAda(dev, {L"one"});
    Expect(RunScript(dev, Ids(kOpen + "command $DELETE\nexpect message $CONFIRM $DELETE_Q\n"
                                      "answer no\nexpect text $TEXT \"one\"\n"
                                      "command $DELETE\nexpect message $CONFIRM $DELETE_Q\n"
                                      "answer yes\nexpect dialog $VIEW\n"
                                      "expect hidden $NOTE_IND\n")));
    EXPECT_TRUE(NotePages(ada).empty());
}

TEST(Notes, DeletingOneOfSeveralShowsTheFollowingOrTheNewLastPage) {
    // The page after the deleted one takes its place and its position: deleting 1 of 3 shows "two"
    // as 1/2, deleting 2 shows "three" as 2/2. Page 3 has no follower, so the new last page,
    // "two", is shown as 2/2.
    struct Case {
        const char* name;
        const char* go; // to the page to delete, from page 1
        const char* shown;
        const char* label;
        std::vector<std::wstring> left;
    } cases[] = {
        {"first", "", "two", "1/2", {L"two", L"three"}},
        {"middle", "command $NEXT\n", "three", "2/2", {L"one", L"three"}},
        {"last", "command $NEXT\ncommand $NEXT\n", "two", "2/2", {L"one", L"two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("notes-delete-") + c.name).c_str());
        CEOID ada = MakeAda(dev, {L"one", L"two", L"three"});
        Expect(RunScript(dev, Ids(kOpen + c.go +
                                  "command $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer yes\n"
                                  "expect dialog $EDITOR\nexpect text $TEXT \"" +
                                  c.shown + "\"\nexpect text $LABEL \"" + c.label + "\"\nok\n")));
        EXPECT_EQ(Texts(NotePages(ada)), c.left);
    }
}

TEST(Notes, NewPageFollowsTheLastPageOrReplacesAnEmptyOne) {
    // The new page's number is the last stored number plus one, not the count of pages. With pages
    // 0 and 2 it is 3, while the label says 3/3. When "two", number 1, is dropped first, the last
    // one left is 0 and the new page takes 1 again. With no pages at all it is 0 and the label
    // stays empty.
    struct Case {
        const char* name;
        std::vector<std::wstring> texts;
        std::vector<WORD> numbers;
        const char* go;         // from page 1, before the new-page command
        const char* label;      // after it
        std::vector<Page> left; // after typing "new" and OK
    } cases[] = {
        {"after the last",
         {L"one", L"two"},
         {},
         "",
         "3/3",
         {{0, L"one"}, {1, L"two"}, {2, L"new"}}},
        {"after a gap",
         {L"one", L"three"},
         {0, 2},
         "",
         "3/3",
         {{0, L"one"}, {2, L"three"}, {3, L"new"}}},
        // An emptied current page is dropped first; the new page follows the last one left.
        {"replacing the last",
         {L"one", L"two"},
         {},
         "command $NEXT\nclear $TEXT\n",
         "2/2",
         {{0, L"one"}, {1, L"new"}}},
        {"replacing the only", {}, {}, "", "", {{0, L"new"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice("notes-new");
        CEOID ada = MakeAda(dev, c.texts, c.numbers);
        // The label is checked before anything is typed, so an empty new page already counts in
        // it. The text is typed afterwards because an empty page would not survive OK.
        Expect(RunScript(dev, Ids(kOpen + c.go +
                                  "command $NEW\nexpect text $TEXT \"\"\n"
                                  "expect text $LABEL \"" +
                                  c.label +
                                  "\"\n"
                                  "type $TEXT \"new\"\nok\nexpect dialog $VIEW\n")));
        std::vector<Page> pages = NotePages(ada);
        // Has to stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(pages.size(), c.left.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].number, c.left[i].number) << i;
            EXPECT_EQ(pages[i].text, c.left[i].text) << i;
        }
    }
}

TEST(Notes, MovingThePageRenumbersOnlyThePagesItPasses) {
    // Each case moves "c", the third of five pages with number 2. To the front, a and b go from 0
    // and 1 to 1 and 2 while d and e keep 3 and 4. One place later, only d changes, from 3 to 2.
    // To the end, d and e become 2 and 3 and c takes 4.
    struct Case {
        const char* command;
        const char* label;
        std::vector<Page> order; // pages in store order afterwards
    } cases[] = {
        {"$TO_FIRST", "1/5", {{0, L"c"}, {1, L"a"}, {2, L"b"}, {3, L"d"}, {4, L"e"}}},
        {"$EARLIER", "2/5", {{0, L"a"}, {1, L"c"}, {2, L"b"}, {3, L"d"}, {4, L"e"}}},
        {"$LATER", "4/5", {{0, L"a"}, {1, L"b"}, {2, L"d"}, {3, L"c"}, {4, L"e"}}},
        {"$TO_LAST", "5/5", {{0, L"a"}, {1, L"b"}, {2, L"d"}, {3, L"e"}, {4, L"c"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        std::wstring dev = FreshDevice("notes-move");
        CEOID ada = MakeAda(dev, {L"a", L"b", L"c", L"d", L"e"});
        // The editor stays on the moved page: the text is still "c" and only the position in the
        // label changes.
        Expect(RunScript(dev, Ids(kOpen +
                                  "command $NEXT\ncommand $NEXT\nexpect text $TEXT \"c\"\n"
                                  "command " +
                                  c.command +
                                  "\nexpect text $TEXT \"c\"\n"
                                  "expect text $LABEL \"" +
                                  c.label + "\"\nok\n")));
        std::vector<Page> pages = NotePages(ada);
        ASSERT_EQ(pages.size(), c.order.size());
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i].number, c.order[i].number) << i;
            EXPECT_EQ(pages[i].text, c.order[i].text) << i;
        }
    }
}

// The label has room for two digits in each half, so a position or a total of 100 is shown as
// dashes. With 100 pages the first reads "1/--" and the last "--/--"; after one is deleted the
// last reads "99/99".
TEST(Notes, AHundredPagesShowDashesInTheLabel) {
    std::wstring dev = FreshDevice("notes-hundred");
    std::vector<std::wstring> texts;
    for (int i = 0; i < 100; ++i)
        texts.push_back(L"p" + std::to_wstring(i));
    CEOID ada = MakeAda(dev, texts);
    Expect(RunScript(dev, Ids(kOpen + "expect text $LABEL \"1/--\"\n"
                                      // The first page to the end: it is page 100 now.
                                      "command $TO_LAST\nexpect text $TEXT \"p0\"\n"
                                      "expect text $LABEL \"--/--\"\n"
                                      "command $PREV\nexpect text $TEXT \"p99\"\n"
                                      "expect text $LABEL \"99/--\"\n"
                                      "command $DELETE\nexpect message $CONFIRM $DELETE_Q\n"
                                      "answer yes\nexpect text $TEXT \"p0\"\n"
                                      "expect text $LABEL \"99/99\"\nok\n")));
    // Moving p0 to the end gives p1 to p99 the numbers 0 to 98 and p0 the number 99. Deleting p99
    // removes 98 and leaves a gap, because deleting does not renumber: 99 pages remain and the
    // last one is still number 99.
    std::vector<Page> pages = NotePages(ada);
    ASSERT_EQ(pages.size(), 99u);
    EXPECT_EQ(pages.front().text, L"p1");
    EXPECT_EQ(pages.back().text, L"p0");
    EXPECT_EQ(pages.back().number, 99);
}

// Both editors are reached from the birth event, row 0 of Ada's list, and share the page text
// field, so one script serves both with only the numbers of the command, indicator and editor
// exchanged.
TEST(Notes, AnEventsNoteAndCitationOpenFromTheEventEditor) {
    struct Case {
        const char* name;
        int command, indicator, editor, store;
    } cases[] = {
        {"note", IDM_NOTES, IDC_NOTE_INDICATOR, IDD_NOTE_EDITOR, STORE_NOTE},
        {"citation", IDM_CITATIONS, IDC_CITATION_INDICATOR, IDD_CITATION_EDITOR, STORE_CITATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("notes-event-") + c.name).c_str());
        CEOID ada = MakeAda(dev, {});
        // These three differ between the cases and are put into the script as plain numbers; the
        // names that stay the same go through WithIds.
        std::string n = std::to_string(c.command), ind = std::to_string(c.indicator),
                    ed = std::to_string(c.editor);
        // The script ends with the event editor still open, and the page must be in the store all
        // the same.
        Expect(RunScript(dev, WithIds("expect dialog $VIEW\ntap $LIST row 0 col 1\n"
                                      "expect dialog $EVENT\nexpect hidden " +
                                          ind + "\ncommand " + n + "\nexpect dialog " + ed +
                                          "\ntype $TEXT \"Christened the same week.\"\n"
                                          "screenshot " +
                                          Shot(dev, c.name) +
                                          "\nok\nexpect dialog $EVENT\nexpect shown " + ind + "\n",
                                      {{"VIEW", IDD_INDIVIDUAL_VIEW},
                                       {"LIST", IDC_EVENT_LIST},
                                       {"EVENT", IDD_EVENT_EDITOR},
                                       {"TEXT", IDC_PAGE_TEXT}})));
        OpenTestStores();
        ASSERT_EQ(0u, OpenFamilyFile(L"Family"));
        // The page belongs to the event and not to the person, so Ada's birth event has to be
        // looked up first to find it.
        DWORD birth = 0;
        ReadLongProperty(g_stores[STORE_PERSON], ada, kPersonBirth, &birth);
        HANDLE store = g_stores[c.store];
        CEOID page = SeekFirstOwned(store, birth);
        // Starts from a value that is no expected owner kind, so a property that can't be read
        // does not pass for kOwnerEvent.
        WORD kind = 0xFFFF;
        ReadWordProperty(store, page, kNoteOwnerKind, &kind); // the same property in both
        EXPECT_NE(page, 0u);
        EXPECT_EQ(kind, kOwnerEvent);
        // Nothing may be filed under Ada herself, or the text would turn up among her own pages.
        EXPECT_EQ(SeekFirstOwned(store, ada), 0u);
        CloseFamilyFile();
    }
}
