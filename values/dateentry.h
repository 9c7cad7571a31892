// The date entry group that every dated editor shares: the qualifier combo box and two rows
// of three numeric fields in the device's date order (g_dateOrder), with the same control
// ids in every dialog. The editors own the dialogs; the group keeps no state between calls.
#pragma once
#include <windows.h>

#include <cstdint>

// Places both rows edge to edge from the left of the first field, in the date order (the
// year field 35 pixels wide, the others 21, the separator labels 16, all 21 high) and
// limits the fields to 4 or 2 characters. Once, after the dialog has its screen size.
void LayOutDateEntry(HWND dlg);

// Shows the second row and the caption between the rows only for the range qualifiers
// (caption 1016 for 6, 1017 for 7); hiding keeps the texts.
void ShowDateQualifier(HWND dlg, int qualifier);

// The qualifier selected in the combo box, 0 when none is.
int DateQualifierChoice(HWND dlg);

// Fills the first row from `first`, then the second from `second`: the year as four digits,
// month and day as two, so a missing part shows as "0000" or "00". A row whose date is no
// date keeps its texts.
void ShowDates(HWND dlg, std::uint32_t first, std::uint32_t second);

// Reads and checks the dates for the qualifier; the second date is no date unless the
// qualifier is a range. On a refusal (a character other than digits and one ".", a month
// above 12, a day beyond the month, a range ending before it starts) shows the refusal's
// message from `messages` (the resource library; null: check silently), puts the focus in
// the field at fault (not for a range) and returns false without touching the outputs.
// A field holding a "." counts as the value of its leading digits.
bool ReadDates(HWND dlg, int qualifier, HINSTANCE messages, std::uint32_t* first,
               std::uint32_t* second);

// ReadDates for an editor of stored dates: a field the user has not modified keeps its part
// of the stored date of its row, so that a part the fields cannot hold (a year above 9999)
// survives a save that did not touch it. The checks apply to the parts so read.
bool ReadDatesKeeping(HWND dlg, int qualifier, HINSTANCE messages, std::uint32_t storedFirst,
                      std::uint32_t storedSecond, std::uint32_t* first, std::uint32_t* second);

// True when the user modified any of the six date fields.
bool DatesChanged(HWND dlg);
