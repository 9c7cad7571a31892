// Character sets of GEDCOM files: finding the one a file uses (byte-order mark, else the
// header's CHAR line) and decoding the bytes into UTF-16. Plain C++.
#pragma once
#include "companion/gedcom/error.h"
#include "companion/gedcom/text.h"

#include <cstddef>
#include <cstdint>

namespace gedcom {

enum class Charset { Utf8, Utf16Le, Utf16Be, Ansel, Windows1252, Cp437, MacRoman };

// The name the import report shows ("UTF-8", "ANSEL", ...).
const char* CharsetName(Charset charset);

struct Decoded {
    Text text; // without the byte-order mark
    Charset charset = Charset::Utf8;
    bool byteOrderMark = false;
    std::uint32_t replaced = 0; // bytes the character set gives no character (U+FFFD)
    // What the header declares (CHAR), and on which line; empty and 0 without CHAR.
    std::string declared;
    std::uint32_t declaredLine = 0;
    bool version7 = false; // the header's GEDC VERS is 7.x
    // The file declares ANSEL, but its 8-bit bytes are UTF-8 throughout: read as UTF-8.
    bool utf8NotAnsel = false;
};

// Decodes a whole file. A byte-order mark decides the set; otherwise two zero-interleaved
// first bytes mean UTF-16, else the CHAR line of the header (ANSEL when there is none,
// UTF-8 for a 7.x file or one that is valid UTF-8). ASCII and ANSI files are read as
// Windows-1252, of which ASCII is a part; an ANSEL file whose 8-bit bytes are all UTF-8 as
// UTF-8. False with the reason: an unknown character set, bytes that are not valid UTF-8 or
// UTF-16 (with their line).
bool DecodeFile(const std::uint8_t* data, std::size_t size, Decoded* out, Error* error);

// The character set of a file, found as DecodeFile finds it, and where its text begins
// (after a byte-order mark). False with the reason for a set the import does not read.
bool DetectCharset(const std::uint8_t* data, std::size_t size, Decoded* info, std::size_t* start,
                   Error* error);
// Decodes bytes of a set into *out (replacing its contents): a whole number of characters,
// for UTF-16 an even count. firstLine is the line the bytes begin on, for the error.
bool DecodeBytes(Charset charset, const std::uint8_t* data, std::size_t size, Text* out,
                 std::uint32_t* replaced, std::uint32_t firstLine, Error* error);
// Where the first level-0 line at or after `from` begins (the bytes after a line end that
// read "0 "), or `size`: a place where a file may be cut into pieces of whole records.
std::size_t RecordBoundary(Charset charset, const std::uint8_t* data, std::size_t size,
                           std::size_t from);

// ANSEL bytes as Unicode, each combining mark (which ANSEL puts before its letter) composed
// with the letter after it where a precomposed character exists, kept as a combining
// sequence otherwise. Counts bytes without a character in *replaced.
void DecodeAnsel(const std::uint8_t* data, std::size_t size, Text* out, std::uint32_t* replaced);

// The precomposed character of base and combining mark, 0 when there is none.
char16_t Compose(char16_t base, char16_t mark);

} // namespace gedcom
