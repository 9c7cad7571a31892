// The table of companion commands, made from the list in commands.h, and what they share.
#include "companion/commands.h"
#include "companion/output.h"
#include "store/storelayout.h"

#define KF_TABLE_LINE(fn, name, usage, help) {name, usage, help, fn},
const CompanionCommand g_companionCommands[] = {KF_COMPANION_COMMANDS(KF_TABLE_LINE)};
#undef KF_TABLE_LINE
const int g_companionCommandCount = sizeof g_companionCommands / sizeof g_companionCommands[0];

bool CheckBaseName(const wchar_t* baseName) {
    if (ValidBaseName(baseName)) return true;
    Fail(L"a base name has 1 to 30 characters and no backslash");
    return false;
}
