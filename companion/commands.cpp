// The table of companion commands, made from the list in commands.h.
#include "companion/commands.h"

#define KF_TABLE_LINE(fn, name, usage, help) {name, usage, help, fn},
const CompanionCommand g_companionCommands[] = {KF_COMPANION_COMMANDS(KF_TABLE_LINE)};
#undef KF_TABLE_LINE
const int g_companionCommandCount = sizeof g_companionCommands / sizeof g_companionCommands[0];
