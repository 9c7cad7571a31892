// The Soundex calculator: the code follows every change of the surname.
#include "tests/screens/harness.h"
#include "tests/screens/index_people.h"

#include "rsrc/resource.h"
#include "values/soundex.h"

#include <gtest/gtest.h>

namespace {
// The expected code comes from the same SoundexCode function that the test links in, so this test
// checks that the screen follows the field, not that the algorithm is right. Narrowing by a plain
// cast suits codes made of ASCII characters; the quotes are for the script.
std::string Code(const wchar_t* name) {
    wchar_t code[kSoundexChars];
    SoundexCode(name, code);
    std::string narrow;
    for (const wchar_t* c = code; *c; ++c)
        narrow += static_cast<char>(*c);
    return "\"" + narrow + "\"";
}
} // namespace

TEST(SoundexCalculator, CodeFollowsEveryKeystroke) {
    std::wstring dev = FreshDevice("soundex");
    // The typed pieces add up, R, Rob, Robert, with a check after each. The last name has 22
    // characters and the field keeps 20, so the expected code is computed from the shortened name.
    std::string script = WithIds(
        "expect dialog $INDEX\ncommand $SOUNDEX\nexpect dialog $CALC\n"
        "expect text $CODE " +
            Code(L"") +
            "\nexpect focus $SURNAME\n"
            "type $SURNAME \"R\"\nexpect text $CODE " +
            Code(L"R") + "\ntype $SURNAME \"ob\"\nexpect text $CODE " + Code(L"Rob") +
            "\ntype $SURNAME \"ert\"\nexpect text $CODE " + Code(L"Robert") + "\nscreenshot " +
            Shot(dev, "soundex") + "\nclear $SURNAME\nexpect text $CODE " + Code(L"") +
            "\ntype $SURNAME \"Tymczak-Ashcraftington\"\n"
            "expect text $SURNAME \"Tymczak-Ashcraftingt\"\nexpect text $CODE " +
            Code(L"Tymczak-Ashcraftingt") + "\nok\nexpect dialog $INDEX\n",
        {{"INDEX", IDD_PERSON_INDEX},
         {"SOUNDEX", IDM_SOUNDEX},
         {"CALC", IDD_SOUNDEX},
         {"SURNAME", IDC_SURNAME},
         {"CODE", IDC_SOUNDEX_CODE}});
    ProgramRun run = RunScript(dev, script);
    EXPECT_EQ(run.exitCode, 0u) << run.errors;
}
