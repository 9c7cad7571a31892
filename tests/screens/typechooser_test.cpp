// The event type chooser from the individual view (events by category, remembered between
// openings and in the settings) and from the family view (couple events only).
#include "tests/screens/views_fixture.h"

#include "device/system/registry.h"

using namespace views;

namespace {
std::string TypeIds(const std::string& script) {
    return Ids(script, {
                           {"TYPES_DLG", std::to_string(IDD_EVENT_TYPE_CHOOSER)},
                           {"TYPES", std::to_string(IDC_TYPE_LIST)},
                           {"CATEGORY", std::to_string(IDC_TYPE_CATEGORY)},
                           {"EDITOR", std::to_string(IDD_EVENT_EDITOR)},
                           {"TYPE", std::to_string(IDC_EVENT_TYPE_NAME)},
                       });
}

DWORD StoredCategory() {
    HKEY key;
    DWORD value = 0xFFFFFFFF, size = sizeof value, type = 0;
    if (DevRegOpenKeyExW(HKEY_LOCAL_MACHINE, KF_APP_KEY, 0, 0, &key) == ERROR_SUCCESS) {
        if (DevRegQueryValueExW(key, KF_VALUE_ECATEGORY, nullptr, &type,
                                reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            value = 0xFFFFFFFF;
        DevRegCloseKey(key);
    }
    return value;
}

// Row r of the type list shows the type's name and abbreviation.
std::string Row(int r, const char* name, const char* abbrev) {
    std::string n = std::to_string(r);
    return "expect row $TYPES " + n + " col 0 \"" + name + "\"\nexpect row $TYPES " + n +
           " col 1 \"" + abbrev + "\"\n";
}
} // namespace

TEST(TypeChooser, EventsByCategoryWithoutBirthBlanksOrAttributes) {
    std::wstring dev = StartFamily("types-events");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    EndFamily(paul, 0);
    std::string script =
        "expect dialog $VIEW\nexpect rows $LIST 1\n"
        "command $NEW\nexpect dialog $TYPES_DLG\nexpect shown $CATEGORY\n"
        "expect text $CATEGORY \"General events\"\n"
        // General events: Adoption, Died, Divorce, Engagement, Graduation, Marriage,
        // Retirement; never Birth.
        "expect rows $TYPES 7\n" +
        Row(0, "Adoption", "Adpd") + Row(1, "Died", "Deat") + Row(6, "Retirement", "Reti") +
        "screenshot " + ShotPath(dev, "type-chooser.png") +
        "\n"
        // Every event category: 37 rows, the blank rows and the attributes left out.
        "type $CATEGORY \"A\"\nexpect text $CATEGORY \"All events\"\nexpect rows $TYPES 37\n" +
        Row(1, "Died", "Deat") + Row(15, "Marriage Banns", "Marb") + Row(16, "Ordination", "Ordn") +
        Row(36, "Census", "Cens") +
        // OK without a choice creates nothing.
        "ok\nexpect dialog $VIEW\nexpect rows $LIST 1\n"
        // The category is remembered for the next opening.
        "command $NEW\nexpect dialog $TYPES_DLG\nexpect text $CATEGORY \"All events\"\n"
        "expect rows $TYPES 37\n"
        "type $CATEGORY \"R\"\nexpect text $CATEGORY \"Religious events\"\n"
        "expect rows $TYPES 10\n" +
        Row(0, "Baptism", "Bapm") + Row(9, "Ordination", "Ordn") +
        "tap $TYPES row 0\nexpect dialog $EDITOR\nexpect text $TYPE \"Baptism\"\n"
        "ok\nexpect dialog $VIEW\nexpect rows $LIST 2\n";
    Expect(RunScript(dev, TypeIds(script)));
    EXPECT_EQ(StoredCategory(), 1u);
    OpenAgain();
    EventList list;
    ASSERT_TRUE(ReadEventList(paul, &list));
    ASSERT_EQ(list.count, 2u);
    CEOID baptism = list.entries[1];
    FreeEventList(&list);
    EventLinks e{};
    ASSERT_TRUE(ReadEventLinksOf(baptism, &e));
    EXPECT_EQ(e.type, 8);
    EXPECT_EQ(e.principal, paul);
    CloseAgain();
}

TEST(TypeChooser, CoupleEventsOnlyFromTheFamilyView) {
    std::wstring dev = StartFamily("types-couple");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    CEOID wendy = AddPerson(L"Wendy", L"Stone", SEX_FEMALE, kNoPerson, kNoPerson, 1931);
    AddEvent(paul, EVENT_MARRIAGE, 1955, wendy);
    EndFamily(paul, wendy);
    std::string script =
        "expect dialog $FAMILY\nexpect rows $EVENTS 1\n"
        "command $NEW_COUPLE\nexpect dialog $TYPES_DLG\n"
        "expect hidden $CATEGORY\nexpect rows $TYPES 10\n" +
        Row(0, "Divorce", "Div") + Row(2, "Marriage", "Marr") + Row(3, "Marriage Banns", "Marb") +
        Row(4, "LDS-Sealing Spouse", "Slgs") + Row(9, "Marriage Settlement", "Mars") +
        "screenshot " + ShotPath(dev, "type-chooser-couple.png") +
        "\nok\nexpect dialog $FAMILY\nexpect rows $EVENTS 1\n"
        "command $NEW_COUPLE\nexpect dialog $TYPES_DLG\n"
        "tap $TYPES row 1\nexpect dialog $EDITOR\nexpect text $TYPE \"Engagement\"\n"
        "ok\nexpect dialog $FAMILY\nexpect rows $EVENTS 2\n";
    Expect(RunScript(dev, TypeIds(script)));
}
