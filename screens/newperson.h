// The new-person dialog (dialog 117): five name parts, the sex and the birth date; creates
// the person with the Birth event that names the opener's father and mother.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"

// Opens the dialog owned by `owner`: child mode 0 from the person index, 1 from every other
// opener; father and mother of the Birth event (-1 none); the sex checked at the start.
// 1 or 40286 (the menu bar's create-and-open) when a person was created: the new person's
// position (g_newPersonPosition) and the data-changed mark are then set, and in child mode
// the remembered positions behind the dialog have moved past the new records. 0 otherwise.
INT_PTR OpenNewPerson(HWND owner, int childMode, CEOID father, CEOID mother, int defaultSex);

INT_PTR CALLBACK NewPersonProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
