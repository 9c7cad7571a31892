// The program's entry point: a service command when there is a command line, else the
// interactive program.
#include "app/cmdline.h"
#include "app/startup.h"
#include "device/objstore/objstore.h"
#include "screens/screens.h"
#include "store/storestate.h"

#include <windows.h>

namespace {
// A crash ends the process at once with the exception's code: no debugger, no dialog that
// would leave a service command or a test waiting.
LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info) {
    TerminateProcess(GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The command line after the program's name and the one blank or tab that ends it. The
// runtime's own copy skips every blank after the name, so a command line of blanks only came
// out empty and started the interactive program instead of a (blank, so void) command.
const wchar_t* ArgumentsOf(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"')
            ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    if (*line == L' ' || *line == L'\t') ++line;
    return line;
}
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR, int) {
    SetUnhandledExceptionFilter(EndOnCrash);
    FillStoreLetters();
    const wchar_t* commandLine = ArgumentsOf(GetCommandLineW());
    if (*commandLine) {
        int code = RunCommandLine(commandLine);
        ObjStoreUnmount();
        return code;
    }
    RegisterScreens();
    return RunInteractive(hInstance);
}
