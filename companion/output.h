// What the companion writes: UTF-8 lines on stdout, messages on stderr, JSON texts.
#pragma once
#include <windows.h>

#include <string>

// Writes UTF-8 to stdout (lines end in "\n"); lone surrogates become U+FFFD.
void Out(const std::wstring& text);
// Writes "kinfolio-companion: <message>\n" to stderr.
void Fail(const std::wstring& message);
// A JSON string literal of the text, quotes included; lone surrogates are kept as \uXXXX.
std::wstring JsonString(const wchar_t* text, size_t length);
// Lower-case hex digits of the bytes.
std::wstring Hex(const BYTE* bytes, size_t count);
// "0x" and eight upper-case hex digits.
std::wstring Hex32(DWORD value);
