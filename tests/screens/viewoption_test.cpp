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

// The next start opens the person index itself.
void SetLastViewNone() {
    OpenTestStores();
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
    WriteLastView(0, 0);
    CloseFamilyFile();
}

void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
} // namespace

TEST(ViewOption, FamilyViewChoiceOpensTheFamilyViewAndSurvivesARestart) {
    std::wstring dev = FreshDevice("view-option");
    std::vector<CEOID> ids = MakeFamilyFile(L"Family", {{L"Adams", L"John", SEX_MALE},
                                                        {L"Baker", L"Mary", SEX_FEMALE},
                                                        {L"Clark", L"Pat", SEX_UNKNOWN}});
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
    // After the restart the family view is still chosen; a person of unknown sex opens in
    // it as the husband with no wife (the view keeps that pair as the last view, left open
    // when the script ends).
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPTION\nexpect dialog $DIALOG\n"
                              "expect checked $FAMILY\nexpect unchecked $INDIVIDUAL\n"
                              "ok\nexpect dialog $INDEX\ntap $LIST row 2\n"
                              "expect dialog $FAMILY_VIEW\n")));
    OpenTestStores();
    ASSERT_EQ(OpenFamilyFile(L"Family"), 0u);
    ReadLastView(L"Family");
    CloseFamilyFile();
    EXPECT_EQ(g_lastView[0], ids[2]);
    EXPECT_EQ(g_lastView[1], kNoPartner);
    // Back to the individual view: the next tap opens it; other bits still untouched.
    SetLastViewNone();
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ncommand $OPTION\nexpect dialog $DIALOG\n"
                              "tap $INDIVIDUAL\nok\ntap $LIST row 0\nexpect dialog $VIEW\nok\n"
                              "expect dialog $INDEX\n")));
    EXPECT_EQ(RegistryFlags(), 0x10u);
}
