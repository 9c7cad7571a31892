// kinfolio-companion: desktop tools on a Kinfolio device (KINFOLIO_DEVICE), one command per
// run: kinfolio-companion <command> [arguments].
#include "companion/commands.h"
#include "companion/damage.h"
#include "companion/output.h"
#include "device/objstore/objstore.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {
// The commands that read the object store as it is, damaged or not, or not at all; every
// other command first makes sure the store can be used.
bool WorksWithoutTheStore(const wchar_t* name) {
    for (const wchar_t* n : {L"check", L"salvage", L"registry", L"policy"})
        if (wcscmp(name, n) == 0) return true;
    return false;
}

void Usage(bool toStdout) {
    std::wstring text = L"usage: kinfolio-companion <command> [arguments]\ncommands:\n";
    for (int i = 0; i < g_companionCommandCount; ++i)
        text += L"  " + std::wstring(g_companionCommands[i].usage) + L"\n      " +
                g_companionCommands[i].help + L"\n";
    if (toStdout)
        Out(text);
    else
        fwprintf(stderr, L"%ls", text.c_str());
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    // Bytes as written: UTF-8 with "\n" line ends on every host.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        Usage(false);
        return kExitUsage;
    }
    std::wstring name = argv[1];
    if (name == L"help" || name == L"--help" || name == L"-h") {
        Usage(true);
        return 0;
    }
    for (int i = 0; i < g_companionCommandCount; ++i)
        if (CompareStringOrdinal(name.c_str(), -1, g_companionCommands[i].name, -1, TRUE) ==
            CSTR_EQUAL) {
            if (!WorksWithoutTheStore(g_companionCommands[i].name) && !ObjectStoreUsable())
                return kExitFailed;
            int code = g_companionCommands[i].run(argc - 2, argv + 2);
            fflush(stdout);
            ObjStoreUnmount(); // as the program does when it ends
            return code;
        }
    Fail(L"unknown command \"" + name + L"\" (try: kinfolio-companion help)");
    return kExitUsage;
}
