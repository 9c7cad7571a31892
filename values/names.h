// A person's five name parts, the record layout of the person store's name properties.
#pragma once
#include <wchar.h>

// Name parts in storage order; the person store keeps part k in property 3 + k.
enum NamePart : int {
    NAME_SURNAME = 0,
    NAME_GIVEN1 = 1,
    NAME_GIVEN2 = 2,
    NAME_GIVEN3 = 3,
    NAME_SUFFIX = 4,
    NAME_PART_COUNT = 5,
};

// Each part holds at most 20 characters (the suffix at most 10) and its terminator.
constexpr int kNamePartChars = 21;
constexpr int kMaxNamePart = 20;
constexpr int kMaxNameSuffix = 10;

struct NameSet {
    wchar_t part[NAME_PART_COUNT][kNamePartChars];
};

// Empties all five parts, to the last character: a part filled with wcsncpy up to its
// limit is then still terminated.
inline void ClearNameSet(NameSet* names) {
    *names = NameSet{};
}

// A name set of a surname and up to two given names, each cut to its limit.
inline NameSet NameSetOf(const wchar_t* surname, const wchar_t* given1 = L"",
                         const wchar_t* given2 = L"") {
    NameSet n{};
    wcsncpy(n.part[NAME_SURNAME], surname, kMaxNamePart);
    wcsncpy(n.part[NAME_GIVEN1], given1, kMaxNamePart);
    wcsncpy(n.part[NAME_GIVEN2], given2, kMaxNamePart);
    return n;
}
