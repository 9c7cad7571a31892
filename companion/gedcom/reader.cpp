// Reading a GEDCOM file: decoding, the records one by one, then linking them.
#include "companion/gedcom/reader.h"

#include "companion/gedcom/lines.h"
#include "companion/gedcom/reader_internal.h"

namespace gedcom {

namespace {

constexpr std::size_t kPieceBytes = 4u << 20;

// Takes the records the reader gives until it needs more text or ends.
bool TakeFrom(RecordReader& reader, Record& record, ReaderState& state, ReadInfo* info,
              Error* error, bool* first) {
    while (reader.Next(&record, error)) {
        if (*first) {
            // The header: its GEDC VERS tells how "@" is escaped.
            *first = false;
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
    }
    info->lines = reader.LinesRead();
    return !reader.Failed();
}

bool Link(ReaderState& state, FamilyData* out, Error* error) {
    if (LinkRecords(state, out)) return true;
    *error = state.error;
    return false;
}

void CountReplaced(std::uint32_t replaced, Report* report) {
    if (replaced)
        report->Adjusted("characters the file's character set does not define (shown as U+FFFD)",
                         replaced);
}

// Decodes and reads the bytes a piece at a time, each piece whole records, so that the
// decoded text of the whole file is never held at once.
bool TakeBytes(const std::uint8_t* data, std::size_t size, ReaderState& state, ReadInfo* info,
               Error* error, const ReadProgress* progress) {
    Decoded detected;
    std::size_t start;
    if (!DetectCharset(data, size, &detected, &start, error)) return false;
    info->charset = detected.charset;
    state.ids.Reserve(size / 256); // about one record in that many bytes
    RecordReader reader;
    Record record;
    Text piece;
    std::uint32_t replaced = 0;
    bool first = true;
    for (std::size_t at = start; at < size && !reader.Done();) {
        std::size_t end = RecordBoundary(detected.charset, data, size,
                                         size - at > kPieceBytes ? at + kPieceBytes : size);
        if (!DecodeBytes(detected.charset, data + at, end - at, &piece, &replaced,
                         reader.LinesRead() + 1, error))
            return false;
        reader.Feed(piece, end == size);
        if (!TakeFrom(reader, record, state, info, error, &first)) return false;
        at = end;
        if (progress) progress->step(progress->context, at - start, size - start);
    }
    if (!reader.Done() && !reader.Failed()) {
        // Nothing or not all of it came: the reader says what is missing.
        reader.Feed(TextView(), true);
        if (!TakeFrom(reader, record, state, info, error, &first)) return false;
    }
    CountReplaced(replaced, state.report);
    return true;
}

} // namespace

bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    RecordReader reader(text);
    Record record;
    bool first = true;
    bool ok = TakeFrom(reader, record, state, info, error, &first);
    if (progress) progress->step(progress->context, text.size(), text.size());
    return ok && Link(state, out, error);
}

bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    return TakeBytes(data, size, state, info, error, progress) && Link(state, out, error);
}

bool ReadGedcomFile(std::vector<std::uint8_t>&& bytes, FamilyData* out, Report* report,
                    ReadInfo* info, Error* error, const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    bool ok = TakeBytes(bytes.data(), bytes.size(), state, info, error, progress);
    std::vector<std::uint8_t>().swap(bytes);
    return ok && Link(state, out, error);
}

} // namespace gedcom
