// A whole screen as the user sees it: navigation bar, white dialog, menu bar and input
// panel, captured and written as a PNG file (kept for looking at: shell_screen.png in the
// folder KINFOLIO_SCREENSHOTS names, else the working folder).
#include "device/shell/screenshot.h"
#include "tests/shell/png_read.h"
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The test passes the length 5 to MakeScreen by hand, so a row added or removed here must change
// it there too. Ids 1004 and 1005 are looked up again for the focus and the list rows.
const DlgItemSpec kItems[] = {
    {L"STATIC", L"Surname:", 1001, SS_LEFT, 4, 6, 40, 10},
    {L"EDIT", L"Smith", 1002, WS_BORDER | ES_AUTOHSCROLL, 46, 4, 100, 12},
    {L"STATIC", L"Given names:", 1003, SS_LEFT, 4, 22, 44, 10},
    {L"EDIT", L"Ann Mary", 1004, WS_BORDER | ES_AUTOHSCROLL, 46, 20, 100, 12},
    {WC_LISTVIEWW, L"", 1005, LVS_REPORT | LVS_NOCOLUMNHEADER | WS_BORDER, 4, 38, 110, 44},
};

// Rows are packed without padding, three bytes a pixel in R, G, B order: at width 240, spot (2, 2)
// starts at byte (2 * 240 + 2) * 3 = 1446. Nothing is bounds-checked, so x and y must lie inside
// the image.
COLORREF Pixel(const std::vector<uint8_t>& rgb, int w, int x, int y) {
    const uint8_t* p = &rgb[((size_t)y * w + x) * 3];
    return RGB(p[0], p[1], p[2]);
}

// GetEnvironmentVariableW returns 0 for an unset variable and the needed size when the buffer is
// too small; both cases fall back to a bare file name, relative to the working folder.
std::wstring ShotPath() {
    wchar_t dir[MAX_PATH] = L"";
    DWORD n = GetEnvironmentVariableW(L"KINFOLIO_SCREENSHOTS", dir, MAX_PATH);
    std::wstring path = n && n < MAX_PATH ? std::wstring(dir) + L"\\" : L"";
    return path + L"shell_screen.png";
}

TEST(Screenshot, CapturesTheDeviceScreenAsAPng) {
    ScreenLog log;
    HWND dlg = MakeScreen(L"Ann Mary Smith", kItems, 5, &log);
    HWND list = GetDlgItem(dlg, 1005);
    const wchar_t* rows[] = {L"B 1901 Leeds", L"M 1925 York", L"D 1970 Hull"};
    FillTextList(list, 150, rows, 3);
    SHMENUBARINFO mb = {};
    mb.cbSize = sizeof mb;
    mb.hwndParent = dlg;
    mb.nToolBarId = IDM_TESTBAR;
    mb.hInstRes = GetModuleHandleW(nullptr);
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    SetFocus(GetDlgItem(dlg, 1004));
    SipShowIM(SIPF_ON);
    // Messages have to run before the capture, so that the bar, the focus change and the panel are
    // painted.
    Pump(300);

    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(ShellCaptureScreen(&w, &h, &rgb));
    ASSERT_EQ(240, w);
    ASSERT_EQ(320, h);
    // Several spots sit on either side of an edge, so a shift of a pixel or two shows: y 212 and
    // 214 around the panel's top, 293 and 294 where the panel meets the menu bar.
    struct Spot {
        int x, y;
        COLORREF colour;
        const char* what;
    } spots[] = {
        {2, 2, RGB(16, 44, 112), "navigation bar"},
        {100, 24, RGB(16, 44, 112), "navigation bar's lower edge"},
        {200, 120, RGB(255, 255, 255), "dialog background"},
        {200, 212, RGB(255, 255, 255), "dialog just above the input panel"},
        {0, 214, RGB(214, 214, 214), "input panel"},
        {120, 293, RGB(214, 214, 214), "input panel's lower edge"},
        {120, 294, RGB(128, 128, 128), "menu bar's top line"},
        {200, 316, RGB(214, 214, 214), "menu bar"},
        {236, 316, RGB(16, 44, 112), "input panel's button, lit while the panel is up"},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(s.colour, Pixel(rgb, w, s.x, s.y)) << s.what << " at " << s.x << "," << s.y;

    std::wstring path = ShotPath();
    // Only a path is passed, not the pixels captured above, so the screen must not change in
    // between if the file is to match the same spots.
    ASSERT_TRUE(ShellSaveScreenshot(path.c_str()));
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    LARGE_INTEGER size = {};
    GetFileSizeEx(f, &size);
    std::vector<uint8_t> file((size_t)size.QuadPart);
    DWORD got = 0;
    ReadFile(f, file.data(), (DWORD)file.size(), &got, nullptr);
    CloseHandle(f);
    ASSERT_EQ(file.size(), got);
    // The two comparisons below read 24 bytes: 8 of signature, 4 of chunk length, 4 of type, and 4
    // each for width and height.
    ASSERT_GE(file.size(), 24u);
    EXPECT_EQ(0, memcmp(file.data(), "\x89PNG\r\n\x1A\n", 8));
    EXPECT_EQ(0, memcmp(file.data() + 12, "IHDR\0\0\0\xF0\0\0\x01\x40", 12)); // 240 x 320
    // The file holds the screen: the same colours at the same spots, compressed.
    EXPECT_LT(file.size(), rgb.size() / 10);
    std::vector<Chunk> chunks = Chunks(file);
    // Pixels inflates a single chunk body, so the image data must be whole in chunks[1], between
    // header and end.
    ASSERT_EQ(3u, chunks.size());
    std::vector<uint8_t> saved = Pixels(chunks[1].body, w, h);
    // Guards the indexing in Pixel, which trusts the buffer's size.
    ASSERT_EQ(rgb.size(), saved.size());
    for (const Spot& s : spots)
        EXPECT_EQ(s.colour, Pixel(saved, w, s.x, s.y)) << s.what << " in the file";

    // The panel belongs to the shell rather than to this dialog, so it is put down separately.
    SipShowIM(SIPF_OFF);
    DestroyWindow(dlg);
    Pump(20);
}

} // namespace
