// The opening of the new-person dialog (dialog 117) for the person index and the person
// chooser. The new-person screen sets the pointer at start-up; while it is null the
// "new person" command does nothing.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Opens the new-person dialog owned by `owner` with child mode 0 (person index) or 1 (any
// other opener), the father and mother of the Birth event (-1 none) and the sex radio
// button checked at the start (0, 1, 2). Returns the dialog's result: 0 cancelled, 1
// created, 40286 created and to be opened. After a creation the new person's position
// (g_newPersonPosition) and the data-changed mark (g_dataChanged) are set.
using OpenNewPersonFn = INT_PTR (*)(HWND owner, int childMode, CEOID father, CEOID mother,
                                    int defaultSex);
inline OpenNewPersonFn g_openNewPerson = nullptr;
