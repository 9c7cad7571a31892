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

std::string Pixel(int x, int y, int grey) {
    std::string g = std::to_string(grey);
    return "expect pixel " + std::to_string(x) + " " + std::to_string(y) + " " + g + " " + g + " " +
           g + "\n";
}

// Where the panel and the bars stand on the screen the tests run on: the menu bar's top, the
// panel's top (the bars 26 and the panel 80 pixels high at 96 DPI).
struct Places {
    DevScreen screen = TestScreen();
    int menuBarTop = screen.height - SHELL_MENUBAR_HEIGHT;
    int panelTop = menuBarTop - SHELL_SIP_HEIGHT;
};

// The panel's face at its top-left corner and just above the menu bar; the chooser's list is
// white there when the panel is down.
std::string PanelShown() {
    Places p;
    return Pixel(0, p.panelTop, 214) + Pixel(p.screen.width / 2, p.menuBarTop - 1, 214);
}

TEST(InputPanel, DrawnOverTheScreenThatTakesTextAndGoneAfter) {
    std::wstring dev = FreshDevice("inputpanel");
    Places p;
    const std::string kPanelGone = Pixel(p.screen.width / 2, p.menuBarTop - SCALEY(44), 255);
    const std::string naming = "command " + std::to_string(IDM_FAMILY_FILE_NEW) + "\n" +
                               "expect dialog " + std::to_string(IDD_FAMILY_FILE_NAME) + "\n";
    const std::string cancel = "command " + std::to_string(IDM_CANCEL) + "\n" + "expect dialog " +
                               std::to_string(IDD_FAMILY_FILE_CHOOSER) + "\n";
    // The first start opens the new family file's person index; OK leads to the chooser.
    std::string script = "expect dialog " + std::to_string(IDD_PERSON_INDEX) + "\nok\n" +
                         "expect dialog " + std::to_string(IDD_FAMILY_FILE_CHOOSER) + "\n" +
                         kPanelGone + naming + PanelShown() + cancel + kPanelGone + naming +
                         PanelShown() + cancel;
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

// The panel's button at the right end of the menu bar, and a part of the bar with no button
// (34 pixels left of the panel's button at 96 DPI).
std::string PanelButton() {
    Places p;
    return "tap at " + std::to_string(p.screen.width - SHELL_SIP_BUTTON_WIDTH / 2) + " " +
           std::to_string(p.screen.height - SHELL_MENUBAR_HEIGHT / 2) + "\n";
}
std::string EmptyBar() {
    Places p;
    return "tap at " + std::to_string(p.screen.width - SHELL_SIP_BUTTON_WIDTH - SCALEX(34)) + " " +
           std::to_string(p.screen.height - SHELL_MENUBAR_HEIGHT / 2) + "\n";
}

// The note editor with the panel up: its text ends above the panel, with the white strip of
// the dialog between them (below the scroll bar too); with the panel down it reaches the menu
// bar. The panel's middle key of its second row is at the screen's middle (a tenth of the
// screen wide); its face shows 4 pixels inside its left edge, left of the letter.
std::string EditorAbovePanel() {
    Places p;
    const int keyFace = p.screen.width / 2 - p.screen.width / 20 + SCALEX(4);
    return PanelShown() + Pixel(keyFace, p.panelTop + SCALEY(36), 250) +
           Pixel(p.screen.width - SCALEX(8), p.panelTop - SCALEY(4), 255);
}
std::string EditorFull() {
    Places p;
    return Pixel(0, p.panelTop, 255) + Pixel(p.screen.width / 2, p.panelTop + SCALEY(36), 255) +
           Pixel(p.screen.width / 2, p.panelTop + SCALEY(66), 255);
}

TEST(InputPanel, ItsButtonPutsThePanelDownAndUpAndTheEditorFollows) {
    std::wstring dev = FreshDevice("inputpanel-button");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids("expect dialog $INDEX\ntap $LIST row 0\nexpect dialog $VIEW\n"
                              "command $NOTES\nexpect dialog $NOTE\ntype $TEXT \"Notes\"\n" +
                              EditorAbovePanel() + PanelButton() + EditorFull() + PanelButton() +
                              EditorAbovePanel() +
                              // Typing goes on into the editor after the taps.
                              "expect focus $TEXT\n")));
}

const std::string kOpenNotes = "expect dialog $INDEX\ntap $LIST row 0\nexpect dialog $VIEW\n"
                               "command $NOTES\nexpect dialog $NOTE\ntype $TEXT \"Notes\"\n"
                               "expect focus $TEXT\n";

TEST(InputPanel, ATapOnTheMenuBarLeavesTheFocusInTheEditor) {
    std::wstring dev = FreshDevice("inputpanel-bar-tap");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids(kOpenNotes + EmptyBar() + "expect focus $TEXT\n" + EmptyBar() +
                              "expect focus $TEXT\n" + EditorAbovePanel())));
}

// Menu, About, Close on the about box's bar: the editor comes back active, with its focus and
// its panel, and the strip between its text and the panel painted again.
TEST(InputPanel, TheEditorComesBackFromTheAboutBoxAsItWas) {
    std::wstring dev = FreshDevice("inputpanel-about");
    MakeFamilyFile(L"Family", {{L"Lovelace", L"Ada", SEX_FEMALE}});
    Expect(RunScript(dev, Ids(kOpenNotes +
                              "tap at bar $BAR_MENU\nmenu $ABOUT\nexpect dialog $ABOUT_BOX\n"
                              "tap at bar $CLOSE\nexpect dialog $NOTE\nexpect focus $TEXT\n" +
                              EditorAbovePanel())));
}

} // namespace
