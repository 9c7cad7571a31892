// The event editor (dialog 108) and the attribute editor (dialog 1011): the record at the
// current event position, with its date, place, value and the people it names, kept in step
// with the event lists of those people when it is saved.
#pragma once
#include <windows.h>

// Parameter: the control that gets the focus (the qualifier 1009 or the place 1008).
// 100 saved (after going to a named person, that person is the current person), 102 the
// user confirmed deleting the event (the opener deletes it), 0 closed without saving.
constexpr INT_PTR kEditorSaved = 100;
constexpr INT_PTR kEditorDelete = 102;
INT_PTR CALLBACK EventEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
// The same for an attribute; the focus goes to the value.
INT_PTR CALLBACK AttributeEditorProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
