// Accent folding and the four-character Soundex code of a surname.
#pragma once

constexpr int kSoundexChars = 5; // four characters and the terminator

// The base letter (upper case) of an accented Latin letter of the folding table; any other
// character is returned unchanged.
wchar_t FoldAccent(wchar_t c);

// The first letter and three digits padded with "0"; "????" when the name cannot be coded;
// empty for an empty name. The name is read, never changed.
void SoundexCode(const wchar_t* name, wchar_t* out);
