// The remote-access security policy (security policy 4097: 0 disabled, 1 allowed fully,
// 2 restricted) on devices of platform major version 5 or later. SETRAPI relaxes it for the
// desktop companion and saves the old value as RAPISECURITY in the application key;
// RESETRAPI puts the saved value back and marks it put back (RAPIRESTORED = 1), which ends
// the cycle: the next SETRAPI saves the policy it finds.
#pragma once
#include <windows.h>

#define KF_VALUE_RAPISECURITY L"RAPISECURITY"
#define KF_VALUE_RAPIRESTORED L"RAPIRESTORED"

// The policy: 0, 1 or 2, or -1 when it cannot be determined.
int ReadRapiPolicy();
// Sets the policy to v (0 to 9; other values are not sent); failures are ignored.
void WriteRapiPolicy(DWORD v);

// SETRAPI, and the tail of CREATEDBSET: saves the policy and sets it to 1. A saved value
// that no RESETRAPI has put back yet is kept when the policy is already 1, so that repeated
// runs cannot lose the policy the device had before the first one.
void SetRapiPolicy();
// RESETRAPI: restores the saved policy, waiting up to about ten seconds for it to appear,
// and marks it put back; the value stays, so a second RESETRAPI restores it again.
void ResetRapiPolicy();
