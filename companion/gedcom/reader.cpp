// Reading a GEDCOM file: decoding, the records one by one, then linking them.
#include "companion/gedcom/reader.h"

#include "companion/gedcom/lines.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    RecordReader reader(text);
    Record record;
    bool first = true;
    std::size_t lastStep = 0;
    while (reader.Next(&record, error)) {
        if (first) {
            // The header: its GEDC VERS tells how "@" is escaped.
            first = false;
            if (const Node* gedc = FindChild(record, record.Root(), "GEDC"))
                if (const Node* vers = FindChild(record, *gedc, "VERS")) {
                    info->version = ToUtf8(Trim(vers->value));
                    state.version7 = !info->version.empty() && info->version[0] == '7';
                    reader.SetVersion7(state.version7);
                }
        }
        if (!TakeRecord(state, record)) {
            *error = state.error;
            return false;
        }
        if (progress && reader.Position() - lastStep > (1u << 16)) {
            lastStep = reader.Position();
            progress->step(progress->context, reader.Position(), reader.Size());
        }
    }
    info->lines = reader.LinesRead();
    if (reader.Failed()) return false;
    if (!LinkRecords(state, out)) {
        *error = state.error;
        return false;
    }
    if (progress) progress->step(progress->context, reader.Size(), reader.Size());
    return true;
}

bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress) {
    Decoded decoded;
    if (!DecodeFile(data, size, &decoded, error)) return false;
    info->charset = decoded.charset;
    if (decoded.replaced)
        report->Adjusted("characters the file's character set does not define (shown as U+FFFD)",
                         decoded.replaced);
    return ReadGedcomText(decoded.text, out, report, info, error, progress);
}

} // namespace gedcom
