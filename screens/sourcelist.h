// The source list (dialog 1019) and the source editor (dialog 1020): managing the sources of
// the open family file, or choosing one for a citation page.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Dialog result of the source editor when the user confirmed deleting the source.
constexpr INT_PTR kSourceDelete = 103;

// The source list in manage mode (the person index's command 40213): a tap opens the source
// in the editor, New creates one. Always 0.
INT_PTR OpenSourceListToManage(HWND owner);
// The source list in choose mode (the citation details): 1 with the tapped row's source-store
// position in g_chosenPosition, 0 when the user left without choosing.
INT_PTR OpenSourceListToChoose(HWND owner);

// The source editor on one source: 1 after OK, kSourceDelete when the user confirmed
// deletion (the editor itself deletes nothing).
INT_PTR OpenSourceEditor(HWND owner, CEOID source);

// Deletes the source after writing -1 into every citation page that names it; the progress
// bar runs while the citation store holds at least 200 records (bar may be null). 0 or the
// platform's error code.
struct ProgressBar;
DWORD DeleteSourceAndReferences(CEOID source, ProgressBar* bar);
