// UTF-8 output on the standard streams and the JSON and hex forms of values.
#include "companion/output.h"

#include <cstdio>

namespace {
// Prints wide strings as UTF-8 and builds the text forms of strings, bytes and numbers. Out and
// Fail both go through Write, which converts first and writes the bytes in one call; the other
// functions just return strings for a caller to print.
void Write(FILE* stream, const std::wstring& text) {
    if (text.empty()) return;
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                nullptr);
    std::string utf8(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), utf8.data(), n, nullptr,
                        nullptr);
    fwrite(utf8.data(), 1, utf8.size(), stream);
}

bool IsHigh(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
} // namespace

void Out(const std::wstring& text) {
    Write(stdout, text);
}

// Flushes at once, so the message is out before the program goes on or ends.
void Fail(const std::wstring& message) {
    Write(stderr, L"kinfolio-companion: " + message + L"\n");
    fflush(stderr);
}

std::wstring JsonString(const wchar_t* text, size_t length) {
    std::wstring out = L"\"";
    for (size_t i = 0; i < length; ++i) {
        wchar_t c = text[i];
        switch (c) {
        // This continue goes on with the for loop, past the surrogate handling below.
        case L'"': out += L"\\\""; continue;
        case L'\\': out += L"\\\\"; continue;
        case L'\n': out += L"\\n"; continue;
        case L'\r': out += L"\\r"; continue;
        case L'\t': out += L"\\t"; continue;
        case L'\b': out += L"\\b"; continue;
        case L'\f': out += L"\\f"; continue;
        }
        bool pair = IsHigh(c) && i + 1 < length && IsLow(text[i + 1]);
        if (pair) {
            out += c;
            out += text[++i];
        } else if (c < 0x20 || IsHigh(c) || IsLow(c)) {
            wchar_t buf[8];
            swprintf(buf, 8, L"\\u%04x", (unsigned)c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + L"\"";
}

// Two digits a byte, high half first: 0x0F gives "0f".
std::wstring Hex(const BYTE* bytes, size_t count) {
    static const wchar_t digits[] = L"0123456789abcdef";
    std::wstring out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Fixed width: 31 gives "0x0000001F".
std::wstring Hex32(DWORD value) {
    wchar_t buf[16];
    swprintf(buf, 16, L"0x%08X", (unsigned)value);
    return buf;
}
