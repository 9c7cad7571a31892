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
    Charset charset = Charset::Utf8; // the set the file was read in
    std::uint32_t lines = 0;
    std::string version;            // the header's GEDC VERS
    std::string declared;           // the header's CHAR
    std::uint32_t declaredLine = 0; // the line of CHAR
    bool byteOrderMark = false;
};

// Decodes and reads a whole file. False with the reason (and its line) only when the file
// is not GEDCOM (it does not begin with "0 HEAD") or cannot be decoded (an unknown
// character set, broken UTF-16). Faults confined to a line or a record (lines that cannot
// be read, broken pointers, identifiers of two records, a missing trailer, a file that is
// not the character set it declares) are passed over and reported in *report, with what
// the family file has no place for.
bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress = nullptr);
// The same for a file's bytes, which it frees once they are decoded (and the decoded text
// once it is read), so that the import needs little more memory than the contents.
bool ReadGedcomFile(std::vector<std::uint8_t>&& bytes, FamilyData* out, Report* report,
                    ReadInfo* info, Error* error, const ReadProgress* progress = nullptr);
// The same for decoded text.
bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress = nullptr);

// The report's kinds of the faults a file may have that the reader passes over (those of
// single lines are in lines.h).
extern const char* const kCharsetFault;  // the file is not the character set it declares
extern const char* const kDuplicateXref; // a second record of an identifier
extern const char* const kBrokenPointer; // a pointer that names no record
extern const char* const kWrongKind;     // a pointer to a record of the wrong kind

// Texts of the notes the import writes where the family file has no field for something,
// and the export reads back: "GEDCOM date: <value>" and the like.
extern const char16_t kDateNotePrefix[];  // an event's date as the file gave it
extern const char16_t kPlaceNotePrefix[]; // a place longer than the record holds
extern const char16_t kValueNotePrefix[]; // an attribute value longer than its type allows
extern const char16_t kNameNotePrefix[];  // a name the five parts do not hold entirely
// The note of a Marriage made to keep a couple that has no event and no child.
extern const char16_t kPartnershipNote[];
// How the notes of NCHI and NMR structures begin: "Number of children: 3, <date>, <place>".
extern const char16_t kChildrenNote[];
extern const char16_t kMarriagesNote[];
// The note a 7.0 export gives an LDS ordinance it knows nothing more of (7.0 has no payload
// for it and no structure may be empty); the import makes no page of it there.
extern const char16_t kNoDetailsNote[];

} // namespace gedcom
