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
} // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR commandLine, int) {
    SetUnhandledExceptionFilter(EndOnCrash);
    FillStoreLetters();
    if (commandLine && *commandLine) {
        int code = RunCommandLine(commandLine);
        ObjStoreUnmount();
        return code;
    }
    RegisterScreens();
    return RunInteractive(hInstance);
}
