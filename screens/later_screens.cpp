// The pointers to the screens of later features; null until their files set them.
#include "screens/later_screens.h"

#include "app/framework.h"

DLGPROC g_nameEditorProc = nullptr;
DLGPROC g_eventEditorProc = nullptr;
DLGPROC g_attributeEditorProc = nullptr;
DLGPROC g_eventTypeChooserProc = nullptr;
DLGPROC g_ancestorChartProc = nullptr;
DLGPROC g_descendantChartProc = nullptr;
INT_PTR (*g_openNewPerson)(HWND, int, CEOID, CEOID, int) = nullptr;
INT_PTR (*g_openRelationship)(HWND, CEOID) = nullptr;

INT_PTR OpenLaterScreen(int dialogId, DLGPROC proc, HWND owner, LPARAM param, INT_PTR absent) {
    return proc ? OpenScreen(dialogId, owner, proc, param) : absent;
}
