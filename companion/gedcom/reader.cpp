// Reading a GEDCOM file: decoding, the records one by one, then linking them.
#include "companion/gedcom/reader.h"

#include "companion/gedcom/lines.h"
#include "companion/gedcom/reader_internal.h"

#include <memory>

namespace gedcom {

const char* const kCharsetFault =
    "character sets other than the file declares (read as its bytes are)";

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
        TakeRecord(state, record);
    }
    info->lines = reader.LinesRead();
    return !reader.Failed();
}

bool Link(ReaderState& state, FamilyData* out) {
    LinkRecords(state, out);
    return true;
}

void CountReplaced(std::uint32_t replaced, Report* report) {
    if (replaced)
        report->Adjusted("characters the file's character set does not define (shown as U+FFFD)",
                         replaced);
}

// Whether bytes hold more than white space and end-of-file marks.
bool AnyText(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] > 0x20 && data[i] != 0x1A) return true;
    return false;
}

// Decodes and reads the bytes a piece at a time, each piece whole records, so that the
// decoded text of the whole file is never held at once. With `forced`, the bytes are read
// in that set whatever the file says. *notUtf8 tells that the file, read as UTF-8, is not.
bool TakeBytes(const std::uint8_t* data, std::size_t size, ReaderState& state, ReadInfo* info,
               Error* error, const ReadProgress* progress, const Charset* forced, bool* notUtf8) {
    Decoded detected;
    std::size_t start;
    if (!DetectCharset(data, size, &detected, &start, error)) return false;
    if (forced) detected.charset = *forced;
    info->charset = detected.charset;
    info->declared = detected.declared;
    info->declaredLine = detected.declaredLine;
    info->byteOrderMark = detected.byteOrderMark;
    if (detected.utf8NotAnsel)
        state.report->Fault(kCharsetFault, detected.declaredLine,
                            "the file declares ANSEL, but its 8-bit characters are UTF-8 "
                            "throughout: it was read as UTF-8");
    state.ids.Reserve(size / 256); // about one record in that many bytes
    RecordReader reader;
    reader.SetReport(state.report);
    Record record;
    Text piece;
    std::uint32_t replaced = 0;
    bool first = true;
    std::size_t at = start;
    while (at < size && !reader.Done()) {
        std::size_t end = RecordBoundary(detected.charset, data, size,
                                         size - at > kPieceBytes ? at + kPieceBytes : size);
        if (!DecodeBytes(detected.charset, data + at, end - at, &piece, &replaced,
                         reader.LinesRead() + 1, error)) {
            *notUtf8 = detected.charset == Charset::Utf8;
            return false;
        }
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
    if (reader.Done() && at < size && AnyText(data + at, size - at))
        state.report->Fault(kAfterTrailer, reader.LinesRead() + 1,
                            "the rest of the file after \"0 TRLR\" (the end of the file) was "
                            "not read");
    CountReplaced(replaced, state.report);
    return true;
}

// Reads the bytes into the state; a file that claims UTF-8 and is not is read again as
// Windows-1252, whose every byte is a character.
std::unique_ptr<ReaderState> TakeAll(const std::uint8_t* data, std::size_t size, Report* report,
                                     ReadInfo* info, Error* error, const ReadProgress* progress) {
    auto state = std::make_unique<ReaderState>();
    state->report = report;
    bool notUtf8 = false;
    if (TakeBytes(data, size, *state, info, error, progress, nullptr, &notUtf8)) return state;
    if (!notUtf8) return nullptr;
    std::uint32_t badLine = error->line;
    state = std::make_unique<ReaderState>();
    state->report = report;
    *report = Report();
    *error = Error();
    Charset fallback = Charset::Windows1252;
    if (!TakeBytes(data, size, *state, info, error, progress, &fallback, &notUtf8)) return nullptr;
    std::string claim = !info->declared.empty() ? "declares " + info->declared
                        : info->byteOrderMark   ? "begins with a UTF-8 byte-order mark"
                        : state->version7       ? "is GEDCOM 7, which is UTF-8"
                                                : "has no CHAR line and begins as UTF-8";
    report->Fault(kCharsetFault, info->declaredLine ? info->declaredLine : badLine,
                  "the file " + claim + ", but line " + std::to_string(badLine) +
                      " is not valid UTF-8: the whole file was read as Windows-1252");
    return state;
}

} // namespace

bool ReadGedcomText(TextView text, FamilyData* out, Report* report, ReadInfo* info, Error* error,
                    const ReadProgress* progress) {
    *out = FamilyData();
    ReaderState state;
    state.report = report;
    RecordReader reader(text);
    reader.SetReport(report);
    Record record;
    bool first = true;
    bool ok = TakeFrom(reader, record, state, info, error, &first);
    if (progress) progress->step(progress->context, text.size(), text.size());
    return ok && Link(state, out);
}

bool ReadGedcom(const std::uint8_t* data, std::size_t size, FamilyData* out, Report* report,
                ReadInfo* info, Error* error, const ReadProgress* progress) {
    *out = FamilyData();
    std::unique_ptr<ReaderState> state = TakeAll(data, size, report, info, error, progress);
    return state && Link(*state, out);
}

bool ReadGedcomFile(std::vector<std::uint8_t>&& bytes, FamilyData* out, Report* report,
                    ReadInfo* info, Error* error, const ReadProgress* progress) {
    *out = FamilyData();
    std::unique_ptr<ReaderState> state =
        TakeAll(bytes.data(), bytes.size(), report, info, error, progress);
    std::vector<std::uint8_t>().swap(bytes);
    return state && Link(*state, out);
}

} // namespace gedcom
