// RelayoutDialog: a dialog's controls moved to the other template's places, keeping what they
// hold and whether they show.
#include "tests/shell/shelltest.h"
#include <gtest/gtest.h>
#include <string>

namespace {

#define IDD_UPRIGHT 701
#define IDD_TURNED 702
#define IDD_MISSING 799

INT_PTR CALLBACK Plain(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// Where a control stands in its dialog, in dialog units of the dialog's font (rounded back
// from pixels, so compared with the template's numbers through the same mapping).
RECT PlaceOf(HWND dlg, HWND control) {
    RECT rc;
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

RECT Mapped(HWND dlg, LONG x, LONG y, LONG cx, LONG cy) {
    RECT rc = {x, y, x + cx, y + cy};
    MapDialogRect(dlg, &rc);
    return rc;
}

// The labels (id -1) in the order the dialog made them.
std::vector<HWND> Labels(HWND dlg) {
    std::vector<HWND> labels;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if ((GetDlgCtrlID(c) & 0xFFFF) == 0xFFFF) labels.push_back(c);
    return labels;
}

void ExpectPlace(HWND dlg, HWND control, const RECT& want, const char* what) {
    RECT have = PlaceOf(dlg, control);
    EXPECT_TRUE(EqualRect(&have, &want))
        << what << ": (" << have.left << "," << have.top << ")-(" << have.right << ","
        << have.bottom << "), expected (" << want.left << "," << want.top << ")-(" << want.right
        << "," << want.bottom << ")";
}

TEST(Relayout, MovesEveryControlToTheOtherTemplateAndBackKeepingTextAndVisibility) {
    HINSTANCE self = GetModuleHandleW(nullptr);
    HWND dlg = CreateDialogParamW(self, MAKEINTRESOURCEW(IDD_UPRIGHT), nullptr, Plain, 0);
    ASSERT_NE(nullptr, dlg);
    SetDlgItemTextW(dlg, 1001, L"Typed by hand");
    SendDlgItemMessageW(dlg, 1001, EM_SETSEL, 3, 5);
    ShowWindow(GetDlgItem(dlg, 1003), SW_HIDE);
    std::vector<HWND> labels = Labels(dlg);
    ASSERT_EQ(2u, labels.size());

    ASSERT_TRUE(RelayoutDialog(self, dlg, MAKEINTRESOURCEW(IDD_TURNED)));
    ExpectPlace(dlg, labels[0], Mapped(dlg, 3, 5, 30, 9), "first label");
    ExpectPlace(dlg, labels[1], Mapped(dlg, 110, 5, 28, 9), "second label");
    ExpectPlace(dlg, GetDlgItem(dlg, 1001), Mapped(dlg, 35, 3, 70, 13), "name");
    ExpectPlace(dlg, GetDlgItem(dlg, 1002), Mapped(dlg, 140, 3, 70, 13), "place");
    ExpectPlace(dlg, GetDlgItem(dlg, 1003), Mapped(dlg, 110, 20, 50, 12), "button");
    wchar_t text[64];
    GetDlgItemTextW(dlg, 1001, text, 64);
    EXPECT_STREQ(L"Typed by hand", text);
    DWORD from = 0, to = 0;
    SendDlgItemMessageW(dlg, 1001, EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(3u, from);
    EXPECT_EQ(5u, to);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, 1003)));

    ASSERT_TRUE(RelayoutDialog(self, dlg, MAKEINTRESOURCEW(IDD_UPRIGHT)));
    ExpectPlace(dlg, labels[1], Mapped(dlg, 3, 100, 30, 9), "second label, upright");
    ExpectPlace(dlg, GetDlgItem(dlg, 1002), Mapped(dlg, 35, 98, 120, 13), "place, upright");

    // A template that is not there moves nothing.
    RECT before = PlaceOf(dlg, GetDlgItem(dlg, 1002));
    EXPECT_FALSE(RelayoutDialog(self, dlg, MAKEINTRESOURCEW(IDD_MISSING)));
    ExpectPlace(dlg, GetDlgItem(dlg, 1002), before, "place after a missing template");
    DestroyWindow(dlg);
}

} // namespace
