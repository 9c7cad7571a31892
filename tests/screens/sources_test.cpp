// The source list and the source editor driven through the real program from the person
// index, with the sources and citation pages written by the test before and read after.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"
#include "store/citations.h"
#include "store/pages.h"
#include "store/sources.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// CONFIRM and DELETE_Q are strings rather than controls: expect message takes the caption and the
// question by identifier, so the scripts do not depend on their wording.
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"SOURCES", IDM_SOURCE_LIST},
                               {"LIST_DLG", IDD_SOURCE_LIST},
                               {"LIST", IDC_SOURCE_LIST},
                               {"NEW", IDM_SOURCE_NEW},
                               {"EDITOR", IDD_SOURCE_EDITOR},
                               {"TEXT", IDC_SOURCE_TEXT},
                               {"TABS", IDC_SOURCE_TABS},
                               {"DELETE", IDM_SOURCE_DELETE},
                               {"CONFIRM", IDS_MSG_CONFIRM_CAPTION},
                               {"DELETE_Q", IDS_MSG_DELETE_SOURCE},
                               {"EXIT", IDM_EXIT},
                           });
}

// Common start of the scripts in these tests, ending with the source list open; what follows can
// tap a row or give a command at once.
const std::string kOpenList = "expect dialog $INDEX\ncommand $SOURCES\nexpect dialog $LIST_DLG\n";

// The position of a text is the same number everywhere: in this vector, as the editor's tab and as
// the k of Reader::Text. Position 2 is therefore tab 2 and SourceTextProp(2).
struct TestSource {
    std::vector<std::wstring> texts; // the title first; missing texts are empty
};

// The order given is not the order on screen, since the list sorts by title. Tests use these
// identifiers to find a source again after its row has moved or its title has changed.
struct Family {
    CEOID person = 0;
    std::vector<CEOID> sources;   // in the order given
    std::vector<CEOID> citations; // in the order given
};

// A family file with one person, the sources, and citation pages of that person naming
// the sources by index (-1 none).
Family MakeFamily(const std::vector<TestSource>& sources, const std::vector<int>& cited = {}) {
    Family f;
    std::vector<CEOID> ids =
        MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE, EncodeDate(1815, 12, 10)}});
    if (ids.empty()) return f;
    f.person = ids[0];
    // An ASSERT returns without a value, which a function returning Family cannot do, so the
    // checks in here record a failure and go on.
    EXPECT_EQ(0u, OpenFamilyFile(L"Family"));
    for (const TestSource& s : sources) {
        // Texts that the test leaves out stay null pointers, while an L"" it does give is passed
        // as an empty string. Texts beyond kSourceTextCount are dropped.
        const wchar_t* texts[kSourceTextCount] = {};
        for (size_t k = 0; k < s.texts.size() && k < kSourceTextCount; ++k)
            texts[k] = s.texts[k].c_str();
        f.sources.push_back(WriteSourceRecord(0, static_cast<DWORD>(-1), 1, texts));
        EXPECT_NE(0u, f.sources.back());
    }
    for (size_t i = 0; i < cited.size(); ++i) {
        // A page that names no source holds the identifier with all bits set. The deletion test
        // expects the same value in pages whose source has been deleted.
        CEOID source = cited[i] < 0 ? static_cast<CEOID>(-1) : f.sources[cited[i]];
        f.citations.push_back(WriteCitationRecord(0, f.person, static_cast<WORD>(i), kOwnerPerson,
                                                  source, 0, kNoDate, kNoDate, L"cited", L""));
        EXPECT_NE(0u, f.citations.back());
    }
    // The file is closed before the caller starts the program on it.
    CloseFamilyFile();
    return f;
}

// Reads the family file after the program has ended.
struct Reader {
    // Opens the file on construction, so a Reader must be created after RunScript has returned;
    // one made earlier would hold the file open while the program runs.
    Reader() {
        OpenTestStores();
        open = OpenFamilyFile(L"Family") == 0;
    }
    // Closes the file even when an ASSERT leaves the test early. In the tests that loop over cases
    // the Reader ends with each round, so the file is closed before the next round makes a new
    // one.
    ~Reader() {
        if (open) CloseFamilyFile();
    }
    DWORD Sources() const { return GetRecordCount(g_stores[STORE_SOURCE]); }
    // Text k of a source; "(gone)" when the source cannot be read.
    std::wstring Text(CEOID source, int k) const {
        // Static because 32768 wide characters take 64 KB, a lot for the stack. The return value
        // is a copy, so the next call may overwrite the buffer. It has room for 32767 characters
        // and the terminator, exactly the longest note the limits test writes.
        static wchar_t text[32768];
        if (ReadStringProperty(g_stores[STORE_SOURCE], source, SourceTextProp(k), text, 32768))
            return L"(gone)";
        return text;
    }
    // Reads by place in the store's order instead of by identifier, which is the way to reach a
    // source that the program itself created.
    std::wstring TitleAt(DWORD position) const {
        CEOID s = SeekToIndex(g_stores[STORE_SOURCE], position);
        return s ? Text(s, 0) : L"(none)";
    }
    // If the property cannot be read the result is 0. That is neither a source, whose identifiers
    // were checked to be non-zero, nor the value for no source, so the comparison fails instead of
    // passing by accident.
    CEOID CitedSource(CEOID page) const {
        DWORD v = 0;
        ReadLongProperty(g_stores[STORE_CITATION], page, kCitationSource, &v);
        return v;
    }
    bool open;
};

// A string of the resource library beside the test executable, as UTF-8 for the scripts.
std::string Resource(UINT id) {
    wchar_t path[MAX_PATH];
    std::wstring dll(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    dll = dll.substr(0, dll.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    // Starts empty so that a library that does not load, or a string that is not in it, gives an
    // empty result, which a caller can test for.
    wchar_t text[256] = L"";
    // Loading as a data file maps the library for its resources without running any of its code.
    if (HMODULE lib = LoadLibraryExW(dll.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        LoadStringW(lib, id, text, 256);
        FreeLibrary(lib);
    }
    char utf8[512];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

std::string Row(int row, const std::string& text) {
    return "expect row $LIST " + std::to_string(row) + " col 0 \"" + text + "\"\n";
}

void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

} // namespace

TEST(Sources, TextTypedOnATabIsWrittenWhenSwitchingTabs) {
    std::wstring dev = FreshDevice("sources-tabs");
    Family f = MakeFamily({{{L"Parish register", L"", L"", L"County archive"}}});
    // Typing appends to what the tab already holds. The last piece, ", box 7", is followed by
    // neither a tab switch nor OK, so it reaches the store only if the exit command also writes
    // the tab being edited. Answering no to the deletion must leave the editor usable for that.
    Expect(RunScript(dev, Ids(kOpenList + "tap $LIST row 0\nexpect dialog $EDITOR\n"
                                          "expect text $TEXT \"Parish register\"\n"
                                          "type $TEXT \"XYZ\"\n"
                                          "expect text $TEXT \"Parish registerXYZ\"\n"
                                          "tap $TABS tab 2\nexpect text $TEXT \"\"\n"
                                          "type $TEXT \"Printed by us\"\n"
                                          "expect text $TEXT \"Printed by us\"\n"
                                          "tap $TABS tab 3\n"
                                          "expect text $TEXT \"County archive\"\n"
                                          "command $DELETE\nexpect message $CONFIRM $DELETE_Q\n"
                                          "answer no\ntype $TEXT \", box 7\"\n"
                                          "command $EXIT\n")));
    Reader r;
    ASSERT_EQ(r.Sources(), 1u);
    EXPECT_EQ(r.Text(f.sources[0], 0), L"Parish registerXYZ");
    // Tab 1 is never opened. Its text must stay empty, which shows that the texts of the
    // neighbouring tabs were not written one place off.
    EXPECT_EQ(r.Text(f.sources[0], 1), L"");
    EXPECT_EQ(r.Text(f.sources[0], 2), L"Printed by us");
    EXPECT_EQ(r.Text(f.sources[0], 3), L"County archive, box 7");
}

TEST(Sources, ListedByTitleInStoreOrderWithThePlaceholderForNoTitle) {
    std::wstring dev = FreshDevice("sources-list");
    // Given out of order on purpose. The lower-case "birth register" belongs between Baptisms and
    // Census 1841, so the order ignores case; comparing character codes would put it last. The
    // source without a title comes first.
    MakeFamily({{{L"Census 1841"}}, {{L""}}, {{L"birth register"}}, {{L"Baptisms"}}});
    const std::string untitled = Resource(IDS_LBL_UNTITLED_SOURCE);
    // Without this check a placeholder that could not be loaded would turn the expected first row
    // into an empty text.
    EXPECT_FALSE(untitled.empty());
    Expect(RunScript(dev, Ids(kOpenList + "expect rows $LIST 4\n" + Row(0, untitled) +
                              Row(1, "Baptisms") + Row(2, "birth register") +
                              Row(3, "Census 1841") + "screenshot " + Shot(dev, "source-list") +
                              "\nok\nexpect dialog $INDEX\n")));
}

TEST(Sources, DeletingASourceClearsEveryCitationOfItAndNothingElse) {
    struct Case {
        const char* name;
        int pages; // citation pages of the person; pages at `citing` name source 0, the
                   // others source 1, the last one none
        std::vector<int> citing;
    } cases[] = {
        {"few", 5, {0, 2, 3}},
        {"many", 250, {0, 125, 248}}, // from 200 citation pages the progress bar runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("sources-delete-") + c.name).c_str());
        // Every page first names source 1, then the last is set to none, then the citing ones to
        // source 0. For "few" this gives 0, 1, 0, 0, -1. A case must not list its last page in
        // citing, or the page without a source would be lost.
        std::vector<int> cited(c.pages, 1);
        cited.back() = -1;
        for (int i : c.citing)
            cited[i] = 0;
        Family f = MakeFamily({{{L"Wills"}}, {{L"Burials"}}}, cited);
        // Burials is row 0, Wills row 1. "No" keeps the source; "yes" deletes it.
        Expect(RunScript(dev, Ids(kOpenList + Row(1, "Wills") +
                                  "tap $LIST row 1\nexpect dialog $EDITOR\n"
                                  "command $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer no\n"
                                  "expect dialog $EDITOR\n"
                                  "command $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer yes\n"
                                  "expect dialog $LIST_DLG\nexpect rows $LIST 1\n" +
                                  Row(0, "Burials"))));
        Reader r;
        EXPECT_EQ(r.Sources(), 1u);
        // Looked up by its old identifier, so this shows that the record itself is gone and not
        // merely missing from the list.
        EXPECT_EQ(r.Text(f.sources[0], 0), L"(gone)");
        for (int i = 0; i < c.pages; ++i) {
            // Pages that named Burials must keep it. Cleared pages and the page that never had a
            // source both end at -1, so one expected value serves for the two.
            CEOID expected = cited[i] == 1 ? f.sources[1] : static_cast<CEOID>(-1);
            EXPECT_EQ(r.CitedSource(f.citations[i]), expected) << "page " << i;
        }
    }
}

// The record of a new source outlives an editor closed with OK even when nothing was typed:
// "untouched" leaves an untitled source, first in the order. Only the deletion inside the editor
// takes it away again.
TEST(Sources, NewSourceKeptWithItsTitleOrDeletedWhenTheEditorSaysSo) {
    struct Case {
        const char* name;
        const char* steps;                // in the editor of the new source
        std::vector<std::wstring> titles; // left in the store, in order
    } cases[] = {
        {"typed", "type $TEXT \"Marriage bonds\"\nok\n", {L"Baptisms", L"Marriage bonds"}},
        {"deleted",
         "command $DELETE\nexpect message $CONFIRM $DELETE_Q\nanswer yes\n",
         {L"Baptisms"}},
        {"untouched", "ok\n", {L"", L"Baptisms"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring dev = FreshDevice((std::string("sources-new-") + c.name).c_str());
        MakeFamily({{{L"Baptisms"}}});
        Expect(RunScript(dev, Ids(kOpenList +
                                  "command $NEW\nexpect dialog $EDITOR\n"
                                  "expect text $TEXT \"\"\n" +
                                  (std::string(c.name) == "typed"
                                       ? "screenshot " + Shot(dev, "source-editor") + "\n"
                                       : "") +
                                  c.steps + "expect dialog $LIST_DLG\nexpect rows $LIST " +
                                  std::to_string(c.titles.size()) + "\n")));
        Reader r;
        // The count is settled first, so that a surplus source cannot go unnoticed by the loop,
        // which looks only at the expected positions.
        ASSERT_EQ(r.Sources(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(r.TitleAt(static_cast<DWORD>(i)), c.titles[i]);
    }
}

TEST(Sources, AnEmptiedTitleIsWrittenEmptyAndAnEditedOneReordersTheList) {
    std::wstring dev = FreshDevice("sources-retitle");
    Family f = MakeFamily({{{L"Zeta papers", L"A. Author"}}, {{L"Beta letters"}}});
    const std::string untitled = Resource(IDS_LBL_UNTITLED_SOURCE);
    // Each edit moves a row, so the second tap on row 1 opens another source. Zeta papers becomes
    // Alpha papers and goes to row 0, which puts Beta letters in row 1; emptying that title moves
    // it to the top under the placeholder.
    Expect(RunScript(dev, Ids(kOpenList + Row(0, "Beta letters") + Row(1, "Zeta papers") +
                              "tap $LIST row 1\nexpect dialog $EDITOR\nclear $TEXT\n"
                              "type $TEXT \"Alpha papers\"\nok\nexpect dialog $LIST_DLG\n" +
                              Row(0, "Alpha papers") + Row(1, "Beta letters") +
                              "tap $LIST row 1\nexpect dialog $EDITOR\nclear $TEXT\n"
                              "expect text $TEXT \"\"\nok\nexpect dialog $LIST_DLG\n" +
                              Row(0, untitled) + Row(1, "Alpha papers"))));
    Reader r;
    EXPECT_EQ(r.Text(f.sources[0], 0), L"Alpha papers");
    // Rewriting the title must leave the source's other texts as they were.
    EXPECT_EQ(r.Text(f.sources[0], 1), L"A. Author");
    EXPECT_EQ(r.Text(f.sources[1], 0), L"");
}

TEST(Sources, EachTabTakesTextUpToItsLimit) {
    std::wstring dev = FreshDevice("sources-limits");
    // One character short of the limit, so that of the typed "xy" the x still fits and the y is
    // refused.
    const std::wstring notes(32766, L'n');
    Family f = MakeFamily({{{L"", L"", L"", L"", notes}}});
    // Both are longer than their tabs accept: of 250 characters the title keeps 248, and of 125
    // the author keeps 120.
    const std::string title(250, 't'), author(125, 'a');
    const std::string kept = std::string(32766, 'n') + "x";
    Expect(
        RunScript(dev, Ids(kOpenList +
                           "tap $LIST row 0\nexpect dialog $EDITOR\n"
                           "timeout 20000\n"
                           "type $TEXT \"" +
                           title + "\"\nexpect text $TEXT \"" + std::string(248, 't') +
                           "\"\ntap $TABS tab 1\nexpect text $TEXT \"\"\n"
                           "type $TEXT \"" +
                           author + "\"\nexpect text $TEXT \"" + std::string(120, 'a') +
                           "\"\ntap $TABS tab 4\nexpect text $TEXT \"" + std::string(32766, 'n') +
                           "\"\ntype $TEXT \"xy\"\n"
                           "expect text $TEXT \"" +
                           kept + "\"\nok\n")));
    Reader r;
    // The store is compared as well as the screen, so a text cut again or extended on its way to
    // the record would be noticed.
    EXPECT_EQ(r.Text(f.sources[0], 0), std::wstring(248, L't'));
    EXPECT_EQ(r.Text(f.sources[0], 1), std::wstring(120, L'a'));
    EXPECT_EQ(r.Text(f.sources[0], 4), notes + L"x");
}
