// Colour roles of the five colour schemes and the dialog painter.
#pragma once

#include <map>
#include <memory>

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

// Paints a framework window's background from the shared background picture (colour role 0
// where there is none) and answers its controls' colour requests with brushes cut from it.
class CDlgPainter : public CBrush {
public:
    CDlgPainter();
    ~CDlgPainter() override;
    BOOL EraseBackground(CDC* dc, CWnd* wnd);
    BOOL PaintRect(CDC* dc, const RECT& rect);
    HBRUSH CtlColor(CWnd* dlg, CDC* dc, CWnd* control, UINT type);
    // After a relayout: the brushes are cut again from the picture as it is now.
    void Reset();
    const RECT& LastPaintRect() const { return m_paintRect; }
    bool IsStretched() const { return m_stretched; }
    size_t ControlBrushCount() const { return m_ctlBrushes.size(); }

private:
    HBRUSH ControlBrush(CWnd* dlg, CDC* dc, CWnd* control);

    HBRUSH m_nullBrush;
    RECT m_paintRect{};
    bool m_stretched = false;
    std::map<HWND, HBRUSH> m_ctlBrushes;
};
void CreateDlgPainter(std::unique_ptr<CDlgPainter>& out);
void DeleteDlgPainter(std::unique_ptr<CDlgPainter>& painter);

// The shared background picture: "bkgnd_..." of the display mode, edition and colour scheme
// from the background images folder, loaded by the first painter.
void ReloadDialogBackground(bool force);
void ReloadDialogBackgroundIfModeChanged();
HBITMAP GetDialogBackground(SIZE* size);
void RedrawWindowBackground(HWND wnd);

// A memory DC with one bitmap selected, put back on destruction.
class CZulMemDC : public CDC {
public:
    CZulMemDC(CDC* dc, HBITMAP bitmap) : CZulMemDC(dc ? dc->m_hDC : nullptr, bitmap) {}
    CZulMemDC(HDC dc, HBITMAP bitmap);
    ~CZulMemDC() override;
    CZulMemDC(const CZulMemDC&) = delete;
    CZulMemDC& operator=(const CZulMemDC&) = delete;
    bool IsValid() const { return m_hDC != nullptr; }

private:
    HGDIOBJ m_old = nullptr;
};

// The mean of two colours as the device computed it (channel sums halved as one number).
COLORREF MeanColor(COLORREF a, COLORREF b);
void FillMeanColor(HDC dc, const RECT* rect, COLORREF a, COLORREF b);
// A bitmap drawn with its top-left pixel's colour transparent.
BOOL DrawTransparentBitmap(HDC dc, int x, int y, int cx, int cy, HBITMAP bitmap, bool dimmed);
