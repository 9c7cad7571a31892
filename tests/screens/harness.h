// Runs the program on a fresh device with a driver script, for the screen tests.
#pragma once
#include <string>
#include <windows.h>

#include "device/system/scale.h"
#include "device/system/screen.h"

struct ProgramRun {
    DWORD exitCode;
    std::string errors; // what the program wrote to standard error (the driver's report)
};

// The device screen the tests run on: KINFOLIO_SCREEN (scripts/wine-run gives Wine's desktop
// that size), which the harness sets to 240x320 when it is unset, so that the program and
// the test agree. Pixel values a test checks are written for 96 DPI and scaled with
// SCALEX / SCALEY, as the program scales its own.
DevScreen TestScreen();

// A new, empty device folder named after the test; also made the test process's device,
// so the test can read what the program wrote once it has ended.
std::wstring FreshDevice(const char* name);

// Runs kinfolio.exe (beside the test executable) on the device with the script and an
// empty command line; waits up to `timeoutMs`. A script that turns the screen (`rotate`)
// runs on a desktop of its own, so that no later run starts on the turned one while it
// outlives the program. Here and in RunCommand, a run whose output
// (or the Unix standard error kept by tests/screens/wine-run-logged) shows an X error fails
// the running test.
ProgramRun RunScript(const std::wstring& device, const std::string& script,
                     DWORD timeoutMs = 90000);

// Runs kinfolio.exe with a command line (a service command) on the device.
DWORD RunCommand(const std::wstring& device, const std::wstring& commandLine);

// Runs kinfolio-companion.exe (beside the test executable) with the arguments on the test
// process's device, its standard output and error in *output; its exit code, or 0xDEAD when
// it cannot be started.
DWORD RunCompanion(const std::wstring& args, std::string* output);

// A file's bytes, empty when it cannot be read.
std::string FileBytes(const std::wstring& path);
// A file's size in bytes; 0 when it is not there.
long long FileSize(const std::wstring& path);

// Closes the test process's own handles on the device (object store, registry), so the
// program and the test do not both hold it.
void ReleaseDevice();
