// Between a family file's contents (model.h) and the open family file's record stores,
// through the record layer, so that every person, event, list, page and source is written
// as the screens write it. Windows only.
#pragma once
#include "companion/gedcom/model.h"
#include "companion/gedcom/report.h"

#include <windows.h>

#include <cstdint>
#include <string>

// The codec's UTF-16 texts are the record layer's wide strings.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wide strings are UTF-16");
inline const wchar_t* WideOf(const gedcom::Text& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline gedcom::Text TextOf(const wchar_t* text) {
    return text ? gedcom::Text(reinterpret_cast<const char16_t*>(text)) : gedcom::Text();
}

struct StoreProgress {
    void (*step)(void* context, std::uint64_t done, std::uint64_t total);
    void* context;
};

struct StoreCounts {
    std::uint32_t persons = 0, events = 0, notePages = 0, citationPages = 0, sources = 0;
};

// Writes everything into the open family file: sources, persons, events, the persons'
// references to their Birth and Died events, every person's event list at once (the own
// Birth entry 0, as CreatePerson makes it), then the note and citation pages. 0, or the
// platform's error code of the first write that failed (*what says which).
DWORD WriteFamilyData(const gedcom::FamilyData& data, const StoreProgress* progress,
                      StoreCounts* counts, std::wstring* what);

// Reads the open family file: persons in the person store's order, events in the event
// store's, pages in page order. What cannot be carried (pages of owners that no longer
// exist, references to missing records) is counted in *report. 0 or the error code.
DWORD ReadFamilyData(gedcom::FamilyData* out, gedcom::Report* report, const StoreProgress* progress,
                     std::wstring* what);
