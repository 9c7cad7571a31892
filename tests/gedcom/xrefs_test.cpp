// Cross-reference identifiers: one number per identifier whatever came before it, so that a
// pointer met before its record (a forward reference) finds that record at any file size.
#include "companion/gedcom/xrefs.h"
#include "tests/gedcom/test_files.h"

#include <string>

using namespace gedcom;

namespace {

TEST(GedcomXrefs, AnIdentifierKeepsItsNumberWhateverComesBetween) {
    XrefTable t;
    std::vector<Text> ids;
    // Letters and numbers of every size, leading zeros, many prefixes, other forms.
    for (int i = 0; i < 3000; ++i) {
        ids.push_back(U(("I" + std::to_string(i)).c_str()));
        ids.push_back(U(("F" + std::to_string(65536 + 7 * i)).c_str()));
        ids.push_back(U(("X" + std::to_string(i % 37) + "Y" + std::to_string(i)).c_str()));
    }
    for (const char* odd : {"F007", "F7", "I9999999", "I123456789012", "P-1", "a b", "_x", "Ä1"})
        ids.push_back(U(odd));
    for (std::size_t k = 0; k < ids.size(); ++k) {
        EXPECT_EQ(0xFFFFFFFFu, t.Find(ids[k]));
        EXPECT_EQ(k, t.Intern(ids[k]));
    }
    ASSERT_EQ(ids.size(), t.Count());
    for (std::size_t k = ids.size(); k-- > 0;) {
        EXPECT_EQ(k, t.Intern(ids[k]));
        EXPECT_EQ(k, t.Find(u"@" + ids[k] + u"@")); // with or without its "@"s
        EXPECT_EQ(ids[k], t.NameOf(static_cast<std::uint32_t>(k)));
    }
    EXPECT_NE(t.Intern(u"F007"), t.Intern(u"F7"));
}

// The file of the fault: two partners whose FAMS @F65536@ comes before its record.
TEST(GedcomXrefs, AForwardPointerFindsItsRecord) {
    for (const char* family : {"F65536", "F1", "F69999", "F200000", "F65535", "F9999999"}) {
        SCOPED_TRACE(family);
        std::string f = family;
        ReadResult r = ReadBytes(Gedcom("0 @I1@ INDI\n1 NAME Una /Vale/\n1 SEX F\n1 FAMS @" + f +
                                        "@\n0 @I2@ INDI\n1 NAME Vere /Vale/\n1 SEX M\n1 FAMS @" +
                                        f + "@\n0 @" + f + "@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n"));
        ASSERT_TRUE(r.ok) << Describe(r.error);
        EXPECT_TRUE(r.report.faults.empty()) << FormatReport(r.report);
        ASSERT_EQ(1u, r.data.events.size() - 2); // the couple's Marriage beside two Births
        const Event& marriage = r.data.events.back();
        EXPECT_EQ(1u, marriage.principal);
        EXPECT_EQ(0u, marriage.first);
    }
}

// At every size: a pointer met after k identifiers, to a family whose number lies at and
// around where a table by number of identifiers seen would have changed its mind.
TEST(GedcomXrefs, ForwardPointersAtEverySize) {
    for (int k : {0, 1, 10, 100, 1000, 10000, 100000}) {
        std::string records;
        records.reserve(static_cast<std::size_t>(k) * 16 + 4096);
        for (int i = 0; i < k; ++i)
            records += "0 @P" + std::to_string(i) + "@ INDI\n";
        std::vector<long> numbers;
        for (long c = -2; c <= 2; ++c)
            numbers.push_back(4L * (k + 1) + 65536 + c);
        numbers.push_back(1L * k + 1);
        numbers.push_back(10L * k + 70000);
        for (std::size_t n = 0; n < numbers.size(); ++n)
            records += "0 @C" + std::to_string(n) + "@ INDI\n1 FAMC @F" +
                       std::to_string(numbers[n]) + "@\n";
        // More identifiers before the families are defined.
        for (int i = 0; i < 16; ++i)
            records += "0 @Q" + std::to_string(i) + "@ INDI\n";
        records += "0 @M@ INDI\n1 SEX F\n";
        for (long number : numbers)
            records += "0 @F" + std::to_string(number) + "@ FAM\n1 WIFE @M@\n";
        ReadResult r = ReadBytes(Gedcom(records));
        SCOPED_TRACE(k);
        ASSERT_TRUE(r.ok) << Describe(r.error);
        EXPECT_TRUE(r.report.faults.empty()) << FormatReport(r.report);
        std::uint32_t mother = static_cast<std::uint32_t>(r.data.persons.size() - 1);
        for (std::size_t n = 0; n < numbers.size(); ++n) {
            std::uint32_t child = static_cast<std::uint32_t>(k + n);
            EXPECT_EQ(mother, r.data.events[r.data.persons[child].birth].second) << numbers[n];
        }
    }
}

} // namespace
