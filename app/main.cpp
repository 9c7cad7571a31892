// The program's entry point: a service command when there is a command line, else the
// interactive program.
#include "app/cmdline.h"
#include "store/storestate.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR commandLine, int) {
    (void)hInstance;
    FillStoreLetters();
    if (commandLine && *commandLine) return RunCommandLine(commandLine);
    // CALL POINT (interactive start-up): return the result of interactive mode, given
    // hInstance: load the resource library, initialise, run the family-file chooser, shut
    // down.
    return 0;
}
