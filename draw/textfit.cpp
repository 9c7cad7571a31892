// Text measurement as the text is drawn, and the cutting rules built on it.
//
// A font may be drawn with other advance widths than the ones GetTextExtentExPointW reports:
// Wine draws Tahoma at the dialogs' sizes with its hinted one-bit glyphs, whose advances are up
// to a pixel narrower per character than the extents it measures ("m" is drawn 8 pixels wide and
// measured 9), so a text fitted by those extents leaves a tenth of its room unused. Each font is
// therefore tried once: a probe text is drawn, and the advances that place it where it was drawn
// (those of the one-bit glyphs, GetGlyphOutlineW with GGO_BITMAP, or the measured extents) are
// the font's from then on, kept per character.
#include "draw/textfit.h"

#include <array>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

// How a font's texts are measured.
enum class Advances { Extents, Glyphs };

struct FontWidths {
    LOGFONTW font;
    Advances advances;
    bool probed; // advances found by drawing (not needed while the extents are asked for)
    int height;  // the font's cell height (tmHeight)
    // Glyph advances by character, 256 to a page; -1 until asked.
    std::array<std::unique_ptr<std::array<short, 256>>, 256> pages;
};

// The fonts measured so far (one user-interface thread; a screen uses two or three).
std::vector<std::unique_ptr<FontWidths>> g_fonts;
constexpr size_t kMaxFonts = 16;
// Set while texts are fitted for a control that sizes what it draws by the measured extents.
int g_extentsScopes = 0;

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
           a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
           a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfQuality == b.lfQuality &&
           a.lfPitchAndFamily == b.lfPitchAndFamily &&
           wcsncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

int ExtentOf(HDC dc, const wchar_t* text, int length) {
    SIZE size = {0, 0};
    if (length <= 0 || !GetTextExtentPoint32W(dc, text, length, &size)) return 0;
    return size.cx;
}

// The advance of one character as the one-bit glyph has it; the measured extent for what has
// no glyph of its own (a surrogate half, a character the call refuses).
int GlyphAdvance(HDC dc, wchar_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) return ExtentOf(dc, &c, 1);
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS gm{};
    if (GetGlyphOutlineW(dc, c, GGO_BITMAP, &gm, 0, nullptr, &identity) == GDI_ERROR)
        return ExtentOf(dc, &c, 1);
    return gm.gmCellIncX;
}

int Advance(HDC dc, FontWidths& f, wchar_t c) {
    auto& page = f.pages[c >> 8];
    if (!page) {
        page = std::make_unique<std::array<short, 256>>();
        page->fill(-1);
    }
    short& slot = (*page)[c & 0xFF];
    if (slot < 0) slot = static_cast<short>(GlyphAdvance(dc, c));
    return slot;
}

// Where the ink of a text drawn at x = 0 begins, in a context of the font's: the first column
// in which a drawing of `text` differs from one of `base` (the text without its last part).
class Probe {
  public:
    explicit Probe(HFONT font) {
        dc_ = CreateCompatibleDC(nullptr);
        BITMAPINFO bi = {};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = kWidth;
        bi.bmiHeader.biHeight = -kHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap_ = dc_ ? CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        pixels_ = static_cast<const DWORD*>(bits);
        if (!bitmap_) return;
        oldBitmap_ = SelectObject(dc_, bitmap_);
        oldFont_ = SelectObject(dc_, font);
        SetTextColor(dc_, RGB(0, 0, 0));
        SetBkMode(dc_, TRANSPARENT);
        SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    }
    ~Probe() {
        if (oldFont_) SelectObject(dc_, oldFont_);
        if (oldBitmap_) SelectObject(dc_, oldBitmap_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    bool Ready() const { return pixels_ != nullptr; }
    HDC Dc() const { return dc_; }

    // The first column where `text` drawn differs from its first `baseLength` characters
    // drawn; -1 when they do not differ.
    int FirstNewInk(const wchar_t* text, int length, int baseLength) {
        std::vector<DWORD> base = Draw(text, baseLength);
        std::vector<DWORD> full = Draw(text, length);
        for (int x = 0; x < kWidth; ++x)
            for (int y = 0; y < kHeight; ++y)
                if (base[y * kWidth + x] != full[y * kWidth + x]) return x;
        return -1;
    }

  private:
    static constexpr int kWidth = 512, kHeight = 64;
    std::vector<DWORD> Draw(const wchar_t* text, int length) {
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (length > 0) TextOutW(dc_, 0, 0, text, length);
        GdiFlush();
        return std::vector<DWORD>(pixels_, pixels_ + kWidth * kHeight);
    }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr, oldFont_ = nullptr;
    const DWORD* pixels_ = nullptr;
};

// Draws a probe text followed by a bar and finds where the bar was put: the advances that
// place it there are the ones the font is drawn with. The probe's font has no underline or
// strike-out, which would mark the columns a bar takes before the bar itself; the advances
// are the same.
Advances ProbeAdvances(const LOGFONTW& logical, FontWidths& f) {
    static const wchar_t kText[] = L"mmwwaaeeoonnrrssMMWWAAGG |";
    const int length = static_cast<int>(wcslen(kText));
    LOGFONTW plain = logical;
    plain.lfUnderline = plain.lfStrikeOut = 0;
    HFONT font = CreateFontIndirectW(&plain);
    if (!font) return Advances::Extents;
    Advances found = Advances::Extents;
    {
        Probe probe(font);
        const int barAlone = probe.Ready() ? probe.FirstNewInk(L"|", 1, 0) : -1;
        const int barAfter = probe.Ready() ? probe.FirstNewInk(kText, length, length - 1) : -1;
        if (barAlone >= 0 && barAfter >= 0) {
            const int drawn = barAfter - barAlone;
            const int measured = ExtentOf(probe.Dc(), kText, length - 1);
            int glyphs = 0;
            for (int i = 0; i < length - 1; ++i)
                glyphs += Advance(probe.Dc(), f, kText[i]);
            if (drawn == glyphs && drawn != measured) found = Advances::Glyphs;
        }
    }
    DeleteObject(font);
    return found;
}

// How the context's texts are measured now; a font is probed when first measured by its own
// advances.
Advances AdvancesOf(FontWidths& f) {
    if (g_extentsScopes > 0) return Advances::Extents;
    if (!f.probed) {
        f.advances = ProbeAdvances(f.font, f);
        f.probed = true;
    }
    return f.advances;
}

// The font handle seen last and its widths: a painter measures and draws many texts in one
// font, and a font handle names one font while it exists (a handle given again to a new font
// differs in its upper bits).
HFONT g_lastFont;
FontWidths* g_lastWidths;

FontWidths& WidthsOf(HDC dc) {
    HFONT handle = static_cast<HFONT>(GetCurrentObject(dc, OBJ_FONT));
    if (handle == g_lastFont && g_lastWidths) return *g_lastWidths;
    LOGFONTW font{};
    GetObjectW(handle, sizeof font, &font);
    FontWidths* found = nullptr;
    for (auto& f : g_fonts)
        if (SameFont(f->font, font)) found = f.get();
    if (!found) {
        if (g_fonts.size() >= kMaxFonts) g_fonts.erase(g_fonts.begin());
        g_fonts.push_back(std::make_unique<FontWidths>());
        found = g_fonts.back().get();
        found->font = font;
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        found->height = tm.tmHeight;
        found->probed = false;
    }
    g_lastFont = handle;
    g_lastWidths = found;
    return *found;
}

int Measure(HDC dc, const wchar_t* text, int length) {
    if (length <= 0) return 0;
    FontWidths& f = WidthsOf(dc);
    if (AdvancesOf(f) == Advances::Extents) return ExtentOf(dc, text, length);
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += Advance(dc, f, text[i]);
    return width;
}

} // namespace

MeasuredExtents::MeasuredExtents() {
    ++g_extentsScopes;
}
MeasuredExtents::~MeasuredExtents() {
    --g_extentsScopes;
}

int FitCount(HDC dc, const wchar_t* text, int length, int width) {
    if (length <= 0 || width < 0) return 0;
    FontWidths& f = WidthsOf(dc);
    if (AdvancesOf(f) == Advances::Extents) {
        int fit = 0;
        SIZE size;
        if (!GetTextExtentExPointW(dc, text, length, width, &fit, nullptr, &size)) return 0;
        return fit;
    }
    int used = 0, fit = 0;
    while (fit < length) {
        used += Advance(dc, f, text[fit]);
        if (used > width) break;
        ++fit;
    }
    return fit;
}

int CharWidth(HDC dc, wchar_t c) {
    return Measure(dc, &c, 1);
}

int TextWidth(HDC dc, const wchar_t* text) {
    return Measure(dc, text, static_cast<int>(wcslen(text)));
}

int TextRunWidth(HDC dc, const wchar_t* text, int length) {
    return Measure(dc, text, length);
}

bool CutToWidth(HDC dc, wchar_t* text, int width) {
    int length = static_cast<int>(wcslen(text));
    int fit = FitCount(dc, text, length, width);
    text[fit] = L'\0';
    return fit == length;
}

bool EllipsisShorten(HDC dc, wchar_t* text, int width) {
    if (CutToWidth(dc, text, width)) return true;
    int n = static_cast<int>(wcslen(text));
    if (n <= 1) return false;
    // Each pass either returns or lowers n, so the loop ends. If "abc…" is too wide and 3
    // characters fit, "ab…" is tried next.
    for (;;) {
        text[n] = L'\0';
        text[n - 1] = kEllipsis;
        int fit = FitCount(dc, text, n, width);
        if (fit == n) return true;
        if (fit == 0) {
            // Narrower than the ellipsis itself.
            text[0] = L'\0';
            return false;
        }
        n = fit;
    }
}

void FitPlace(HDC dc, wchar_t* text, int width) {
    int length = static_cast<int>(wcslen(text));
    if (FitCount(dc, text, length, width) == length) return;
    const wchar_t* kept = nullptr;
    // Walks leftwards from comma to comma, so each candidate is longer than the last: for "A, B,
    // C" first "C", then "B, C".
    for (int i = length - 1; i >= 0; --i) {
        if (text[i] != L',') continue;
        const wchar_t* candidate = text + i + 1;
        while (*candidate == L' ')
            ++candidate;
        int n = static_cast<int>(wcslen(candidate));
        if (n == 0) continue; // a trailing comma names no part
        if (FitCount(dc, candidate, n, width) == n) {
            kept = candidate;
            continue;
        }
        if (!kept) kept = candidate;
        break;
    }
    if (!kept) {
        CutToWidth(dc, text, width);
        return;
    }
    // Source and destination overlap, which wmemmove allows.
    wmemmove(text, kept, wcslen(kept) + 1);
}

int DrawMeasuredText(HDC dc, const wchar_t* text, RECT* rect, UINT format) {
    // A cell's text, shortened in a copy when asked to; longer texts are drawn as they are.
    constexpr int kRoom = 512;
    wchar_t copy[kRoom];
    const wchar_t* shown = text ? text : L"";
    const int room = rect->right - rect->left;
    if ((format & DT_END_ELLIPSIS) && wcslen(shown) < kRoom) {
        wcscpy(copy, shown);
        EllipsisShorten(dc, copy, room);
        shown = copy;
    }
    format &= ~static_cast<UINT>(DT_END_ELLIPSIS);
    const int length = static_cast<int>(wcslen(shown));
    FontWidths& f = WidthsOf(dc);
    if (AdvancesOf(f) == Advances::Extents || !(format & DT_SINGLELINE) || length == 0 ||
        length > kRoom)
        return DrawTextW(dc, shown, length, rect, format);

    // The characters at the advances they are drawn with, so that the run (and an underline)
    // ends where the fitting measured it; placed in the rectangle as DrawTextW would place it.
    int advances[kRoom];
    int width = 0;
    for (int i = 0; i < length; ++i)
        width += advances[i] = Advance(dc, f, shown[i]);
    int x = rect->left;
    if (format & DT_RIGHT)
        x = rect->right - width;
    else if (format & DT_CENTER)
        x = rect->left + (room - width) / 2;
    int y = rect->top;
    if (format & DT_VCENTER) y = (rect->top + rect->bottom) / 2 - f.height / 2;
    if (format & DT_BOTTOM) y = rect->bottom - f.height;
    const UINT kAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
    const UINT align = GetTextAlign(dc);
    if (align != kAlign) SetTextAlign(dc, kAlign);
    const UINT clip = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    ExtTextOutW(dc, x, y, clip, rect, shown, length, advances);
    if (align != kAlign) SetTextAlign(dc, align);
    return f.height;
}
