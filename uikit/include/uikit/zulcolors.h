// Colour roles of the five colour schemes and the dialog painter.
#pragma once

#include <map>

#include "mfcce/mfc_gdi.h"

namespace ZulColors {
constexpr int kRoles = 29;
constexpr int kSchemes = 5;
COLORREF GetColor(int role);
// From a caller's table of the same 29 x 5 shape (count must be 29); the scheme's without one.
COLORREF GetColorFrom(int role, const COLORREF* table, int count);
} // namespace ZulColors

const COLORREF* GetColorTable();
int GetColorScheme();
const wchar_t* GetColorSchemeSuffix();
void SetColorScheme(int scheme);

// Paints a framework window's background (role 0: no background picture is installed) and
// answers its controls' colour requests.
class CDlgPainter : public CBrush {
public:
    CDlgPainter();
    ~CDlgPainter() override = default;
    BOOL EraseBackground(CDC* dc, CWnd* wnd);
    BOOL PaintRect(CDC* dc, const RECT& rect);
    HBRUSH CtlColor(CWnd* dlg, CDC* dc, CWnd* control, UINT type);
    void Reset() { m_paintRect = RECT{}; }
    const RECT& LastPaintRect() const { return m_paintRect; }

private:
    RECT m_paintRect{};
    CBrush m_background;
};

// The mean of two colours as the device computed it (channel sums halved as one number).
COLORREF MeanColor(COLORREF a, COLORREF b);
void FillMeanColor(HDC dc, const RECT* rect, COLORREF a, COLORREF b);
// A bitmap drawn with its top-left pixel's colour transparent.
BOOL DrawTransparentBitmap(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, bool dimmed);
