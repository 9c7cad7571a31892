// The row painters: each cell of a list row drawn from the record stores.
#include "draw/rowpainters.h"

#include "device/system/scale.h"

#include "draw/colours.h"
#include "draw/displayname.h"
#include "draw/drawlog.h"
#include "draw/personname.h"
#include "draw/textfit.h"
#include "rsrc/resource.h"
#include "store/events.h"
#include "store/navigation.h"
#include "store/persons.h"
#include "store/readprops.h"
#include "store/records.h"
#include "store/sources.h"
#include "store/storestate.h"
#include "values/eventtypes.h"
#include "values/startuplabels.h"

namespace {

// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a name
// or place from being taken as an underline mark.
constexpr UINT kLeft = DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
constexpr UINT kRight = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

// The colour is an index for SexColour, so callers pass either a sex code or a date's colour
// class. The rectangle is copied because DrawCellText takes a modifiable one and callers use
// theirs again. The text colour stays set in the context afterwards.
void DrawIn(HDC dc, const wchar_t* text, const RECT* rect, UINT format, int colour) {
    SetTextColor(dc, SexColour(colour));
    RECT r = *rect;
    DrawCellText(dc, text, &r, format);
}

int Width(const RECT* rect) {
    return rect->right - rect->left;
}

// The year text of a Birth or Died event and its colour class; no event, or one that
// cannot be read, reads as no date in black.
void EventYear(CEOID event, YearRole role, wchar_t* out, int* colour) {
    // date1 starts as kNoDate so that YearText gets a defined value when there is no event. date2
    // and qualifier only fill the call's parameters; the colour is what carries the qualifier on.
    DWORD date1 = kNoDate, date2;
    WORD qualifier;
    *colour = COLOUR_NEUTRAL;
    if (event != kNoEvent) ReadEventDates(event, &date1, &date2, &qualifier, colour);
    YearText(date1, role, out);
}

// ---- Person list --------------------------------------------------------------------------

// What column 0 read for the row being painted; the dispatcher paints the columns of one
// row in order, within one WM_DRAWITEM, so the later columns take it from here.
struct PersonCellCache {
    // The first three fields are the key that CachedRow compares; the rest is valid only for that
    // key.
    HWND list;
    UINT itemId;
    DWORD position;
    bool found; // the record was there
    CEOID birth, death;
};
// The null list matches no control's window, so the first cell painted reads its record.
PersonCellCache g_personCache = {nullptr, 0, 0, false, kNoEvent, kNoEvent};

// Reads the person's event references (and, for column 0, names and sex) at the position.
bool ReadPersonCell(DWORD position, bool withNames, NameSet* names, WORD* sex, CEOID* birth,
                    CEOID* death) {
    HANDLE store = g_stores[STORE_PERSON];
    // The seek puts the store on the record, which the read below then takes by passing 0 instead
    // of a record id.
    if (SeekToIndex(store, position) == 0) return false;
    // The two event references must stay first: a read without names asks for only the first two
    // entries of this array.
    const CEPROPID ids[8] = {kPersonBirth,  kPersonDeath,  kPersonFlags,  kPersonSurname,
                             kPersonGiven1, kPersonGiven2, kPersonGiven3, kPersonSuffix};
    RecordProps props;
    if (ReadRecordProps(store, 0, withNames ? 8 : 2, ids, g_recordHeap, &props) == 0) return false;
    *birth = PropLong(props, kPersonBirth, kNoEvent);
    *death = PropLong(props, kPersonDeath, kNoEvent);
    // Without names, neither names nor sex is written, so the caller's initial values stand.
    if (withNames) {
        for (int k = 0; k < NAME_PART_COUNT; ++k)
            CopyPropText(props, PersonNameProp(k), names->part[k], kNamePartChars);
        *sex = SexOfFlags(PropWord(props, kPersonFlags, 0xFFFF));
    }
    // Freed only after the texts have been copied out of the properties.
    FreeRecordProps(&props);
    return true;
}

// The position is compared as well as the item, because callers map rows to store positions
// themselves and the same item may come to stand for another record.
bool CachedRow(const DRAWITEMSTRUCT* item, DWORD position) {
    return g_personCache.list == item->hwndItem && g_personCache.itemId == item->itemID &&
           g_personCache.position == position;
}

// ---- Event rows ---------------------------------------------------------------------------

struct EventRow {
    // Record ids of persons; kNoPerson where the event has no such reference.
    CEOID principal, first, second;
    DWORD date1;
    // type is 0xFFFF when the record has none; qualifier is kept within 0 to 7.
    WORD type, qualifier;
    wchar_t place[kPlaceChars];
    wchar_t value[256]; // the shared value buffer: column 0 keeps it for column 1
};

// Holds the whole row, not just its ids, because EventRowOf hands out a pointer into it.
struct EventRowCache {
    HWND list;
    UINT itemId;
    DWORD position;
    bool found;
    EventRow row;
};
EventRowCache g_eventCache = {};

// On failure the output is left as it was, so it may still hold an earlier row; use it only when
// this returns true.
bool ReadEventRow(DWORD position, EventRow* out) {
    HANDLE store = g_stores[STORE_EVENT];
    if (SeekToIndex(store, position) == 0) return false;
    const CEPROPID ids[8] = {kEventPrincipal, kEventFirst,     kEventSecond, kEventDate1,
                             kEventType,      kEventQualifier, kEventPlace,  kEventValue};
    RecordProps props;
    if (ReadRecordProps(store, 0, 8, ids, g_recordHeap, &props) == 0) return false;
    out->principal = PropLong(props, kEventPrincipal, kNoPerson);
    out->first = PropLong(props, kEventFirst, kNoPerson);
    out->second = PropLong(props, kEventSecond, kNoPerson);
    out->date1 = PropLong(props, kEventDate1, kNoDate);
    out->type = PropWord(props, kEventType, 0xFFFF);
    // Only the low three bits are the qualifier here: a stored 0x0B gives 3.
    out->qualifier = PropWord(props, kEventQualifier, 0) & 7;
    CopyPropText(props, kEventPlace, out->place, kPlaceChars);
    CopyPropText(props, kEventValue, out->value, 256);
    FreeRecordProps(&props);
    return true;
}

// The row of the item: from column 0's read when it is the same row, else read afresh.
const EventRow* EventRowOf(const DRAWITEMSTRUCT* item, int column) {
    DWORD position = static_cast<DWORD>(item->itemData);
    EventRowCache& c = g_eventCache;
    // Column 0 reads even when the key matches, so a repaint of the same row picks up a changed
    // record. A later column painted without its column 0 misses the key and reads for itself.
    if (column == 0 || c.list != item->hwndItem || c.itemId != item->itemID ||
        c.position != position) {
        c.list = item->hwndItem;
        c.itemId = item->itemID;
        c.position = position;
        c.found = ReadEventRow(position, &c.row);
    }
    // The pointer is into the shared cache and holds only until another row is read. A failed read
    // is remembered too, so the later columns of that row do not try again.
    return c.found ? &c.row : nullptr;
}

// A type without a table row gives an empty text, never a null pointer.
const wchar_t* Abbreviation(int type) {
    const EventType* row = EventTypeRow(type);
    return row ? row->abbrev : L"";
}

// Tab 2: the sibling label alone for a full brother or sister, else its first three
// characters and the initial of the parent they share.
void SiblingLabel(const EventRow& e, wchar_t* out, int capacity) {
    // The full label is copied first because the half-sibling form below is made by overwriting it
    // in place.
    lstrcpynW(
        out, StartupLabel(e.type == EVENT_BIRTH ? IDS_LBL_SIBLING_BIRTH : IDS_LBL_SIBLING_ADOPTION),
        capacity);
    const CEOID father = g_currentCouple[0], mother = g_currentCouple[1];
    // The tests against kNoPerson are needed because two missing parents would compare equal and
    // pass for a shared one.
    if (e.first == father && e.first != kNoPerson && e.second == mother && e.second != kNoPerson)
        return;
    // Through the father only when there is a father they share; two children of a mother
    // with no recorded father are related through her.
    const bool sameFather = e.first == father && e.first != kNoPerson;
    const wchar_t* role = StartupLabel(sameFather ? IDS_LBL_ROLE_FATHER : IDS_LBL_ROLE_MOTHER);
    // A label "ABCDE" with a role starting with "F" becomes "ABCF"; a two-letter "AB" becomes
    // "ABF". The buffer must therefore hold at least five characters, whatever the label's length.
    int at = lstrlenW(out);
    if (at > 3) at = 3;
    out[at] = role[0];
    out[at + 1] = L'\0';
}

// On tab 2 the sibling label replaces the type altogether. On tab 0 births and adoptions in which
// the current person is the parent get a child label; everything else shows the table's
// abbreviation.
void EventTypeText(const EventRow& e, wchar_t* out, int capacity) {
    const CEOID me = g_currentPerson;
    const wchar_t* text = Abbreviation(e.type);
    if (g_viewTab == 2) {
        SiblingLabel(e, out, capacity);
        return;
    }
    if (g_viewTab == 0) {
        // With current person 5, a birth whose principal is 7 is a child's birth, while one whose
        // principal is 5 is the person's own and keeps the abbreviation.
        if (e.type == EVENT_BIRTH && e.principal != me)
            text = StartupLabel(IDS_LBL_CHILD_BIRTH);
        else if (e.type == EVENT_ADOPTION && (e.first == me || e.second == me))
            text = StartupLabel(IDS_LBL_CHILD_ADOPTION);
    }
    lstrcpynW(out, text, capacity);
}

// A person's name in style 0 fitted to the width, in the person's sex colour; an empty
// text in black when the person cannot be read.
void DrawPersonName(HDC dc, CEOID person, const RECT* rect, int width) {
    wchar_t name[kDisplayNameChars] = L"";
    NameSet names;
    WORD sex = COLOUR_NEUTRAL;
    if (!DisplayNameOfPerson(g_stores[STORE_PERSON], person, dc, &names, NAME_STYLE_GIVEN_FIRST,
                             name, MARGIN_1PX, width, &sex))
        sex = COLOUR_NEUTRAL;
    DrawIn(dc, name, rect, kLeft, sex);
}

// Works on a copy because FitPlace shortens in place and the text belongs to the cached row. If
// "Town, County, Country" is too wide but "County, Country" fits, the latter is drawn.
void DrawPlace(HDC dc, const wchar_t* place, const RECT* rect, int width) {
    wchar_t text[kPlaceChars];
    lstrcpynW(text, place, kPlaceChars);
    FitPlace(dc, text, width);
    DrawIn(dc, text, rect, kLeft, COLOUR_NEUTRAL);
}

// Column 2: the other person of the event, or its place; the first rule that applies.
void DrawEventOther(HDC dc, const EventRow& e, const RECT* cell) {
    RECT r = *cell;
    r.left += SCALEX(2);
    const int width = Width(cell) - SCALEX(1);
    const CEOID me = g_currentPerson;
    const int t = e.type;
    // In these types the principal is the child, so a principal other than the current person is
    // the one to name.
    const bool childEvent = t == EVENT_ADOPTION || t == EVENT_BIRTH || t == EVENT_LDS_SEALING_CHILD;
    const EventType* row = EventTypeRow(t);
    // For attributes the table's count field is the longest value: they name nobody.
    const int linked = row && !IsAttribute(t) ? row->countOrMaxLength : 0;

    // The order of the tests decides the result: another person's birth, adoption or sealing names
    // the child even when places are switched on, because this test comes before the one for
    // g_showPlaces.
    if (childEvent && e.principal != me) {
        DrawPersonName(dc, e.principal, &r, width);
    } else if (t == EVENT_BIRTH || g_showPlaces) {
        DrawPlace(dc, e.place, &r, width);
    } else if (t == EVENT_ADOPTION) {
        // Only the current person's own adoption gets here, so a parent is named: the first, else
        // the second, else the cell stays empty.
        if (e.first != kNoPerson)
            DrawPersonName(dc, e.first, &r, width);
        else if (e.second != kNoPerson)
            DrawPersonName(dc, e.second, &r, width);
    } else if (e.principal == me && IsCoupleEvent(t)) {
        // A couple event names the partner, whichever side the current person is on. A missing
        // partner gets the no-name label, female for a missing first person and male for a missing
        // principal.
        if (e.first == kNoPerson)
            DrawIn(dc, StartupLabel(IDS_LBL_NO_NAME), &r, kLeft, COLOUR_FEMALE);
        else
            DrawPersonName(dc, e.first, &r, width);
    } else if (e.first == me && IsCoupleEvent(t)) {
        if (e.principal == kNoPerson)
            DrawIn(dc, StartupLabel(IDS_LBL_NO_NAME), &r, kLeft, COLOUR_MALE);
        else
            DrawPersonName(dc, e.principal, &r, width);
    } else if (linked > 0) {
        // The second person is considered only for types that link two: with a count of 1 and only
        // the second reference set, nothing is drawn.
        if (e.first != kNoPerson)
            DrawPersonName(dc, e.first, &r, width);
        else if (linked == 2 && e.second != kNoPerson)
            DrawPersonName(dc, e.second, &r, width);
    } else {
        DrawPlace(dc, e.place, &r, width);
    }
}

// Without a date an empty text is drawn, still in the colour of the qualifier.
void DrawDate(HDC dc, DWORD date1, int qualifier, const RECT* rect) {
    wchar_t text[kDateTextChars] = L"";
    if (date1 != kNoDate) FormatDate(date1, qualifier, text);
    DrawIn(dc, text, rect, kRight, DateColourIndex(qualifier));
}

} // namespace

void PaintPersonCell(const DRAWITEMSTRUCT* item, DWORD position, int column, const RECT* rect) {
    HDC dc = item->hDC;
    PersonCellCache& c = g_personCache;
    if (column == 0 || !CachedRow(item, position)) {
        NameSet names;
        ClearNameSet(&names);
        WORD sex = COLOUR_NEUTRAL;
        c.list = item->hwndItem;
        c.itemId = item->itemID;
        c.position = position;
        // A later column that misses the cache needs only the event references, so the names are
        // read for column 0 alone.
        c.found = ReadPersonCell(position, column == 0, &names, &sex, &c.birth, &c.death);
        if (c.found && column == 0) {
            // Fitted to the rectangle's right edge, so the name may reach into the inset that
            // the dispatcher keeps at the column's right end, but not past the column.
            wchar_t name[kDisplayNameChars];
            ComposeDisplayName(dc, names, NAME_STYLE_SURNAME_FIRST, name, MARGIN_1PX, rect->right);
            // DT_NOCLIP lets the part of the name beyond the rectangle show.
            DrawIn(dc, name, rect, kLeft | DT_NOCLIP, sex);
        }
        if (column == 0) return;
    }
    if (!c.found) return;
    wchar_t year[kYearTextChars];
    int colour;
    switch (column) {
    case 1:
        EventYear(c.birth, YEAR_BIRTH, year, &colour);
        DrawIn(dc, year, rect, kRight, colour);
        break;
    // The birth year is right-aligned and the death year left-aligned, so both close up to this
    // dash.
    case 2: DrawIn(dc, L"-", rect, kLeft, COLOUR_NEUTRAL); break;
    case 3:
        EventYear(c.death, YEAR_DEATH, year, &colour);
        DrawIn(dc, year, rect, kLeft, colour);
        break;
    }
}

void PaintEventRow(const DRAWITEMSTRUCT* item, int, int column, const RECT* rect) {
    const EventRow* e = EventRowOf(item, column);
    if (!e) return;
    HDC dc = item->hDC;
    switch (column) {
    case 0: {
        // Holds 15 characters and the terminator; EventTypeText cuts longer labels to that.
        wchar_t text[16];
        EventTypeText(*e, text, 16);
        DrawIn(dc, text, rect, kLeft, COLOUR_NEUTRAL);
        break;
    }
    case 1:
        if (g_viewTab == 1) {
            // EllipsisShorten edits its text, so it gets a copy and the cached value stays whole
            // for the next use.
            wchar_t value[256];
            lstrcpynW(value, e->value, 256);
            EllipsisShorten(dc, value, Width(rect) - SCALEX(1));
            DrawIn(dc, value, rect, kLeft, COLOUR_NEUTRAL);
        } else {
            DrawDate(dc, e->date1, e->qualifier, rect);
        }
        break;
    case 2: DrawEventOther(dc, *e, rect); break;
    }
}

// Nothing is cached here: each column seeks and reads the event again, so the columns may be
// painted in any order.
void PaintChildRow(const DRAWITEMSTRUCT* item, int, int column, const RECT* rect) {
    HANDLE store = g_stores[STORE_EVENT];
    if (SeekToIndex(store, static_cast<DWORD>(item->itemData)) == 0) return;
    const CEPROPID ids[3] = {kEventPrincipal, kEventDate1, kEventQualifier};
    RecordProps props;
    if (ReadRecordProps(store, 0, 3, ids, g_recordHeap, &props) == 0) return;
    CEOID child = PropLong(props, kEventPrincipal, kNoPerson);
    DWORD date1 = PropLong(props, kEventDate1, kNoDate);
    int qualifier = PropWord(props, kEventQualifier, 0) & 7;
    FreeRecordProps(&props);
    HDC dc = item->hDC;
    if (column == 0) {
        wchar_t name[kDisplayNameChars] = L"";
        NameSet names;
        WORD sex = COLOUR_NEUTRAL;
        if (!DisplayNameOfPerson(g_stores[STORE_PERSON], child, dc, &names, NAME_STYLE_GIVEN_FIRST,
                                 name, MARGIN_1PX, Width(rect), &sex))
            sex = COLOUR_NEUTRAL;
        DrawIn(dc, name, rect, kLeft, sex);
    } else if (column == 1) {
        DrawDate(dc, date1, qualifier, rect);
    }
}

void PaintSourceRow(const DRAWITEMSTRUCT* item, int row, int column, const RECT* rect) {
    if (column != 0) return;
    HANDLE store = g_stores[STORE_SOURCE];
    // A negative row is refused before the cast, which would turn -1 into 4294967295.
    if (row < 0 || SeekToIndex(store, static_cast<DWORD>(row)) == 0) return;
    wchar_t title[512];
    ReadStringProperty(store, 0, kSourceTitle, title, 512);
    HDC dc = item->hDC;
    if (title[0])
        CutToWidth(dc, title, Width(rect) - SCALEX(1));
    else
        lstrcpynW(title, StartupLabel(IDS_LBL_UNTITLED_SOURCE), 512);
    RECT r = *rect;
    // Drawn without DrawIn, which would replace the text colour already set in the context.
    DrawCellText(dc, title, &r, kLeft);
}

bool ReadLifespan(CEOID person, Lifespan* out) {
    // The defaults are set before the read so that a failure leaves a complete lifespan to draw.
    // After a successful read both year texts and colours are replaced, even when the person has
    // no events.
    lstrcpyW(out->birth, L"????");
    out->death[0] = L'\0';
    out->birthColour = out->deathColour = COLOUR_NEUTRAL;
    out->sex = SEX_UNKNOWN;
    const CEPROPID ids[3] = {kPersonBirth, kPersonDeath, kPersonFlags};
    RecordProps props;
    // The person is read directly by record id, so no seek comes first.
    if (ReadRecordProps(g_stores[STORE_PERSON], person, 3, ids, g_recordHeap, &props) == 0)
        return false;
    CEOID birth = PropLong(props, kPersonBirth, kNoEvent);
    CEOID death = PropLong(props, kPersonDeath, kNoEvent);
    out->sex = SexOfFlags(PropWord(props, kPersonFlags, 0xFFFF));
    FreeRecordProps(&props);
    EventYear(birth, YEAR_BIRTH, out->birth, &out->birthColour);
    EventYear(death, YEAR_DEATH, out->death, &out->deathColour);
    return true;
}

void DrawLifespan(HDC dc, const RECT* itemRect, const Lifespan& lifespan) {
    const LONG right = itemRect->right, top = itemRect->top + SCALEY(1), bottom = itemRect->bottom;
    // Neighbouring boxes use the same scaled offset for their common edge, so rounding leaves no
    // gap or overlap. At 96 DPI with right at 200 they span 136 to 166, 166 to 170 and 170 to 200.
    const RECT birth = {right - SCALEX(64), top, right - SCALEX(34), bottom};
    const RECT dash = {right - SCALEX(34), top, right - SCALEX(30), bottom};
    const RECT death = {right - SCALEX(30), top, right, bottom};
    DrawIn(dc, lifespan.birth, &birth, kRight, lifespan.birthColour);
    DrawIn(dc, L"-", &dash, kLeft, COLOUR_NEUTRAL);
    DrawIn(dc, lifespan.death, &death, kLeft, lifespan.deathColour);
    // Must come last, since each DrawIn above sets its own text colour.
    SetTextColor(dc, SexColour(lifespan.sex));
}
