// The row painters on a real family file: texts and colours of every kind of row.
#include "tests/index/index_fixture.h"

#include "draw/colours.h"
#include "draw/drawlog.h"
#include "draw/ownerdraw.h"
#include "draw/rowpainters.h"
#include "draw/textfit.h"
#include "rsrc/resource.h"
#include "store/records.h"
#include "store/sources.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

#include <vector>

namespace {
// Creates persons, events and sources in a real family file, has the row painters draw them into a
// memory device context, and reads back from the draw log which text and colour each cell got.
// Paint takes the dispatcher's part for one row, and ExpectCell compares a cell with what is
// expected. What an event row shows also depends on the globals g_currentPerson, g_viewTab,
// g_currentCouple and g_showPlaces, so tests set the ones they rely on before painting.
const HWND kList = reinterpret_cast<HWND>(0x4321);

// Turns a logged colour back into its index, the first match winning. Sex codes serve as indices
// too, which is why a person's sex can be passed as the expected colour of the name.
int ColourIndex(COLORREF c) {
    for (int i = 0; i < COLOUR_COUNT; ++i)
        if (SexColour(i) == c) return i;
    return -1;
}

const wchar_t* Label(UINT id) {
    return StartupLabel(id);
}
std::wstring Abbrev(int type) {
    return EventTypeRow(type)->abbrev;
}

// Expected dates come from FormatDate itself, so the tests check which date and qualifier a
// painter picks, not how a date is worded.
std::wstring DateText(DWORD date, int qualifier) {
    wchar_t text[kDateTextChars];
    FormatDate(date, qualifier, text);
    return text;
}

class RowPainters : public IndexTest {
  protected:
    // Paints every column of one row as the dispatcher does, in column order.
    std::vector<Cell> Paint(RowPainter painter, ULONG_PTR itemData, int row,
                            const std::vector<RECT>& columns) {
        // Clears what earlier rows left in the log; otherwise a cell that is not drawn now could
        // show an old text. The list handle is made up and serves as the key of the log.
        ForgetDrawnCells(kList);
        DRAWITEMSTRUCT d{};
        d.hDC = dc;
        d.hwndItem = kList;
        d.itemID = static_cast<UINT>(row);
        d.itemData = itemData;
        d.rcItem = RECT{0, 0, 240, 15};
        std::vector<Cell> cells;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            // Tells the log which cell the coming output belongs to. The call after the painter
            // clears it again, so that later drawing is not booked to this cell.
            SetDrawnCell(kList, row, c);
            painter(&d, row, c, &columns[c]);
            SetDrawnCell(nullptr, -1, -1);
            wchar_t text[512] = L"";
            COLORREF colour = 0;
            // When nothing was logged, the text stays empty and the colour becomes -1, so an
            // undrawn cell differs from one drawn with an empty text by its drawn flag.
            bool drawn = FindDrawnCell(kList, row, c, text, 512, &colour);
            cells.push_back(Cell{drawn, text, drawn ? ColourIndex(colour) : -1});
        }
        return cells;
    }

    std::vector<Cell> PersonRow(DWORD position) {
        return Paint(PersonRowAt, position, static_cast<int>(position), kPersonColumns);
    }
    // Events are painted by their position in the event store, so the id is translated first. The
    // row number is 0 for any event, as the log is cleared before each row.
    std::vector<Cell> EventRow(CEOID event) {
        return Paint(PaintEventRow, EventPosition(event), 0, kEventColumns);
    }

    // Fits PaintPersonCell, which takes no row number, to the RowPainter signature. The person's
    // position travels in itemData.
    static void PersonRowAt(const DRAWITEMSTRUCT* item, int, int column, const RECT* rect) {
        PaintPersonCell(item, static_cast<DWORD>(item->itemData), column, rect);
    }

    // As the dispatcher gives them for column widths 143, 29, 5 and 29: column 0 keeps an
    // inset of 3 pixels at both ends.
    const std::vector<RECT> kPersonColumns = {
        {3, 0, 140, 15}, {143, 0, 172, 15}, {172, 0, 177, 15}, {177, 0, 206, 15}};
    const std::vector<RECT> kEventColumns = {{3, 0, 38, 15}, {38, 0, 110, 15}, {110, 0, 237, 15}};
};

// Uses EXPECT throughout, so one wrong cell does not hide the others. An empty expected text still
// requires that the cell was drawn.
void ExpectCell(const Cell& cell, const std::wstring& text, int colour, const char* what) {
    EXPECT_TRUE(cell.drawn) << what;
    EXPECT_EQ(cell.text, text) << what;
    EXPECT_EQ(cell.colour, colour) << what;
}
} // namespace

TEST_F(RowPainters, PersonListYearsAndColours) {
    struct Case {
        const char* what;
        WORD sex;
        bool birthEvent;
        DWORD birth;
        WORD birthQualifier;
        bool deathEvent;
        DWORD death;
        WORD deathQualifier;
        const wchar_t* birthText;
        int birthColour;
        const wchar_t* deathText;
        int deathColour;
    } cases[] = {
        {"exact dates", SEX_MALE, true, EncodeDate(1900, 5, 3), 0, true, EncodeDate(1970, 1, 1), 0,
         L"1900", COLOUR_NEUTRAL, L"1970", COLOUR_NEUTRAL},
        {"qualified birth, no death event", SEX_FEMALE, true, EncodeDate(1850, 0, 0), 1, false,
         kNoDate, 0, L"1850", COLOUR_QUALIFIED, L"", COLOUR_NEUTRAL},
        {"no birth event", SEX_UNKNOWN, false, kNoDate, 0, false, kNoDate, 0, L"????",
         COLOUR_NEUTRAL, L"", COLOUR_NEUTRAL},
        {"undated birth and death", SEX_FEMALE, true, kNoDate, 0, true, kNoDate, 0, L"????",
         COLOUR_NEUTRAL, L"", COLOUR_NEUTRAL},
        {"dates without a year", SEX_MALE, true, EncodeDate(0, 5, 3), 0, true, EncodeDate(0, 2, 0),
         3, L"????", COLOUR_NEUTRAL, L"????", COLOUR_QUALIFIED},
        {"a year above 9999", SEX_MALE, true, EncodeDate(12000, 1, 1), 0, false, kNoDate, 0,
         L"12000", COLOUR_NEUTRAL, L"", COLOUR_NEUTRAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameSet n;
        ClearNameSet(&n);
        wcscpy(n.part[NAME_SURNAME], L"Adams");
        wcscpy(n.part[NAME_GIVEN1], L"John");
        // CreatePerson always brings a Birth event with it, so the case without one writes the
        // bare person record, with the sex shifted into its place in the flags.
        CEOID p =
            c.birthEvent
                ? CreatePerson(n, c.sex, kNoPerson, kNoPerson, c.birth, kNoDate, c.birthQualifier)
                : WritePersonRecord(0, kNoEvent, kNoEvent,
                                    static_cast<WORD>(c.sex << kPersonSexShift), n, L"");
        ASSERT_NE(0u, p);
        if (c.deathEvent)
            Event(p, EVENT_DIED, c.death, kNoPerson, kNoPerson, L"", L"", c.deathQualifier);
        std::vector<Cell> row = PersonRow(PersonPosition(p));
        ExpectCell(row[0], L"Adams, John", c.sex, "name");
        ExpectCell(row[1], c.birthText, c.birthColour, "birth");
        ExpectCell(row[2], L"-", COLOUR_NEUTRAL, "dash");
        ExpectCell(row[3], c.deathText, c.deathColour, "death");
        // The cases share one family file and one name, so each person is removed before the next
        // is made.
        DeletePerson(p);
    }
}

// Flags whose sex bits hold 3, which no sex code is (another program wrote them), read as
// unknown everywhere: the name is black, never the green of qualified dates.
TEST_F(RowPainters, TheFourthValueOfTheSexBitsReadsAsUnknown) {
    NameSet n = NameSetOf(L"Adams", L"Kim");
    // 0x300 sets both sex bits, which gives 3. The filter flag is set beside them to show that
    // other bits don't disturb the reading.
    CEOID p = WritePersonRecord(0, kNoEvent, kNoEvent, 0x300 | kPersonFilterMatch, n, L"");
    ASSERT_NE(0u, p);
    std::vector<Cell> row = PersonRow(PersonPosition(p));
    ExpectCell(row[0], L"Adams, Kim", COLOUR_NEUTRAL, "name");
    // The sex is read in three more ways, by ReadLifespan, GetPersonSex and ReadPersonNames, which
    // must all agree with the painter.
    Lifespan life;
    ASSERT_TRUE(ReadLifespan(p, &life));
    EXPECT_EQ(life.sex, SEX_UNKNOWN);
    EXPECT_EQ(GetPersonSex(p), SEX_UNKNOWN);
    NameSet read;
    WORD sex = 0;
    ASSERT_EQ(0u, ReadPersonNames(g_stores[STORE_PERSON], p, &read, &sex));
    EXPECT_EQ(sex, SEX_UNKNOWN);
    // With all bits set the sex bits again hold 3, while 0x100 holds 1, the code for female.
    EXPECT_EQ(SexOfFlags(0xFFFF), SEX_UNKNOWN);
    EXPECT_EQ(SexOfFlags(0x100 | kPersonFilterMatch), SEX_FEMALE);
}

// Column 0's name is fitted to the rectangle's right edge (140, less the margin of 1): drawn
// from x = 3 it ends before column 1 at 143.
TEST_F(RowPainters, PersonListNameFitsItsColumnAndMissingRowsDrawNothing) {
    CEOID p = Person(L"Featherstonehaughs", L"Bartholomew", SEX_MALE);
    std::vector<Cell> row = PersonRow(PersonPosition(p));
    ASSERT_TRUE(row[0].drawn);
    EXPECT_LE(TextWidth(dc, row[0].text.c_str()), 140 - 1) << "the name stays inside column 0";
    // The 19 characters are the whole surname and its comma, so the cut falls in the given name.
    EXPECT_EQ(row[0].text.substr(0, 19), L"Featherstonehaughs,");

    // A name that needs more than the rectangle's width (137) but not more than its right edge
    // is shown whole.
    std::wstring given = L"Wil";
    // Adds the narrow letter "i" until one more would pass 139 pixels, which brings the name as
    // close to the limit as it can get.
    while (TextWidth(dc, (L"Featherstonehaugh, " + given + L"i").c_str()) <= 140 - 1)
        given += L'i';
    const std::wstring whole = L"Featherstonehaugh, " + given;
    // Makes sure the name is a real test: at more than 136 pixels, a painter that fitted it to the
    // rectangle's width of 137 less the margin would cut it.
    ASSERT_GT(TextWidth(dc, whole.c_str()), 137 - 1);
    ASSERT_LE(TextWidth(dc, whole.c_str()), 140 - 1);
    ASSERT_LE(given.size(), 20u);
    CEOID q = Person(L"Featherstonehaugh", given.c_str(), SEX_FEMALE);
    ExpectCell(PersonRow(PersonPosition(q))[0], whole, COLOUR_FEMALE, "the whole name");

    // A position past the last record: no cell is drawn at all.
    for (const Cell& cell : PersonRow(5))
        EXPECT_FALSE(cell.drawn);
}

TEST_F(RowPainters, EventRowsOnTheEventsTab) {
    CEOID father = Person(L"Smith", L"John", SEX_MALE);
    CEOID mother = Person(L"Jones", L"Mary", SEX_FEMALE);
    CEOID me = Person(L"Smith", L"Paul", SEX_MALE, father, mother, EncodeDate(1900, 2, 1), 1,
                      L"Springfield, Sangamon, Illinois, USA");
    CEOID wife = Person(L"Brown", L"Ann", SEX_FEMALE);
    CEOID daughter = Person(L"Smith", L"Lucy", SEX_FEMALE, me, wife, EncodeDate(1925, 6, 7));
    CEOID adopted = Person(L"Green", L"Tim", SEX_MALE);
    CEOID adoption = Event(adopted, EVENT_ADOPTION, EncodeDate(1930, 1, 1), me, kNoPerson);
    // A marriage with neither partner slot filled: the principal is known and the wife is not.
    CEOID unknownWife =
        Event(me, EVENT_MARRIAGE, EncodeDate(1920, 4, 4), kNoPerson, kNoPerson, L"Boston");
    CEOID marriage = Event(me, EVENT_MARRIAGE, EncodeDate(1922, 3, 3), wife, kNoPerson, L"Salem");
    CEOID died = Event(me, EVENT_DIED, EncodeDate(1970, 0, 0), kNoPerson, kNoPerson,
                       L"Quincy, Adams, Illinois");
    // Person creates the Birth along with the person and returns the person's id, so the Birth's
    // id is read from the person record.
    DWORD myBirth = kNoEvent, herBirth = kNoEvent;
    ReadLongProperty(g_stores[STORE_PERSON], me, kPersonBirth, &myBirth);
    ReadLongProperty(g_stores[STORE_PERSON], daughter, kPersonBirth, &herBirth);

    // The same event reads differently for different persons; this one decides whose events they
    // are and who counts as the other party.
    g_currentPerson = me;
    g_viewTab = 0;
    std::vector<Cell> row = EventRow(myBirth);
    ExpectCell(row[0], Abbrev(EVENT_BIRTH), COLOUR_NEUTRAL, "own birth: type");
    ExpectCell(row[1], DateText(EncodeDate(1900, 2, 1), 1), COLOUR_QUALIFIED, "own birth: date");
    // Qualifier 1 puts "<" before the date.
    EXPECT_EQ(row[1].text.substr(0, 1), L"<");
    ASSERT_TRUE(row[2].drawn);
    EXPECT_EQ(row[2].colour, COLOUR_NEUTRAL);
    // Looks for the last part of the place alone, as a long place may be shortened to fit the
    // column.
    EXPECT_NE(row[2].text.find(L"USA"), std::wstring::npos) << "own birth shows its place";

    row = EventRow(herBirth);
    ExpectCell(row[0], Label(IDS_LBL_CHILD_BIRTH), COLOUR_NEUTRAL, "daughter: label");
    ExpectCell(row[1], DateText(EncodeDate(1925, 6, 7), 0), COLOUR_NEUTRAL, "daughter: date");
    ExpectCell(row[2], L"Lucy Smith", COLOUR_FEMALE, "daughter: her name");

    row = EventRow(adoption);
    ExpectCell(row[0], Label(IDS_LBL_CHILD_ADOPTION), COLOUR_NEUTRAL, "adopted child: label");
    ExpectCell(row[2], L"Tim Green", COLOUR_MALE, "adopted child: his name");

    row = EventRow(unknownWife);
    ExpectCell(row[0], Abbrev(EVENT_MARRIAGE), COLOUR_NEUTRAL, "marriage: type");
    // There is no record to take a sex from, so the colour is the opposite of the current
    // person's: he is male, so the missing wife is drawn as female.
    ExpectCell(row[2], Label(IDS_LBL_NO_NAME), COLOUR_FEMALE, "wife not recorded");

    row = EventRow(marriage);
    ExpectCell(row[2], L"Ann Brown", COLOUR_FEMALE, "the wife");
    // The wife is in the first slot and her husband is the principal, so the painter has to look
    // for the other partner in both directions.
    g_currentPerson = wife; // the same marriage seen from the wife: her husband
    row = EventRow(marriage);
    ExpectCell(row[2], L"Paul Smith", COLOUR_MALE, "the husband");
    g_currentPerson = me;

    row = EventRow(died);
    ExpectCell(row[2], L"Quincy, Adams, Illinois", COLOUR_NEUTRAL, "death: its place");

    // With the family view open, couple events show their places.
    g_showPlaces = true;
    // The same marriage showed the label for a missing name above; now its place takes that cell.
    row = EventRow(unknownWife);
    ExpectCell(row[2], L"Boston", COLOUR_NEUTRAL, "family view: the place");
    // Put back because the global outlives this test.
    g_showPlaces = false;

    // An event position that holds no event draws nothing.
    for (const Cell& cell : Paint(PaintEventRow, 999, 0, kEventColumns))
        EXPECT_FALSE(cell.drawn);
}

TEST_F(RowPainters, OwnAdoptionNamesTheAdoptiveParent) {
    CEOID mother = Person(L"Hale", L"Ruth", SEX_FEMALE);
    CEOID me = Person(L"Hale", L"Ben", SEX_MALE);
    // The first parent slot is empty, so the painter has to go on to the second.
    CEOID adoption = Event(me, EVENT_ADOPTION, kNoDate, kNoPerson, mother);
    g_currentPerson = me;
    std::vector<Cell> row = EventRow(adoption);
    ExpectCell(row[0], Abbrev(EVENT_ADOPTION), COLOUR_NEUTRAL, "own adoption");
    ExpectCell(row[1], L"", COLOUR_NEUTRAL, "no date: empty");
    ExpectCell(row[2], L"Ruth Hale", COLOUR_FEMALE, "the second parent when the first is none");
}

TEST_F(RowPainters, AttributeRowsShowTheirValue) {
    CEOID me = Person(L"Smith", L"Paul", SEX_MALE);
    int occupation = -1;
    // Takes the lowest attribute code that has an abbreviation, which need not be an occupation.
    // The loop stops at the first hit because its condition asks for a negative value.
    for (int t = 0; t < kEventTypeCount && occupation < 0; ++t)
        if (IsAttribute(t) && EventTypeRow(t)->abbrev[0]) occupation = t;
    ASSERT_GE(occupation, 0);
    CEOID fact = Event(me, static_cast<WORD>(occupation), kNoDate, kNoPerson, kNoPerson, L"Leeds",
                       L"Blacksmith and farrier of the parish of Saint Mary");
    g_currentPerson = me;
    g_viewTab = 1;
    std::vector<Cell> row = EventRow(fact);
    ExpectCell(row[0], Abbrev(occupation), COLOUR_NEUTRAL, "type");
    ASSERT_TRUE(row[1].drawn);
    EXPECT_EQ(row[1].colour, COLOUR_NEUTRAL);
    // The value takes the date's column and is marked as cut, unlike a source title, which is cut
    // without a mark.
    EXPECT_EQ(row[1].text.back(), L'\x2026') << "a long value ends in the ellipsis";
    EXPECT_EQ(row[1].text.substr(0, 5), L"Black");
    ExpectCell(row[2], L"Leeds", COLOUR_NEUTRAL, "an attribute names nobody: its place");
}

TEST_F(RowPainters, SiblingRowsMarkHalfBrothersAndSisters) {
    CEOID father = Person(L"Smith", L"John", SEX_MALE);
    CEOID mother = Person(L"Jones", L"Mary", SEX_FEMALE);
    CEOID otherMother = Person(L"White", L"Eve", SEX_FEMALE);
    CEOID otherFather = Person(L"Black", L"Sam", SEX_MALE);
    CEOID me = Person(L"Smith", L"Paul", SEX_MALE, father, mother);
    CEOID full = Person(L"Smith", L"Rose", SEX_FEMALE, father, mother);
    CEOID viaFather = Person(L"Smith", L"Carl", SEX_MALE, father, otherMother);
    CEOID viaMother = Person(L"Black", L"Ida", SEX_FEMALE, otherFather, mother);
    // The adopted child shares nobody but the mother, who stands in the second parent slot of the
    // adoption.
    CEOID adoptedViaMother =
        Event(Person(L"Gray", L"Ned", SEX_MALE), EVENT_ADOPTION, kNoDate, kNoPerson, mother);
    auto birthOf = [](CEOID p) {
        DWORD b = kNoEvent;
        ReadLongProperty(g_stores[STORE_PERSON], p, kPersonBirth, &b);
        return b;
    };
    // The current couple are the parents against which each sibling is measured: father at 0,
    // mother at 1.
    g_currentPerson = me;
    g_currentCouple[0] = father;
    g_currentCouple[1] = mother;
    g_viewTab = 2;
    const std::wstring sib = Label(IDS_LBL_SIBLING_BIRTH), adp = Label(IDS_LBL_SIBLING_ADOPTION);
    ASSERT_EQ(sib.size(), 3u);
    // A half sibling's label is the three-letter label followed by the first letter of the role of
    // the shared parent. A full sibling's label has no letter added.
    const wchar_t f = Label(IDS_LBL_ROLE_FATHER)[0], m = Label(IDS_LBL_ROLE_MOTHER)[0];

    std::vector<Cell> row = EventRow(birthOf(full));
    ExpectCell(row[0], sib, COLOUR_NEUTRAL, "full sister");
    ExpectCell(row[2], L"Rose Smith", COLOUR_FEMALE, "her name");
    ExpectCell(EventRow(birthOf(viaFather))[0], sib + f, COLOUR_NEUTRAL, "through the father");
    ExpectCell(EventRow(birthOf(viaMother))[0], sib + m, COLOUR_NEUTRAL, "through the mother");
    ExpectCell(EventRow(adoptedViaMother)[0], adp + m, COLOUR_NEUTRAL, "adopted by the mother");

    // No father recorded for either child: they share only their mother.
    CEOID fatherless = Person(L"Jones", L"Tom", SEX_MALE, kNoPerson, mother);
    // Now the couple's father and the child's father are both kNoPerson. Two missing fathers must
    // not count as a shared one, or this child would be labelled a full sibling.
    g_currentCouple[0] = kNoPerson;
    ExpectCell(EventRow(birthOf(fatherless))[0], sib + m, COLOUR_NEUTRAL, "no father recorded");
}

TEST_F(RowPainters, ChildSourceAndLifespanRows) {
    CEOID mother = Person(L"Jones", L"Mary", SEX_FEMALE);
    CEOID child =
        Person(L"Jones", L"Amy", SEX_FEMALE, kNoPerson, mother, EncodeDate(1950, 3, 9), 4);
    DWORD birth = kNoEvent;
    ReadLongProperty(g_stores[STORE_PERSON], child, kPersonBirth, &birth);
    const std::vector<RECT> childColumns = {{3, 0, 150, 15}, {150, 0, 237, 15}};
    // The row is found through the Birth event, and the child's name comes from that event's
    // principal.
    std::vector<Cell> row = Paint(PaintChildRow, EventPosition(birth), 0, childColumns);
    ExpectCell(row[0], L"Amy Jones", COLOUR_FEMALE, "child");
    ExpectCell(row[1], DateText(EncodeDate(1950, 3, 9), 4), COLOUR_QUALIFIED, "child's birth");

    const wchar_t* untitled[kSourceTextCount] = {L"", L"", L"", L"", L""};
    const wchar_t* titled[kSourceTextCount] = {
        L"Parish register of Saint Mary, Whitby, baptisms and burials", L"", L"", L"", L""};
    ASSERT_NE(0u, WriteSourceRecord(0, 0, 0, untitled));
    ASSERT_NE(0u, WriteSourceRecord(0, 0, 0, titled));
    const std::vector<RECT> sourceColumn = {{0, 0, 120, 15}};
    const COLORREF left = RGB(1, 2, 3); // what the dispatcher left: the list's own colour
    // This colour is none of the painters' own, so ColourIndex gives -1 for it. A source painter
    // that set a colour itself would be noticed.
    SetTextColor(dc, left);
    row = Paint(PaintSourceRow, 0, 0, sourceColumn); // the empty title sorts first
    EXPECT_EQ(row[0].text, Label(IDS_LBL_UNTITLED_SOURCE));
    EXPECT_EQ(row[0].colour, -1) << "drawn in the colour the dispatcher left";
    row = Paint(PaintSourceRow, 1, 1, sourceColumn);
    ASSERT_TRUE(row[0].drawn);
    EXPECT_EQ(row[0].text.substr(0, 6), L"Parish");
    // Shorter than the stored title, so it was cut to the column's 120 pixels.
    EXPECT_LT(row[0].text.size(), wcslen(titled[0]));
    EXPECT_EQ(row[0].text.find(L'\x2026'), std::wstring::npos) << "cut without an ellipsis";
    // Two sources were written, so position 2 is past the last one and nothing may be drawn.
    EXPECT_FALSE(Paint(PaintSourceRow, 2, 2, sourceColumn)[0].drawn);

    Event(child, EVENT_DIED, EncodeDate(2001, 0, 0));
    Lifespan life;
    ASSERT_TRUE(ReadLifespan(child, &life));
    EXPECT_STREQ(life.birth, L"1950");
    // The birth keeps the qualified colour from its qualifier 4, while the death, created without
    // one, is neutral.
    EXPECT_EQ(life.birthColour, COLOUR_QUALIFIED);
    EXPECT_STREQ(life.death, L"2001");
    EXPECT_EQ(life.deathColour, COLOUR_NEUTRAL);
    EXPECT_EQ(life.sex, SEX_FEMALE);
    RECT item = {20, 0, 200, 14};
    DrawLifespan(dc, &item, life);
    // The caller draws the name next and relies on this colour, so DrawLifespan has to end with
    // the sex colour, not with that of a date.
    EXPECT_EQ(GetTextColor(dc), SexColour(COLOUR_FEMALE)) << "left for the tree's name";
    EXPECT_FALSE(ReadLifespan(0x7FFFFFF0, &life));
    EXPECT_STREQ(life.birth, L"????");
    EXPECT_STREQ(life.death, L"");
}
