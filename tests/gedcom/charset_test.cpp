// Character sets: the same person read from files in each set the import knows, the
// ANSEL composition of diacritics, and the files whose bytes do not fit their set.
#include "companion/gedcom/charset.h"
#include "tests/gedcom/test_files.h"

using namespace gedcom;

namespace {

// The expected texts differ only where a set lacks a character: code page 437 has no ø, so that
// file spells the surname with ö. A header naming ASCII is read as Windows-1252, which is how its
// é survives.
TEST(GedcomCharset, EachSetGivesTheSamePerson) {
    struct Case {
        const char* file;
        Charset charset;
        const char* surname;
        const char* note;
    } cases[] = {
        {"charset_utf8.ged", Charset::Utf8, "Nørgaard", "Łódź, 🌳 and “quotes”"},
        // The byte-order mark wins over the header's ANSEL.
        {"charset_utf8_bom.ged", Charset::Utf8, "Nørgaard", "Łódź, 🌳 and “quotes”"},
        {"charset_utf8_nochar.ged", Charset::Utf8, "Nørgaard", "Łódź"},
        {"charset_utf16le.ged", Charset::Utf16Le, "Nørgaard", "Łódź, 🌳 and “quotes”"},
        {"charset_utf16be.ged", Charset::Utf16Be, "Nørgaard", "Łódź, 🌳 and “quotes”"},
        {"charset_utf16le_nobom.ged", Charset::Utf16Le, "Nørgaard", "Łódź, 🌳 and “quotes”"},
        {"charset_ansi.ged", Charset::Windows1252, "Nørgaard", "€5 – “quotes”"},
        {"charset_ascii.ged", Charset::Windows1252, "Nørgaard", "café"},
        {"charset_ibmpc.ged", Charset::Cp437, "Nörgaard", "café"},
        {"charset_mac.ged", Charset::MacRoman, "Nørgaard", "café"},
        {"charset_ansel.ged", Charset::Ansel, "Nørgaard", "Łódź, q\xCC\x81, Nguyễn, £ ©"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReadResult r = ReadFile(c.file);
        ASSERT_TRUE(r.ok) << Describe(r.error);
        // The set is checked as well as the text, because several sets agree on plain letters and
        // a wrong choice could go unnoticed.
        EXPECT_EQ(c.charset, r.info.charset);
        ASSERT_EQ(1u, r.data.persons.size());
        const Person& p = r.data.persons[0];
        EXPECT_EQ(U(c.surname), p.name[PART_SURNAME]);
        EXPECT_EQ(U("Zoë"), p.name[PART_GIVEN1]);
        EXPECT_EQ(SEX_F, p.sex);
        ASSERT_EQ(1u, p.notes.size());
        EXPECT_EQ(U(c.note), p.notes[0]);
    }
}

// ANSEL puts a mark before its letter while Unicode puts a combining mark after it, so the decoder
// has to hold marks back until the letter arrives. In E8 u E2 e each mark belongs to the letter
// right after it, which gives üé.
TEST(GedcomCharset, AnselMarksComposeWithTheLetterAfterThem) {
    struct Case {
        // The literals are split after a mark because a hex escape takes in every hex digit that
        // follows: "\xE2e" would be read as one escape, not as a mark and an e.
        std::string bytes;
        const char* text;
    } cases[] = {
        {"\xE2"
         "e",
         "é"},
        {"\xE1"
         "A",
         "À"},
        {"\xF0"
         "c",
         "ç"},
        {"\xE9"
         "s",
         "š"},
        {"\xEA"
         "a",
         "å"},
        {"\xE8"
         "u\xE2"
         "e",
         "üé"},
        // Two marks: circumflex, then tilde on e.
        {"\xE3\xE4"
         "e",
         "ễ"},
        // No precomposed form: the combining sequence stays, base first.
        {"\xE2"
         "q",
         "q\xCC\x81"},
        // A mark with no letter before the line end stays on its own.
        {"a\xE2", "a\xCC\x81"},
        {"\xA1\xB1\xA2\xB2\xA5\xB5\xB9\xC3", "ŁłØøÆæ£©"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text out;
        std::uint32_t replaced = 0;
        // The decoder is called directly on the bytes, so neither a header nor the choice of a set
        // plays a part.
        DecodeAnsel(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), &out,
                    &replaced);
        EXPECT_EQ(U(c.text), out);
        EXPECT_EQ(0u, replaced);
    }
    Text out;
    std::uint32_t replaced = 0;
    // 0xAF stands for no character here: it becomes one U+FFFD, is counted once, and leaves its
    // neighbours as they were.
    const std::uint8_t undefined[] = {'a', 0xAF, 'b'};
    DecodeAnsel(undefined, sizeof undefined, &out, &replaced);
    EXPECT_EQ(u"a\xFFFD"
              "b",
              out);
    EXPECT_EQ(1u, replaced);
}

TEST(GedcomCharset, LineEndsOfEveryKindReadAlike) {
    const char* endings[] = {"\n", "\r\n", "\r", "\n\r"};
    for (const char* end : endings) {
        std::string file = Gedcom("0 @I1@ INDI\n1 NAME Ada /Lark/\n1 NOTE one\n2 CONT two\n");
        std::string converted;
        // Each line feed is swapped for the ending under test and the other characters are copied,
        // so the files differ in nothing but their line ends.
        for (char c : file)
            converted += c == '\n' ? std::string(end) : std::string(1, c);
        ReadResult r = ReadBytes(converted);
        ASSERT_TRUE(r.ok) << Describe(r.error);
        ASSERT_EQ(1u, r.data.persons.size());
        EXPECT_EQ(u"Lark", r.data.persons[0].name[PART_SURNAME]);
        ASSERT_EQ(1u, r.data.persons[0].notes.size());
        // The CONT line joins with CR LF whatever ending the file uses, so notes look the same
        // from every kind of file.
        EXPECT_EQ(u"one\r\ntwo", r.data.persons[0].notes[0]);
    }
}

// UTF-16LE bytes with a byte-order mark.
std::string Utf16(const std::u16string& text) {
    std::string out("\xFF\xFE", 2);
    for (char16_t c : text) {
        // The low byte goes first. Code units are copied without a check, which lets a test put an
        // unpaired surrogate into the bytes.
        out += static_cast<char>(c & 0xFF);
        out += static_cast<char>(c >> 8);
    }
    return out;
}

TEST(GedcomCharset, FilesThatAreNotTheSetTheyDeclareAreReadAsTheyAre) {
    // UTF-8 that declares ANSEL (many programs write it): UTF-8, one line saying so.
    ReadResult r = ReadFile("faults/ansel_utf8.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(Charset::Utf8, r.info.charset);
    EXPECT_EQ(U("José"), r.data.persons[0].name[PART_GIVEN1]);
    EXPECT_EQ(U("Müller"), r.data.persons[0].name[PART_SURNAME]);
    EXPECT_EQ(std::vector<Text>{U("徳川 家康, Łódź")}, r.data.persons[0].notes);
    EXPECT_NE(std::string::npos,
              r.report.FaultAt(kCharsetFault, 4).find("declares ANSEL, but its 8-bit characters"));
    EXPECT_EQ(1u, r.report.faults.size());
    // Latin-1 that declares UTF-8: Windows-1252 (of which Latin-1's letters are a part).
    r = ReadFile("faults/latin1_utf8.ged");
    ASSERT_TRUE(r.ok) << Describe(r.error);
    EXPECT_EQ(Charset::Windows1252, r.info.charset);
    EXPECT_EQ(U("Renée"), r.data.persons[0].name[PART_GIVEN1]);
    EXPECT_EQ(U("Gaßmann"), r.data.persons[0].name[PART_SURNAME]);
    EXPECT_EQ(std::vector<Text>{U("Née à Genève")}, r.data.persons[0].notes);
    EXPECT_EQ("the file declares UTF-8, but line 6 is not valid UTF-8: the whole file was read "
              "as Windows-1252",
              r.report.FaultAt(kCharsetFault, 4));
    EXPECT_EQ(1u, r.report.faults.size());
    // A real ANSEL file stays ANSEL; so does one of ASCII alone.
    EXPECT_EQ(Charset::Ansel, ReadFile("charset_ansel.ged").info.charset);
    r = ReadBytes("0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Plain /Ascii/\r\n0 TRLR\r\n");
    EXPECT_EQ(Charset::Ansel, r.info.charset);
    EXPECT_TRUE(r.report.faults.empty());
    // A byte-order mark and broken UTF-8, or a GEDCOM 7 file that is not UTF-8.
    for (std::string bytes : {std::string("\xEF\xBB\xBF") + "0 HEAD\n0 @I1@ INDI\n1 NAME Ren\xE9"
                                                            "e\n0 TRLR\n",
                              std::string("0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME "
                                          "Ren\xE9"
                                          "e\n0 TRLR\n")}) {
        r = ReadBytes(bytes);
        ASSERT_TRUE(r.ok) << Describe(r.error);
        EXPECT_EQ(U("Renée"), r.data.persons[0].name[PART_GIVEN1]);
        EXPECT_EQ(1u, r.report.FaultCount(kCharsetFault)) << FormatReport(r.report);
    }
}

TEST(GedcomCharset, FilesThatCannotBeDecodedAreRefusedWithTheirLine) {
    struct Case {
        std::string bytes;
        std::uint32_t line;
        const char* message;
    } cases[] = {
        {"0 HEAD\n1 CHAR KLINGON\n0 TRLR\n", 2, "\"KLINGON\" is not one"},
        // UTF-16 with an unpaired surrogate on its third line, and one cut in half.
        {Utf16(u"0 HEAD\n1 NOTE x\n1 NOTE \xD800 y\n0 TRLR\n"), 3, "unpaired surrogate"},
        {Utf16(u"0 HEAD\n0 TRLR\n") + "0", 0, "middle of a UTF-16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ReadResult r = ReadBytes(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(c.line, r.error.line);
        EXPECT_NE(std::string::npos, r.error.message.find(c.message)) << r.error.message;
    }
}

} // namespace
