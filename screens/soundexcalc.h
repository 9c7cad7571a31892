// The Soundex calculator (dialog 1024): the Soundex code of a surname while it is typed.
#pragma once
#include <windows.h>

INT_PTR CALLBACK SoundexCalculatorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
