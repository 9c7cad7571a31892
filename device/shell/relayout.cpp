// RelayoutDialog: the controls of a dialog moved to where another template of the same
// controls puts them, as a screen turns between portrait and landscape.
#include "device/shell/shell.h"

#include <vector>

namespace {

// Reads a dialog template's item rectangles and ids, in template order.
struct TemplateItem {
    DWORD id;
    RECT units; // dialog units: left, top, right, bottom
};

class Reader {
  public:
    Reader(const BYTE* data, size_t size) : p_(data), end_(data + size), start_(data) {}
    bool ok() const { return ok_; }
    WORD Word() {
        if (end_ - p_ < 2) return Fail();
        WORD w;
        memcpy(&w, p_, 2);
        p_ += 2;
        return w;
    }
    DWORD Dword() {
        DWORD lo = Word(), hi = Word();
        return lo | (hi << 16);
    }
    // A name or ordinal: 0, 0xFFFF and a word, or a terminated string.
    void SkipNameOrOrdinal() {
        WORD first = Word();
        if (first == 0xFFFF)
            Word();
        else if (first != 0)
            SkipString();
    }
    void SkipString() {
        while (ok_ && Word() != 0) {
        }
    }
    void Skip(size_t n) {
        if ((size_t)(end_ - p_) < n) {
            Fail();
            return;
        }
        p_ += n;
    }
    void AlignDword() {
        size_t offset = p_ - start_;
        if (offset % 4) Skip(4 - offset % 4);
    }

  private:
    WORD Fail() {
        ok_ = false;
        p_ = end_;
        return 0;
    }
    const BYTE* p_;
    const BYTE* end_;
    const BYTE* start_;
    bool ok_ = true;
};

bool ReadItems(const BYTE* data, size_t size, std::vector<TemplateItem>* items) {
    Reader r(data, size);
    WORD version = r.Word(), signature = r.Word();
    const bool ex = version == 1 && signature == 0xFFFF;
    DWORD style;
    if (ex) {
        r.Dword(); // help id
        r.Dword(); // extended style
        style = r.Dword();
    } else {
        style = version | ((DWORD)signature << 16);
        r.Dword(); // extended style
    }
    WORD count = r.Word();
    r.Skip(8);             // x, y, cx, cy
    r.SkipNameOrOrdinal(); // menu
    r.SkipNameOrOrdinal(); // class
    r.SkipString();        // title
    if (style & DS_SETFONT) {
        r.Word(); // point size
        if (ex) {
            r.Word();  // weight
            r.Skip(2); // italic, character set
        }
        r.SkipString(); // face
    }
    for (WORD i = 0; i < count && r.ok(); ++i) {
        r.AlignDword();
        if (ex) {
            r.Dword(); // help id
            r.Dword(); // extended style
            r.Dword(); // style
        } else {
            r.Dword(); // style
            r.Dword(); // extended style
        }
        short x = (short)r.Word(), y = (short)r.Word(), cx = (short)r.Word(), cy = (short)r.Word();
        DWORD id = ex ? r.Dword() : r.Word();
        r.SkipNameOrOrdinal(); // class
        r.SkipNameOrOrdinal(); // title
        WORD extra = r.Word();
        r.Skip(extra);
        if (!ex) id = (WORD)id;
        items->push_back(
            TemplateItem{ex ? id : (id == 0xFFFF ? (DWORD)-1 : id), RECT{x, y, x + cx, y + cy}});
    }
    return r.ok();
}

bool IsUnnamed(DWORD id) {
    return id == (DWORD)-1 || id == 0xFFFF;
}

} // namespace

BOOL RelayoutDialog(HINSTANCE instance, HWND dlg, LPCWSTR templateName) {
    HRSRC found = FindResourceW(instance, templateName, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    std::vector<TemplateItem> items;
    if (!data || !ReadItems(data, SizeofResource(instance, found), &items)) return FALSE;
    // Controls with an id of their own are found by it; the unnamed ones (labels) pair up in
    // template order, which is the order the dialog made its children in.
    std::vector<HWND> unnamed;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsUnnamed((DWORD)GetDlgCtrlID(c) & 0xFFFF)) unnamed.push_back(c);
    size_t nextUnnamed = 0;
    HDWP batch = BeginDeferWindowPos((int)items.size());
    for (const TemplateItem& item : items) {
        HWND control = nullptr;
        if (IsUnnamed(item.id))
            control = nextUnnamed < unnamed.size() ? unnamed[nextUnnamed++] : nullptr;
        else
            control = GetDlgItem(dlg, (int)item.id);
        if (!control) continue;
        RECT rc = item.units;
        MapDialogRect(dlg, &rc);
        if (batch)
            batch = DeferWindowPos(batch, control, nullptr, rc.left, rc.top, rc.right - rc.left,
                                   rc.bottom - rc.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (batch) EndDeferWindowPos(batch);
    InvalidateRect(dlg, nullptr, TRUE);
    return TRUE;
}

bool ShellIsLandscape() {
    return ShellScreenWidth() > ShellScreenHeight();
}
