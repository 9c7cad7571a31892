// The service commands: CREATEDBSET creates a family file's six stores for the companion,
// SETRAPI and RESETRAPI relax and restore the remote-access policy.
#include "app/cmdline.h"

#include "app/provisioning.h"
#include "app/settings.h"
#include "store/familyfile.h"

#include <windows.h>

#include <string>

namespace {
// The next token at "," from pos on, as wcstok finds it: empty tokens are skipped.
bool NextToken(const std::wstring& line, size_t* pos, std::wstring* token) {
    size_t start = line.find_first_not_of(L',', *pos);
    if (start == std::wstring::npos) return false;
    size_t end = line.find(L',', start);
    if (end == std::wstring::npos) end = line.size();
    *token = line.substr(start, end - start);
    *pos = end;
    return true;
}

bool IsWord(const std::wstring& token, const wchar_t* word) {
    return CompareStringOrdinal(token.c_str(), (int)token.size(), word, -1, TRUE) == CSTR_EQUAL;
}

int CreateDbSet(const std::wstring& baseName) {
    if (baseName.empty() || baseName.size() > (size_t)kMaxBaseName) return ERROR_INVALID_PARAMETER;
    if (DWORD r = CreateFamilyFile(baseName.c_str())) return (int)r;
    CloseFamilyFile();
    // Without the application key neither the name nor the policy is touched.
    if (ForgetLastDbName()) SetRapiPolicy();
    return 0;
}
} // namespace

int RunCommandLine(const wchar_t* commandLine) {
    std::wstring line = commandLine ? commandLine : L"";
    size_t pos = 0;
    std::wstring word;
    if (!NextToken(line, &pos, &word)) return 0;
    // Surrounding blanks are not part of the command word ("createdbset ,Smith").
    size_t first = word.find_first_not_of(L" \t"), last = word.find_last_not_of(L" \t");
    word = first == std::wstring::npos ? L"" : word.substr(first, last - first + 1);

    if (IsWord(word, CMD_CREATEDBSET)) {
        std::wstring baseName;
        NextToken(line, &pos, &baseName);
        return CreateDbSet(baseName);
    }
    if (IsWord(word, CMD_SETRAPI)) {
        SetRapiPolicy();
        return 0;
    }
    if (IsWord(word, CMD_RESETRAPI)) {
        ResetRapiPolicy();
        return 0;
    }
    return 0;
}
