// The companion's commands: one file per command (cmd_<name>.cpp), one line each in the
// table below. A command gets the arguments after its name and returns the exit code:
// 0 ok, kExitUsage for bad usage, kExitFailed when the work failed (with a message on
// stderr, see Fail in output.h).
#pragma once

constexpr int kExitUsage = 2;
constexpr int kExitFailed = 1;

// Whether the text can be a family file's base name; if not, says what one must be.
bool CheckBaseName(const wchar_t* baseName);

// X(function, name, usage, what it does)
#define KF_COMPANION_COMMANDS(X)                                                                   \
    X(CmdDatabases, L"databases", L"databases",                                                    \
      L"one line per database: CEOID, type, records, bytes, name (tab-separated)")                 \
    X(CmdRecords, L"records", L"records <database name>",                                          \
      L"the database's records in sort order, one JSON object per line")                           \
    X(CmdRegistry, L"registry", L"registry",                                                       \
      L"the values under the application key: key path, name, type, value (tab-separated)")        \
    X(CmdPolicy, L"policy", L"policy <number>", L"a security policy's value, e.g. policy 4097")    \
    X(CmdGenerate, L"generate", L"generate --persons N [--seed S] <base name>",                    \
      L"writes a generated family file of N persons (the same seed, the same file)")               \
    X(CmdImport, L"import", L"import <file.ged> <base name> [--replace]",                          \
      L"reads a GEDCOM file into a new family file (--replace: over one of that name)")            \
    X(CmdExport, L"export", L"export [--gedcom 5|7] <base name> <file.ged>",                       \
      L"writes the family file as GEDCOM 5.5.1 (or 7.0) in UTF-8")                                 \
    X(CmdCheck, L"check", L"check",                                                                \
      L"reads the object store, changing nothing, and says what is damaged (exit code 1)")         \
    X(CmdSalvage, L"salvage", L"salvage <to-folder>",                                              \
      L"copies what can still be read of the object store into a new device in the folder")

#define KF_DECLARE_COMMAND(fn, name, usage, help) int fn(int argc, wchar_t** argv);
KF_COMPANION_COMMANDS(KF_DECLARE_COMMAND)
#undef KF_DECLARE_COMMAND

struct CompanionCommand {
    const wchar_t* name;
    const wchar_t* usage;
    const wchar_t* help;
    int (*run)(int argc, wchar_t** argv);
};
extern const CompanionCommand g_companionCommands[];
extern const int g_companionCommandCount;
