// Soundex codes of surnames, after folding accented letters to their base letters.
#include "values/soundex.h"

#include <cwchar>
#include <windows.h>

namespace {
struct FoldRow {
    wchar_t base;
    const wchar_t* folded; // at most 12 characters
};
const FoldRow kFoldTable[] = {
    {L'A', L"\x00C0\x00C1\x00C2\x00C3\x00C4\x00C5\x00E0\x00E1\x00E2\x00E3\x00E4\x00E5"},
    {L'E', L"\x00C8\x00C9\x00CA\x00CB\x00E8\x00E9\x00EA\x00EB"},
    {L'I', L"\x00CC\x00CD\x00CE\x00CF\x00EC\x00ED\x00EE\x00EF"},
    {L'O', L"\x00D2\x00D3\x00D4\x00D5\x00D6\x00F2\x00F3\x00F4\x00F5\x00F6"},
    {L'U', L"\x00D9\x00DA\x00DB\x00DC\x00F9\x00FA\x00FB\x00FC"},
    {L'Y', L"\x00DD\x0178\x00FD\x00FF"},
    {L'N', L"\x00D1\x00F1"},
    {L'C', L"\x00C7\x00E7"},
};
// Digits of the letters A to Z.
const char kDigits[] = "01230120022455012623010202";

// The platform's upper-casing of one character.
wchar_t Upper(wchar_t c) {
    wchar_t text[2] = {c, L'\0'};
    _wcsupr(text);
    return text[0];
}

bool IsAtoZ(wchar_t c) {
    return c >= L'A' && c <= L'Z';
}
} // namespace

wchar_t FoldAccent(wchar_t c) {
    if (c == L'\0') return c;
    for (const FoldRow& row : kFoldTable)
        if (wcschr(row.folded, c)) return row.base;
    return c;
}

void SoundexCode(const wchar_t* name, wchar_t* out) {
    if (!name || !name[0]) {
        out[0] = L'\0';
        return;
    }
    wchar_t first = Upper(FoldAccent(name[0]));
    if (!IsAtoZ(first)) {
        wcscpy(out, L"????");
        return;
    }
    wchar_t code[kSoundexChars] = {first, L'0', L'0', L'0', L'\0'};
    int placed = 1;
    char previous = ' ';
    const wchar_t* p = name + 1;
    for (; placed < 4; ++p) {
        wchar_t c = Upper(FoldAccent(*p));
        if (!IsAtoZ(c)) break;
        char digit = kDigits[c - L'A'];
        if (digit == '0') {
            // H and W do not separate two letters of the same digit; vowels do.
            if (c != L'H' && c != L'W') previous = ' ';
        } else if (digit != previous) {
            code[placed++] = static_cast<wchar_t>(digit);
            previous = digit;
        }
    }
    // A code cut short by a blank, digit, hyphen or apostrophe cannot be trusted.
    wchar_t stop = *p;
    if (stop != L'\0' && stop < L'A') {
        wcscpy(out, L"????");
        return;
    }
    wcscpy(out, code);
}
