// The device registry's tree in memory and its file form. Names compare without regard to
// letter case, keep the case they were created with, and subkeys stay in name order.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct RegValue {
    std::wstring name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegKey {
    std::wstring name;
    std::vector<RegValue> values; // in creation order
    std::vector<RegKey> subkeys;  // in name order
};

// Longest key name (one path component) and value name, in characters.
constexpr size_t kRegMaxKeyName = 255;
constexpr size_t kRegMaxValueName = 16383;

bool RegNameEqual(const std::wstring& a, const wchar_t* b);
RegKey* RegFindSubkey(RegKey& key, const wchar_t* name);
// Returns the existing subkey of that name or a new one in its place in name order.
RegKey* RegAddSubkey(RegKey& key, const std::wstring& name, bool* created);
bool RegRemoveSubkey(RegKey& key, const wchar_t* name);
RegValue* RegFindValue(RegKey& key, const wchar_t* name);

// The file form: a header (magic, generation, payload length, checksum) and the tree.
std::vector<BYTE> RegSerialize(const RegKey& root, unsigned long long generation);
constexpr size_t kRegHeaderSize = 24;
// Reads the generation from a header; false if the bytes are not a registry header.
bool RegReadHeader(const BYTE* bytes, size_t size, unsigned long long* generation);
// Parses a whole file; false (root left empty) for a damaged or foreign file.
bool RegParse(const BYTE* bytes, size_t size, RegKey* root, unsigned long long* generation);
