// Finding a GEDCOM file's character set and decoding its bytes into UTF-16.
#include "companion/gedcom/charset.h"

#include "companion/gedcom/charset_tables.h"

#include <algorithm>
#include <string_view>

namespace gedcom {

namespace {

// The line (1-based) on which byte or unit `offset` (< size) stands; CR, LF and CRLF end
// lines.
template <typename Unit>
std::uint32_t LineAt(const Unit* data, std::size_t size, std::size_t offset) {
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < offset && i < size; ++i) {
        if (data[i] == '\n')
            ++line;
        else if (data[i] == '\r' && !(i + 1 < size && data[i + 1] == '\n'))
            ++line;
    }
    return line;
}

// What the header says: the CHAR value and the GEDC VERS value, as ASCII.
struct HeaderInfo {
    std::string charset;
    // Stays 0 when the header has no CHAR line.
    std::uint32_t charsetLine = 0;
    std::string version;
};

std::string_view TrimBytes(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Reads the lines of the HEAD record (up to the next level-0 line) as ASCII.
HeaderInfo ScanHeader(const std::uint8_t* data, std::size_t size) {
    HeaderInfo info;
    // A view of the caller's bytes without a copy; bytes from 0x80 up pass through undecoded.
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::string level1;
    std::uint32_t lineNo = 0;
    bool first = true;
    std::size_t pos = 0;
    while (pos < all.size()) {
        std::size_t end = all.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = TrimBytes(all.substr(pos, end - pos));
        ++lineNo;
        pos = end;
        // Takes CRLF as one line end, which keeps lineNo in step with LineAt. Every path moves pos
        // forward unless the data is used up.
        if (pos < all.size() && all[pos] == '\r' && pos + 1 < all.size() && all[pos + 1] == '\n')
            pos += 2;
        else if (pos < all.size())
            pos += 1;
        if (line.empty()) continue;
        std::size_t digits = 0;
        // Three digits at most, so level cannot overflow on a long run of digits.
        while (digits < line.size() && digits < 3 && line[digits] >= '0' && line[digits] <= '9')
            ++digits;
        // A line without a level number ends the scan; what was found up to there still counts.
        if (digits == 0) break;
        int level = 0;
        for (std::size_t i = 0; i < digits; ++i)
            level = level * 10 + (line[i] - '0');
        line = TrimBytes(line.substr(digits));
        // Skips a cross-reference such as @X1@ between level and tag. Without a closing @ the line
        // is treated as having no tag.
        if (!line.empty() && line.front() == '@') {
            std::size_t at = line.find('@', 1);
            line =
                at == std::string_view::npos ? std::string_view() : TrimBytes(line.substr(at + 1));
        }
        std::size_t space = line.find(' ');
        std::string_view tag = line.substr(0, space);
        std::string_view value = space == std::string_view::npos
                                     ? std::string_view()
                                     : TrimBytes(line.substr(space + 1));
        if (level == 0) {
            // The first level-0 line opens the header whatever its tag is, and the second one ends
            // it.
            if (!first) break;
            first = false;
            continue;
        }
        if (level == 1) {
            // Remembered so that a level-2 line can be tied to its parent: a VERS below SOUR names
            // a program's version and must not be taken for the GEDCOM version.
            level1 = std::string(tag);
            // The first CHAR with a value wins.
            if (tag == "CHAR" && info.charset.empty()) {
                info.charset = std::string(value);
                info.charsetLine = lineNo;
            }
        } else if (level == 2 && level1 == "GEDC" && tag == "VERS" && info.version.empty()) {
            info.version = std::string(value);
        }
    }
    return info;
}

// Folds ASCII letters only. The casts keep bytes from 0x80 up from turning negative where char is
// signed.
bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(static_cast<unsigned char>(a[i])) !=
            AsciiUpper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool Named(std::string_view value, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names)
        if (SameNoCase(value, n)) return true;
    return false;
}

// Decodes UTF-8; false at the first malformed sequence with its byte offset.
bool DecodeUtf8(const std::uint8_t* data, std::size_t size, Text* out, std::size_t* bad) {
    // Never more units than bytes; written in place.
    out->resize(size);
    // No bounds check is needed while writing: one to three bytes give one unit, and four bytes
    // give two.
    char16_t* to = out->data();
    // Cuts the text to the units really written, on success and on failure, and sets *bad only on
    // failure.
    auto end = [&](bool ok, std::size_t at) {
        out->resize(static_cast<std::size_t>(to - out->data()));
        if (!ok) *bad = at;
        return ok;
    };
    std::size_t i = 0;
    while (i < size) {
        std::uint8_t b = data[i];
        if (b < 0x80) {
            *to++ = b;
            ++i;
            continue;
        }
        int extra;
        std::uint32_t c, min;
        // 0x80 to 0xBF cannot start a character, 0xC0 and 0xC1 could only spell values below 0x80,
        // and 0xF5 and up would exceed U+10FFFF. min is the smallest value that needs this length.
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3, c = b & 0x07, min = 0x10000;
        } else {
            return end(false, i);
        }
        // Checked before the following bytes are read: a three-byte lead with only two bytes left
        // is reported at the lead itself.
        if (size - i <= static_cast<std::size_t>(extra)) return end(false, i);
        for (int k = 1; k <= extra; ++k) {
            std::uint8_t t = data[i + k];
            if ((t & 0xC0) != 0x80) return end(false, i);
            c = c << 6 | (t & 0x3F);
        }
        // Refuses values spelled longer than needed, such as E0 80 80 for 0, and surrogates, which
        // have no place in UTF-8.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return end(false, i);
        if (c >= 0x10000) {
            // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten bits give
            // DE00.
            c -= 0x10000;
            *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return end(true, 0);
}

bool ValidUtf8(const std::uint8_t* data, std::size_t size) {
    // In slices, so that checking never holds the whole text.
    Text scratch;
    std::size_t bad;
    for (std::size_t at = 0; at < size;) {
        // About a million bytes at a time. The cut then moves past continuation bytes, so a valid
        // character is never split and wrongly refused.
        std::size_t end = std::min(size, at + (1u << 20));
        while (end < size && (data[end] & 0xC0) == 0x80)
            ++end; // never inside a character
        if (!DecodeUtf8(data + at, end - at, &scratch, &bad)) return false;
        at = end;
    }
    return true;
}

bool DecodeUtf16(const std::uint8_t* data, std::size_t size, bool bigEndian, Text* out,
                 Error* error) {
    if (size % 2) {
        // Sets no line, which is why DecodeBytes tests for a nonzero line before shifting it.
        error->message = "the file ends in the middle of a UTF-16 character";
        return false;
    }
    out->resize(size / 2);
    for (std::size_t i = 0; i < size / 2; ++i) {
        // Put together byte by byte, so neither the alignment of data nor the byte order of the
        // machine matters. 41 00 in little-endian gives 0x0041.
        std::uint8_t a = data[2 * i], b = data[2 * i + 1];
        (*out)[i] = static_cast<char16_t>(bigEndian ? a << 8 | b : b << 8 | a);
    }
    for (std::size_t i = 0; i < out->size(); ++i) {
        char16_t c = (*out)[i];
        bool ok = true;
        // A high surrogate must be followed by a low one. The pair is stepped over together, so a
        // low surrogate met on its own is unpaired.
        if (IsHighSurrogate(c)) {
            ok = i + 1 < out->size() && IsLowSurrogate((*out)[i + 1]);
            if (ok) ++i;
        } else if (IsLowSurrogate(c)) {
            ok = false;
        }
        if (!ok) {
            error->line = LineAt(out->data(), out->size(), i);
            error->message = "broken UTF-16 (an unpaired surrogate)";
            return false;
        }
    }
    return true;
}

void DecodeTable(const std::uint8_t* data, std::size_t size, const char16_t* high, Text* out,
                 std::uint32_t* replaced) {
    out->resize(size);
    for (std::size_t i = 0; i < size; ++i) {
        // One byte gives one unit. Bytes without a meaning become U+FFFD, and *replaced is added
        // to, not reset, so a count can run over several calls.
        std::uint8_t b = data[i];
        char16_t c = b < 0x80 ? b : high[b - 0x80];
        if (c == 0xFFFD) ++*replaced;
        (*out)[i] = c;
    }
}

// Codes in this range that the table maps to U+FFFD are unassigned; they go through as ordinary
// characters and are counted as replaced.
bool IsAnselMark(std::uint8_t b) {
    return b >= 0xE0 && b <= 0xFE && kAnselHigh[b - 0x80] != 0xFFFD;
}

} // namespace

const char* CharsetName(Charset charset) {
    switch (charset) {
    case Charset::Utf8: return "UTF-8";
    case Charset::Utf16Le: return "UTF-16 (little-endian)";
    case Charset::Utf16Be: return "UTF-16 (big-endian)";
    case Charset::Ansel: return "ANSEL";
    case Charset::Windows1252: return "Windows-1252";
    case Charset::Cp437: return "IBM PC (code page 437)";
    case Charset::MacRoman: return "Macintosh Roman";
    }
    return "?";
}

char16_t Compose(char16_t base, char16_t mark) {
    // Base in the upper half, mark in the lower: e with U+0301 is 0x00650301. The binary search
    // needs kCompositions sorted by this key. 0 means that the pair has no composed form.
    std::uint32_t key = static_cast<std::uint32_t>(base) << 16 | mark;
    const Composition* end = kCompositions + kCompositionCount;
    const Composition* it = std::lower_bound(
        kCompositions, end, key, [](const Composition& c, std::uint32_t k) { return c.key < k; });
    return it != end && it->key == key ? it->composed : 0;
}

// ANSEL writes marks before their letter, Unicode after it. The marks are therefore collected
// first, merged into the letter where a composed character exists, and otherwise written behind
// it.
void DecodeAnsel(const std::uint8_t* data, std::size_t size, Text* out, std::uint32_t* replaced) {
    out->clear();
    out->reserve(size);
    std::size_t i = 0;
    char16_t marks[8];
    while (i < size) {
        int markCount = 0;
        while (i < size && IsAnselMark(data[i])) {
            // The array holds eight marks; further ones go straight to the output, so no byte is
            // lost and the array is not overrun.
            if (markCount < 8)
                marks[markCount++] = kAnselHigh[data[i] - 0x80];
            else
                out->push_back(kAnselHigh[data[i] - 0x80]);
            ++i;
        }
        if (i >= size || data[i] == '\r' || data[i] == '\n') {
            // A mark with nothing to sit on stays a combining character.
            out->append(marks, marks + markCount);
            // Consumes the line end here, so a mark does not carry over to the next line.
            if (i < size) out->push_back(data[i++]);
            continue;
        }
        std::uint8_t b = data[i++];
        char16_t base = b < 0x80 ? b : kAnselHigh[b - 0x80];
        if (base == 0xFFFD) ++*replaced;
        // Nothing is written for a base of 0, but marks collected before it are kept.
        if (base == 0) {
            out->append(marks, marks + markCount);
            continue;
        }
        // Compose greedily: each round takes the first remaining mark that composes.
        bool used[8] = {};
        // Starts again from the first mark after each success, since the new base may combine with
        // a mark that did not fit before. Each further round uses up a mark, so the loop ends.
        for (bool progress = true; progress;) {
            progress = false;
            for (int k = 0; k < markCount; ++k) {
                if (used[k]) continue;
                if (char16_t c = Compose(base, marks[k])) {
                    base = c;
                    used[k] = progress = true;
                    break;
                }
            }
        }
        out->push_back(base);
        for (int k = 0; k < markCount; ++k)
            if (!used[k]) out->push_back(marks[k]);
    }
}

bool DetectCharset(const std::uint8_t* data, std::size_t size, Decoded* out, std::size_t* start,
                   Error* error) {
    *error = Error();
    *start = 0;
    out->replaced = 0;
    out->byteOrderMark = false;
    // A byte order mark settles the matter: the header is not scanned, and a differing CHAR line
    // has no effect. *start lets the caller skip the mark.
    if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
        out->byteOrderMark = true;
        out->charset = Charset::Utf8;
        *start = 3;
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xFE) {
        out->byteOrderMark = true;
        out->charset = Charset::Utf16Le;
        *start = 2;
    } else if (size >= 2 && data[0] == 0xFE && data[1] == 0xFF) {
        out->byteOrderMark = true;
        out->charset = Charset::Utf16Be;
        *start = 2;
    } else if (size >= 2 && data[0] == '0' && data[1] == 0) {
        out->charset = Charset::Utf16Le;
    } else if (size >= 2 && data[0] == 0 && data[1] == '0') {
        out->charset = Charset::Utf16Be;
    } else {
        HeaderInfo header = ScanHeader(data, size);
        std::string_view name = header.charset;
        out->declared = header.charset;
        out->declaredLine = header.charsetLine;
        out->version7 = !header.version.empty() && header.version[0] == '7';
        if (name.empty()) {
            bool seven = !header.version.empty() && header.version[0] == '7';
            // Without a CHAR line, version 7 means UTF-8 with no check of the bytes. Otherwise the
            // content decides: valid UTF-8, plain ASCII included, is read as such, and anything
            // else as ANSEL.
            out->charset = seven || ValidUtf8(data, size) ? Charset::Utf8 : Charset::Ansel;
        } else if (Named(name, {"UTF-8", "UTF8", "UNICODE", "UTF-16", "UTF16"})) {
            // UNICODE without zero bytes can only be the 8-bit form.
            out->charset = Charset::Utf8;
        } else if (Named(name, {"ANSEL"})) {
            // Many programs write UTF-8 and declare ANSEL: bytes that are UTF-8 throughout
            // (and not plain ASCII) are taken for what they are.
            bool high = std::any_of(data, data + size, [](std::uint8_t b) { return b >= 0x80; });
            // Plain ASCII stays ANSEL, which decodes it to the same text. The flag records that
            // the declaration was overruled.
            out->utf8NotAnsel = high && ValidUtf8(data, size);
            out->charset = out->utf8NotAnsel ? Charset::Utf8 : Charset::Ansel;
        } else if (Named(name, {"ASCII", "ANSI", "WINDOWS-1252", "WINDOWS1252", "CP1252", "CP-1252",
                                "ISO-8859-1", "ISO8859-1", "ISO-8859-15", "LATIN1", "LATIN-1",
                                "IBM WINDOWS", "IBM_WINDOWS"})) {
            // ASCII is included because the two agree below 0x80, and stray higher bytes still get
            // a meaning.
            out->charset = Charset::Windows1252;
        } else if (Named(name,
                         {"IBMPC", "IBM PC", "IBM-PC", "IBM DOS", "MSDOS", "CP437", "CP-437"})) {
            out->charset = Charset::Cp437;
        } else if (Named(name, {"MACINTOSH", "MAC", "MACROMAN", "MAC-ROMAN"})) {
            out->charset = Charset::MacRoman;
        } else {
            // An unknown name is refused, not guessed at, and the error points at the CHAR line.
            error->line = header.charsetLine;
            error->message = "the character set \"" + std::string(name) +
                             "\" is not one this import reads (UTF-8, UTF-16, ANSEL, ASCII, "
                             "ANSI, IBMPC, MACINTOSH)";
            return false;
        }
    }
    return true;
}

bool DecodeBytes(Charset charset, const std::uint8_t* data, std::size_t size, Text* out,
                 std::uint32_t* replaced, std::uint32_t firstLine, Error* error) {
    switch (charset) {
    case Charset::Utf8: {
        std::size_t bad = 0;
        if (!DecodeUtf8(data, size, out, &bad)) {
            error->line = firstLine - 1 + LineAt(data, size, bad);
            error->message = "bytes that are not valid UTF-8 (the file's character set is UTF-8)";
            return false;
        }
        return true;
    }
    case Charset::Utf16Le:
    case Charset::Utf16Be:
        if (!DecodeUtf16(data, size, charset == Charset::Utf16Be, out, error)) {
            if (error->line) error->line += firstLine - 1;
            return false;
        }
        return true;
    case Charset::Ansel: DecodeAnsel(data, size, out, replaced); return true;
    case Charset::Windows1252:
        DecodeTable(data, size, kWindows1252High, out, replaced);
        return true;
    case Charset::Cp437: DecodeTable(data, size, kCp437High, out, replaced); return true;
    case Charset::MacRoman: DecodeTable(data, size, kMacRomanHigh, out, replaced); return true;
    }
    return true;
}

// Finds where the file can be cut between records: the offset of the 0 that begins a level-0 line,
// searched from the given offset on, or size if there is none. With CRLF the match is at the LF,
// so the pair stays together in the earlier piece.
std::size_t RecordBoundary(Charset charset, const std::uint8_t* data, std::size_t size,
                           std::size_t from) {
    if (charset == Charset::Utf16Le || charset == Charset::Utf16Be) {
        // In units of two bytes, counted from an even offset.
        std::size_t lo = charset == Charset::Utf16Le ? 0 : 1;
        // lo is the position of the low byte within a unit, so one expression serves both byte
        // orders.
        auto unit = [&](std::size_t i) -> unsigned { return data[i + lo] | data[i + 1 - lo] << 8; };
        // An odd start is rounded up, 7 to 8, because reading from the middle of a unit would mix
        // two characters. Three units are examined, hence the 6.
        for (std::size_t i = from + (from & 1); i + 6 <= size; i += 2)
            if ((unit(i) == '\n' || unit(i) == '\r') && unit(i + 2) == '0' && unit(i + 4) == ' ')
                return i + 2;
        return size;
    }
    // Searching bytes is enough here, as UTF-8 never uses values below 0x80 inside a longer
    // character and the other sets have one byte per character.
    for (std::size_t i = from; i + 3 <= size; ++i)
        if ((data[i] == '\n' || data[i] == '\r') && data[i + 1] == '0' && data[i + 2] == ' ')
            return i + 1;
    return size;
}

bool DecodeFile(const std::uint8_t* data, std::size_t size, Decoded* out, Error* error) {
    std::size_t start;
    if (!DetectCharset(data, size, out, &start, error)) return false;
    return DecodeBytes(out->charset, data + start, size - start, &out->text, &out->replaced, 1,
                       error);
}

} // namespace gedcom
