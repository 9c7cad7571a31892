// Display names read from the person store.
#pragma once
#include <windows.h>
#include "device/objstore/objstore.h"
#include "draw/displayname.h"
#include "values/names.h"

// Reads the person's names and sex (ReadPersonNames) into `names` and composes `out` from
// them. False when the read failed; `out` and `sex` are then left unchanged.
bool DisplayNameOfPerson(HANDLE store, CEOID person, HDC dc, NameSet* names, int style,
                         wchar_t* out, int marginMode, int width, WORD* sex = nullptr);
// The same with margin mode 1 and the width of control `controlId`; on failure `out` is
// made empty. Either way `out` becomes the control's text.
bool DisplayNameIntoControl(HWND dialog, HANDLE store, CEOID person, HDC dc, NameSet* names,
                            int style, wchar_t* out, int controlId, WORD* sex = nullptr);
