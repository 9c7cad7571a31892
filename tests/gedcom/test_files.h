// The GEDCOM test files of tests/gedcom/files, read whole; and reading one into a family
// file's contents.
#pragma once
#include "companion/gedcom/reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// KF_GEDCOM_FILES has to be defined by the build as a string literal naming the folder, without a
// closing slash.
inline std::string TestFilePath(const std::string& name) {
#ifdef _WIN32
    return std::string("Z:") + KF_GEDCOM_FILES + "/" + name; // the build tree through Wine's Z:
#else
    return std::string(KF_GEDCOM_FILES) + "/" + name;
#endif
}

// A file that cannot be opened is recorded as a test failure and gives an empty string, so the
// caller carries on with no bytes.
inline std::string ReadTestFile(const std::string& name) {
    std::string data;
    // Binary mode keeps the line ends and bytes as they are in the file; text mode on Windows
    // would change them.
    FILE* f = std::fopen(TestFilePath(name).c_str(), "rb");
    if (!f) {
        ADD_FAILURE() << "cannot open " << TestFilePath(name);
        return data;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        data.append(buf, n);
    std::fclose(f);
    return data;
}

struct ReadResult {
    bool ok = false;
    gedcom::FamilyData data;
    gedcom::Report report;
    gedcom::ReadInfo info;
    gedcom::Error error;
};

// A failed read is not reported as a test failure here, so callers check ok before they use data.
inline ReadResult ReadBytes(const std::string& bytes) {
    ReadResult r;
    r.ok = gedcom::ReadGedcom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                              &r.data, &r.report, &r.info, &r.error);
    return r;
}

inline ReadResult ReadFile(const std::string& name) {
    return ReadBytes(ReadTestFile(name));
}

// Test texts are written as UTF-8 literals.
inline gedcom::Text U(const char* utf8) {
    gedcom::Text out;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        std::uint32_t c = *s++;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The mask strips the length bits of the lead byte. For "é" (C3 A9) extra is 1, C3 & 1F
        // gives 3, and 3 << 6 | 29 gives E9.
        if (extra) c &= 0x3F >> extra;
        // Testing *s as well stops a sequence cut short at the terminating zero instead of reading
        // past it.
        while (extra-- > 0 && *s)
            c = c << 6 | (*s++ & 0x3F);
        if (c >= 0x10000) {
            // Above FFFF a surrogate pair is needed: 1F333 less 10000 is F333, which splits into
            // D83C and DF33.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// A GEDCOM 5.5.1 file around the given records (lines joined with "\n").
inline std::string Gedcom(const std::string& records) {
    // The trailer is appended directly, so the records must end with a line break of their own.
    return "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n" + records +
           "0 TRLR\n";
}
