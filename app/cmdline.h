// Command-line mode: one service command for the desktop companion, no window.
#pragma once

// Command words, compared without regard to letter case.
#define CMD_CREATEDBSET L"CREATEDBSET"
#define CMD_SETRAPI L"SETRAPI"
#define CMD_RESETRAPI L"RESETRAPI"

// Runs the command of a non-empty command line ("CREATEDBSET,<base name>", "SETRAPI",
// "RESETRAPI"; tokens separated by ",") and returns the process exit code: 0, or for
// CREATEDBSET the error code of the creation (ERROR_INVALID_PARAMETER for a missing base
// name or one longer than 30 characters).
int RunCommandLine(const wchar_t* commandLine);
