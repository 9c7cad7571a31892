// The program's entry point: a service command when there is a command line, else the
// interactive program.
#include "app/cmdline.h"
#include "app/startup.h"
#include "screens/screens.h"
#include "store/storestate.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR commandLine, int) {
    FillStoreLetters();
    if (commandLine && *commandLine) return RunCommandLine(commandLine);
    RegisterScreens();
    return RunInteractive(hInstance);
}
