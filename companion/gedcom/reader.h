// Reading a GEDCOM file (5.5.1, and 5.5 and 7.0 as far as they share its structures) into
// a family file's contents. Plain C++: the import writes the result with the record layer.
#pragma once
#include "companion/gedcom/charset.h"
#include "companion/gedcom/error.h"
#include "companion/gedcom/model.h"
#include "companion/gedcom/report.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gedcom {

// Reports reading progress: the decoded units read so far out of the total.
struct ReadProgress {
    void (*step)(void* context, std::size_t done, std::size_t total);
    void* context;
};

struct ReadInfo {
    Charset charset = Charset::Utf8;
    std::uint32_t lines = 0;
    std::string version; // the header's GEDC VERS
};

// Decodes and reads a whole file. False with the reason (and its line) when the file
// cannot be read: a malformed line or level, a broken pointer, a truncated file, an
// unreadable character set. What the family file has no place for is counted in *report.
bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress = nullptr);
// The same for a file's bytes, which it frees once they are decoded (and the decoded text
// once it is read), so that the import needs little more memory than the contents.
bool ReadGedcomFile(std::vector<std::uint8_t>&& bytes, FamilyData* out, Report* report,
                    ReadInfo* info, Error* error, const ReadProgress* progress = nullptr);
// The same for decoded text.
bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress = nullptr);

// Texts of the notes the import writes where the family file has no field for something,
// and the export reads back: "GEDCOM date: <value>" and the like.
extern const char16_t kDateNotePrefix[];  // an event's date as the file gave it
extern const char16_t kPlaceNotePrefix[]; // a place longer than the record holds
extern const char16_t kValueNotePrefix[]; // an attribute value longer than its type allows
extern const char16_t kNameNotePrefix[];  // a name the five parts do not hold entirely
// The note of a Marriage made to keep a couple that has no event and no child.
extern const char16_t kPartnershipNote[];

} // namespace gedcom
