// The name editor opened from the individual view: the names shown, the Soundex code that
// follows the surname while it is typed, what is written and what is not.
#include "tests/screens/views_fixture.h"

using namespace views;

namespace {
std::string NameIds(const std::string& script) {
    return Ids(script, {
                           {"NAMES", std::to_string(IDD_NAME_EDITOR)},
                           {"SURNAME", std::to_string(IDC_SURNAME)},
                           {"GIVEN1", std::to_string(IDC_GIVEN_NAME1)},
                           {"GIVEN2", std::to_string(IDC_GIVEN_NAME2)},
                           {"GIVEN3", std::to_string(IDC_GIVEN_NAME3)},
                           {"SUFFIX", std::to_string(IDC_NAME_SUFFIX)},
                           {"SOUNDEX", std::to_string(IDC_SOUNDEX_CODE)},
                       });
}

NameSet StoredNames(CEOID person) {
    NameSet names;
    ReadPersonNames(g_stores[STORE_PERSON], person, &names, nullptr);
    return names;
}
} // namespace

TEST(NameEditor, SoundexFollowsTheSurnameAndChangedNamesAreWritten) {
    std::wstring dev = StartFamily("names-edit");
    AddPerson(L"Anna", L"Baker", SEX_FEMALE);
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE);
    EndFamily(paul, 0);
    std::string script =
        "expect dialog $VIEW\ntap $NAME\nexpect dialog $NAMES\n"
        "expect text $SURNAME \"Hill\"\nexpect text $GIVEN1 \"Paul\"\n"
        "expect text $GIVEN2 \"\"\nexpect text $SOUNDEX \"H400\"\nexpect focus $SURNAME\n"
        // Every keystroke in the surname updates the code; other fields do not touch it.
        "type $SURNAME \"s\"\nexpect text $SOUNDEX \"H420\"\n"
        "clear $SURNAME\nexpect text $SOUNDEX \"\"\n"
        "type $SURNAME \"R\"\nexpect text $SOUNDEX \"R000\"\n"
        "type $SURNAME \"obertson\"\nexpect text $SOUNDEX \"R163\"\n"
        "type $GIVEN2 \"James\"\nexpect text $SOUNDEX \"R163\"\n"
        "type $SUFFIX \"Junior the 3rd\"\nexpect text $SUFFIX \"Junior the\"\n"
        "screenshot " +
        ShotPath(dev, "name-editor.png") +
        "\n"
        "clear $SUFFIX\ntype $SUFFIX \"Jr\"\n"
        "ok\nexpect dialog $VIEW\nexpect text $NAME \"Paul James Robertson Jr\"\n";
    Expect(RunScript(dev, NameIds(script)));
    OpenAgain();
    NameSet names = StoredNames(paul);
    EXPECT_STREQ(names.part[NAME_SURNAME], L"Robertson");
    EXPECT_STREQ(names.part[NAME_GIVEN1], L"Paul");
    EXPECT_STREQ(names.part[NAME_GIVEN2], L"James");
    EXPECT_STREQ(names.part[NAME_SUFFIX], L"Jr");
    // Robertson now sorts after Baker still; the view followed the person, not the row.
    EXPECT_EQ(SeekToIndex(g_stores[STORE_PERSON], 1), paul);
    CloseAgain();
}

TEST(NameEditor, AllPartsMayBeEmptiedAndTheNewSortPlaceIsKept) {
    std::wstring dev = StartFamily("names-empty");
    CEOID anna = AddPerson(L"Anna", L"Baker", SEX_FEMALE);
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE);
    EndFamily(paul, 0);
    // An empty surname sorts first; after OK the view still shows Paul.
    Expect(RunScript(dev, NameIds("expect dialog $VIEW\ntap $NAME\nexpect dialog $NAMES\n"
                                  "clear $SURNAME\nexpect text $SOUNDEX \"\"\n"
                                  "ok\nexpect dialog $VIEW\nexpect text $NAME \"Paul\"\n"
                                  "ok\nexpect dialog $INDEX\n"
                                  "expect row $PEOPLE 0 col 0 \"Paul\" colour blue\n")));
    OpenAgain();
    EXPECT_STREQ(StoredNames(paul).part[NAME_SURNAME], L"");
    EXPECT_EQ(SeekToIndex(g_stores[STORE_PERSON], 0), paul);
    EXPECT_EQ(SeekToIndex(g_stores[STORE_PERSON], 1), anna);
    CloseAgain();
}
