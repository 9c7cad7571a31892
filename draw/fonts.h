// Fonts made from the system font: bold for titles and captions, underlined for links.
#pragma once
#include <windows.h>

// The LOGFONT of SYSTEM_FONT with weight 700; the caller deletes it.
HFONT CreateBoldSystemFont();
// Creates the bold font and gives it to the control (WM_SETFONT); the caller keeps it and
// deletes it when the dialog is destroyed.
HFONT SetBoldControlFont(HWND dialog, int controlId);
// On: selects an underlined form of the system font, keeping the previous font in *saved
// and the new one in *made. Off: selects *saved back and deletes *made.
void UnderlinedText(bool on, HDC dc, HFONT* saved, HFONT* made);
