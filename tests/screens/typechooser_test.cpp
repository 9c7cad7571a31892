// The event type chooser from the individual view (events by category, remembered between
// openings and in the settings; attributes alone on the attributes tab) and from the family
// view (couple events only).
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
                           {"FACT", std::to_string(IDD_ATTRIBUTE_EDITOR)},
                           {"FACT_TYPE", std::to_string(IDC_ATTRIBUTE_TYPE_NAME)},
                           {"VALUE", std::to_string(IDC_ATTRIBUTE_VALUE)},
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

TEST(TypeChooser, OnTheAttributesTabOnlyAttributesAndOkChoosesNothing) {
    std::wstring dev = StartFamily("types-attributes");
    CEOID paul = AddPerson(L"Paul", L"Hill", SEX_MALE, kNoPerson, kNoPerson, 1930);
    EndFamily(paul, 0);
    // The ten attributes, in table order, without a category filter. OK ends the chooser
    // with 9999, which creates nothing (0 would be an Adoption).
    std::string script =
        "expect dialog $VIEW\ntap $TABS tab 1\nexpect rows $LIST 0\n"
        "command $NEW\nexpect dialog $TYPES_DLG\nexpect hidden $CATEGORY\n"
        "expect rows $TYPES 10\n" +
        Row(0, "Caste", "Cast") + Row(3, "Identification Number", "IDNo") +
        Row(8, "Social Security Number", "SSN") + Row(9, "Title", "Titl") + "screenshot " +
        ShotPath(dev, "type-chooser-attributes.png") +
        "\nok\nexpect dialog $VIEW\nexpect rows $LIST 0\n"
        // A tapped type opens the attribute editor on the new fact; the value is cut to the
        // type's length.
        "command $NEW\nexpect dialog $TYPES_DLG\ntap $TYPES row 8\n"
        "expect dialog $FACT\nexpect text $FACT_TYPE \"Social Security Number\"\n"
        "expect focus $VALUE\ntype $VALUE \"123-45-67890\"\n"
        "expect text $VALUE \"123-45-6789\"\nok\n"
        "expect dialog $VIEW\nexpect rows $LIST 1\n"
        "expect row $LIST 0 col 0 \"SSN\"\nexpect row $LIST 0 col 1 \"123-45-6789\"\n"
        // Back on the events tab the chooser lists events again.
        "tap $TABS tab 0\ncommand $NEW\nexpect dialog $TYPES_DLG\nexpect shown $CATEGORY\n"
        "ok\nexpect dialog $VIEW\nexpect rows $LIST 1\n";
    Expect(RunScript(dev, TypeIds(script)));
    OpenAgain();
    EXPECT_EQ(GetRecordCount(g_stores[STORE_EVENT]), 2u);
    std::vector<CEOID> list = ListOf(paul);
    ASSERT_EQ(list.size(), 2u);
    EventLinks e{};
    ASSERT_TRUE(ReadEventLinksOf(list[1], &e));
    EXPECT_EQ(e.type, 48);
    EXPECT_EQ(e.principal, paul);
    EXPECT_EQ(EventText(list[1], kEventValue), L"123-45-6789");
    CloseAgain();
}
