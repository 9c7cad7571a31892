// The device's security policies: which ones the configuration manager knows, their
// defaults, and their stored values, kept in policies.txt of the device folder (one
// "number=value" line per policy that has been set; a policy not listed has its default).
#pragma once
#include <windows.h>

#include <map>

// The remote API policy: 0 disabled, 1 allowed fully, 2 restricted.
constexpr DWORD kPolicyRapi = 4097;

struct SecurityPolicyInfo {
    DWORD id;
    DWORD defaultValue;
    DWORD maxValue; // values 0 to maxValue may be set through a provisioning document
};

// The policy's description, null for a policy the manager does not handle.
const SecurityPolicyInfo* FindSecurityPolicy(DWORD id);

typedef std::map<DWORD, DWORD> PolicyValues; // stored values by policy number

// Runs update on the stored values under the device's policy lock and, when it returns
// true and changed them, stores them (atomically, for every process at once). ERROR_SUCCESS,
// ERROR_BADDB for a damaged store (update is not called), ERROR_CANCELLED when update
// returned false (nothing is stored), or the error of the lock or the write.
LONG DevUpdatePolicies(bool (*update)(PolicyValues* values, void* context), void* context);

// The value of a policy as the device holds it: stored, else the default of a known policy
// (*stored, when given, tells which). False when the store cannot be read or the policy is
// neither stored nor known.
bool DevGetSecurityPolicy(DWORD id, DWORD* value, bool* stored = nullptr);
// Stores a value as it is, without the checks of a provisioning document. For tests and
// set-up tools that need a device in a given state; the program itself never calls it.
bool DevSetSecurityPolicy(DWORD id, DWORD value);
// Forgets every stored value (back to the defaults). For tests and set-up tools.
bool DevResetSecurityPolicies();

// The value a policy has in these values: stored, else its default; false if neither.
bool PolicyValue(const PolicyValues& values, DWORD id, DWORD* value);
