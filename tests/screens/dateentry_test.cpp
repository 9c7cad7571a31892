// The date entry group driven through the new-person dialog of the person index: what the
// fields accept and refuse, where the focus goes on a refusal, the range rows, and the
// layout in each date order. The Birth events written tell what was read.
#include "tests/screens/views_fixture.h"

#include "device/system/profile.h"
#include "values/dateentry.h"

#include <vector>

using namespace views;

namespace {
std::string DateIds(const std::string& script) {
    return Ids(script, {
                           {"NEWP", std::to_string(IDD_NEW_PERSON)},
                           {"CREATE", std::to_string(IDM_PERSON_NEW)},
                           {"CANCEL", std::to_string(IDM_CANCEL)},
                           {"SURNAME", std::to_string(IDC_SURNAME)},
                           {"QUAL", std::to_string(IDC_DATE_QUALIFIER)},
                           {"D1A", std::to_string(IDC_DATE1_FIELD1)},
                           {"D1B", std::to_string(IDC_DATE1_FIELD2)},
                           {"D1C", std::to_string(IDC_DATE1_FIELD3)},
                           {"D2A", std::to_string(IDC_DATE2_FIELD1)},
                           {"D2B", std::to_string(IDC_DATE2_FIELD2)},
                           {"D2C", std::to_string(IDC_DATE2_FIELD3)},
                           {"SEP2", std::to_string(IDC_DATE2_SEP1)},
                           {"AND", std::to_string(IDC_DATE_RANGE_AND)},
                           {"TO", std::to_string(IDC_DATE_RANGE_TO)},
                           {"RANGE_C", std::to_string(IDS_MSG_DATE_RANGE_CAPTION)},
                           {"RANGE_T", std::to_string(IDS_MSG_DATE_RANGE)},
                           {"CHARS_C", std::to_string(IDS_MSG_DATE_CHARS_CAPTION)},
                           {"CHARS_T", std::to_string(IDS_MSG_DATE_CHARS)},
                           {"MONTH_C", std::to_string(IDS_MSG_DATE_MONTH_CAPTION)},
                           {"MONTH_T", std::to_string(IDS_MSG_DATE_MONTH)},
                           {"DAY_C", std::to_string(IDS_MSG_DATE_DAY_CAPTION)},
                           {"DAY_T", std::to_string(IDS_MSG_DATE_DAY)},
                       });
}

// What a case types and what the dialog must do with it. Fields are listed in id order
// (1010, 1011, 1012 and 1013, 1014, 1015); empty texts are not typed.
struct DateCase {
    const char* surname;
    const char* qualifierKeys; // typed into the qualifier list: "BB" Between, "F" From
    const char* first[3];
    const char* second[3];
    const char* refusal = nullptr; // "$CHARS", "$MONTH", "$DAY", "$RANGE"; null: accepted
    const char* focus = nullptr;   // the field that has the focus after the refusal
    DWORD date1 = kNoDate;         // accepted: the Birth event's dates
    DWORD date2 = kNoDate;
    WORD qualifier = 0;
};

std::string CaseScript(const DateCase& c) {
    std::string s = "command $CREATE\nexpect dialog $NEWP\n";
    s += "type $SURNAME \"" + std::string(c.surname) + "\"\n";
    if (c.qualifierKeys[0]) s += "type $QUAL \"" + std::string(c.qualifierKeys) + "\"\n";
    const char* fields[6] = {"$D1A", "$D1B", "$D1C", "$D2A", "$D2B", "$D2C"};
    for (int i = 0; i < 6; ++i) {
        const char* text = i < 3 ? c.first[i] : c.second[i - 3];
        if (text[0]) s += "type " + std::string(fields[i]) + " \"" + text + "\"\n";
    }
    s += "ok\n";
    if (c.refusal) {
        std::string r = c.refusal;
        s += "expect message " + r + "_C " + r + "_T\nanswer ok\nexpect dialog $NEWP\n";
        s += "expect focus " + std::string(c.focus) + "\ncommand $CANCEL\n";
    }
    s += "expect dialog $INDEX\n";
    return s;
}

struct Birth {
    bool found = false;
    DWORD date1 = 0, date2 = 0;
    WORD qualifier = 0xFFFF;
};

// The Birth event of the person with that surname.
Birth BirthOf(const wchar_t* surname) {
    Birth b;
    HANDLE persons = g_stores[STORE_PERSON];
    DWORD n = GetRecordCount(persons);
    for (DWORD i = 0; i < n; ++i) {
        CEOID p = SeekToIndex(persons, i);
        NameSet names;
        if (ReadPersonNames(persons, p, &names, nullptr) != 0) continue;
        if (wcscmp(names.part[NAME_SURNAME], surname) != 0) continue;
        int colour;
        b.found = ReadEventDates(PersonBirth(p), &b.date1, &b.date2, &b.qualifier, &colour) == 0;
        return b;
    }
    return b;
}

std::wstring Wide(const char* s) {
    return std::wstring(s, s + strlen(s));
}

void RunCases(const char* device, const wchar_t* order, const std::vector<DateCase>& cases,
              const std::string& extra = "") {
    std::wstring dev = StartFamily(device);
    DevSetProfileValue(DEVPROFILE_DATEORDER, order);
    DevSetProfileValue(DEVPROFILE_DATESEPARATOR, L"/");
    EndFamily(0, 0);
    std::string script = "expect dialog $INDEX\n" + extra;
    // A screenshot of the extra steps is kept beside the device.
    if (size_t at = script.find("@SHOT@"); at != std::string::npos)
        script.replace(at, 6, ShotPath(dev, "dates.png"));
    for (const DateCase& c : cases)
        script += CaseScript(c);
    Expect(RunScript(dev, DateIds(script)));
    OpenAgain();
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.surname);
        Birth b = BirthOf(Wide(c.surname).c_str());
        EXPECT_EQ(b.found, c.refusal == nullptr);
        if (!b.found || c.refusal) continue;
        EXPECT_EQ(b.date1, c.date1);
        EXPECT_EQ(b.date2, c.date2);
        EXPECT_EQ(b.qualifier, c.qualifier);
    }
    CloseAgain();
}
} // namespace

TEST(DateEntry, WhatTheFieldsAcceptAndRefuseMonthFirst) {
    // Date order 0: month, day, year.
    const std::vector<DateCase> cases = {
        {"Empty", "", {"", "", ""}, {"", "", ""}, nullptr, nullptr, kNoDate, kNoDate, 0},
        {"EmptyRange", "BB", {"", "", ""}, {"", "", ""}, nullptr, nullptr, kNoDate, kNoDate, 6},
        // No date is earlier than any date: a range needs both ends or neither.
        {"HalfRange", "BB", {"05", "03", "1907"}, {"", "", ""}, "$RANGE", "$D1C"},
        {"BackwardRange", "F", {"", "", "1900"}, {"", "", "1899"}, "$RANGE", "$D2C"},
        {"Range",
         "F",
         {"", "", "1900"},
         {"06", "", "1900"},
         nullptr,
         nullptr,
         EncodeDate(1900, 0, 0),
         EncodeDate(1900, 6, 0),
         7},
        {"NoMonth31",
         "",
         {"00", "31", "1900"},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(1900, 0, 31),
         kNoDate,
         0},
        {"Feb30", "", {"02", "30", "1900"}, {"", "", ""}, "$DAY", "$D1B"},
        {"Feb29",
         "",
         {"02", "29", "1901"},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(1901, 2, 29),
         kNoDate,
         0},
        {"Apr31", "", {"4", "31", ""}, {"", "", ""}, "$DAY", "$D1B"},
        {"Month13", "", {"13", "01", "1900"}, {"", "", ""}, "$MONTH", "$D1A"},
        {"Letter", "", {"01", "1x", "1900"}, {"", "", ""}, "$CHARS", "$D1B"},
        {"LoneDot", "", {".", "", "1900"}, {"", "", ""}, "$CHARS", "$D1A"},
        {"TwoDots", "", {"", "", "1..2"}, {"", "", ""}, "$CHARS", "$D1C"},
        // A field with one "." counts as its leading digits.
        {"Dotted",
         "",
         {"1.", "", "19.5"},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(19, 1, 0),
         kNoDate,
         0},
        // The second row of a range is checked for its characters too.
        {"SecondRowLetter", "BB", {"", "", "1900"}, {"", "a", "1901"}, "$CHARS", "$D2B"},
        // The year alone, a day without a month: both accepted.
        {"DayOnly",
         "",
         {"", "12", ""},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(0, 0, 12),
         kNoDate,
         0},
    };
    RunCases("dates-mdy", L"0", cases);
}

TEST(DateEntry, RangeRowsFollowTheQualifier) {
    std::wstring dev = StartFamily("dates-range");
    DevSetProfileValue(DEVPROFILE_DATEORDER, L"0");
    EndFamily(0, 0);
    std::string script = "expect dialog $INDEX\ncommand $CREATE\nexpect dialog $NEWP\n"
                         "type $SURNAME \"Switched\"\n"
                         "expect hidden $D2A\nexpect hidden $SEP2\nexpect hidden $AND\n"
                         "expect hidden $TO\n"
                         // Between: the second row with "and"; From: with "to".
                         "type $QUAL \"BB\"\n"
                         "expect shown $D2A\nexpect shown $D2C\nexpect shown $SEP2\n"
                         "expect shown $AND\nexpect hidden $TO\n"
                         "type $D1C \"1900\"\ntype $D2C \"1910\"\n"
                         "type $QUAL \"F\"\nexpect shown $D2C\nexpect hidden $AND\n"
                         "expect shown $TO\n"
                         // Back to exact: the second row hides and keeps its text...
                         "type $QUAL \"E\"\n"
                         "expect hidden $D2A\nexpect hidden $D2C\nexpect hidden $TO\n"
                         "expect text $D2C \"1910\"\n"
                         // ...but an exact date stores no second date.
                         "ok\nexpect dialog $INDEX\n"
                         // Straight from Between to exact.
                         "command $CREATE\nexpect dialog $NEWP\ntype $SURNAME \"Direct\"\n"
                         "type $QUAL \"BB\"\ntype $D1C \"1900\"\ntype $D2C \"1910\"\n"
                         "type $QUAL \"E\"\nexpect text $QUAL \"Exact\"\n"
                         "expect hidden $D2A\nexpect hidden $D2C\nexpect hidden $AND\n"
                         "expect text $D2C \"1910\"\nok\nexpect dialog $INDEX\n";
    Expect(RunScript(dev, DateIds(script)));
    OpenAgain();
    for (const wchar_t* surname : {L"Switched", L"Direct"}) {
        SCOPED_TRACE(surname);
        Birth b = BirthOf(surname);
        ASSERT_TRUE(b.found);
        EXPECT_EQ(b.date1, EncodeDate(1900, 0, 0));
        EXPECT_EQ(b.date2, kNoDate);
        EXPECT_EQ(b.qualifier, 0);
    }
    CloseAgain();
}

TEST(DateEntry, YearFirstOrderMakesTheFirstFieldTheYear) {
    // Order 2: year, month, day; the first field takes four characters, the others two.
    const std::vector<DateCase> cases = {
        {"Ymd",
         "",
         {"1907", "03", "05"},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(1907, 3, 5),
         kNoDate,
         0},
        {"YmdDay", "", {"1907", "02", "30"}, {"", "", ""}, "$DAY", "$D1C"},
        {"YmdMonth", "", {"1907", "14", ""}, {"", "", ""}, "$MONTH", "$D1B"},
    };
    std::string limits = "command $CREATE\nexpect dialog $NEWP\n"
                         "type $D1A \"190712\"\nexpect text $D1A \"1907\"\n"
                         "type $D1B \"123\"\nexpect text $D1B \"12\"\n"
                         "type $D1C \"123\"\nexpect text $D1C \"12\"\n"
                         "type $QUAL \"BB\"\n"
                         "type $D2A \"20001\"\nexpect text $D2A \"2000\"\n"
                         "type $D2C \"456\"\nexpect text $D2C \"45\"\n"
                         "screenshot @SHOT@\n"
                         "command $CANCEL\nexpect dialog $INDEX\n";
    RunCases("dates-ymd", L"2", cases, limits);
}

TEST(DateEntry, DayFirstOrderKeepsTheYearLast) {
    const std::vector<DateCase> cases = {
        {"Dmy",
         "",
         {"05", "03", "1907"},
         {"", "", ""},
         nullptr,
         nullptr,
         EncodeDate(1907, 3, 5),
         kNoDate,
         0},
        {"DmyDay", "", {"31", "06", ""}, {"", "", ""}, "$DAY", "$D1A"},
        {"DmyMonth", "", {"01", "13", ""}, {"", "", ""}, "$MONTH", "$D1B"},
    };
    std::string limits = "command $CREATE\nexpect dialog $NEWP\n"
                         "type $D1A \"123\"\nexpect text $D1A \"12\"\n"
                         "type $D1C \"190712\"\nexpect text $D1C \"1907\"\n"
                         "command $CANCEL\nexpect dialog $INDEX\n";
    RunCases("dates-dmy", L"1", cases, limits);
}

namespace {
INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM) {
    return FALSE;
}

struct FieldFit {
    int width;
    bool fits; // the digits it takes show without scrolling
};

// The field as laid out: its width, and whether `digits` of the widest digit fit its text
// area in its own font.
FieldFit Fit(HWND dlg, int id, const wchar_t* digits) {
    HWND field = GetDlgItem(dlg, id);
    RECT window, client;
    GetWindowRect(field, &window);
    GetClientRect(field, &client);
    DWORD margins = static_cast<DWORD>(SendMessageW(field, EM_GETMARGINS, 0, 0));
    int room = client.right - LOWORD(margins) - HIWORD(margins);
    HDC dc = GetDC(field);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(field, WM_GETFONT, 0, 0)));
    int widest = 0;
    for (wchar_t d = L'0'; d <= L'9'; ++d) {
        SIZE size;
        std::wstring text(lstrlenW(digits), d);
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        if (size.cx > widest) widest = size.cx;
    }
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    return {window.right - window.left, widest <= room};
}
} // namespace

// The layout of the new-person dialog's date fields, made in this process from the
// program's template: in each order the year field is the wide one and shows four digits.
TEST(DateEntry, TheYearFieldIsFourDigitsWideInEachOrder) {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dll(path, n);
    dll = dll.substr(0, dll.find_last_of(L"\\/")) + L"\\KinfolioRsrc.dll";
    HMODULE rsrc = LoadLibraryW(dll.c_str());
    ASSERT_NE(rsrc, nullptr);
    const unsigned char saved = g_dateOrder;
    const struct {
        unsigned char order;
        int yearField; // 0-2
    } cases[] = {{DATE_ORDER_MDY, 2}, {DATE_ORDER_DMY, 2}, {DATE_ORDER_YMD, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.order));
        g_dateOrder = c.order;
        HWND dlg =
            CreateDialogParamW(rsrc, MAKEINTRESOURCEW(IDD_NEW_PERSON), nullptr, PlainDialog, 0);
        ASSERT_NE(dlg, nullptr);
        LayOutDateEntry(dlg);
        for (int row : {IDC_DATE1_FIELD1, IDC_DATE2_FIELD1})
            for (int k = 0; k < 3; ++k) {
                bool year = k == c.yearField;
                FieldFit fit = Fit(dlg, row + k, year ? L"0000" : L"00");
                EXPECT_EQ(fit.width, SCALEX(year ? 35 : 21)) << "field " << row + k;
                EXPECT_TRUE(fit.fits) << "field " << row + k;
            }
        DestroyWindow(dlg);
    }
    g_dateOrder = saved;
    FreeLibrary(rsrc);
}
