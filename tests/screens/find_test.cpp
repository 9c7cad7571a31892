// The find dialog on the person index: the empty-surname message, the search with the row
// found scrolled to the top, and cancel.
// The search itself is tested against the store in tests/index.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"

#include <gtest/gtest.h>

namespace {
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"FIND", IDM_FIND},
                               {"FINDER", IDD_FIND_PERSON},
                               {"SURNAME", IDC_SURNAME},
                               {"GIVEN", IDC_GIVEN_NAME1},
                               {"CANCEL", IDM_CANCEL},
                               {"EMPTY_C", IDS_MSG_FIND_EMPTY_CAPTION},
                               {"EMPTY_T", IDS_MSG_FIND_EMPTY},
                           });
}
} // namespace

TEST(FindPerson, EmptySurnameIsRefusedThenTheSearchReturnsToTheIndex) {
    std::wstring dev = FreshDevice("find");
    std::vector<TestPerson> people;
    const wchar_t* given[] = {L"Anna", L"Johanna", L"John", L"Jonathan", L"Paul"};
    for (int i = 0; i < 30; ++i)
        people.push_back({i < 25 ? L"Adams" : L"Smith", given[i % 5]});
    MakeFamilyFile(L"Family", people);
    // The found row goes to the top, or the last page is shown: rows 30 less a page on.
    const int lastPageTop = 30 - ListPageRows();
    auto top = [&](int found) { return std::to_string(found < lastPageTop ? found : lastPageTop); };
    ProgramRun run =
        RunScript(dev, Ids("expect dialog $INDEX\ncommand $FIND\nexpect dialog $FINDER\n"
                           "expect focus $SURNAME\nscreenshot " +
                           Shot(dev, "find") +
                           "\n"
                           "ok\nexpect message $EMPTY_C $EMPTY_T\nanswer ok\n"
                           "expect dialog $FINDER\nexpect focus $SURNAME\n"
                           // Names are at most 20 characters.
                           "type $GIVEN \"abcdefghijklmnopqrstuvwxyz\"\n"
                           "expect text $GIVEN \"abcdefghijklmnopqrst\"\nclear $GIVEN\n"
                           "type $SURNAME \"smith\"\ntype $GIVEN \"jo\"\nok\nexpect dialog $INDEX\n"
                           "expect rows $LIST 30\n"
                           // Johanna Smith, row 26.
                           "expect top $LIST " +
                           top(26) +
                           "\n"
                           "command $FIND\nexpect dialog $FINDER\ntype $SURNAME \"adams\"\n"
                           // The first John Adams, row 10.
                           "type $GIVEN \"john\"\nok\nexpect dialog $INDEX\nexpect top $LIST " +
                           top(10) +
                           "\n"
                           "command $FIND\nexpect dialog $FINDER\ntype $SURNAME \"Zz\"\n"
                           "command $CANCEL\nexpect dialog $INDEX\n"));
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
