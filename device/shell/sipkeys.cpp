// The input panel's keyboard layouts: four rows of keys, letters or digits and signs.
#include "device/shell/sipkeys.h"
#include "device/shell/shell.h"
#include <wchar.h>

namespace {

const int kRows = 4;

// One row: the characters of its middle keys and the special keys at its two ends.
struct Row {
    const wchar_t* chars;
    // A special key takes the outer end of the row, one and a half letter keys wide.
    SipKeyKind left, right; // SIPKEY_CHAR: no special key there
};

const Row kLetters[kRows] = {
    {L"qwertyuiop", SIPKEY_CHAR, SIPKEY_CHAR},
    {L"asdfghjkl", SIPKEY_CHAR, SIPKEY_CHAR},
    {L"zxcvbnm", SIPKEY_SHIFT, SIPKEY_BACK},
    {L",", SIPKEY_MODE, SIPKEY_CHAR},
};
const Row kDigits[kRows] = {
    {L"1234567890", SIPKEY_CHAR, SIPKEY_CHAR},
    {L"-/:;()&@\"", SIPKEY_CHAR, SIPKEY_CHAR},
    {L"'?!+=*%#", SIPKEY_CHAR, SIPKEY_BACK},
    {L",", SIPKEY_MODE, SIPKEY_CHAR},
};

} // namespace

// Fills keys row by row from the top and returns how many were stored. Both layouts give 33,
// within SIP_MAX_KEYS, which the array must have room for.
int SipLayout(bool digits, int width, SipKey* keys) {
    const Row* rows = digits ? kDigits : kLetters;
    // At width 240 a letter key is 24 pixels wide and a side key 36; each row is 80 / 4 = 20 high.
    int unit = width / 10; // a letter key
    int side = unit * 3 / 2;
    int rowHeight = SHELL_SIP_HEIGHT / kRows;
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
        int top = r * rowHeight, bottom = top + rowHeight;
        auto add = [&](int left, int right, SipKeyKind kind, wchar_t ch) {
            if (n < SIP_MAX_KEYS) keys[n++] = SipKey{{left, top, right, bottom}, kind, ch};
        };
        if (r == kRows - 1) {
            // mode, comma, space, full stop, enter
            add(0, side, SIPKEY_MODE, 0);
            add(side, side + unit, SIPKEY_CHAR, L',');
            // The space bar takes what the other four keys leave: 60 to 180 at width 240.
            add(side + unit, width - side - unit, SIPKEY_SPACE, L' ');
            add(width - side - unit, width - side, SIPKEY_CHAR, L'.');
            add(width - side, width, SIPKEY_ENTER, L'\r');
            continue;
        }
        int count = (int)wcslen(rows[r].chars);
        // Without a left side key the row is centred: nine letters take 216 of 240 pixels and
        // start at 12. With one, the letters start right after it.
        int x = rows[r].left != SIPKEY_CHAR ? side : (width - count * unit) / 2;
        if (rows[r].left != SIPKEY_CHAR) add(0, side, rows[r].left, 0);
        // With a side key only on the right, the characters are pushed against it instead: eight
        // signs start at 240 - 36 - 192 = 12 and end at 204, where the back key begins.
        if (rows[r].right != SIPKEY_CHAR && rows[r].left == SIPKEY_CHAR)
            x = width - side - count * unit;
        for (int i = 0; i < count; ++i, x += unit)
            add(x, x + unit, SIPKEY_CHAR, rows[r].chars[i]);
        if (rows[r].right != SIPKEY_CHAR) add(width - side, width, rows[r].right, 0);
    }
    return n;
}

void SipKeyLabel(const SipKey& key, bool digits, bool shift, wchar_t* text, int cch) {
    switch (key.kind) {
    case SIPKEY_SPACE: swprintf(text, cch, L"%ls", L""); return;
    case SIPKEY_BACK:
    case SIPKEY_ENTER: swprintf(text, cch, L"%ls", L""); return; // drawn as arrows
    case SIPKEY_SHIFT: swprintf(text, cch, L"%ls", L"shift"); return;
    // Names the layout the key switches to, not the one on show.
    case SIPKEY_MODE: swprintf(text, cch, L"%ls", digits ? L"abc" : L"123"); return;
    case SIPKEY_CHAR: break;
    }
    // The same capital that Press will type, so the keys show the effect of shift.
    wchar_t ch = shift ? towupper(key.ch) : key.ch;
    swprintf(text, cch, L"%lc", ch);
}
