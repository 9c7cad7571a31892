// The input panel's keyboard layouts: where each key stands and what it types.
#pragma once
#include <windows.h>

enum SipKeyKind { SIPKEY_CHAR, SIPKEY_SPACE, SIPKEY_BACK, SIPKEY_ENTER, SIPKEY_SHIFT, SIPKEY_MODE };

struct SipKey {
    RECT rc; // in the panel's client coordinates
    SipKeyKind kind;
    wchar_t ch; // SIPKEY_CHAR: the character typed (lower case on the letters)
};

#define SIP_MAX_KEYS 48

// The keys of the letters (digits false) or digits layout for a panel of the given width;
// returns their number.
int SipLayout(bool digits, int width, SipKey* keys);
// The label shown on a key.
void SipKeyLabel(const SipKey& key, bool digits, bool shift, wchar_t* text, int cch);
