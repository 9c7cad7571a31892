// Small text helpers of the import and export commands.
#pragma once
#include "companion/gedcom/report.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The first call only measures. The length is passed, so no terminator is needed or counted, and
// an empty string gives n = 0 and an empty result.
inline std::wstring Wide(const std::string& utf8) {
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), out.data(), n);
    return out;
}

// "1,234"
inline std::wstring Counted(std::uint64_t n) {
    return Wide(gedcom::Thousands(n));
}
