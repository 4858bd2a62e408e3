#include "uikit/zuledit.h"

#include "mfcce/mfc_consts.h"
#include "mfcce/mfc_gdi.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
constexpr const char* kSource = "ZulControls";
constexpr wchar_t kEllipsis = 0x2026;

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}
} // namespace

void DrawControlFrame(CWnd* control, bool error) {
    if (!control || !::IsWindow(control->m_hWnd)) return;
    HDC dc = ::GetWindowDC(control->m_hWnd);
    if (!dc) return;
    RECT w{};
    ::GetWindowRect(control->m_hWnd, &w);
    const int right = w.right - w.left - 1, bottom = w.bottom - w.top - 1;
    auto pen = [error](int role) { return error ? RGB(255, 0, 0) : ZulColors::GetColor(role); };
    // Outer and inner rings: light at left and top, dark at right and bottom.
    const struct { int inset, topLeftRole, bottomRightRole; } rings[] = {{0, 26, 24}, {1, 25, 23}};
    for (const auto& ring : rings) {
        const int l = ring.inset, t = ring.inset, r = right - ring.inset, b = bottom - ring.inset;
        HPEN light = ::CreatePen(PS_SOLID, 1, pen(ring.topLeftRole));
        HGDIOBJ old = ::SelectObject(dc, light);
        Line(dc, l, b, l, t);
        Line(dc, l, t, r + 1, t);
        HPEN dark = ::CreatePen(PS_SOLID, 1, pen(ring.bottomRightRole));
        ::SelectObject(dc, dark);
        Line(dc, r, t, r, b);
        Line(dc, l, b, r + 1, b);
        ::SelectObject(dc, old);
        ::DeleteObject(light);
        ::DeleteObject(dark);
    }
    ::ReleaseDC(control->m_hWnd, dc);
}

void EraseWithParentBrush(CWnd* control, HDC dc, UINT ctlColorMessage) {
    HWND parent = ::GetParent(control->m_hWnd);
    if (!parent || !dc) return;
    auto brush = reinterpret_cast<HBRUSH>(::SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(control->m_hWnd)));
    if (!brush) return;
    RECT r{};
    ::GetClientRect(control->m_hWnd, &r);
    ::FillRect(dc, &r, brush);
}

// ---- edit ------------------------------------------------------------------------------

CZulEdit::CZulEdit() = default;
CZulEdit::~CZulEdit() = default;

void CZulEdit::SetError(bool error) {
    m_bError = error ? 1 : 0;
    if (!m_hWnd) return;
    Invalidate(TRUE);
    ::UpdateWindow(m_hWnd);
    DrawControlFrame(this, HasError());
}

void CZulEdit::OnPaste() {
    if (!::OpenClipboard(m_hWnd)) return;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        std::wstring text;
        if (const auto* p = static_cast<const wchar_t*>(::LocalLock(data))) {
            for (; *p; ++p)
                if (*p != L'\r' && *p != L'\n') text.push_back(*p);
            ::LocalUnlock(data);
        }
        // The cleaned text goes back on the clipboard, so the edit's own paste takes one line.
        ::EmptyClipboard();
        const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
        if (HLOCAL block = ::LocalAlloc(LMEM_FIXED, bytes)) {
            auto* out = static_cast<wchar_t*>(::LocalLock(block));
            text.copy(out, text.size());
            out[text.size()] = 0;
            ::LocalUnlock(block);
            if (!::SetClipboardData(CF_UNICODETEXT, block)) ::LocalFree(block);
        }
    }
    ::CloseClipboard();
}

void CZulEdit::OnCharTyped() {
    // The text shows from its start as far as the caret allows.
    DWORD start = 0, end = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    SendMessage(EM_SETSEL, 0, 0);
    SendMessage(EM_SCROLLCARET);
    SendMessage(EM_SETSEL, start, static_cast<LPARAM>(end));
    SendMessage(EM_SCROLLCARET);
}

LRESULT CZulEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        DrawControlFrame(this, HasError());
        return r;
    }
    case WM_PASTE: OnPaste(); break;
    case WM_CHAR: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnCharTyped();
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        HWND parent = ::GetParent(m_hWnd);
        if (parent)
            ::PostMessage(parent, WM_ZUL_EDIT_FOCUS, message == WM_SETFOCUS ? 1 : 0, reinterpret_cast<LPARAM>(m_hWnd));
        return r;
    }
    case WM_ZUL_QUERY_EDIT: return TRUE;
    default: break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

// ---- list box and tree ------------------------------------------------------------------

namespace {
// The platform's painting, then the scheme's frame over it.
template <class Base>
LRESULT PaintFramed(Base& control, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = control.Base::WindowProc(message, wParam, lParam);
    DrawControlFrame(&control, false);
    return r;
}
} // namespace

CZulListBox::CZulListBox() = default;
CZulListBox::~CZulListBox() = default;

LRESULT CZulListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return PaintFramed<CListBox>(*this, message, wParam, lParam);
    return CListBox::WindowProc(message, wParam, lParam);
}

CZulTreeCtrl::CZulTreeCtrl() = default;
CZulTreeCtrl::~CZulTreeCtrl() = default;

LRESULT CZulTreeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) return PaintFramed<CTreeCtrl>(*this, message, wParam, lParam);
    return CTreeCtrl::WindowProc(message, wParam, lParam);
}

// ---- statics ---------------------------------------------------------------------------

CZulStatic::CZulStatic() = default;
CZulStatic::~CZulStatic() = default;

CZulBitmapStatic::CZulBitmapStatic() = default;
CZulBitmapStatic::~CZulBitmapStatic() = default;

LRESULT CZulBitmapStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        auto bitmap = reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
        BITMAP info{};
        if (bitmap && ::GetObject(bitmap, sizeof info, &info))
            DrawTransparentBitmap(dc.m_hDC, 0, 0, info.bmWidth, info.bmHeight, bitmap, false);
        return 0;
    }
    case WM_ERASEBKGND: EraseWithParentBrush(this, reinterpret_cast<HDC>(wParam), WM_CTLCOLORSTATIC); return TRUE;
    case STM_SETIMAGE: {
        const LRESULT previous = CStatic::WindowProc(message, wParam, lParam);
        if (previous && reinterpret_cast<HGDIOBJ>(previous) != reinterpret_cast<HGDIOBJ>(lParam))
            ::DeleteObject(reinterpret_cast<HGDIOBJ>(previous));
        Invalidate(TRUE);
        return 0;
    }
    case WM_DESTROY: {
        const LRESULT last = CStatic::WindowProc(STM_SETIMAGE, IMAGE_BITMAP, 0);
        if (last) ::DeleteObject(reinterpret_cast<HGDIOBJ>(last));
        break;
    }
    default: break;
    }
    return CStatic::WindowProc(message, wParam, lParam);
}

// ---- group box -------------------------------------------------------------------------

CZulGroupBox::CZulGroupBox() = default;
CZulGroupBox::~CZulGroupBox() = default;

void CZulGroupBox::PreSubclassWindow() {
    CString text;
    GetWindowText(text);
    m_strText = text.c_str();
}

void CZulGroupBox::OnPaint() {
    CPaintDC paint(this);
    HDC dc = paint.m_hDC;
    RECT r{};
    GetClientRect(&r);
    r.right -= 1;
    r.bottom -= 1;
    HPEN pen = ::CreatePen(PS_SOLID, 1, ZulColors::GetColor(3));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldFont = nullptr;
    if (HFONT font = GetFont()) oldFont = ::SelectObject(dc, font);
    if (m_strText.empty() && m_sizeText.cx == 0) {
        TEXTMETRIC tm{};
        ::GetTextMetrics(dc, &tm);
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, r.left, r.top + tm.tmHeight / 2 + 2, r.right, r.bottom);
        ::SelectObject(dc, oldBrush);
    } else {
        if (!m_strText.empty() && m_sizeText.cx == 0) {
            auto measure = [&] {
                ::GetTextExtentPoint32(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &m_sizeText);
            };
            measure();
            // Too wide: two characters give way to one ellipsis per pass, never below three characters.
            while (m_sizeText.cx > (r.right + 1 - r.left) - 24 && m_strText.size() > 3) {
                m_strText.resize(m_strText.size() - 2);
                m_strText.push_back(kEllipsis);
                measure();
            }
        }
        const int y = r.top + m_sizeText.cy / 2 + 2;
        const int stop = r.left + m_sizeText.cx + 16 < r.right ? r.left + m_sizeText.cx + 16 : r.right - 4;
        ::MoveToEx(dc, r.left, y, nullptr);
        ::LineTo(dc, r.left, r.bottom);
        ::LineTo(dc, r.right, r.bottom);
        ::LineTo(dc, r.right, y);
        ::LineTo(dc, stop, y);
        Line(dc, r.left, y, r.left + 8, y);
        if (!m_strText.empty()) {
            ::SetTextColor(dc, ZulColors::GetColor(3));
            ::SetBkMode(dc, TRANSPARENT);
            RECT text{r.left + 12, r.top, r.left + 12 + m_sizeText.cx, r.top + m_sizeText.cy};
            ::DrawText(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &text, DT_LEFT | DT_SINGLELINE);
        }
    }
    if (oldFont) ::SelectObject(dc, oldFont);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

LRESULT CZulGroupBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETTEXT:
        // The caption is ours: the window text itself stays as it was.
        if (lParam) {
            m_strText = reinterpret_cast<const wchar_t*>(lParam);
            m_sizeText = SIZE{0, 0};
        }
        if (wParam) m_sizeText = SIZE{LOWORD(wParam), HIWORD(wParam)};
        Invalidate(TRUE);
        return 0;
    case WM_ERASEBKGND: EraseWithParentBrush(this, reinterpret_cast<HDC>(wParam), WM_CTLCOLORBTN); return TRUE;
    case WM_PAINT: OnPaint(); return 0;
    default: break;
    }
    return CButton::WindowProc(message, wParam, lParam);
}
