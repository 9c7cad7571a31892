// The 7.0 export against GEDCOM 7.0's grammar: the line syntax, the structures each one may
// hold (for everything the export writes), payload types, required substructures and
// pointers to records of the right kind.
#include "companion/gedcom/datevalue.h"
#include "companion/gedcom/writer.h"
#include "tests/gedcom/test_files.h"

#include <map>
#include <set>
#include <sstream>

using namespace gedcom;

namespace {

// What Check7 asks of the text after a tag. NONE allows no payload, Y_OR_NULL only "Y" or nothing,
// INTEGER needs digits, and TEXT is not looked into.
enum Payload { NONE, Y_OR_NULL, TEXT, NAME_TEXT, INTEGER, DATE, POINTER, ENUM };

// One structure in one place. The strings are kept as bare pointers, so a rule may only be given
// literals or other text that lives as long as the table.
struct Rule {
    const char* tag;
    Payload payload;
    const char* target;   // POINTER: the record tag it names; ENUM: the values, "|"-separated
    // Each name listed here needs a rule of its own, since Check7 looks it up with at(), which
    // throws for an unknown name. Two children of one parent should not share a tag, as the later
    // one would be taken.
    const char* children; // the substructures it may hold: rule names, space-separated
    const char* required; // the substructures it must hold
};

// The structures of GEDCOM 7.0 the export writes, by name ("parent.TAG" where a tag means
// different structures in different places).
const std::map<std::string, Rule>& Rules() {
    static const char* kEventChildren = "TYPE DATE PLAC NOTE SOUR";
    static const std::map<std::string, Rule> rules = [] {
        std::map<std::string, Rule> r;
        // emplace leaves an existing entry alone, so a second rule under the same name would be
        // ignored without a word.
        auto add = [&](const std::string& name, Rule rule) { r.emplace(name, rule); };
        add("HEAD", {"HEAD", NONE, nullptr, "HEAD.GEDC HEAD.SOUR HEAD.SUBM", "HEAD.GEDC"});
        add("HEAD.GEDC", {"GEDC", NONE, nullptr, "GEDC.VERS", "GEDC.VERS"});
        add("GEDC.VERS", {"VERS", TEXT, nullptr, "", ""});
        add("HEAD.SOUR", {"SOUR", TEXT, nullptr, "SOUR.VERS SOUR.NAME", ""});
        add("SOUR.VERS", {"VERS", TEXT, nullptr, "", ""});
        add("SOUR.NAME", {"NAME", TEXT, nullptr, "", ""});
        add("HEAD.SUBM", {"SUBM", POINTER, "SUBM", "", ""});
        // FAMC has three rules: below INDI it may hold PEDI, below ADOP it may say which parent
        // adopted, and below a birth it holds nothing. The dotted names keep these apart.
        add("INDI", {"INDI", NONE, nullptr,
                     "NAME SEX BIRT CHR DEAT BURI CREM ADOP BAPM BARM BASM BLES CHRA CONF FCOM "
                     "ORDN NATU EMIG IMMI CENS PROB WILL GRAD RETI EVEN CAST DSCR EDUC IDNO NATI "
                     "NCHI NMR OCCU PROP RELI RESI SSN TITL BAPL CONL ENDL SLGC INDI.FAMC FAMS "
                     "NOTE SOUR",
                     ""});
        add("NAME", {"NAME", NAME_TEXT, nullptr, "NPFX GIVN SPFX SURN NSFX NOTE SOUR", ""});
        for (const char* piece : {"NPFX", "GIVN", "SPFX", "SURN", "NSFX"})
            add(piece, {piece, TEXT, nullptr, "", ""});
        add("SEX", {"SEX", ENUM, "M|F|X|U", "", ""});
        // The payload of an event is only a "Y", which states that it happened when nothing else
        // is known. BIRT and CHR may also name the family, which the shared list of children does
        // not include.
        for (const char* e :
             {"BIRT", "CHR",  "DEAT", "BURI", "CREM", "BAPM", "BARM", "BASM", "BLES", "CHRA",
              "CONF", "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL", "GRAD",
              "RETI", "ANUL", "DIV",  "DIVF", "ENGA", "MARB", "MARC", "MARL", "MARR", "MARS"})
            add(e, {e, Y_OR_NULL, nullptr,
                    std::string(e) == "BIRT" || std::string(e) == "CHR"
                        ? "TYPE DATE PLAC NOTE SOUR EVENT.FAMC"
                        : kEventChildren,
                    ""});
        add("ADOP", {"ADOP", Y_OR_NULL, nullptr, "TYPE DATE PLAC NOTE SOUR ADOP.FAMC", ""});
        // A general event says nothing without its TYPE, so that is required; IDNO below needs one
        // for the same reason.
        add("EVEN", {"EVEN", TEXT, nullptr, kEventChildren, "TYPE"});
        for (const char* a :
             {"CAST", "DSCR", "EDUC", "NATI", "OCCU", "PROP", "RELI", "RESI", "SSN", "TITL"})
            add(a, {a, TEXT, nullptr, kEventChildren, ""});
        add("IDNO", {"IDNO", TEXT, nullptr, kEventChildren, "TYPE"});
        add("NCHI", {"NCHI", INTEGER, nullptr, kEventChildren, ""});
        add("NMR", {"NMR", INTEGER, nullptr, kEventChildren, ""});
        // Unlike events these take no "Y", so each must have at least one substructure. SLGC must
        // also name the family.
        for (const char* o : {"BAPL", "CONL", "ENDL", "SLGS"})
            add(o, {o, NONE, nullptr, "DATE PLAC NOTE SOUR", ""});
        add("SLGC", {"SLGC", NONE, nullptr, "DATE PLAC NOTE SOUR EVENT.FAMC", "EVENT.FAMC"});
        add("TYPE", {"TYPE", TEXT, nullptr, "", ""});
        add("DATE", {"DATE", DATE, nullptr, "PHRASE", ""});
        add("PHRASE", {"PHRASE", TEXT, nullptr, "", ""});
        add("PLAC", {"PLAC", TEXT, nullptr, "", ""});
        add("EVENT.FAMC", {"FAMC", POINTER, "FAM", "", ""});
        add("ADOP.FAMC", {"FAMC", POINTER, "FAM", "FAMC.ADOP", ""});
        add("FAMC.ADOP", {"ADOP", ENUM, "HUSB|WIFE|BOTH", "", ""});
        add("INDI.FAMC", {"FAMC", POINTER, "FAM", "PEDI", ""});
        add("PEDI", {"PEDI", ENUM, "ADOPTED|BIRTH|FOSTER|SEALING|OTHER", "", ""});
        add("FAMS", {"FAMS", POINTER, "FAM", "", ""});
        add("NOTE", {"NOTE", TEXT, nullptr, "", ""});
        add("SOUR", {"SOUR", POINTER, "SOUR", "PAGE SOUR.DATA QUAY", ""});
        add("PAGE", {"PAGE", TEXT, nullptr, "", ""});
        add("SOUR.DATA", {"DATA", NONE, nullptr, "DATE TEXT", ""});
        add("TEXT", {"TEXT", TEXT, nullptr, "", ""});
        add("QUAY", {"QUAY", ENUM, "0|1|2|3", "", ""});
        add("FAM", {"FAM", NONE, nullptr,
                    "HUSB WIFE CHIL ANUL CENS DIV DIVF ENGA MARB MARC MARL MARR MARS EVEN NCHI "
                    "RESI SLGS NOTE SOUR",
                    ""});
        for (const char* p : {"HUSB", "WIFE", "CHIL"})
            add(p, {p, POINTER, "INDI", "", ""});
        add("SOUR.RECORD", {"SOUR", NONE, nullptr, "TITL.TEXT AUTH PUBL REPO NOTE", ""});
        add("TITL.TEXT", {"TITL", TEXT, nullptr, "", ""});
        add("AUTH", {"AUTH", TEXT, nullptr, "", ""});
        add("PUBL", {"PUBL", TEXT, nullptr, "", ""});
        add("REPO", {"REPO", POINTER, "REPO", "", ""});
        add("REPO.RECORD", {"REPO", NONE, nullptr, "REPO.NAME", "REPO.NAME"});
        add("REPO.NAME", {"NAME", TEXT, nullptr, "", ""});
        add("SUBM.RECORD", {"SUBM", NONE, nullptr, "REPO.NAME", "REPO.NAME"});
        return r;
    }();
    return rules;
}

// One line split into its parts, with the identifier stored without its "@" signs so that it can
// be compared with a pointer's inner text.
struct Line {
    int level;
    std::string xref, tag, value;
    // Tells "1 BIRT" from "1 BIRT " with a blank and nothing after it; value is empty in both, but
    // only the second is a fault.
    bool hasValue;
};

// Serves tags and identifiers. With upperStart the first character must be a capital or an
// underscore; without it a digit may come first. An empty text fails either way.
bool TagChars(const std::string& t, bool upperStart) {
    if (t.empty() || (upperStart && !(t[0] >= 'A' && t[0] <= 'Z') && t[0] != '_')) return false;
    for (char c : t)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Checks a 7.0 file; the faults found, one a line ("line N: ...").
std::vector<std::string> Check7(const std::string& file) {
    std::vector<std::string> faults;
    auto fault = [&](std::size_t n, const std::string& what) {
        faults.push_back("line " + std::to_string(n) + ": " + what);
    };
    std::string text = file;
    // A byte order mark is allowed at the start, but would otherwise become part of the first
    // level number.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    while (std::getline(in, raw)) {
        std::size_t n = lines.size() + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // The bytes are taken as unsigned so that those of UTF-8 letters, 0x80 and above, do not
        // turn negative and look like control characters. A tab is allowed.
        for (unsigned char c : raw)
            if ((c < 0x20 && c != '\t') || c == 0x7F) fault(n, "a banned character");
        Line l{};
        std::size_t sp = raw.find(' ');
        std::string level = raw.substr(0, sp);
        // Only plain digits without a leading zero pass: "0" and "10" are good, "01" is not. This
        // also has to come before stoi, which throws on text without a number.
        if (level.empty() || (level.size() > 1 && level[0] == '0') ||
            level.find_first_not_of("0123456789") != std::string::npos) {
            fault(n, "a bad level");
            continue;
        }
        l.level = std::stoi(level);
        std::string rest = sp == std::string::npos ? "" : raw.substr(sp + 1);
        if (!rest.empty() && rest[0] == '@') {
            // For "0 @I1@ INDI" the rest is "@I1@ INDI": the closing sign is at 3, the identifier
            // is "I1", and the tag starts at 5, after the blank.
            std::size_t close = rest.find('@', 1);
            l.xref = rest.substr(1, close - 1);
            if (!TagChars(l.xref, false) || close + 1 >= rest.size() || rest[close + 1] != ' ')
                fault(n, "a bad identifier");
            rest = rest.substr(close + 2);
        }
        sp = rest.find(' ');
        l.tag = rest.substr(0, sp);
        // Only the first blank separates tag and payload; any further ones belong to the payload.
        l.hasValue = sp != std::string::npos;
        l.value = l.hasValue ? rest.substr(sp + 1) : "";
        if (!TagChars(l.tag, true)) fault(n, "a bad tag " + l.tag);
        if (l.hasValue && l.value.empty()) fault(n, "a space and no payload");
        bool pointer = l.value.size() > 2 && l.value[0] == '@' && l.value[1] != '@';
        // A single "@" at the start is only for pointers. "@x" is too short to be one and not
        // doubled, so it is a fault, while "@@x" is text that begins with "@".
        if (!l.value.empty() && l.value[0] == '@' && !pointer && l.value.compare(0, 2, "@@") != 0)
            fault(n, "a leading \"@\" not doubled");
        if (l.tag == "CONC") fault(n, "CONC, which 7.0 does not have");
        lines.push_back(l);
    }
    // The walk below relies on TRLR to close the open structures, so a file without these two ends
    // here.
    if (lines.empty() || lines[0].tag != "HEAD" || lines.back().tag != "TRLR") {
        fault(1, "no HEAD first and TRLR last");
        return faults;
    }
    // The records' identifiers and kinds.
    std::map<std::string, std::string> records;
    // Collected before the walk, because a pointer may name a record that comes later in the file.
    for (const Line& l : lines)
        if (l.level == 0 && !l.xref.empty()) records[l.xref] = l.tag;
    const auto& rules = Rules();
    // Walks the structures: each line against the rule of its place.
    std::vector<std::string> stack; // rule names of the open lines, by level
    // Runs in step with stack: for each open line, the rule names of the substructures met so far.
    // Both must be pushed and popped together.
    std::vector<std::multiset<std::string>> seen;
    bool version = false;
    // Ends open lines until only the given number is left. Only now is it known that no more
    // substructures will follow, so this is where the required ones are checked; a fault gets the
    // number of the line that closed the structure.
    auto close = [&](std::size_t down, std::size_t n) {
        while (stack.size() > down) {
            const Rule& r = rules.at(stack.back());
            std::istringstream req(r.required);
            std::string need;
            while (req >> need)
                if (!seen.back().count(need)) fault(n, stack.back() + " lacks " + need);
            stack.pop_back();
            seen.pop_back();
        }
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        std::size_t n = i + 1;
        // CONT continues the line above and opens nothing. After "1 NOTE a" the stack holds two
        // entries, so "2 CONT b" fits; once a substructure has been opened the stack is deeper and
        // a CONT at level 2 is out of place.
        if (l.tag == "CONT") {
            if (stack.size() != static_cast<std::size_t>(l.level)) fault(n, "a CONT out of place");
            continue;
        }
        // A line may go at most one level deeper than the one before: with two lines open, level 2
        // is the deepest allowed.
        if (static_cast<std::size_t>(l.level) > stack.size()) {
            fault(n, "a level skipped");
            continue;
        }
        // Leaves open just the ancestors of this line, so that the top of the stack is its parent.
        // It runs before the TRLR test so that level 0 of TRLR also closes and checks the last
        // record.
        close(l.level, n);
        if (l.tag == "TRLR") break;
        std::string name;
        if (l.level == 0) {
            // These tags mean a record at level 0 and something else further down, as SOUR is also
            // a citation, so the record has a name of its own.
            name =
                l.tag == "SOUR" || l.tag == "REPO" || l.tag == "SUBM" ? l.tag + ".RECORD" : l.tag;
            if (!rules.count(name)) fault(n, "a record " + l.tag);
        } else {
            std::istringstream kids(rules.at(stack.back()).children);
            std::string kid;
            while (kids >> kid) {
                const Rule& r = rules.at(kid);
                if (r.tag == l.tag) name = kid;
            }
            if (name.empty()) fault(n, l.tag + " has no place under " + stack.back());
        }
        if (name.empty()) {
            // The line still needs an entry, or the depth of the stack would no longer agree with
            // the levels that follow.
            stack.push_back("NOTE"); // read on, below it nothing is checked
            seen.emplace_back();
            continue;
        }
        const Rule& r = rules.at(name);
        // Only the next line has to be looked at, since a substructure or continuation follows
        // directly. CONT is kept apart because it adds to the payload and is no substructure.
        bool hasKids =
            i + 1 < lines.size() && lines[i + 1].level > l.level && lines[i + 1].tag != "CONT";
        bool hasCont = i + 1 < lines.size() && lines[i + 1].tag == "CONT";
        if (!l.hasValue && !hasKids && !hasCont && r.payload != NONE && name != "HEAD.GEDC")
            fault(n, name + " has neither payload nor substructures");
        if (r.payload == NONE && l.hasValue) fault(n, name + " has a payload");
        // A record may be empty, as level 0 is exempt: "0 @I1@ INDI" alone is good, but "1 BAPL"
        // alone is not.
        if (r.payload == NONE && !hasKids && l.level > 0)
            fault(n, name + " has neither payload nor substructures");
        if (r.payload == Y_OR_NULL && l.hasValue && l.value != "Y") fault(n, name + " not Y");
        if (r.payload == INTEGER &&
            (l.value.empty() || l.value.find_first_not_of("0123456789") != std::string::npos))
            fault(n, name + " not an integer");
        // An empty DATE passes this test, because IsDate7 accepts an empty text. Such a line must
        // then have a PHRASE below it, or the emptiness test above reports it.
        if (r.payload == DATE && !IsDate7(U(l.value.c_str())))
            fault(n, "DATE " + l.value + " not a 7.0 date");
        if (r.payload == NAME_TEXT) {
            std::size_t slashes = 0;
            for (char c : l.value)
                slashes += c == '/';
            // The slashes enclose the surname, so there are two or none; a single one would leave
            // it open.
            if ((slashes != 0 && slashes != 2) || l.value.find('\t') != std::string::npos)
                fault(n, "a personal name with " + std::to_string(slashes) + " slashes");
        }
        if (r.payload == ENUM) {
            // Bars around both the list and the value make the search match whole words, so "BIRT"
            // is not found within "BIRTH".
            std::string values = std::string("|") + r.target + "|";
            if (values.find("|" + l.value + "|") == std::string::npos)
                fault(n, name + " " + l.value + " not one of " + r.target);
        }
        if (r.payload == POINTER) {
            // "@F1@" gives "F1", which must be a record of the right kind: a FAMS that names an
            // INDI is a fault. "@VOID@" is GEDCOM 7.0's pointer to nothing and needs no record.
            std::string id = l.value.size() > 2 ? l.value.substr(1, l.value.size() - 2) : "";
            if (l.value != "@VOID@" && (!records.count(id) || records[id] != r.target))
                fault(n, name + " " + l.value + " names no " + r.target);
        }
        if (name == "GEDC.VERS") version = l.value == "7.0";
        // Entered before this line's own entries are pushed, so the name lands in its parent's
        // set. A record has no parent and is skipped.
        if (!seen.empty()) seen.back().insert(name);
        stack.push_back(name);
        seen.emplace_back();
    }
    if (!version) fault(1, "no GEDC VERS 7.0");
    return faults;
}

// Tests the checker itself, as one that found nothing would let the export tests pass whatever was
// written. A small good file must give no fault, and each bad body breaks one rule.
TEST(Gedcom7, TheCheckFindsWhatIsNotGedcom7) {
    auto faultsOf = [](const std::string& body) {
        return Check7("0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n" + body + "0 TRLR\r\n");
    };
    EXPECT_TRUE(faultsOf("0 @I1@ INDI\r\n1 SEX F\r\n").empty());
    for (const char* bad :
         {"0 @I1@ INDI\r\n1 SEX f\r\n", "0 @I1@ INDI\r\n1 BAPL Y\r\n", "0 @I1@ INDI\r\n1 BAPL\r\n",
          "0 @I1@ INDI\r\n1 NOTE a\r\n2 CONC b\r\n", "0 @I1@ INDI\r\n1 FAMS @F1@\r\n",
          "0 @I1@ INDI\r\n1 IDNO 12\r\n", "0 @I1@ INDI\r\n1 BIRT\r\n2 DATE INT 1900 (x)\r\n",
          "0 @I1@ INDI\r\n1 NOTE @x\r\n", "0 @I1@ INDI\r\n1 CHAR UTF-8\r\n",
          "0 @I1@ INDI\r\n1 NCHI three\r\n", "0 @S1@ SOUR\r\n1 DATE 1900\r\n"}) {
        SCOPED_TRACE(bad);
        // Asks only that some fault is found, not which one, so the wording of the messages can
        // change.
        EXPECT_FALSE(faultsOf(bad).empty());
    }
}

const char* const kFiles[] = {
    "names.ged",           "events.ged",          "families.ged",           "notes_sources.ged",
    "unknown.ged",         "gedcom7.ged",         "charset_ansel.ged",      "faults/pointers.ged",
    "faults/two_famc.ged", "faults/families.ged", "faults/names.ged",       "faults/counts.ged",
    "faults/standard.ged", "faults/lines.ged",    "faults/latin1_utf8.ged",
};

// Takes imported test files through the 7.0 export and the checker, faulty ones included, since
// bad input must not lead to a bad export.
TEST(Gedcom7, TheExportIsGedcom7) {
    for (const char* file : kFiles) {
        SCOPED_TRACE(file);
        ReadResult r = ReadFile(file);
        ASSERT_TRUE(r.ok) << Describe(r.error);
        WriteInfo info;
        info.version7 = true;
        Report written;
        std::string text = WriteGedcom(r.data, info, &written);
        std::vector<std::string> faults = Check7(text);
        std::string all;
        for (const std::string& f : faults)
            all += f + "\n";
        EXPECT_TRUE(faults.empty()) << all << text;
        // 7.0 has no CHAR line. The search covers the whole text, so a test file whose values
        // contain these capitals would fail here too.
        EXPECT_EQ(std::string::npos, text.find("CHAR"));
    }
}

// Builds the data by hand to reach values the files may not have: a note longer than a 5.5.1 line
// may be, "@" in several places, and characters 7.0 does not allow.
TEST(Gedcom7, ValuesAreWrittenWithout551sRules) {
    FamilyData d;
    Person p;
    p.name[PART_GIVEN1] = u"Ada";
    std::string longNote(600, 'x');
    p.notes.push_back(U(longNote.c_str()));
    p.notes.push_back(u"@home, me@example.com and @@ twice");
    // The tab stays, while the three characters 7.0 bans each become a blank. With the blank that
    // follows in the text this gives the double blanks expected below.
    p.notes.push_back(u"tab\there, del\x7F and c1\x85 and \xFFFF");
    d.persons.push_back(p);
    Event birth;
    birth.type = 1;
    birth.principal = 0;
    // Set on the stored person, since push_back has copied p. Person and event refer to each other
    // by index, and both are number 0.
    d.persons[0].birth = 0;
    d.events.push_back(birth);
    WriteInfo info;
    info.version7 = true;
    Report report;
    std::string text = WriteGedcom(d, info, &report);
    EXPECT_NE(std::string::npos, text.find("1 NOTE " + longNote + "\r\n")); // no CONC
    // Only the "@" that begins the value is doubled. The one in the address and the pair further
    // on are written as they are, and reading must not shorten that pair to one.
    EXPECT_NE(std::string::npos, text.find("1 NOTE @@home, me@example.com and @@ twice\r\n"));
    EXPECT_NE(std::string::npos, text.find("1 NOTE tab\there, del  and c1  and  \r\n")) << text;
    EXPECT_TRUE(Check7(text).empty());
    ReadResult back = ReadBytes(text);
    ASSERT_TRUE(back.ok);
    // The reader takes the doubling off again, so a value does not gain another "@" with each
    // export and import.
    EXPECT_EQ(u"@home, me@example.com and @@ twice", back.data.persons[0].notes[1]);
    EXPECT_EQ(U(longNote.c_str()), back.data.persons[0].notes[0]);
}

} // namespace
