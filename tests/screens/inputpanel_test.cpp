// The input panel as the person sees it: drawn over the lower part of a screen that takes
// text, gone again on a screen that does not.
#include "tests/screens/harness.h"

#include "rsrc/resource.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Pixel(int x, int y, int grey) {
    std::string g = std::to_string(grey);
    return "expect pixel " + std::to_string(x) + " " + std::to_string(y) + " " + g + " " + g + " " +
           g + "\n";
}

TEST(InputPanel, DrawnOverTheScreenThatTakesTextAndGoneAfter) {
    std::wstring dev = FreshDevice("inputpanel");
    // The panel's face at its top-left corner and just above the menu bar (80 and 26 pixels
    // high at 96 DPI); the chooser's list is white there.
    const DevScreen screen = TestScreen();
    const int menuBarTop = screen.height - SCALEY(26);
    const std::string kPanelShown =
        Pixel(0, menuBarTop - SCALEY(80), 214) + Pixel(screen.width / 2, menuBarTop - 1, 214);
    const std::string kPanelGone = Pixel(screen.width / 2, menuBarTop - SCALEY(44), 255);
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

} // namespace
