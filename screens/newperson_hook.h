// The opening of the new-person dialog (dialog 117) for the person index and the person
// chooser: g_openNewPerson of screens/later_screens.h, which the new-person screen sets at
// start-up. While it is null the "new person" command does nothing.
//
// It opens the dialog owned by `owner` with child mode 0 (person index) or 1 (any other
// opener), the father and mother of the Birth event (-1 none) and the sex radio button
// checked at the start (0, 1, 2), and returns the dialog's result: 0 cancelled, 1 created,
// 40286 created and to be opened. After a creation the new person's position
// (g_newPersonPosition) and the data-changed mark (g_dataChanged) are set.
#pragma once
#include "screens/later_screens.h"
