// The screen-test driver: runs the script named by KINFOLIO_SCRIPT through the program's
// real message loops, one step whenever the program waits for input. The language is
// described in docs/driver.md.
#pragma once

// Reads the script and starts driving; false when KINFOLIO_SCRIPT is not set. A script that
// cannot be read ends the program with a message and exit code 2.
bool DriverStart();
// Called when interactive mode ends: the exit code to return (non-zero when the program
// ended before the script did).
int DriverFinish(int exitCode);
