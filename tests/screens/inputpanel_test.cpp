// The input panel as the person sees it: drawn over the lower part of a screen that takes
// text, gone again on a screen that does not; put up and down with its button on the menu
// bar, with the editor's layout following; and the editor's focus through taps on the menu
// bar and a visit to the about box, given as real pen input.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "device/shell/shell.h"
#include "rsrc/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The panel's face at its top-left corner and just above the menu bar; the chooser's
// list is white there.
const std::string kPanelShown = "expect pixel 0 214 214 214 214\n"
                                "expect pixel 120 293 214 214 214\n";
const std::string kPanelGone = "expect pixel 120 250 255 255 255\n";

TEST(InputPanel, DrawnOverTheScreenThatTakesTextAndGoneAfter) {
    std::wstring dev = FreshDevice("inputpanel");
    const std::string naming = "command " + std::to_string(IDM_FAMILY_FILE_NEW) + "\n" +
                               "expect dialog " + std::to_string(IDD_FAMILY_FILE_NAME) + "\n";
    const std::string cancel = "command " + std::to_string(IDM_CANCEL) + "\n" + "expect dialog " +
                               std::to_string(IDD_FAMILY_FILE_CHOOSER) + "\n";
    // The first start opens the new family file's person index; OK leads to the chooser.
    std::string script = "expect dialog " + std::to_string(IDD_PERSON_INDEX) + "\nok\n" +
                         "expect dialog " + std::to_string(IDD_FAMILY_FILE_CHOOSER) + "\n" +
                         kPanelGone + naming + kPanelShown + cancel + kPanelGone + naming +
                         kPanelShown + cancel;
    ProgramRun run = RunScript(dev, script);
    EXPECT_EQ(0u, run.exitCode) << run.errors;
}

void Expect(const ProgramRun& run) {
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}

std::string Ids(const std::string& script) {
    return WithIds(script, {
                               {"INDEX", IDD_PERSON_INDEX},
                               {"LIST", IDC_PERSON_LIST},
                               {"VIEW", IDD_INDIVIDUAL_VIEW},
                               {"NOTES", IDM_NOTES},
                               {"NOTE", IDD_NOTE_EDITOR},
                               {"TEXT", IDC_PAGE_TEXT},
                               {"BAR_MENU", IDM_BAR_MENU},
                               {"ABOUT_BOX", IDD_ABOUT},
                               {"ABOUT", IDM_ABOUT},
                               {"CLOSE", IDOK},
                           });
}

// The panel's button at the right end of the menu bar, and a part of the bar with no button.
const std::string kPanelButton = "tap at " + std::to_string(240 - SHELL_SIP_BUTTON_WIDTH / 2) +
                                 " " + std::to_string(320 - SHELL_MENUBAR_HEIGHT / 2) + "\n";
const std::string kEmptyBar = "tap at 180 " + std::to_string(320 - SHELL_MENUBAR_HEIGHT / 2) + "\n";

// The note editor with the panel up: its text ends above the panel, with the white strip of
// the dialog between them (below the scroll bar too); with the panel down it reaches the menu
// bar.
const std::string kEditorAbovePanel = kPanelShown + "expect pixel 120 250 250 250 250\n"
                                                    "expect pixel 232 210 255 255 255\n";
const std::string kEditorFull = "expect pixel 0 214 255 255 255\nexpect pixel 120 250 255 255 255\n"
                                "expect pixel 120 280 255 255 255\n";

TEST(InputPanel, ItsButtonPutsThePanelDownAndUpAndTheEditorFollows) {
    std::wstring dev = FreshDevice("inputpanel-button");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 0\nexpect dialog $VIEW\n"
                              "command $NOTES\nexpect dialog $NOTE\ntype $TEXT \"Notes\"\n" +
                              kEditorAbovePanel + kPanelButton + kEditorFull + kPanelButton +
                              kEditorAbovePanel +
                              // Typing goes on into the editor after the taps.
                              "expect focus $TEXT\n")));
}

const std::string kOpenNotes = "expect dialog $INDEX\ntap $LIST row 0\nexpect dialog $VIEW\n"
                               "command $NOTES\nexpect dialog $NOTE\ntype $TEXT \"Notes\"\n"
                               "expect focus $TEXT\n";

TEST(InputPanel, ATapOnTheMenuBarLeavesTheFocusInTheEditor) {
    std::wstring dev = FreshDevice("inputpanel-bar-tap");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids(kOpenNotes + kEmptyBar + "expect focus $TEXT\n" + kEmptyBar +
                              "expect focus $TEXT\n" + kEditorAbovePanel)));
}

// Menu, About, Close on the about box's bar: the editor comes back active, with its focus and
// its panel, and the strip between its text and the panel painted again.
TEST(InputPanel, TheEditorComesBackFromTheAboutBoxAsItWas) {
    std::wstring dev = FreshDevice("inputpanel-about");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids(kOpenNotes +
                              "tap at bar $BAR_MENU\nmenu $ABOUT\nexpect dialog $ABOUT_BOX\n"
                              "tap at bar $CLOSE\nexpect dialog $NOTE\nexpect focus $TEXT\n" +
                              kEditorAbovePanel)));
}

} // namespace
