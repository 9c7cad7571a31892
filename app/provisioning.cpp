// Relaxing and restoring the remote-access policy through provisioning documents.
#include "app/provisioning.h"

#include "app/settings.h"
#include "device/config/cfgmgr.h"
#include "device/system/registry.h"
#include "device/system/sysinfo.h"

#include <cwchar>

namespace {
const wchar_t kQueryDocument[] = L"<wap-provisioningdoc>"
                                 L"<characteristic type=\"SecurityPolicy\">"
                                 L"<parm-query name=\"4097\"/>"
                                 L"</characteristic>"
                                 L"</wap-provisioningdoc>";
// "!" stands for the new value's digit.
const wchar_t kSetDocument[] = L"<wap-provisioningdoc>"
                               L"<characteristic type=\"SecurityPolicy\">"
                               L"<parm name=\"4097\" value=\"!\"/>"
                               L"</characteristic>"
                               L"</wap-provisioningdoc>";

constexpr int kResetAttempts = 10;
constexpr DWORD kResetWaitMs = 1000;

DWORD MajorVersion() {
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    return DevGetVersionExW(&version) ? version.dwMajorVersion : 0;
}

// A REG_DWORD of 4 bytes; otherwise the query's result, or ERROR_INVALID_DATA for a value
// of another form.
LONG QuerySavedPolicy(HKEY key, DWORD* value) {
    DWORD type = 0, size = sizeof *value;
    LONG r = DevRegQueryValueExW(key, KF_VALUE_RAPISECURITY, nullptr, &type, (BYTE*)value, &size);
    if (r == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof *value))
        return ERROR_INVALID_DATA;
    return r;
}

// Whether a RESETRAPI has put the saved value back since the SETRAPI that saved it.
bool SavedValueRestored(HKEY key) {
    DWORD type = 0, value = 0, size = sizeof value;
    return DevRegQueryValueExW(key, KF_VALUE_RAPIRESTORED, nullptr, &type, (BYTE*)&value, &size) ==
               ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value && value != 0;
}
} // namespace

int ReadRapiPolicy() {
    LPWSTR answer = nullptr;
    int policy = -1;
    if (DMProcessConfigXML(kQueryDocument, CFGFLAG_PROCESS, &answer) == S_OK && answer) {
        const wchar_t* found = wcsstr(answer, L"value=\"");
        if (found) {
            wchar_t c = found[7];
            if (c >= L'0' && c <= L'2') policy = c - L'0';
        }
    }
    delete[] answer;
    return policy;
}

void WriteRapiPolicy(DWORD v) {
    if (v > 9) return;
    wchar_t document[ARRAYSIZE(kSetDocument)];
    wmemcpy(document, kSetDocument, ARRAYSIZE(kSetDocument));
    wchar_t digits[12];
    swprintf(digits, ARRAYSIZE(digits), L"%lu", (unsigned long)v);
    *wcschr(document, L'!') = digits[0];
    LPWSTR answer = nullptr;
    DMProcessConfigXML(document, CFGFLAG_PROCESS, &answer);
    delete[] answer;
}

void SetRapiPolicy() {
    if (MajorVersion() < 5) return;
    int policy = ReadRapiPolicy();
    if (policy < 0) return;
    WriteRapiPolicy(1);
    HKEY key;
    if (!OpenAppKey(&key)) return;
    // Already relaxed with a value saved in this cycle: an earlier run relaxed it, and its
    // saved value is the one to restore. A value a RESETRAPI has put back belongs to a cycle
    // that has ended.
    DWORD saved;
    if (policy != 1 || QuerySavedPolicy(key, &saved) != ERROR_SUCCESS || SavedValueRestored(key)) {
        DWORD value = (DWORD)policy;
        DevRegSetValueExW(key, KF_VALUE_RAPISECURITY, 0, REG_DWORD, (const BYTE*)&value,
                          sizeof value);
        DevRegDeleteValueW(key, KF_VALUE_RAPIRESTORED);
    }
    DevRegCloseKey(key);
}

void ResetRapiPolicy() {
    if (MajorVersion() < 5) return;
    HKEY key;
    if (!OpenAppKey(&key)) return;
    // The value may still be on its way from a SETRAPI running in another process.
    DWORD saved = 0;
    LONG r = ERROR_FILE_NOT_FOUND;
    for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
        r = QuerySavedPolicy(key, &saved);
        if (r != ERROR_FILE_NOT_FOUND) break;
        Sleep(kResetWaitMs);
    }
    if (r == ERROR_SUCCESS && saved != 0xFFFFFFFF) {
        WriteRapiPolicy(saved);
        const DWORD restored = 1;
        DevRegSetValueExW(key, KF_VALUE_RAPIRESTORED, 0, REG_DWORD, (const BYTE*)&restored,
                          sizeof restored);
    }
    DevRegCloseKey(key);
}
