// Reading a GEDCOM file: decoding, the records one by one, then linking them.
#include "companion/gedcom/reader.h"

#include "companion/gedcom/lines.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

namespace {

// Reads the records of the text into the state; the text may go once this returns.
bool TakeRecords(TextView text, ReaderState& state, ReadInfo* info, Error* error,
                 const ReadProgress* progress) {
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
    if (progress) progress->step(progress->context, reader.Size(), reader.Size());
    return !reader.Failed();
}

bool Link(ReaderState& state, FamilyData* out, Error* error) {
    if (LinkRecords(state, out)) return true;
    *error = state.error;
    return false;
}

void CountReplaced(const Decoded& decoded, Report* report) {
    if (decoded.replaced)
        report->Adjusted("characters the file's character set does not define (shown as U+FFFD)",
                         decoded.replaced);
}

} // namespace

bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    return TakeRecords(text, state, info, error, progress) && Link(state, out, error);
}

bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress) {
    Decoded decoded;
    if (!DecodeFile(data, size, &decoded, error)) return false;
    info->charset = decoded.charset;
    CountReplaced(decoded, report);
    return ReadGedcomText(decoded.text, out, report, info, error, progress);
}

bool ReadGedcomFile(std::vector<std::uint8_t>&& bytes, FamilyData* out, Report* report,
                    ReadInfo* info, Error* error, const ReadProgress* progress) {
    *out = FamilyData();
    Decoded decoded;
    bool ok = DecodeFile(bytes.data(), bytes.size(), &decoded, error);
    std::vector<std::uint8_t>().swap(bytes);
    if (!ok) return false;
    info->charset = decoded.charset;
    CountReplaced(decoded, report);
    ReaderState state;
    state.report = report;
    ok = TakeRecords(decoded.text, state, info, error, progress);
    Text().swap(decoded.text);
    return ok && Link(state, out, error);
}

} // namespace gedcom
