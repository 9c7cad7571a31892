// Hands the framework and the record layer the screens they open without knowing them.
#include "screens/screens.h"

#include "app/framework.h"
#include "app/startup.h"
#include "screens/charts.h"
#include "screens/eventeditor.h"
#include "screens/filter.h"
#include "screens/filter_match.h"
#include "screens/nameeditor.h"
#include "screens/newperson.h"
#include "screens/pageeditor.h"
#include "screens/personindex.h"
#include "screens/relationshipscreen.h"
#include "screens/sourcelist.h"
#include "screens/typechooser.h"
#include "screens/viewoption.h"
#include "store/uihooks.h"

namespace {
// Plugs screen functions into hooks that lower layers call, so those layers need no screen
// headers. No screen opens here.
void OutOfMemory(HWND owner) {
    ShowOutOfMemory(owner);
}
} // namespace

void RegisterScreens() {
    SetChooserProc(FamilyFileChooserProc);
    // These assignments must come before the first call through a hook; until then it does not
    // lead to its screen function.
    g_reportOutOfMemory = OutOfMemory;
    g_viewOptionProc = ViewOptionProc;
    g_openPageEditor = OpenPageEditor;
    g_evaluatePersonFilter = EvaluatePersonFilter;
}
