// Screens the views open that live in files of their own: each file sets its pointer in
// RegisterScreens. While a pointer is null the command that would open that screen does
// nothing (a chooser gives its "nothing chosen" result).
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Dialog procedures, opened with OpenScreen on their templates.
extern DLGPROC g_nameEditorProc;       // 114; result 1 when the names were written
extern DLGPROC g_eventEditorProc;      // 108; parameter: the control to focus; 100, 102, 0
extern DLGPROC g_attributeEditorProc;  // 1011; 100, 102, 0
extern DLGPROC g_eventTypeChooserProc; // 116; the chosen type code, 9999 for none
extern DLGPROC g_ancestorChartProc;    // 135; 107 to 110, 0
extern DLGPROC g_descendantChartProc;  // 1013; 107 to 110, 0

// The new-person dialog (117) with its opener's parameters (child mode 0 or 1, father and
// mother or -1, the sex checked at the start); 1, 40286 when a person was created, else 0.
extern INT_PTR (*g_openNewPerson)(HWND owner, int childMode, CEOID father, CEOID mother,
                                  int defaultSex);
// The relationship screen (1023) between the current person and `other`.
extern INT_PTR (*g_openRelationship)(HWND owner, CEOID other);

// Results of the later screens that the views act on.
constexpr INT_PTR kEditorSaved = 100;
constexpr INT_PTR kEditorDelete = 102;
constexpr INT_PTR kNoTypeChosen = 9999;
constexpr INT_PTR kChartShowPerson = 107;
constexpr INT_PTR kChartFamilyView = 108;
constexpr INT_PTR kChartAncestors = 109;
constexpr INT_PTR kChartDescendants = 110;

// OpenScreen through a pointer: `absent` when the screen is not there.
INT_PTR OpenLaterScreen(int dialogId, DLGPROC proc, HWND owner, LPARAM param, INT_PTR absent = 0);
