// The note editor (dialog 1018) and the citation editor (dialog 1021): the pages of one
// owner's note or citation, page by page.
#pragma once
#include <windows.h>

// Runs the editor of the store kind (kPageNote, kPageCitation) for the page state that
// OpenPages set up, with the owner kind as the dialog parameter; the owner is the current
// person (kind 0) or the current event (kind 1). The record layer opens it through
// g_openPageEditor. 1 when the last save wrote the text or the last page was deleted, else 0.
INT_PTR OpenPageEditor(HWND parent, int storeKind, int ownerKind);
