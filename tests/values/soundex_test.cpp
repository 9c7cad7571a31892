#include "values/soundex.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

TEST(Soundex, Codes) {
    struct Case {
        const wchar_t* name;
        const wchar_t* code;
    } cases[] = {
        {L"Robert", L"R163"},
        {L"Rupert", L"R163"},
        {L"Ashcraft", L"A261"}, // H does not separate the two 2s
        {L"Tymczak", L"T522"},
        {L"Washington", L"W252"},
        {L"Jackson", L"J250"},
        {L"Lee", L"L000"},
        {L"Pfister", L"P123"}, // the first letter's digit is not the previous one
        {L"Lloyd", L"L430"},
        {L"robert", L"R163"},             // lower case
        {L"M\x00FCller", L"M460"},        // Müller
        {L"\x00D6zt\x00FCrk", L"O236"},   // Öztürk
        {L"\x00C9mile", L"E540"},         // Émile
        {L"\x00E7\x00E0rdenas", L"C635"}, // çàrdenas: folded first letter
        {L"\x00FFoung", L"Y520"},         // ÿoung
        {L"O'Brien", L"????"},
        {L"Smith-Jones", L"????"},
        {L"Van Buren", L"????"},
        {L"Robertson-Smith", L"R163"}, // complete before the hyphen
        {L"Lee-Smith", L"????"},
        {L"1Smith", L"????"},
        {L" Smith", L"????"},
        {L"-", L"????"},
        {L"B\x00E6k", L"B000"}, // Bæk: Æ is not folded and stops the scan
        {L"Ma\x00DF"
         L"e",
         L"M000"},               // Maße: ß stops the scan
        {L"\x00C6sop", L"????"}, // a first letter outside A-Z
        {L"A", L"A000"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        wchar_t code[kSoundexChars] = L"xxxx";
        SoundexCode(c.name, code);
        EXPECT_STREQ(code, c.code) << "name index " << (&c - cases);
    }
}

TEST(Soundex, LeavesTheNameUnchanged) {
    wchar_t name[] = L"M\x00FCller";
    wchar_t code[kSoundexChars];
    SoundexCode(name, code);
    EXPECT_STREQ(name, L"M\x00FCller");
}

TEST(AccentFolding, EveryRowAndNothingElse) {
    struct Row {
        wchar_t base;
        const wchar_t* chars;
    } rows[] = {
        {L'A', L"\x00C0\x00C1\x00C2\x00C3\x00C4\x00C5\x00E0\x00E1\x00E2\x00E3\x00E4\x00E5"},
        {L'E', L"\x00C8\x00C9\x00CA\x00CB\x00E8\x00E9\x00EA\x00EB"},
        {L'I', L"\x00CC\x00CD\x00CE\x00CF\x00EC\x00ED\x00EE\x00EF"},
        {L'O', L"\x00D2\x00D3\x00D4\x00D5\x00D6\x00F2\x00F3\x00F4\x00F5\x00F6"},
        {L'U', L"\x00D9\x00DA\x00DB\x00DC\x00F9\x00FA\x00FB\x00FC"},
        {L'Y', L"\x00DD\x0178\x00FD\x00FF"},
        {L'N', L"\x00D1\x00F1"},
        {L'C', L"\x00C7\x00E7"},
    };
    for (const Row& r : rows)
        for (const wchar_t* p = r.chars; *p; ++p)
            EXPECT_EQ(FoldAccent(*p), r.base) << std::hex << int(*p);
    for (wchar_t c : {L'a', L'Z', L'\x00C6', L'\x00D8', L'\x00DF', L'\x00D7', L'\x00F7', L'\0'})
        EXPECT_EQ(FoldAccent(c), c) << std::hex << int(c);
}

} // namespace
