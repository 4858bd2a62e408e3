// The colour table of the five schemes, the current scheme and the dialog painter.
#include "uikit/dlgdraw.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
// table[role * 5 + scheme], COLORREF values (0x00BBGGRR): scheme 1 is yellow, 2 blue.
const unsigned kTable[ZulColors::kRoles * ZulColors::kSchemes] = {
    0x000000, 0x52F3FF, 0xFFE7CE, 0xEFEFEF, 0x73BA94, // 0 background
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 1
    0x000000, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, // 2 control background
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 3 control text
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 4
    0xFFFFFF, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, 0x7F7F7F, // 5
    0x333333, 0x12E2F8, 0xCC9966, 0xB7B7B7, 0x90C4A8, // 6
    0x515151, 0x51F5FE, 0xFFCC99, 0xDCDCDC, 0xD0E8D8, // 7
    0x4FADE6, 0x000000, 0x000000, 0x000000, 0x000000, // 8
    0x000000, 0x52F3FF, 0xFFE7CE, 0xEFEFEF, 0x73BA94, // 9
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 10 title bar
    0x0A92DF, 0x0A92DF, 0xFFCC99, 0x0A92DF, 0x2D9875, // 11
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 12
    0x808080, 0x7FFEFF, 0xFFE5CA, 0xEEEEEE, 0xC0E0D0, // 13
    0x404040, 0x23EDFE, 0xFFE5CA, 0xEEEEEE, 0xC0E0D0, // 14
    0x202020, 0x15E4FA, 0xFFCC99, 0xDCDCDC, 0x90C8A8, // 15
    0x000000, 0x10E0F6, 0xFFCC99, 0xDCDCDC, 0x90C8A8, // 16
    0x4FADE6, 0x4FADE6, 0xFFCC99, 0xBBEEFF, 0x2D9875, // 17
    0x0A92DF, 0x0A92DF, 0xFFCC99, 0xBBEEFF, 0x2D9875, // 18
    0x007DC8, 0x007DC8, 0xCC9966, 0x66CCFF, 0x1B8663, // 19
    0x0068A5, 0x0068A5, 0xCC9966, 0x66CCFF, 0x1B8663, // 20
    0x007DC8, 0x149CE9, 0xCC9966, 0x149CE9, 0x1B8663, // 21
    0xFFFFFF, 0x000000, 0x000000, 0x000000, 0x000000, // 22
    0xE3E3E3, 0x000000, 0x000000, 0x000000, 0x000000, // 23
    0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, // 24
    0x696969, 0x000000, 0x000000, 0x000000, 0x000000, // 25
    0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, // 26
    0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0x008080, // 27
    0x505050, 0x12E2F8, 0xDCDCDC, 0xB7B7B7, 0xD0E8D8, // 28
};


struct Table {
    COLORREF c[ZulColors::kRoles * ZulColors::kSchemes];
    Table() {
        for (int i = 0; i < ZulColors::kRoles * ZulColors::kSchemes; ++i) c[i] = kTable[i];
    }
};
const Table& T() {
    static const Table t;
    return t;
}

int g_scheme = 0;
} // namespace

COLORREF ZulColors::GetColor(int role) { return GetColorFrom(role, nullptr, 0); }

COLORREF ZulColors::GetColorFrom(int role, const COLORREF* table, int count) {
    if (role < 0 || role >= kRoles) {
        zul_AssertFailed("ZulColors", 43);
        return RGB(0, 0, 0);
    }
    if (g_scheme < 0 || g_scheme >= kSchemes) {
        zul_AssertFailed("ZulColors", 44);
        return RGB(0, 0, 0);
    }
    if (!table || count < 1) return T().c[role * kSchemes + g_scheme];
    if (count != kRoles) zul_AssertFailed("ZulColors", 55);
    return table[role * kSchemes + g_scheme];
}

const COLORREF* GetColorTable() { return T().c; }
int GetColorScheme() { return g_scheme; }

const wchar_t* GetColorSchemeSuffix() {
    static const wchar_t* const kSuffix[] = {L"", L"_cs1", L"_cs2", L"_cs3", L"_cs4"};
    return g_scheme >= 0 && g_scheme < ZulColors::kSchemes ? kSuffix[g_scheme] : L"";
}

void ReloadTitleBarBackground();

void SetColorScheme(int scheme) {
    if (scheme < 0 || scheme >= ZulColors::kSchemes) {
        zul_AssertFailed("DlgPainter", 796);
        return;
    }
    if (scheme == g_scheme) return;
    g_scheme = scheme;
    ApplySystemColors();
    ReloadDialogBackground(true);
    ReloadTitleBarBackground();
}

COLORREF MeanColor(COLORREF a, COLORREF b) {
    return (((a & 0xFF00) + (b & 0xFF00)) | ((a & 0xFF0000) + (b & 0xFF0000)) | ((a & 0xFF) + (b & 0xFF))) >> 1;
}

void FillMeanColor(HDC dc, const RECT* rect, COLORREF a, COLORREF b) {
    if (!dc || !rect) return;
    HBRUSH brush = CreateSolidBrush(MeanColor(a, b));
    FillRect(dc, rect, brush);
    DeleteObject(brush);
}

BOOL DrawTransparentBitmap(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, bool dimmed) {
    (void)dimmed; // dimming applies to 32-bit pictures only; ours are 16-bit
    BITMAP bm{};
    if (!dc || !bitmap || !GetObject(bitmap, sizeof(bm), &bm)) return FALSE;
    if (cx < 0) cx = bm.bmWidth;
    if (cy < 0) cy = bm.bmHeight;
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return FALSE;
    HGDIOBJ old = SelectObject(mem, bitmap);
    COLORREF key = GetPixel(mem, 0, 0);
    BOOL ok = TransparentImage(dc, x, y, cx, cy, mem, 0, 0, bm.bmWidth, bm.bmHeight, key);
    SelectObject(mem, old);
    DeleteDC(mem);
    return ok;
}
