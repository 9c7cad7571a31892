// The input panel as the person sees it: drawn over the lower part of a screen that takes
// text, gone again on a screen that does not.
#include "tests/screens/harness.h"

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

} // namespace
