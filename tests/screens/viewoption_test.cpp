// The view option: the family view chosen there opens for the next person tapped in the
// index, and the choice is kept in FLAGS over a restart, other bits untouched.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"

#include <gtest/gtest.h>

namespace {
std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"OPTION", IDM_VIEW_OPTION},
                               {"DIALOG", IDD_VIEW_OPTION},
                               {"INDIVIDUAL", IDC_VIEW_INDIVIDUAL},
                               {"FAMILY_VIEW", IDD_FAMILY_VIEW},
                               {"FAMILY", IDC_VIEW_FAMILY},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                           });
}

void SetFlags(DWORD flags) {
    HKEY key;
    ASSERT_TRUE(OpenAppKey(&key));
    DevRegSetValueExW(key, KF_VALUE_FLAGS, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&flags),
                      sizeof flags);
    DevRegCloseKey(key);
}

void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
} // namespace

TEST(ViewOption, FamilyViewChoiceOpensTheFamilyViewAndSurvivesARestart) {
    std::wstring dev = FreshDevice("view-option");
    MakeFamilyFile(L"Family", {{L"Adams", L"John", SEX_MALE}, {L"Baker", L"Mary", SEX_FEMALE}});
    SetFlags(0x10); // a bit the view option does not own
    ReleaseDevice();
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPTION\nexpect dialog $DIALOG\n"
                              "expect checked $INDIVIDUAL\nexpect unchecked $FAMILY\n"
                              "screenshot " +
                              Shot(dev, "viewoption") +
                              "\ntap $FAMILY\nok\nexpect dialog $INDEX\n"
                              "tap $LIST row 1\nexpect dialog $FAMILY_VIEW\nok\n"
                              "expect dialog $INDEX\n")));
    EXPECT_EQ(RegistryFlags(), 0x12u);
    ReleaseDevice();
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPTION\nexpect dialog $DIALOG\n"
                              "expect checked $FAMILY\nexpect unchecked $INDIVIDUAL\n"
                              "ok\nexpect dialog $INDEX\ntap $LIST row 0\n"
                              "expect dialog $FAMILY_VIEW\nok\nexpect dialog $INDEX\n"
                              "command $OPTION\nexpect dialog $DIALOG\ntap $INDIVIDUAL\nok\n"
                              "tap $LIST row 0\nexpect dialog $VIEW\nok\n")));
    EXPECT_EQ(RegistryFlags(), 0x10u);
}
