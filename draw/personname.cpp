// Display names of persons read from the store, into buffers and controls.
#include "draw/personname.h"
#include "draw/controls.h"
#include "draw/displayname.h"
#include "store/persons.h"

// Reads a person's names from the store and composes them to a width. DisplayNameIntoControl
// measures its control, goes through DisplayNameOfPerson and sets the text whether or not the read
// worked.
bool DisplayNameOfPerson(HANDLE store, CEOID person, HDC dc, NameSet* names, int style,
                         wchar_t* out, int marginMode, int width, WORD* sex) {
    WORD readSex = 2;
    if (ReadPersonNames(store, person, names, &readSex) != 0) return false;
    ComposeDisplayName(dc, *names, style, out, marginMode, width);
    if (sex) *sex = readSex;
    return true;
}

bool DisplayNameIntoControl(HWND dialog, HANDLE store, CEOID person, HDC dc, NameSet* names,
                            int style, wchar_t* out, int controlId, WORD* sex) {
    bool read = DisplayNameOfPerson(store, person, dc, names, style, out, MARGIN_5PX,
                                    ControlWidth(dialog, controlId), sex);
    // A failed read leaves `out` as the caller had it, and that old text must not reach the
    // control.
    if (!read) out[0] = L'\0';
    SetDlgItemTextW(dialog, controlId, out);
    return read;
}
