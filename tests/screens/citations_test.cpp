// The citation editor and the citation details, driven through the real program from the
// individual view of one person; pages and sources are written by the test before and read
// after.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"
#include "tests/screens/screenshot_pixels.h"

#include "device/shell/shell.h"

#include "device/system/profile.h"
#include "rsrc/resource.h"
#include "store/citations.h"
#include "store/pages.h"
#include "store/readprops.h"
#include "store/sources.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {
// Scripts name dialogs, controls, commands and messages as $NAME. A name used in a test below
// needs its entry in this table first; of the second date row just the third field, $D2C, is
// listed.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"CITATIONS", IDM_CITATIONS},
                               {"CIT_IND", IDC_CITATION_INDICATOR},
                               {"EDITOR", IDD_CITATION_EDITOR},
                               {"TEXT", IDC_PAGE_TEXT},
                               {"LABEL", IDC_PAGE_LABEL},
                               {"PREV", IDM_PAGE_PREVIOUS},
                               {"NEXT", IDM_PAGE_NEXT},
                               {"NEW", IDM_PAGE_NEW},
                               {"DETAILS_CMD", IDM_CITATION_DETAILS},
                               {"DETAILS", IDD_CITATION_DETAILS},
                               {"TITLE", IDC_SOURCE_TITLE},
                               {"CHOOSE", IDC_SOURCE_CHOOSE},
                               {"DETAIL", IDC_CITATION_DETAIL},
                               {"Q0", IDC_QUALITY_0},
                               {"Q4", IDC_QUALITY_4},
                               {"HELP", IDC_QUALITY_HELP},
                               {"QUAL", IDC_DATE_QUALIFIER},
                               {"D1A", IDC_DATE1_FIELD1},
                               {"D1B", IDC_DATE1_FIELD2},
                               {"D1C", IDC_DATE1_FIELD3},
                               {"D2C", IDC_DATE2_FIELD3},
                               {"CLEAR", IDM_SOURCE_CLEAR},
                               {"PICK", IDM_SOURCE_CHOOSE},
                               {"LIST_DLG", IDD_SOURCE_LIST},
                               {"LIST", IDC_SOURCE_LIST},
                               {"SRC_EDITOR", IDD_SOURCE_EDITOR},
                               {"SRC_TEXT", IDC_SOURCE_TEXT},
                               {"SRC_DELETE", IDM_SOURCE_DELETE},
                               {"CONFIRM", IDS_MSG_CONFIRM_CAPTION},
                               {"DELETE_SRC_Q", IDS_MSG_DELETE_SOURCE},
                               {"EXIT", IDM_EXIT},
                               {"RANGE_C", IDS_MSG_DATE_RANGE_CAPTION},
                               {"RANGE_T", IDS_MSG_DATE_RANGE},
                           });
}

// Script prefixes that are joined with +, so each ends with a line break. kOpen needs the
// individual view in front and leaves the citation editor open on a page.
const std::string kOpen = "expect dialog $VIEW\ncommand $CITATIONS\nexpect dialog $EDITOR\n";
// Continues from an open editor, on whichever page it shows, so it follows kOpen or a return to
// the editor.
const std::string kDetails = "command $DETAILS_CMD\nexpect dialog $DETAILS\n";

// One page for MakeAda to write. {L"one"} gives a page without a source, {L"cited", 0} one that
// cites the first title in the list.
struct TestCitation {
    std::wstring text;
    int source = -1; // index into the family's sources, -1 none
};

// Record ids in the order of MakeAda's arguments: sources[1] belongs to the second title, pages[0]
// to the first page. The person stays 0 when the family file could not be made.
struct Family {
    CEOID person = 0;
    std::vector<CEOID> sources;
    std::vector<CEOID> pages;
};

// Ada Lovelace with her citation pages and the sources (titles); the program reopens her
// individual view. Dates are entered day, month, year.
Family MakeAda(const std::vector<TestCitation>& pages, const std::vector<std::wstring>& titles) {
    Family f;
    // Set before the program starts. Order 1 is day, month, year, so $D1A is the day, $D1B the
    // month and $D1C the year in the scripts below.
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"1");
    std::vector<CEOID> ids =
        MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE, EncodeDate(1815, 12, 10)}});
    if (ids.empty()) return f;
    f.person = ids[0];
    // EXPECT and not ASSERT, since a gtest ASSERT can stand only in a function that returns void.
    EXPECT_EQ(0u, OpenFamilyFile(L"Family"));
    for (const std::wstring& title : titles) {
        // The title is the first of the source's texts; the initialiser leaves the other entries
        // null.
        const wchar_t* texts[kSourceTextCount] = {title.c_str()};
        f.sources.push_back(WriteSourceRecord(0, static_cast<DWORD>(-1), 1, texts));
    }
    // The sources are written first because a page stores the record id of its source, which
    // exists only from then on.
    for (size_t i = 0; i < pages.size(); ++i) {
        // Index -1 becomes the id -1, the stored mark of a page that cites no source; the tests
        // compare against the same value.
        CEOID source = pages[i].source < 0 ? static_cast<CEOID>(-1) : f.sources[pages[i].source];
        // The leading 0 asks for a new record, where UntouchedDateFieldsKeepTheStoredDates passes
        // an existing id to rewrite one. Page numbers count from 0, while the editor's label
        // counts from 1: the page stored as 1 of two shows as "2/2".
        f.pages.push_back(WriteCitationRecord(0, f.person, static_cast<WORD>(i), kOwnerPerson,
                                              source, 0, kNoDate, kNoDate, pages[i].text.c_str(),
                                              L""));
    }
    // Has to come while the family file is still open. The scripts rely on it, as their first step
    // expects the individual view.
    WriteLastView(f.person, 0);
    CloseFamilyFile();
    return f;
}

// A page as read back from the store, with the quality and the date qualifier still packed
// together in flags.
struct StoredCitation {
    WORD number;
    CEOID source;
    WORD flags;
    DWORD date1, date2;
    std::wstring text, detail;
};

// The person's citation pages in store order.
std::vector<StoredCitation> CitationPages(CEOID owner) {
    std::vector<StoredCitation> pages;
    OpenTestStores();
    if (OpenFamilyFile(L"Family") != 0) return pages;
    HANDLE store = g_stores[STORE_CITATION];
    for (CEOID r = SeekFirstOwned(store, owner); r != 0;) {
        RecordProps p{};
        if (!ReadRecordProps(store, r, 0, nullptr, nullptr, &p)) break;
        bool mine = PropLong(p, kCitationOwner, 0) == owner;
        // The fallbacks differ from what an untouched page holds (number 0, source -1, flags 0),
        // so a property missing from the record shows up as a failed comparison.
        if (mine)
            pages.push_back({PropWord(p, kCitationPage, 0xFFFF), PropLong(p, kCitationSource, 0),
                             PropWord(p, kCitationQuality, 0xFFFF), PropLong(p, kCitationDate1, 0),
                             PropLong(p, kCitationDate2, 0), PropText(p, kCitationText),
                             PropText(p, kCitationDetail)});
        // Freed before the break below, so the record that ends the walk is released as well. The
        // texts are already held in the list as strings of their own.
        FreeRecordProps(&p);
        if (!mine) break;
        // Steps by position: the index of this record plus one. Past the last record the seek
        // gives 0, which ends the loop.
        r = SeekToIndex(store, IndexOfRecord(store, r) + 1);
    }
    CloseFamilyFile();
    return pages;
}

// Returns 0xFFFFFFFF when the family file does not open, which cannot be mistaken for an empty
// store.
DWORD SourceCount() {
    OpenTestStores();
    if (OpenFamilyFile(L"Family") != 0) return 0xFFFFFFFF;
    DWORD n = GetRecordCount(g_stores[STORE_SOURCE]);
    CloseFamilyFile();
    return n;
}

// Fetches a string from the resource DLL beside the test program, as UTF-8 for use in a script.
// Expected texts thus follow the resources instead of being repeated here. If the DLL or the
// string is missing, the result is empty.
std::string Resource(UINT id) {
    wchar_t path[MAX_PATH];
    std::wstring dll(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    dll = dll.substr(0, dll.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    wchar_t text[256] = L"";
    // Loaded as a data file: the DLL's code does not run, and its strings can still be read.
    if (HMODULE lib = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        LoadStringW(lib, id, text, 256);
        FreeLibrary(lib);
    }
    char utf8[512];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// The help viewer runs as a program of its own on the program's desktop. This thread waits
// for its window (a read-only text, control 100), notes its title and text, and closes it.
class HelpWatch {
  public:
    // The thread starts during construction and writes title and text. Members are initialised in
    // the order of their declaration, so thread_ has to stay the last one, or Run could touch
    // strings that do not exist yet.
    HelpWatch() : thread_([this] { Run(); }) {}
    // A std::thread destroyed while still joinable ends the whole process, so the join must also
    // happen when a test leaves early.
    ~HelpWatch() { Join(); }
    // Call this before reading title or text, which the thread may still be writing. A second
    // call, such as the destructor's, does nothing.
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    std::wstring title, text;

  private:
    // Called for each top-level window of the desktop. FALSE stops the enumeration, so the handle
    // behind param is the first match; with no match it stays null.
    static BOOL CALLBACK FindViewer(HWND wnd, LPARAM param) {
        HWND text = GetDlgItem(wnd, 100);
        wchar_t cls[16] = L"";
        // A control numbered 100 may exist in other windows too, so its class and the read-only
        // style are checked as well.
        if (text && GetClassNameW(text, cls, 16) && lstrcmpiW(cls, L"Edit") == 0 &&
            (GetWindowLongW(text, GWL_STYLE) & ES_READONLY)) {
            *reinterpret_cast<HWND*>(param) = wnd;
            return FALSE;
        }
        return TRUE;
    }
    static std::wstring TextOf(HWND wnd) {
        static wchar_t buffer[16384];
        DWORD_PTR got = 0;
        // Emptied first, so that a message that times out gives an empty text and not the one read
        // before.
        buffer[0] = 0;
        // GetWindowText does not fetch the text of a control in another process, but WM_GETTEXT
        // sent as a message does. The timeout of two seconds keeps a hung viewer from blocking the
        // thread, and so the test that joins it.
        SendMessageTimeoutW(wnd, WM_GETTEXT, 16384, reinterpret_cast<LPARAM>(buffer),
                            SMTO_ABORTIFHUNG, 2000, &got);
        return buffer;
    }
    void Run() {
        HDESK desk = nullptr; // made when the program starts
        // Gives up after 30 seconds, so Join returns even when no viewer appears. The unsigned
        // difference stays right when the tick count wraps round to 0. The Sleep in the loop
        // header also runs after a continue.
        for (DWORD start = GetTickCount(); GetTickCount() - start < 30000; Sleep(50)) {
            // Fails until the program has created its desktop, so it is tried again on each pass.
            if (!desk) desk = OpenDesktopW(DevScreenDesktopName().c_str(), 0, FALSE, GENERIC_ALL);
            HWND viewer = nullptr;
            if (desk) EnumDesktopWindows(desk, FindViewer, reinterpret_cast<LPARAM>(&viewer));
            if (!viewer) continue;
            Sleep(1500); // let it finish its set-up and stand for the screenshot
            title = TextOf(viewer);
            text = TextOf(GetDlgItem(viewer, 100));
            // Posted and not sent, so the thread does not wait for the viewer to handle it.
            PostMessageW(viewer, WM_COMMAND, IDOK, 0);
            break;
        }
        if (desk) CloseDesktop(desk);
    }
    std::thread thread_;
};

// Uses EXPECT, so a test still goes on to compare the stored records after a failed script, and
// the script's errors are printed beside them.
void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
} // namespace

TEST(Citations, OpenedAndClosedWithoutTypingKeepPageZeroAndShowTheIndicator) {
    std::wstring dev = FreshDevice("citations-untouched");
    // No pages at all: the editor itself has to make page 0 when it opens, and OK has to keep it
    // although nothing was typed.
    Family f = MakeAda({}, {});
    Expect(RunScript(dev, Ids("expect dialog $VIEW\nexpect hidden $CIT_IND\n" + kOpen +
                              "expect text $TEXT \"\"\nexpect text $LABEL \"\"\n"
                              "screenshot " +
                              Shot(dev, "citation-editor") +
                              "\n"
                              "ok\nexpect dialog $VIEW\nexpect shown $CIT_IND\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].number, 0);
    EXPECT_EQ(pages[0].source, static_cast<CEOID>(-1));
    EXPECT_EQ(pages[0].flags, 0);
    EXPECT_EQ(pages[0].date1, kNoDate);
    EXPECT_EQ(pages[0].date2, kNoDate);
    EXPECT_EQ(pages[0].text, L"");
}

TEST(Citations, AnEmptiedPageStaysWithItsEmptyTextAndANewPageFollowsIt) {
    std::wstring dev = FreshDevice("citations-empty");
    Family f = MakeAda({{L"one"}, {L"two"}}, {});
    // Going back and forth after the clearing proves that the emptied page was kept: the label
    // still counts two pages, and the second comes back empty. The new page is then the third,
    // 3/3, and is stored with number 2.
    Expect(RunScript(dev, Ids(kOpen + "command $NEXT\nclear $TEXT\ncommand $PREV\n"
                                      "expect text $TEXT \"one\"\nexpect text $LABEL \"1/2\"\n"
                                      "command $NEXT\nexpect text $TEXT \"\"\n"
                                      "command $NEW\nexpect text $LABEL \"3/3\"\n"
                                      "type $TEXT \"three\"\nok\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].text, L"one");
    EXPECT_EQ(pages[1].text, L"");
    EXPECT_EQ(pages[2].text, L"three");
    EXPECT_EQ(pages[2].number, 2);
}

TEST(Citations, DetailsOfANewPageThenQualityQualifierDatesAndDetail) {
    std::wstring dev = FreshDevice("citations-details");
    Family f = MakeAda({}, {});
    // The page's text typed in the editor stays there while the details are saved, and
    // the editor writes it afterwards.
    Expect(RunScript(dev, Ids(kOpen + "type $TEXT \"Register entry\"\n" + kDetails +
                              "expect shown $CHOOSE\nexpect hidden $TITLE\n"
                              "expect checked $Q0\nexpect text $QUAL \"" +
                              Resource(IDS_QUALIFIER_EXACT) +
                              "\"\nexpect text $DETAIL \"\"\n"
                              "screenshot " +
                              Shot(dev, "citation-details") +
                              "\n"
                              "tap $Q4\ntype $QUAL \"F\"\nexpect shown $D2C\n"
                              "type $D1A \"10\"\ntype $D1B \"5\"\ntype $D1C \"1841\"\n"
                              "type $D2C \"1851\"\ntype $DETAIL \"Folio 12\"\n"
                              "screenshot " +
                              Shot(dev, "citation-range") +
                              "\n"
                              "ok\nexpect dialog $EDITOR\nexpect text $TEXT \"Register entry\"\n"
                              "ok\nexpect dialog $VIEW\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 1u);
    // The quality sits in the low three bits and the qualifier above them: 7 * 8 + 4 = 60 = 0x3C.
    // Typing "F" chose From, which is qualifier 7.
    EXPECT_EQ(pages[0].flags, 0x3C); // qualifier 7, quality 4
    EXPECT_EQ(pages[0].date1, EncodeDate(1841, 5, 10));
    // Only the year of the second date was typed; empty day and month fields are stored as 0.
    EXPECT_EQ(pages[0].date2, EncodeDate(1851, 0, 0));
    EXPECT_EQ(pages[0].detail, L"Folio 12");
    EXPECT_EQ(pages[0].text, L"Register entry");
    EXPECT_EQ(pages[0].source, static_cast<CEOID>(-1));
}

// Leaves the details once through OK and once by ending the program from there. The second way
// shows that the source is written when it is chosen and does not wait for an OK.
TEST(Citations, AChosenSourceStaysOnThePageHoweverTheDetailsAreLeft) {
    struct Case {
        const char* name;
        const char* leave;
    } cases[] = {
        {"ok", "ok\nexpect dialog $EDITOR\nok\n"},
        {"exit", "command $EXIT\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a device of its own, so no case sees the records of the one before.
        std::wstring dev = FreshDevice((std::string("citations-choose-") + c.name).c_str());
        Family f = MakeAda({{L"cited"}}, {L"Wills", L"Burials"});
        // Burials is row 0, Wills row 1; a tap in the list chooses at once.
        Expect(RunScript(dev, Ids(kOpen + kDetails +
                                  "tap $CHOOSE\nexpect dialog $LIST_DLG\n"
                                  "tap $LIST row 1\nexpect dialog $DETAILS\n"
                                  "expect shown $TITLE\nexpect hidden $CHOOSE\n"
                                  "expect text $TITLE \"Wills\"\n" +
                                  c.leave)));
        std::vector<StoredCitation> pages = CitationPages(f.person);
        ASSERT_EQ(pages.size(), 1u);
        // Row 1 of the list is the first source written: the list shows Burials before Wills,
        // whereas f.sources keeps the order of writing.
        EXPECT_EQ(pages[0].source, f.sources[0]);
    }
}

TEST(Citations, ASourceWithoutTitleOrRecordShowsThePlaceholder) {
    std::wstring dev = FreshDevice("citations-untitled");
    // Page 0 cites a source with an empty title; page 1 cites the one deleted below.
    Family f = MakeAda({{L"untitled", 0}, {L"gone", 1}}, {L"", L"Doomed"});
    // The second source disappears behind the program's back.
    OpenTestStores();
    ASSERT_EQ(0u, OpenFamilyFile(L"Family"));
    // Deletes the source record alone. The page keeps an id that leads nowhere, and the details
    // must still show it as a cited source with the placeholder title.
    ASSERT_TRUE(CeDeleteRecord(g_stores[STORE_SOURCE], f.sources[1]));
    CloseFamilyFile();
    const std::string untitled = Resource(IDS_LBL_UNTITLED_SOURCE);
    Expect(RunScript(dev, Ids(kOpen + kDetails + "expect shown $TITLE\nexpect text $TITLE \"" +
                              untitled + "\"\nok\nexpect dialog $EDITOR\ncommand $NEXT\n" +
                              kDetails + "expect text $TITLE \"" + untitled + "\"\nok\n")));
}

TEST(Citations, TheHeldSourceTitleClearsOrChangesTheSourceAtOnce) {
    struct Case {
        const char* name;
        const char* steps;
        int source; // index of the source left on the page, -1 none
    } cases[] = {
        {"clear", "menu $CLEAR\nexpect shown $CHOOSE\nexpect hidden $TITLE\n", -1},
        {"choose",
         "menu $PICK\nexpect dialog $LIST_DLG\ntap $LIST row 0\nexpect dialog $DETAILS\n"
         "expect text $TITLE \"Burials\"\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("citations-hold-") + c.name).c_str());
        Family f = MakeAda({{L"cited", 0}}, {L"Wills", L"Burials"});
        // Leaving by Exit saves nothing of the details: what is stored was written at once.
        Expect(RunScript(dev, Ids(kOpen + kDetails + "expect text $TITLE \"Wills\"\nhold $TITLE\n" +
                                  c.steps + "command $EXIT\n")));
        std::vector<StoredCitation> pages = CitationPages(f.person);
        ASSERT_EQ(pages.size(), 1u);
        // In the "choose" case row 0 is Burials, which was written second, hence index 1.
        EXPECT_EQ(pages[0].source, c.source < 0 ? static_cast<CEOID>(-1) : f.sources[c.source]);
    }
}

TEST(Citations, TheSourceOpensInItsEditorAndCanBeDeletedFromThere) {
    std::wstring dev = FreshDevice("citations-source-editor");
    // Two pages cite Wills and the third cites Burials, so the test can tell a deletion that
    // clears every page of the source from one that clears just the page on screen.
    Family f = MakeAda({{L"first", 0}, {L"second", 0}, {L"other", 1}}, {L"Wills", L"Burials"});
    // Uses one visit to the details for both steps: the title is read again after the edit, and
    // after the deletion the choose button takes its place.
    Expect(RunScript(dev, Ids(kOpen + kDetails +
                              "tap $TITLE\nexpect dialog $SRC_EDITOR\n"
                              "type $SRC_TEXT \" and probate\"\nok\nexpect dialog $DETAILS\n"
                              "expect text $TITLE \"Wills and probate\"\n"
                              "tap $TITLE\nexpect dialog $SRC_EDITOR\ncommand $SRC_DELETE\n"
                              "expect message $CONFIRM $DELETE_SRC_Q\nanswer yes\n"
                              "expect dialog $DETAILS\nexpect shown $CHOOSE\n"
                              "expect hidden $TITLE\nok\nexpect dialog $EDITOR\nok\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].source, static_cast<CEOID>(-1));
    // This page was not opened in the script; deleting the source cleared it too.
    EXPECT_EQ(pages[1].source, static_cast<CEOID>(-1));
    EXPECT_EQ(pages[2].source, f.sources[1]);
    EXPECT_EQ(SourceCount(), 1u);
}

TEST(Citations, HelpOnQualityShowsTheQualitySectionOfTheHelpFile) {
    std::wstring dev = FreshDevice("citations-help");
    MakeAda({{L"cited"}}, {});
    // Has to be watching before RunScript, which comes back only after the program has ended.
    HelpWatch help;
    // The waits fit HelpWatch: it leaves the viewer up for 1.5 seconds after finding it, time
    // enough for the screenshot, then closes it. The second wait lets that happen before the
    // details are expected in front again.
    Expect(RunScript(dev, Ids(kOpen + kDetails + "tap $HELP\nwait 1000\nscreenshot " +
                              Shot(dev, "help") +
                              "\nwait 1500\nexpect dialog $DETAILS\nok\n"
                              "expect dialog $EDITOR\nok\n")));
    help.Join();
    EXPECT_EQ(help.title, L"Citation quality");
    for (const wchar_t* level :
         {L"0 \u2013 Not assessed", L"1 \u2013 Unreliable", L"2 \u2013 Questionable",
          L"3 \u2013 Secondary", L"4 \u2013 Primary"})
        EXPECT_NE(help.text.find(level), std::wstring::npos) << "missing: " << level;
}

// The viewer started from the details: read-only text with no caret in it, a margin round the
// text, and gone once the program has ended (the driver's Exit).
TEST(Citations, TheHelpViewerHasNoCaretAMarginAndClosesWithTheProgram) {
    std::wstring dev = FreshDevice("citations-help-closes");
    MakeAda({{L"cited"}}, {});
    // Written by the watching thread and read by the test, hence atomic.
    std::atomic<HWND> viewer{nullptr};
    std::atomic<bool> caret{false};
    // HelpWatch would close the viewer, but here it must stay open until the program ends. This
    // thread only looks at it and keeps its handle.
    std::thread watch([&] {
        HDESK desk = nullptr;
        for (DWORD start = GetTickCount(); GetTickCount() - start < 30000 && !viewer; Sleep(50)) {
            if (!desk) desk = OpenDesktopW(DevScreenDesktopName().c_str(), 0, FALSE, GENERIC_ALL);
            HWND found = nullptr;
            if (desk)
                EnumDesktopWindows(
                    desk,
                    [](HWND wnd, LPARAM param) -> BOOL {
                        HWND text = GetDlgItem(wnd, 100);
                        wchar_t cls[16] = L"";
                        if (!text || !GetClassNameW(text, cls, 16) || lstrcmpiW(cls, L"Edit") != 0)
                            return TRUE;
                        *reinterpret_cast<HWND*>(param) = wnd;
                        return FALSE;
                    },
                    reinterpret_cast<LPARAM>(&found));
            if (!found) continue;
            Sleep(1000); // its set-up done
            GUITHREADINFO gui{};
            // GetGUIThreadInfo fails unless the size is filled in.
            gui.cbSize = sizeof gui;
            // Asks about the thread that owns the viewer's window, since a caret belongs to a
            // thread's input state and the viewer is another process.
            if (GetGUIThreadInfo(GetWindowThreadProcessId(found, nullptr), &gui))
                caret = gui.hwndCaret && (gui.flags & GUI_CARETBLINKING);
            // Stored after the caret result, because a handle that is set ends the loop.
            viewer = found;
        }
        if (desk) CloseDesktop(desk);
    });
    const std::string shot = Shot(dev, "help-viewer");
    // The script stops with the viewer still open, so only the end of the program can close it.
    Expect(
        RunScript(dev, Ids(kOpen + kDetails + "tap $HELP\nwait 2000\nscreenshot " + shot + "\n")));
    // Joined before the first ASSERT: a failed ASSERT returns from the test, and the thread must
    // not be joinable by then.
    watch.join();
    ASSERT_NE(viewer.load(), nullptr) << "the viewer was not seen";
    EXPECT_FALSE(caret) << "a caret shows in the read-only text";
    bool gone = false;
    // The viewer may need a moment to go after the program has ended, so it is polled for up to
    // five seconds.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 5000 && !gone; Sleep(50))
        gone = !IsWindow(viewer);
    EXPECT_TRUE(gone) << "the viewer keeps running after the program";
    // Closes a viewer that stayed behind, so that it does not linger after the failed test.
    if (!gone) PostMessageW(viewer, WM_COMMAND, IDOK, 0);

    // Its text starts a margin away from the screen's left edge and from the title bar (6 and
    // 4 pixels at 96 DPI).
    ScreenPixels pixels = ReadScreenshot(shot);
    const DevScreen screen = TestScreen();
    // The limits below are screen coordinates and hold only if the picture is as wide as the
    // screen.
    ASSERT_EQ(pixels.width, screen.width);
    const int bar = SHELL_NAVBAR_HEIGHT, right = screen.width * 5 / 6, bottom = screen.height - 20;
    // InkLeft gives the leftmost marked column, or a negative number for a blank area, so a viewer
    // without text fails here too.
    EXPECT_GE(pixels.InkLeft(0, right, bar, bottom), SCALEX(6));
    // Searches down from the title bar, one pixel row at a time, for the first row with ink. If
    // there is none, top stays -1 and the last check fails.
    int top = -1;
    for (int y = bar; y < bottom && top < 0; ++y)
        if (pixels.InkLeft(0, right, y, y + 1) >= 0) top = y;
    EXPECT_GE(top, bar + SCALEY(4));
}

TEST(Citations, ARefusedDateKeepsTheDetailsOpenAndWritesNothing) {
    std::wstring dev = FreshDevice("citations-refused");
    Family f = MakeAda({{L"cited"}}, {});
    // A range needs its end, and the end may not come before the start.
    Expect(RunScript(dev, Ids(kOpen + kDetails +
                              "type $QUAL \"F\"\ntype $D1C \"1841\"\nok\n"
                              "expect message $RANGE_C $RANGE_T\nanswer ok\n"
                              "expect dialog $DETAILS\ntype $D2C \"1840\"\nok\n"
                              "expect message $RANGE_C $RANGE_T\nanswer ok\n"
                              "expect dialog $DETAILS\nclear $D2C\n"
                              "type $D2C \"1850\"\nok\nexpect dialog $EDITOR\nok\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 1u);
    // 7 * 8 + 0 = 56 = 0x38. Only the third OK got through, so the page holds 1841 to 1850 and no
    // trace of the refused 1840.
    EXPECT_EQ(pages[0].flags, 0x38); // qualifier 7, quality 0
    EXPECT_EQ(pages[0].date1, EncodeDate(1841, 0, 0));
    EXPECT_EQ(pages[0].date2, EncodeDate(1850, 0, 0));
    EXPECT_EQ(pages[0].text, L"cited");
}

// The range of years above 9999 that an imported page may hold: OK without touching the
// fields writes it back as it was.
TEST(Citations, UntouchedDateFieldsKeepTheStoredDates) {
    std::wstring dev = FreshDevice("citations-far-years");
    Family f = MakeAda({{L"cited"}}, {});
    OpenTestStores();
    ASSERT_EQ(0u, OpenFamilyFile(L"Family"));
    // Rewrites the existing page in the store because the year field takes four typed characters,
    // too few for 10500. Flags 0x38 make it a range, so the second date's fields are in use.
    ASSERT_NE(0u, WriteCitationRecord(f.pages[0], f.person, 0, kOwnerPerson, static_cast<CEOID>(-1),
                                      0x38, EncodeDate(10500, 0, 0), EncodeDate(12345, 2, 1),
                                      L"cited", L""));
    CloseFamilyFile();
    Expect(RunScript(dev, Ids(kOpen + kDetails +
                              "expect text $D1C \"10500\"\nexpect text $D2C \"12345\"\n"
                              "ok\nexpect dialog $EDITOR\nok\n")));
    std::vector<StoredCitation> pages = CitationPages(f.person);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].flags, 0x38);
    EXPECT_EQ(pages[0].date1, EncodeDate(10500, 0, 0));
    // The month and day must survive along with the five-digit year.
    EXPECT_EQ(pages[0].date2, EncodeDate(12345, 2, 1));
}
