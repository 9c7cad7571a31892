// Interactive mode: loads the resource library, checks the platform, prepares the
// process-wide state, runs the family-file chooser and shuts down.
#pragma once
#include <windows.h>

// The exit code: 0 after the chooser has ended, or the code of a failed start-up check.
int RunInteractive(HINSTANCE instance);
// The family-file chooser's dialog procedure; the screens register it before start-up.
void SetChooserProc(DLGPROC proc);
