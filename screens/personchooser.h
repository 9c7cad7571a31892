// The person chooser (dialog 1009): the person list of the open family file, restricted to
// one sex when asked and always without the current person, from which the user taps one.
#pragma once
#include <windows.h>

// Lets the user pick a person. `callerId` is the caller's control (kept for the caller's
// own bookkeeping, not used here); `sexRestriction` 0 male, 1 female, 255 any (SEX_ANY).
// Leaves out the person at the current index position. 1 when a person was chosen: the
// chosen position (g_chosenPosition) then holds that person's person-store position;
// 0 otherwise (nothing chosen, the chosen position unchanged). The person index's own list
// mapping is kept aside meanwhile and put back, so a filtered index stays filtered.
int ChoosePerson(HWND owner, int callerId, BYTE sexRestriction);

INT_PTR CALLBACK PersonChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
