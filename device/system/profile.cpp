// Reads and writes the device profile, profile.ini in the device folder.
#include "device/system/profile.h"

#include "device/system/device.h"

#include <windows.h>

#include <cwchar>
#include <map>

namespace {
const wchar_t kSection[] = L"Device";
const wchar_t* const kKeys[] = {DEVPROFILE_MAJORVERSION, DEVPROFILE_PLATFORMTYPE,
                                DEVPROFILE_DATEORDER,    DEVPROFILE_DATESEPARATOR,
                                DEVPROFILE_SCREENWIDTH,  DEVPROFILE_SCREENHEIGHT,
                                DEVPROFILE_SCREENDPI,    DEVPROFILE_OBJECTSTOREBYTES};

// This process's copy of the profile, read on first use and again after a device switch.
struct Profile {
    std::wstring folder;
    unsigned epoch = ~0u;
    std::map<std::wstring, std::wstring> values;
};
Profile g_profile;

// A marker no profile value holds, to tell an unset key from an empty one.
const wchar_t kUnset[] = L"\x1\x2unset";

const Profile& Loaded() {
    const std::wstring& folder = DeviceFolder();
    if (g_profile.folder == folder && g_profile.epoch == DeviceEpoch()) return g_profile;
    g_profile = Profile{folder, DeviceEpoch(), {}};
    std::wstring file = DeviceFile(L"profile.ini");
    for (const wchar_t* key : kKeys) {
        wchar_t buf[256];
        GetPrivateProfileStringW(kSection, key, kUnset, buf, ARRAYSIZE(buf), file.c_str());
        if (wcscmp(buf, kUnset) != 0) g_profile.values[key] = buf;
    }
    return g_profile;
}

std::wstring Upper(const wchar_t* s) {
    std::wstring u(s);
    for (auto& c : u)
        c = towupper(c);
    return u;
}
} // namespace

bool DevProfileString(const wchar_t* key, std::wstring* value) {
    const Profile& p = Loaded();
    for (const auto& [k, v] : p.values)
        if (Upper(k.c_str()) == Upper(key)) {
            *value = v;
            return true;
        }
    return false;
}

int DevProfileInt(const wchar_t* key, int def) {
    std::wstring text;
    if (!DevProfileString(key, &text) || text.empty()) return def;
    wchar_t* end = nullptr;
    long n = wcstol(text.c_str(), &end, 10);
    return *end == 0 ? (int)n : def;
}

bool DevSetProfileValue(const wchar_t* key, const wchar_t* value) {
    Loaded();
    std::wstring file = DeviceFile(L"profile.ini");
    if (!WritePrivateProfileStringW(kSection, key, value, file.c_str())) return false;
    // Flush the system's cached copy so that another process reads the new file at once.
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
    for (auto it = g_profile.values.begin(); it != g_profile.values.end(); ++it)
        if (Upper(it->first.c_str()) == Upper(key)) {
            g_profile.values.erase(it);
            break;
        }
    if (value) g_profile.values[key] = value;
    return true;
}
