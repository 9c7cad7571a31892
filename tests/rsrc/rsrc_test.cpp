// The resource library as the program uses it: every string the program loads is there and
// fits the buffer it is loaded into, message texts expand with their inserts, the menu bars
// and context menus hold their commands, the about box fits the screen, the bitmap and the
// version information are what start-up and the editors expect.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "rsrc/resource.h"
#include "values/eventtypes.h"

namespace {

// Shared by the whole suite: SetUpTestSuite loads it once before the first test and
// TearDownTestSuite frees it after the last. Strings, menus, the dialog and the bitmap are read
// through this one handle, so it must stay loaded while a test runs.
HMODULE g_library;

// Builds the path from the folder of the running test program, so the result does not depend on
// the current directory. For C:\t\x.exe, the part up to and including the last separator is C:\t\,
// to which the library's name is added. If there is no separator, find_last_of gives npos, npos +
// 1 wraps to 0, and the bare file name remains.
std::wstring LibraryPath() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path, n);
    return dir.substr(0, dir.find_last_of(L"\\/") + 1) + L"KinfolioRsrc.dll";
}

// Loading happens once per suite, but the check sits in SetUp, because a fatal failure there keeps
// the test body from running. A library that is absent thus shows up as one clear message per test
// and not as a flood of missing strings.
class Rsrc : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { g_library = LoadLibraryW(LibraryPath().c_str()); }
    static void TearDownTestSuite() {
        if (g_library) FreeLibrary(g_library);
        g_library = nullptr;
    }
    void SetUp() override { ASSERT_NE(g_library, nullptr) << "KinfolioRsrc.dll did not load"; }
};

// The whole string, however long (LoadStringW with no buffer gives the resource itself).
// Missing strings come back empty.
std::wstring Text(UINT id) {
    // With a buffer size of 0, LoadStringW stores a pointer to the resource in the place the
    // buffer argument points to, hence the cast of &p. That text is not null-terminated, so the
    // returned length n has to delimit it. The copy into a std::wstring makes the result
    // independent of the library's memory.
    const wchar_t* p = nullptr;
    int n = LoadStringW(g_library, id, reinterpret_cast<LPWSTR>(&p), 0);
    return n > 0 && p ? std::wstring(p, static_cast<size_t>(n)) : std::wstring();
}

// Checks a text's %-sequences the way FormatMessageW reads them: only %1 to %9 may occur,
// each at most `inserts`, and all of 1..inserts must be used.
void ExpectInserts(UINT id, const std::wstring& text, int inserts) {
    // Indexed directly by insert number, so slot 0 stays unused and 1 to 9 are valid. The digit
    // check below keeps n within that range before used[n] is written.
    std::vector<bool> used(10, false);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'%') continue;
        // The ASSERT macros leave only this function, not the test that called it. After a
        // malformed sequence the caller goes on and still tries to expand the text.
        ASSERT_LT(i + 1, text.size()) << "string " << id << " ends in %";
        wchar_t c = text[i + 1];
        // Besides letters this also rejects %0 and %%, so a message text cannot contain a literal
        // percent sign.
        ASSERT_TRUE(c >= L'1' && c <= L'9') << "string " << id << ": %" << char(c);
        // FormatMessageW reads up to two digits, so "%12" would mean insert 12 and not insert 1
        // followed by a 2. A digit right after an insert is therefore refused, even where the text
        // means it as ordinary characters.
        ASSERT_FALSE(i + 2 < text.size() && iswdigit(text[i + 2]))
            << "string " << id << ": insert number above 9";
        int n = c - L'0';
        EXPECT_LE(n, inserts) << "string " << id << " uses %" << n;
        used[n] = true;
        ++i;
    }
    // Catches the opposite mistake to the one above: a text that drops a value the caller passes.
    // With inserts = 3 and the text "%1 of %3", number 2 is reported. With inserts = 0 the loop
    // does nothing.
    for (int n = 1; n <= inserts; ++n)
        EXPECT_TRUE(used[n]) << "string " << id << " leaves out %" << n;
}

// Expands a pattern through FormatMessageW with an argument array in place of a va_list, which is
// why args is cast. The array holds bare pointers into the caller's strings, so these must live
// until the call returns. The result is empty when the expansion fails.
std::wstring Format(const std::wstring& pattern, const std::vector<std::wstring>& inserts) {
    std::vector<DWORD_PTR> args;
    for (const auto& s : inserts)
        args.push_back(reinterpret_cast<DWORD_PTR>(s.c_str()));
    // Keeps the array from being empty when a text has no inserts, so args.data() points at a real
    // element.
    args.push_back(reinterpret_cast<DWORD_PTR>(L""));
    wchar_t out[1024];
    // The return value is the length without the terminator, and 0 on failure, in which case out
    // is not read. The buffer is twice the 512 characters the messages are held to, so a text that
    // is somewhat too long still expands and its true length can be checked.
    DWORD n =
        FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, pattern.c_str(),
                       0, 0, out, 1024, reinterpret_cast<va_list*>(args.data()));
    return std::wstring(out, n);
}

// ---- Start-up labels ------------------------------------------------------------------------

struct Capacity {
    UINT id;
    int chars; // buffer capacity, terminator included
};

// The 36 labels start-up loads, with the capacities of their buffers.
const Capacity kStartupLabels[] = {
    {40041, 5},  {40159, 21}, {40106, 4},  {40160, 21}, {40131, 16}, {40182, 21},
    {40040, 5},  {40134, 11}, {40135, 11}, {40150, 21}, {40213, 21}, {40063, 16},
    {40132, 16}, {40105, 4},  {40061, 16}, {40402, 9},  {40062, 16}, {40403, 9},
    {40107, 11}, {40039, 26}, {40400, 9},  {40077, 16}, {40401, 9},  {40215, 11},
    {40133, 16}, {40216, 11}, {40154, 26}, {40217, 11}, {40108, 11}, {40218, 11},
    {40161, 21}, {40219, 21}, {40220, 11}, {40221, 11}, {40222, 16}, {40271, 21},
};

TEST_F(Rsrc, StartupLabelsFitTheirBuffers) {
    // Guards the table itself: a row dropped or added by accident fails here, where the loop alone
    // would pass with fewer labels checked.
    EXPECT_EQ(std::size(kStartupLabels), 36u);
    for (const Capacity& c : kStartupLabels) {
        std::wstring t = Text(c.id);
        EXPECT_FALSE(t.empty()) << "label " << c.id << " missing";
        // Strictly less, because the capacity includes the terminator: a buffer of 5 takes a label
        // of 4 characters, and one of 5 would lose its last.
        EXPECT_LT(static_cast<int>(t.size()), c.chars) << "label " << c.id << " is cut";
    }
}

// A role label captions a person field as "%s:" and is at most 8 characters.
TEST_F(Rsrc, RoleLabelsAreAtMostEightCharacters) {
    // The limit of 8 is on the bare label. The colon that follows it in the caption is not counted
    // here.
    for (UINT id : {IDS_LBL_ROLE_FATHER, IDS_LBL_ROLE_MOTHER, IDS_LBL_ROLE_FIANCE,
                    IDS_LBL_ROLE_FIANCEE, IDS_LBL_ROLE_HUSBAND, IDS_LBL_ROLE_WIFE}) {
        std::wstring t = Text(id);
        EXPECT_FALSE(t.empty()) << id;
        EXPECT_LE(t.size(), 8u) << id;
    }
}

// The sibling rows put the initial of "Father" or "Mother" at index 3 of these labels, so
// they need exactly three characters; the initials must tell the parents apart.
TEST_F(Rsrc, SiblingLabelsTakeAParentInitialAsFourthCharacter) {
    // Three characters fill indexes 0 to 2, so the initial written at index 3 lands directly
    // behind them. A shorter label would leave its terminator in front of the initial and hide it;
    // a longer one would have a letter overwritten.
    EXPECT_EQ(Text(IDS_LBL_SIBLING_BIRTH).size(), 3u);
    EXPECT_EQ(Text(IDS_LBL_SIBLING_ADOPTION).size(), 3u);
    EXPECT_NE(Text(IDS_LBL_SIBLING_BIRTH), Text(IDS_LBL_SIBLING_ADOPTION));
    // Without these two checks, one missing label would slip through the comparison below: index 0
    // of an empty string reads as the null character, which differs from a real initial.
    ASSERT_FALSE(Text(IDS_LBL_ROLE_FATHER).empty());
    ASSERT_FALSE(Text(IDS_LBL_ROLE_MOTHER).empty());
    EXPECT_NE(Text(IDS_LBL_ROLE_FATHER)[0], Text(IDS_LBL_ROLE_MOTHER)[0]);
}

// ---- Other strings loaded into buffers ------------------------------------------------------

// Strings loaded where they are used, with their buffers; the combo-box entries have no
// buffer of their own and are held to what a combo box of the 240-pixel screen shows (20).
const Capacity kLoadedStrings[] = {
    {IDS_TITLE_NEW_FAMILY_FILE, 82}, {IDS_TITLE_RENAME_FAMILY_FILE, 82},
    {IDS_QUALIFIER_FIRST + 0, 21},   {IDS_QUALIFIER_FIRST + 1, 21},
    {IDS_QUALIFIER_FIRST + 2, 21},   {IDS_QUALIFIER_FIRST + 3, 21},
    {IDS_QUALIFIER_FIRST + 4, 21},   {IDS_QUALIFIER_FIRST + 5, 21},
    {IDS_QUALIFIER_FIRST + 6, 21},   {IDS_QUALIFIER_FIRST + 7, 21},
    {IDS_CATEGORY_FIRST + 0, 21},    {IDS_CATEGORY_FIRST + 1, 21},
    {IDS_CATEGORY_FIRST + 2, 21},    {IDS_CATEGORY_FIRST + 3, 21},
    {IDS_CATEGORY_FIRST + 4, 21},    {IDS_CATEGORY_FIRST + 5, 21},
    {IDS_FIELD_FIRST + 0, 21},       {IDS_FIELD_FIRST + 1, 21},
    {IDS_FIELD_FIRST + 2, 21},       {IDS_FIELD_FIRST + 3, 21},
    {IDS_FIELD_FIRST + 4, 21},       {IDS_FIELD_FIRST + 5, 21},
    {IDS_FIELD_FIRST + 6, 21},       {IDS_TEXT_OP_FIRST + 0, 21},
    {IDS_TEXT_OP_FIRST + 1, 21},     {IDS_TEXT_OP_FIRST + 2, 21},
    {IDS_YEAR_OP_FIRST + 0, 21},     {IDS_YEAR_OP_FIRST + 1, 21},
    {IDS_YEAR_OP_FIRST + 2, 21},     {IDS_YEAR_OP_FIRST + 3, 21},
};

TEST_F(Rsrc, LoadedStringsFitTheirBuffers) {
    for (const Capacity& c : kLoadedStrings) {
        std::wstring t = Text(c.id);
        EXPECT_FALSE(t.empty()) << "string " << c.id << " missing";
        EXPECT_LT(static_cast<int>(t.size()), c.chars) << "string " << c.id;
    }
}

// The entries of one combo box must differ, or the user cannot tell them apart.
TEST_F(Rsrc, ComboEntriesDiffer) {
    // A run of consecutive string ids that fills one combo box. The counts used below match the
    // rows of kLoadedStrings, so an entry added to a box has to be entered in both places.
    struct Run {
        UINT first;
        int count;
    };
    for (Run r : {Run{IDS_QUALIFIER_FIRST, 8}, Run{IDS_CATEGORY_FIRST, 6}, Run{IDS_FIELD_FIRST, 7},
                  Run{IDS_TEXT_OP_FIRST, 3}, Run{IDS_YEAR_OP_FIRST, 4}}) {
        std::vector<std::wstring> seen;
        for (int i = 0; i < r.count; ++i) {
            std::wstring t = Text(r.first + i);
            // Compares each entry with those before it, so a duplicate is reported once, at the
            // later id. Two missing strings both come back empty and count as duplicates too.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), t), 0) << r.first + i;
            seen.push_back(t);
        }
    }
}

// ---- Event and fact types -------------------------------------------------------------------

// The library's names and abbreviations are the built-in English texts of the type table,
// within its fields; the two blank rows have no strings.
TEST_F(Rsrc, EventTypeTextsAreTheBuiltInOnes) {
    for (int c = 0; c < kEventTypeCount; ++c) {
        // Each type owns two consecutive ids, the name first and the abbreviation second: type 3
        // uses offsets 6 and 7. The type number is thus tied to the string id, and inserting a
        // type in the middle would shift the strings of all later types.
        std::wstring name = Text(IDS_EVENT_TYPE_FIRST + 2 * c);
        std::wstring abbrev = Text(IDS_EVENT_TYPE_FIRST + 2 * c + 1);
        // The blank rows keep their pair of ids (offsets 34 and 35 for row 17, 78 and 79 for row
        // 39), which is why the ids of the rows after them need no correction. The strings must be
        // absent, not merely unused.
        if (c == 17 || c == 39) {
            EXPECT_TRUE(name.empty()) << "blank row " << c;
            EXPECT_TRUE(abbrev.empty()) << "blank row " << c;
            continue;
        }
        EXPECT_EQ(name, g_eventTypes[c].name) << "type " << c;
        EXPECT_EQ(abbrev, g_eventTypes[c].abbrev) << "type " << c;
        // The table's field sizes count the terminator, so the text has to be strictly shorter
        // than the field.
        EXPECT_LT(static_cast<int>(name.size()), kEventTypeNameChars) << "type " << c;
        EXPECT_LT(static_cast<int>(abbrev.size()), kEventTypeAbbrevChars) << "type " << c;
        EXPECT_FALSE(abbrev.empty()) << "type " << c;
    }
}

// ---- Message boxes --------------------------------------------------------------------------

struct Message {
    UINT caption, text;
    // The number of values matters as well as their length: it is the exact set of inserts the
    // text must use. A row with three values demands %1, %2 and %3 in its text, and a row with
    // none forbids inserts altogether.
    std::vector<std::wstring> inserts; // the longest values the screens pass
};

// These two constants must be defined above kMessages. They are built at run time in the order
// they stand in the file, and the table copies them while it is being built.
const std::wstring kLongName(30, L'W');                  // a family-file name of 30 characters
const std::wstring kLongType = L"Identification Number"; // an event type name

// Each row pairs a text with the caption it is shown under. Captions may repeat, as the one for
// confirmations does, but each text has its own row with its own inserts.
const Message kMessages[] = {
    {IDS_MSG_OUT_OF_MEMORY_CAPTION, IDS_MSG_OUT_OF_MEMORY, {}},
    {IDS_MSG_WRONG_PLATFORM_CAPTION, IDS_MSG_WRONG_PLATFORM, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_FAMILY_FILE, {kLongName}},
    {IDS_MSG_NAME_EMPTY_CAPTION, IDS_MSG_NAME_EMPTY, {}},
    {IDS_MSG_NAME_SAME_CAPTION, IDS_MSG_NAME_SAME, {kLongName}},
    {IDS_MSG_NAME_IN_USE_CAPTION, IDS_MSG_NAME_IN_USE, {kLongName}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_EMPTY_FAMILY_FILE, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_PERSON, {}},
    {IDS_MSG_NO_PARENTS_CAPTION, IDS_MSG_NO_PARENTS, {}},
    {IDS_MSG_SEX_CHANGE_CAPTION, IDS_MSG_SEX_CHANGE, {}},
    {IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_COUPLE_EVENT_SEX, {kLongType}},
    {IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_COUPLE_EVENT_NO_SEX, {}},
    {IDS_MSG_COUPLE_SEX_CAPTION, IDS_MSG_CHILD_NO_SEX, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_EVENT, {}},
    {IDS_MSG_BIRTH_DELETE_CAPTION, IDS_MSG_BIRTH_DELETE, {}},
    {IDS_MSG_DATE_RANGE_CAPTION, IDS_MSG_DATE_RANGE, {}},
    {IDS_MSG_DATE_CHARS_CAPTION, IDS_MSG_DATE_CHARS, {}},
    {IDS_MSG_DATE_MONTH_CAPTION, IDS_MSG_DATE_MONTH, {}},
    {IDS_MSG_DATE_DAY_CAPTION, IDS_MSG_DATE_DAY, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_NOTE_PAGE, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_CITATION_PAGE, {}},
    {IDS_MSG_CONFIRM_CAPTION, IDS_MSG_DELETE_SOURCE, {}},
    {IDS_MSG_CHART_REDUCE_CAPTION, IDS_MSG_CHART_REDUCE, {L"100", L"3", L"2"}},
    {IDS_MSG_CHART_TOO_MANY_CAPTION, IDS_MSG_CHART_TOO_MANY, {L"100"}},
    {IDS_MSG_CRITERION_VALUE_CAPTION, IDS_MSG_CRITERION_VALUE, {}},
    {IDS_MSG_FIND_EMPTY_CAPTION, IDS_MSG_FIND_EMPTY, {}},
};

// Captions are loaded into 50 characters, texts into 512, and the expanded text must fit
// 512 too.
TEST_F(Rsrc, MessagesExpandWithinTheirBuffers) {
    for (const Message& m : kMessages) {
        std::wstring caption = Text(m.caption), text = Text(m.text);
        EXPECT_FALSE(caption.empty()) << "caption " << m.caption;
        EXPECT_LT(caption.size(), 50u) << "caption " << m.caption;
        // Fatal, so the first missing text ends the whole test and the later rows are not looked
        // at. The other checks on a row let the loop go on.
        ASSERT_FALSE(text.empty()) << "text " << m.text;
        EXPECT_LT(text.size(), 512u) << "text " << m.text;
        ExpectInserts(m.text, text, static_cast<int>(m.inserts.size()));
        // A caption is not run through Format, so a percent sequence in it would stay as it is and
        // never receive a value.
        EXPECT_EQ(caption.find(L'%'), std::wstring::npos) << "caption " << m.caption;
        std::wstring shown = Format(text, m.inserts);
        EXPECT_FALSE(shown.empty()) << "text " << m.text << " does not expand";
        // Measured after expansion, because inserts make the text grow: a 30-character name in
        // place of "%1" adds 28 characters. A text of 483 with one such insert becomes 511 and
        // just fits, while one of 484 becomes 512 and leaves no room for the terminator.
        EXPECT_LT(shown.size(), 512u) << "text " << m.text;
        for (const auto& insert : m.inserts)
            EXPECT_NE(shown.find(insert), std::wstring::npos) << "text " << m.text;
    }
}

// ---- Relationship phrases -------------------------------------------------------------------

const UINT kWords[] = {
    IDS_REL_FATHER,
    IDS_REL_MOTHER,
    IDS_REL_GRANDFATHER,
    IDS_REL_GRANDMOTHER,
    IDS_REL_GREAT_GRANDFATHER,
    IDS_REL_GREAT_GRANDMOTHER,
    IDS_REL_UNCLE,
    IDS_REL_AUNT,
    IDS_REL_GREAT_UNCLE,
    IDS_REL_GREAT_AUNT,
    IDS_REL_GREAT_GREAT_UNCLE,
    IDS_REL_GREAT_GREAT_AUNT,
    IDS_REL_NEPHEW,
    IDS_REL_NIECE,
    IDS_REL_GRAND_NEPHEW,
    IDS_REL_GRAND_NIECE,
    IDS_REL_GREAT_GRAND_NEPHEW,
    IDS_REL_GREAT_GRAND_NIECE,
    IDS_REL_COUSIN_M,
    IDS_REL_COUSIN_F,
    IDS_REL_BROTHER,
    IDS_REL_SISTER,
    IDS_REL_SON,
    IDS_REL_DAUGHTER,
    IDS_REL_GRANDSON,
    IDS_REL_GRANDDAUGHTER,
    IDS_REL_GREAT_GRANDSON,
    IDS_REL_GREAT_GRANDDAUGHTER,
    IDS_REL_GREAT,
};
// The words that the repeated template takes as its third insert.
const UINT kRepeatedWords[] = {
    IDS_REL_GREAT_GRANDFATHER,   IDS_REL_GREAT_GRANDMOTHER, IDS_REL_GREAT_GRANDSON,
    IDS_REL_GREAT_GRANDDAUGHTER, IDS_REL_GREAT_GREAT_UNCLE, IDS_REL_GREAT_GREAT_AUNT,
    IDS_REL_GREAT_GRAND_NEPHEW,  IDS_REL_GREAT_GRAND_NIECE,
};

TEST_F(Rsrc, RelationshipWordsFitAnInsert) {
    for (UINT id : kWords) {
        std::wstring t = Text(id);
        EXPECT_FALSE(t.empty()) << id;
        // Limits the word before it goes into a template. The length of the finished phrase is
        // tested separately, since a word within this limit can still be too long together with
        // the template's own text.
        EXPECT_LE(t.size(), 40u) << id;
        EXPECT_EQ(t.find(L'%'), std::wstring::npos) << id;
    }
}

// Each template with the widest inserts that 10 generations produce (degree and removal
// at most 9, counts at most 8) gives a phrase of at most 49 characters.
TEST_F(Rsrc, RelationshipPhrasesFitTheirBuffer) {
    // One template with the candidates for each of its inserts. The entry at index k of words
    // stands for insert k + 1. An empty entry takes the next text from numbers instead, so numbers
    // needs exactly as many texts as there are empty entries.
    struct Case {
        UINT tpl;
        std::vector<std::vector<UINT>> words; // word ids per insert, or empty for numbers
        std::vector<std::wstring> numbers;    // texts of the number inserts, in order
    };
    const std::vector<UINT> cousin = {IDS_REL_COUSIN_M, IDS_REL_COUSIN_F};
    const std::vector<UINT> any(std::begin(kWords), std::end(kWords));
    const std::vector<UINT> repeated(std::begin(kRepeatedWords), std::end(kRepeatedWords));
    const Case cases[] = {
        {IDS_REL_TPL_WORD, {any}, {}},
        {IDS_REL_TPL_REPEATED, {{}, {IDS_REL_GREAT}, repeated}, {L"8"}},
        {IDS_REL_TPL_NTH_COUSIN, {{}, cousin}, {L"9th"}},
        {IDS_REL_TPL_ONCE_REMOVED_M, {{}, cousin}, {L"9th"}},
        {IDS_REL_TPL_ONCE_REMOVED_F, {{}, cousin}, {L"9th"}},
        {IDS_REL_TPL_TIMES_REMOVED_M, {{}, cousin, {}}, {L"9th", L"9"}},
        {IDS_REL_TPL_TIMES_REMOVED_F, {{}, cousin, {}}, {L"9th", L"9"}},
        {IDS_REL_TPL_NOT_RELATED, {{}}, {L"10"}},
    };
    for (const Case& c : cases) {
        std::wstring pattern = Text(c.tpl);
        ASSERT_FALSE(pattern.empty()) << "template " << c.tpl;
        EXPECT_LE(pattern.size(), 51u) << "template " << c.tpl;
        // words has one entry per insert, the number inserts included, so its size is the count of
        // inserts the template must use.
        ExpectInserts(c.tpl, pattern, static_cast<int>(c.words.size()));
        // Try every combination of the word choices.
        std::vector<size_t> pick(c.words.size(), 0);
        // Runs through the combinations like an odometer, where pick[k] is the word currently
        // chosen for insert k + 1. The test sits at the bottom, so a template with number inserts
        // alone is still tried once.
        for (;;) {
            std::vector<std::wstring> inserts;
            size_t number = 0;
            // The counter starts at 0 for every phrase, so each combination gets the same numbers
            // in the same order while the words change.
            for (size_t k = 0; k < c.words.size(); ++k)
                inserts.push_back(c.words[k].empty() ? c.numbers[number++]
                                                     : Text(c.words[k][pick[k]]));
            std::wstring phrase = Format(pattern, inserts);
            EXPECT_FALSE(phrase.empty()) << "template " << c.tpl;
            // 49 characters and the terminator make 50. The failure message gives the length,
            // which tells a translator or editor how much to cut.
            EXPECT_LE(phrase.size(), 49u) << "template " << c.tpl << ": " << phrase.size();
            size_t k = 0;
            // Advances to the next combination. Number inserts are stepped over, since empty() is
            // tested before pick is incremented. A word insert that runs past its last word goes
            // back to 0 and carries to the next one. For the repeated template, insert 1 is
            // skipped, insert 2 has one word and carries at once, and insert 3 moves through its 8
            // words, giving 8 phrases.
            while (k < pick.size() && (c.words[k].empty() || ++pick[k] == c.words[k].size())) {
                pick[k] = 0;
                ++k;
            }
            // The carry ran off the end, so each word insert has wrapped back to its first word
            // and there is nothing left to try.
            if (k == pick.size()) break;
        }
    }
}

// ---- Menus ----------------------------------------------------------------------------------

struct Item {
    UINT id;
    std::wstring text;
    // Null for a plain command. The handle belongs to the menu it was read from and becomes
    // invalid when that menu is destroyed.
    HMENU sub;
    bool separator;
};

// Reads one level of a menu by position and does not descend into sub-menus; Commands does that.
// An entry that cannot be read is left out, so the result can be shorter than the menu's item
// count.
std::vector<Item> Items(HMENU menu) {
    std::vector<Item> out;
    int n = GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
        wchar_t text[128] = L"";
        // Set up afresh for each entry, because GetMenuItemInfoW writes back into it: cch goes in
        // as the buffer size and comes out as the text length. Reusing it would cut the next text
        // to the length of the last.
        MENUITEMINFOW mi = {};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        mi.dwTypeData = text;
        mi.cch = 128;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi)) continue;
        out.push_back({mi.wID, text, mi.hSubMenu, (mi.fType & MFT_SEPARATOR) != 0});
    }
    return out;
}

// Every command id in a menu, its sub-menus included.
void Commands(HMENU menu, std::vector<UINT>& out) {
    // Appends to out without clearing it. A sub-menu button contributes its contents but not its
    // own id, so a search in the result finds commands only. Tests that need a sub-menu button
    // look for it in Items instead.
    for (const Item& it : Items(menu)) {
        if (it.sub)
            Commands(it.sub, out);
        else if (!it.separator)
            out.push_back(it.id);
    }
}

bool Has(const std::vector<UINT>& v, UINT id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

// What one screen needs from its menu bar. These are minimum demands: further buttons and commands
// in the resource are accepted, within the limits the test sets for all bars.
struct Bar {
    UINT id;
    std::vector<UINT> buttons;  // command buttons that must stand in the bar itself
    UINT popup;                 // a sub-menu button the screen addresses, or 0
    // Looked at only when popup is not 0.
    std::vector<UINT> inPopup;  // commands that must stand in that sub-menu
    std::vector<UINT> commands; // commands that must be somewhere in the bar
};

// Must stand above kBars, which copies it while being built at run time.
const std::vector<UINT> kEdit = {IDM_CUT, IDM_COPY, IDM_PASTE, IDM_CLEAR, IDM_SELECT_ALL};

// Takes the first list by value and returns the extended copy, so kEdit itself is unchanged and
// can be shared by many rows.
std::vector<UINT> With(std::vector<UINT> a, const std::vector<UINT>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const Bar kBars[] = {
    {IDMB_PERSON_INDEX,
     {},
     IDM_INDEX_TOOLS,
     {IDM_FIND},
     {IDM_PERSON_NEW, IDM_EMPTY_FAMILY_FILE, IDM_SOURCE_LIST, IDM_SOUNDEX, IDM_PERSON_FILTER}},
    {IDMB_NEW_PERSON, {IDM_NEW_PERSON_OPEN}, 0, {}, With({IDM_CANCEL}, kEdit)},
    {IDMB_INDIVIDUAL_VIEW,
     {},
     0,
     {},
     {IDM_VIEW_NEW, IDM_ANCESTOR_CHART, IDM_DESCENDANT_CHART, IDM_NOTES, IDM_CITATIONS,
      IDM_DELETE_PERSON, IDM_FAMILY_VIEW, IDM_RELATIONSHIP, IDM_EDIT_NAME}},
    {IDMB_PERSON_CHOOSER, {}, 0, {}, {IDM_FIND, IDM_PERSON_NEW}},
    {IDMB_PLAIN, {}, 0, {}, {}},
    {IDMB_FAMILY_FILE_CHOOSER, {}, 0, {}, {IDM_FAMILY_FILE_NEW, IDM_FAMILY_FILE_REFRESH}},
    {IDMB_FAMILY_FILE_NAME, {}, 0, {}, With({IDM_CANCEL}, kEdit)},
    {IDMB_EVENT_EDITOR,
     {},
     IDM_EDITOR_MENU,
     {IDM_NOTES},
     With({IDM_CITATIONS, IDM_DELETE_EVENT}, kEdit)},
    {IDMB_ATTRIBUTE_EDITOR,
     {},
     IDM_EDITOR_MENU,
     {IDM_NOTES},
     With({IDM_CITATIONS, IDM_DELETE_EVENT}, kEdit)},
    {IDMB_PERSON_FILTER, {}, 0, {}, {IDM_FILTER_CLEAR}},
    {IDMB_FILTER_CRITERION, {}, 0, {}, With({IDM_CRITERION_CANCEL}, kEdit)},
    {IDMB_FAMILY_VIEW, {}, 0, {}, {IDM_NEW_CHILD, IDM_NEW_COUPLE_EVENT}},
    {IDMB_NOTE_EDITOR,
     {IDM_PAGE_PREVIOUS, IDM_PAGE_NEXT},
     IDM_PAGE_MENU,
     {IDM_PAGE_EARLIER, IDM_PAGE_LATER, IDM_PAGE_TO_FIRST, IDM_PAGE_TO_LAST},
     With({IDM_PAGE_NEW, IDM_PAGE_DELETE}, kEdit)},
    {IDMB_CITATION_EDITOR,
     {IDM_PAGE_PREVIOUS, IDM_PAGE_NEXT},
     IDM_PAGE_MENU,
     {IDM_PAGE_EARLIER, IDM_PAGE_LATER, IDM_PAGE_TO_FIRST, IDM_PAGE_TO_LAST},
     With({IDM_PAGE_NEW, IDM_PAGE_DELETE, IDM_CITATION_DETAILS}, kEdit)},
    {IDMB_DESCENDANT_CHART, {IDM_ROOT_MOTHER, IDM_ROOT_FATHER}, 0, {}, {IDM_SWITCH_CHART}},
    {IDMB_SOURCE_LIST, {}, 0, {}, {IDM_SOURCE_NEW}},
    {IDMB_TEXT_TOOL, {}, 0, {}, kEdit},
    {IDMB_RELATIONSHIP, {}, 0, {}, {IDM_RELATION_CHOOSE}},
    {IDMB_FIND_PERSON, {}, 0, {}, With({IDM_CANCEL}, kEdit)},
    {IDMB_SOURCE_EDITOR, {}, 0, {}, With({IDM_SOURCE_DELETE}, kEdit)},
    {IDMB_NAME_EDITOR, {}, 0, {}, kEdit},
};

TEST_F(Rsrc, MenuBarsHoldTheirScreensCommands) {
    for (const Bar& b : kBars) {
        // Adds the bar's id to every failure inside this pass of the loop, since the messages
        // below name only the button or command.
        SCOPED_TRACE(testing::Message() << "menu bar " << b.id);
        HMENU menu = LoadMenuW(g_library, MAKEINTRESOURCEW(b.id));
        ASSERT_NE(menu, nullptr);
        std::vector<Item> top = Items(menu);
        // A 240-pixel bar: a few buttons, each with an id the shell can address.
        EXPECT_GE(top.size(), 1u);
        EXPECT_LE(top.size(), 5u);
        std::vector<UINT> buttonIds;
        for (const Item& it : top) {
            EXPECT_FALSE(it.separator);
            // The screens find a button by its id, so a sub-menu button needs one of its own as
            // well, different from the other buttons in the bar.
            EXPECT_NE(it.id, 0u);
            EXPECT_FALSE(Has(buttonIds, it.id)) << "button " << it.id << " twice";
            buttonIds.push_back(it.id);
            // Only the page buttons are image buttons ("#n": image n of the bar's bitmap).
            EXPECT_FALSE(it.text.empty()) << "button " << it.id;
            if (it.id == IDM_PAGE_PREVIOUS)
                EXPECT_EQ(it.text, L"#0");
            else if (it.id == IDM_PAGE_NEXT)
                EXPECT_EQ(it.text, L"#1");
            else
                EXPECT_NE(it.text[0], L'#') << "button " << it.id;
        }
        for (UINT id : b.buttons) {
            auto it =
                std::find_if(top.begin(), top.end(), [&](const Item& i) { return i.id == id; });
            ASSERT_NE(it, top.end()) << "button " << id;
            // A button with the right id that opens a sub-menu would satisfy the search above but
            // would not send its command when tapped.
            EXPECT_EQ(it->sub, nullptr) << "button " << id << " must be a command";
        }
        if (b.popup) {
            auto it = std::find_if(top.begin(), top.end(),
                                   [&](const Item& i) { return i.id == b.popup; });
            ASSERT_NE(it, top.end()) << "sub-menu button " << b.popup;
            ASSERT_NE(it->sub, nullptr) << "button " << b.popup << " must open a sub-menu";
            std::vector<UINT> inside;
            // Collects nested sub-menus too, so an item counts as inside the popup at any depth.
            Commands(it->sub, inside);
            for (UINT id : b.inPopup)
                EXPECT_TRUE(Has(inside, id)) << "item " << id;
        }
        std::vector<UINT> all;
        Commands(menu, all);
        for (UINT id : b.commands)
            EXPECT_TRUE(Has(all, id)) << "command " << id;
        // Required of every bar in the table, even those whose own lists are empty, such as
        // IDMB_PLAIN.
        EXPECT_TRUE(Has(all, IDM_ABOUT));
        EXPECT_TRUE(Has(all, IDM_EXIT));
        // Counts over the bar and its sub-menus together, so a command may not stand both as a
        // button and in a popup. A command that occurs twice is reported twice, once for each
        // occurrence.
        for (UINT id : all)
            EXPECT_EQ(std::count(all.begin(), all.end(), id), 1) << "command " << id << " twice";
        // The menu is not attached to a window, so it has to be destroyed here. This takes its
        // sub-menus with it, and the handles kept in top are dead from here on.
        DestroyMenu(menu);
    }
}

// Kept out of kBars because the loop there demands IDM_ABOUT in every bar, which is just what this
// bar must not have.
TEST_F(Rsrc, AboutBoxBarCloses) {
    HMENU menu = LoadMenuW(g_library, MAKEINTRESOURCEW(IDMB_ABOUT));
    ASSERT_NE(menu, nullptr);
    std::vector<UINT> all;
    Commands(menu, all);
    EXPECT_TRUE(Has(all, IDOK));
    EXPECT_FALSE(Has(all, IDM_ABOUT)); // no about box from the about box
    DestroyMenu(menu);
}

TEST_F(Rsrc, ContextMenusHoldTheirCommands) {
    struct Context {
        UINT id;
        std::vector<UINT> commands;
    };
    const Context menus[] = {
        {IDCM_CHART, {IDM_CHART_SHOW_PERSON, IDM_CHART_SHOW_FAMILY}},
        {IDCM_FAMILY_FILE, {IDM_FAMILY_FILE_RENAME, IDM_FAMILY_FILE_DELETE}},
        {IDCM_PERSON_SLOT, {IDM_SLOT_CLEAR, IDM_SLOT_CHOOSE}},
        {IDCM_SOURCE, {IDM_SOURCE_CLEAR, IDM_SOURCE_CHOOSE}},
    };
    for (const Context& c : menus) {
        SCOPED_TRACE(testing::Message() << "context menu " << c.id);
        HMENU menu = LoadMenuW(g_library, MAKEINTRESOURCEW(c.id));
        ASSERT_NE(menu, nullptr);
        // The loaded resource is a bar whose first entry holds the real context menu, so the
        // commands are read from that sub-menu.
        HMENU popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        std::vector<UINT> ids;
        for (const Item& it : Items(popup)) {
            EXPECT_FALSE(it.text.empty());
            ids.push_back(it.id);
        }
        // Compares whole lists, so the order and number of entries count, unlike the "must
        // contain" checks on the menu bars. Separators are not filtered out and would fail the
        // test too.
        EXPECT_EQ(ids, c.commands);
        DestroyMenu(menu);
    }
}

// ---- About box ------------------------------------------------------------------------------

INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) {
    // Handles nothing itself. Returning true for WM_INITDIALOG lets the system set the initial
    // focus, and false for the rest leaves the messages to the default dialog handling.
    return msg == WM_INITDIALOG;
}

TEST_F(Rsrc, AboutBoxFitsTheScreenAboveTheMenuBar) {
    HRSRC found = FindResourceW(g_library, MAKEINTRESOURCEW(IDD_ABOUT), MAKEINTRESOURCEW(5));
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(g_library, found);
    ASSERT_NE(loaded, nullptr);
    auto* tpl = static_cast<const DLGTEMPLATE*>(LockResource(loaded));
    ASSERT_NE(tpl, nullptr);
    // Creates the real window, so that the system turns the template's dialog units into pixels
    // with the dialog's font. The checks below need those pixel positions, which the template
    // alone does not give.
    HWND dlg = CreateDialogIndirectParamW(g_library, tpl, nullptr, QuietProc, 0);
    ASSERT_NE(dlg, nullptr) << "the dialog could not be made (is there a display?)";
    EXPECT_NE(GetDlgItem(dlg, IDC_ABOUT_VERSION), nullptr);

    LOGFONTW font = {};
    auto hfont = reinterpret_cast<HFONT>(SendMessageW(dlg, WM_GETFONT, 0, 0));
    // Null would mean that the dialog uses the system font because none was set, and the font
    // checks below would have nothing to read.
    ASSERT_NE(hfont, nullptr);
    GetObjectW(hfont, sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    HDC dc = GetDC(nullptr);
    // A negative height asks for the character height without internal leading, and MulDiv rounds
    // to the nearest integer. For 8 points at 96 dots per inch this is 8 * 96 / 72 = 10.67, so
    // -11. Reading the screen's resolution keeps the check valid on displays with other settings.
    EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72));
    ReleaseDC(nullptr, dc);

    // The screen below the 26-pixel top bar is 240 x 294; its lowest 26 pixels are the menu
    // bar's.
    int children = 0;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect gives screen coordinates, so both corners are moved into the dialog's
        // client area. Without this the result would depend on where the dialog happened to open.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
        EXPECT_GE(r.left, 0) << GetDlgCtrlID(c);
        EXPECT_GE(r.top, 0) << GetDlgCtrlID(c);
        EXPECT_LE(r.right, 240) << GetDlgCtrlID(c);
        // The lower limit is 268, so a control that ends exactly where the menu bar begins still
        // passes.
        EXPECT_LE(r.bottom, 294 - 26) << GetDlgCtrlID(c);
        ++children;
    }
    EXPECT_GE(children, 3); // version, product line, description
    DestroyWindow(dlg);
}

// The landscape layouts: each holds its upright screen's controls in the same order (as
// RelayoutDialog pairs them) and, on the 320 x 240 screen (a dialog of 320 x 188 pixels below
// the navigation bar and above the menu bar), keeps them on it; the screens that take text
// keep them above the 80-pixel input panel too. The date fields stand where the program lays
// them out: from the first field's left edge, 21 + 16 + 21 + 16 + 35 pixels wide.
HWND MakeHidden(int id) {
    HRSRC found = FindResourceW(g_library, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
    HGLOBAL loaded = found ? LoadResource(g_library, found) : nullptr;
    auto* tpl = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    return tpl ? CreateDialogIndirectParamW(g_library, tpl, nullptr, QuietProc, 0) : nullptr;
}

std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> children;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        children.push_back(c);
    return children;
}

TEST_F(Rsrc, LandscapeLayoutsHoldTheSameControlsAndFitTheTurnedScreen) {
    struct Pair {
        int upright, wide;
        bool takesText;
    } pairs[] = {
        {IDD_ABOUT, IDD_ABOUT_WIDE, false},
        {IDD_EVENT_EDITOR, IDD_EVENT_EDITOR_WIDE, true},
        {IDD_NAME_EDITOR, IDD_NAME_EDITOR_WIDE, true},
        {IDD_NEW_PERSON, IDD_NEW_PERSON_WIDE, true},
        {IDD_INDIVIDUAL_VIEW, IDD_INDIVIDUAL_VIEW_WIDE, false},
        {IDD_ATTRIBUTE_EDITOR, IDD_ATTRIBUTE_EDITOR_WIDE, true},
        {IDD_PERSON_FILTER, IDD_PERSON_FILTER_WIDE, false},
        {IDD_FILTER_CRITERION, IDD_FILTER_CRITERION_WIDE, true},
        {IDD_FIND_PERSON, IDD_FIND_PERSON_WIDE, true},
        {IDD_CITATION_DETAILS, IDD_CITATION_DETAILS_WIDE, true},
        {IDD_SOUNDEX, IDD_SOUNDEX_WIDE, true},
    };
    // At 96 DPI, as this test runs.
    const int width = 320, height = 240 - 26 - 26, panel = 80, dateRow = 21 + 16 + 21 + 16 + 35;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "dialog " << pair.wide);
        HWND upright = MakeHidden(pair.upright), wide = MakeHidden(pair.wide);
        ASSERT_NE(upright, nullptr);
        ASSERT_NE(wide, nullptr);
        std::vector<HWND> a = Children(upright), b = Children(wide);
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(GetDlgCtrlID(a[i]) & 0xFFFF, GetDlgCtrlID(b[i]) & 0xFFFF) << "control " << i;
        const int bottom = pair.takesText ? height - panel : height;
        for (HWND c : b) {
            RECT r;
            GetWindowRect(c, &r);
            MapWindowPoints(nullptr, wide, reinterpret_cast<POINT*>(&r), 2);
            int id = GetDlgCtrlID(c);
            wchar_t cls[16] = L"";
            GetClassNameW(c, cls, 16);
            if (id == IDC_DATE1_FIELD1 || id == IDC_DATE2_FIELD1) r.right = r.left + dateRow;
            // A drop-down list's rectangle holds its list; the closed box is 13 units high.
            if (lstrcmpiW(cls, L"ComboBox") == 0) {
                RECT box = {0, 0, 0, 13};
                MapDialogRect(wide, &box);
                r.bottom = r.top + box.bottom;
            }
            EXPECT_GE(r.left, 0) << id;
            EXPECT_GE(r.top, 0) << id;
            EXPECT_LE(r.right, width) << id;
            EXPECT_LE(r.bottom, bottom) << id;
        }
        DestroyWindow(upright);
        DestroyWindow(wide);
    }
}

// ---- Bitmap ---------------------------------------------------------------------------------

// The dark (black) pixels of a bitmap of two square images side by side, row by row.
struct DarkPixels {
    int side = 0; // one image's width and height
    std::vector<bool> dark;
    bool at(int x, int y) const { return dark[y * side * 2 + x]; }
};

DarkPixels ReadDarkPixels(HMODULE library, int id) {
    DarkPixels out;
    HBITMAP bmp = LoadBitmapW(library, MAKEINTRESOURCEW(id));
    if (!bmp) return out;
    BITMAP info = {};
    GetObjectW(bmp, sizeof info, &info);
    if (info.bmWidth != info.bmHeight * 2) {
        DeleteObject(bmp);
        return out;
    }
    int w = info.bmWidth, h = info.bmHeight;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> px((size_t)w * h);
    HDC dc = GetDC(nullptr);
    bool read = GetDIBits(dc, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS) == h;
    ReleaseDC(nullptr, dc);
    DeleteObject(bmp);
    if (!read) return out;
    out.side = h;
    for (DWORD p : px)
        out.dark.push_back((p & 0xFFFFFF) == 0);
    return out;
}

// Two images side by side, 16 x 16 (bitmap 146) and 32 x 32 (147, for 192-DPI screens): the
// previous-page arrow points left, the next-page arrow right.
TEST_F(Rsrc, PageArrowsAreTwoImagesPointingApart) {
    for (auto [id, side] : {std::pair{IDB_PAGE_ARROWS, 16}, std::pair{IDB_PAGE_ARROWS_2X, 32}}) {
        SCOPED_TRACE(testing::Message() << "bitmap " << id);
        DarkPixels px = ReadDarkPixels(g_library, id);
        ASSERT_EQ(side, px.side) << "two square images of this side";
        auto firstDarkColumn = [&](int from, int step) {
            for (int i = 0, x = from; i < side; ++i, x += step)
                for (int y = 0; y < side; ++y)
                    if (px.at(x, y)) return i;
            return side;
        };
        // Heights of the dark columns at an image's two ends: the tip is the end with fewer.
        auto endHeights = [&](int left) {
            auto height = [&](int x) {
                int n = 0;
                for (int y = 0; y < side; ++y)
                    n += px.at(x, y);
                return n;
            };
            int fromLeft = firstDarkColumn(left, 1),
                fromRight = firstDarkColumn(left + side - 1, -1);
            if (fromLeft == side) return std::make_pair(0, 0);
            return std::make_pair(height(left + fromLeft), height(left + side - 1 - fromRight));
        };
        auto [prevLeft, prevRight] = endHeights(0);
        auto [nextLeft, nextRight] = endHeights(side);
        EXPECT_GT(prevLeft + prevRight, 0) << "previous image is empty";
        EXPECT_GT(nextLeft + nextRight, 0) << "next image is empty";
        EXPECT_LT(prevLeft, prevRight) << "previous-page arrow must point left";
        EXPECT_GT(nextLeft, nextRight) << "next-page arrow must point right";
    }
}

// The 2x images are the 1x shapes drawn at twice the size, not the 1x pixels enlarged: each
// 2 x 2 block mostly matches the 1x pixel it stands for, and the slanted edges of the arrow
// heads have blocks that are part dark (a doubled pixel never is).
TEST_F(Rsrc, TwiceSizedPageArrowsAreDrawnNotEnlarged) {
    DarkPixels one = ReadDarkPixels(g_library, IDB_PAGE_ARROWS);
    DarkPixels two = ReadDarkPixels(g_library, IDB_PAGE_ARROWS_2X);
    ASSERT_EQ(16, one.side);
    ASSERT_EQ(32, two.side);
    int differing = 0, mixed = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            int n = two.at(2 * x, 2 * y) + two.at(2 * x + 1, 2 * y) + two.at(2 * x, 2 * y + 1) +
                    two.at(2 * x + 1, 2 * y + 1);
            if (n != 0 && n != 4) ++mixed;
            if ((n >= 2) != one.at(x, y)) ++differing;
        }
    EXPECT_LE(differing, 16 * 32 / 20) << "the 2x shape strays from the 1x one";
    EXPECT_GE(mixed, 8) << "the 2x images look like enlarged 1x pixels";
}

// ---- Version information --------------------------------------------------------------------

TEST_F(Rsrc, ProductVersionReadsOneHundredths) {
    // Version data is read from the file on disk by path and not through g_library, so the path
    // has to be the same one the suite loaded from.
    std::wstring path = LibraryPath();
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    ASSERT_GT(size, 0u);
    // VerQueryValueW returns pointers into this block, not copies, so it must outlive both fixed
    // and name.
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &len));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    wchar_t shown[10];
    // The high word is the whole part and the low word the hundredths, padded to two digits:
    // 0x00010000 gives "1.00", and a low word of 5 would give "1.05", not "1.5".
    swprintf(shown, 10, L"%lu.%02lu", static_cast<unsigned long>(HIWORD(fixed->dwProductVersionMS)),
             static_cast<unsigned long>(LOWORD(fixed->dwProductVersionMS)));
    EXPECT_STREQ(shown, L"1.00");

    wchar_t* name = nullptr;
    // The name is looked up in one particular string table. If the block in the resource is given
    // another language or code page, this lookup fails even though the name is still there.
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&name), &len));
    EXPECT_STREQ(name, L"Kinfolio");
}

} // namespace
