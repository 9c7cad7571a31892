// The event type chooser (dialog 116): lists couple events, attributes, or the events of the
// remembered category, and returns the code of the type tapped.
#pragma once
#include <windows.h>

// Ends with the chosen event type code, or 9999 when left with OK without a choice.
constexpr INT_PTR kNoTypeChosen = 9999;
INT_PTR CALLBACK EventTypeChooserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
