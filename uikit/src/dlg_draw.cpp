// The colour scheme's system colours, the background pattern tile and outlined text.
#include <cwchar>

#include "uikit/dlgdraw.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/titlebar.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
constexpr UINT kPatternBitmap = 13599;
// The platform's window text is the same dark grey in every scheme.
constexpr COLORREF kWindowText = 0x515151;
} // namespace

BOOL ApplySystemColors() {
    const int indexes[6] = {COLOR_SCROLLBAR | SYS_COLOR_INDEX_FLAG, COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG,
                            COLOR_HIGHLIGHT | SYS_COLOR_INDEX_FLAG, COLOR_HIGHLIGHTTEXT | SYS_COLOR_INDEX_FLAG,
                            COLOR_GRAYTEXT | SYS_COLOR_INDEX_FLAG,  COLOR_WINDOWTEXT | SYS_COLOR_INDEX_FLAG};
    const COLORREF colours[6] = {ZulColors::GetColor(13), ZulColors::GetColor(13), ZulColors::GetColor(11),
                                 ZulColors::GetColor(12), ZulColors::GetColor(27), kWindowText};
    bool same = true;
    for (int i = 0; i < 6 && same; ++i) same = GetSysColor(indexes[i]) == colours[i];
    // Every change repaints every window: skip it when nothing would change.
    if (!same && !SetSysColors(6, indexes, colours)) UI_CHECK_FAILED("DlgPainter");
    return TRUE;
}

void ApplyColorScheme() {
    ApplySystemColors();
    ReloadDialogBackground(true);
    CTitleBar::ReloadBackground();
}

BOOL TileBackgroundPattern(HDC dc, const RECT* rect) {
    if (!dc || !rect) return FALSE;
    // Loaded once; a failed load is tried again next time (the framework may start later).
    static HBITMAP pattern = nullptr;
    if (!pattern) {
        CBitmap bmp;
        if (!LoadFrameworkBitmap(&bmp, kPatternBitmap)) return FALSE;
        pattern = static_cast<HBITMAP>(bmp.Detach());
    }
    BITMAP bm{};
    if (!GetObject(pattern, sizeof bm, &bm) || bm.bmWidth < 1 || bm.bmHeight < 1) return FALSE;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rect->left, rect->top, rect->right, rect->bottom);
    BOOL ok = TRUE;
    for (int y = rect->top; y < rect->bottom; y += bm.bmHeight)
        for (int x = rect->left; x < rect->right; x += bm.bmWidth)
            ok = DrawTransparentBitmap(dc, x, y, -1, -1, pattern, false) && ok;
    RestoreDC(dc, saved);
    return ok;
}

void DrawOutlinedText(HDC dc, int x, int y, const wchar_t* text, int length, const RECT* clip, COLORREF colour,
                      COLORREF outlineColour) {
    if (!dc || !text) return;
    UINT count = static_cast<UINT>(length < 0 ? std::wcslen(text) : static_cast<size_t>(length));
    UINT options = clip ? ETO_CLIPPED : 0;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, outlineColour);
    static const int kAround[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& d : kAround) ExtTextOut(dc, x + d[0], y + d[1], options, clip, text, count, nullptr);
    SetTextColor(dc, colour);
    ExtTextOut(dc, x, y, options, clip, text, count, nullptr);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void DrawOutlinedTextInRect(HDC dc, const wchar_t* text, int length, const RECT* rect,
                            const TOutlinedTextStyle& style) {
    if (!dc || !text || !rect) return;
    int n = length < 0 ? static_cast<int>(std::wcslen(text)) : length;
    int x = rect->left, y = rect->top;
    if (style.flags & (DT_CENTER | DT_RIGHT | DT_VCENTER)) {
        RECT m = *rect;
        DrawText(dc, text, n, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        const int w = m.right - m.left, h = m.bottom - m.top;
        if (style.flags & DT_CENTER) x = rect->left + (rect->right - rect->left - w) / 2;
        else if (style.flags & DT_RIGHT) x = rect->right - w;
        if (style.flags & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - h) / 2;
    }
    DrawOutlinedText(dc, x, y, text, n, rect, style.colour, style.outlineColour);
}
