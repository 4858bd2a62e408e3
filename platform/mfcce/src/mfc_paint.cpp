// How the controls look: each control paints its client area with the colours its parent
// hands out (WM_CTLCOLOR...), in the font the dialog gave it.
#include <string>

#include "mfc_private.h"
#include "mfcce/mfc_wnd.h"

namespace {

std::wstring TextOf(HWND h) { return MfcWindowText(h); }

// Colours from the parent; the brush fills the background.
HBRUSH Colours(HWND h, HDC dc, UINT message) {
    // The parent's answer may change the text colour the control then writes in.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    HWND parent = GetParent(h);
    LRESULT brush =
        parent ? SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)) : 0;
    if (!brush) brush = DefWindowProc(h, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h));
    return reinterpret_cast<HBRUSH>(brush);
}

class CPaintScope {
public:
    explicit CPaintScope(HWND h) : m_h(h) {
        m_dc = BeginPaint(h, &m_ps);
        GetClientRect(h, &m_rc);
        if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) m_oldFont = SelectObject(m_dc, f);
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~CPaintScope() {
        if (m_oldFont) SelectObject(m_dc, m_oldFont);
        EndPaint(m_h, &m_ps);
    }
    HDC dc() const { return m_dc; }
    RECT rc() const { return m_rc; }
private:
    HWND m_h;
    PAINTSTRUCT m_ps{};
    HDC m_dc = nullptr;
    RECT m_rc{};
    HGDIOBJ m_oldFont = nullptr;
};

void Text(HDC dc, const std::wstring& s, RECT r, UINT format, bool enabled) {
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, format | DT_NOPREFIX);
}

void Frame(HDC dc, RECT r) { FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

void PaintButton(HWND h, LONG style, UINT state) {
    CPaintScope p(h);
    HDC dc = p.dc();
    RECT r = p.rc();
    LONG type = style & BS_TYPEMASK;
    bool enabled = IsWindowEnabled(h) != 0;
    if (type == BS_OWNERDRAW) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = ((state & BST_PUSHED) ? ODS_SELECTED : 0) | ((state & BST_FOCUS) ? ODS_FOCUS : 0) |
                       (enabled ? 0 : ODS_DISABLED);
        di.hwndItem = h;
        di.hDC = dc;
        di.rcItem = r;
        SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    HBRUSH bg = Colours(h, dc, WM_CTLCOLORBTN);
    FillRect(dc, &r, bg);
    std::wstring text = TextOf(h);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
        RECT e = r;
        if (type == BS_DEFPUSHBUTTON) {
            Frame(dc, e);
            InflateRect(&e, -1, -1);
        }
        DrawEdge(dc, &e, (state & BST_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        if (state & BST_PUSHED) OffsetRect(&e, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT)); // push buttons keep their own text colour
        Text(dc, text, e, DT_CENTER | DT_VCENTER | DT_SINGLELINE, enabled);
        return;
    }
    if (type == BS_GROUPBOX) {
        RECT f = r;
        f.top += 6;
        DrawEdge(dc, &f, EDGE_ETCHED, BF_RECT);
        RECT t{r.left + 6, r.top, r.right - 6, r.top + 13};
        SIZE sz{};
        GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &sz);
        RECT clear{t.left - 2, t.top, t.left + sz.cx + 2, t.top + sz.cy};
        FillRect(dc, &clear, bg);
        Text(dc, text, t, DT_LEFT | DT_SINGLELINE, enabled);
        return;
    }
    // Check boxes and radio buttons: the mark, then the text beside it.
    int box = 13;
    int top = (r.top + r.bottom - box) / 2;
    RECT b{r.left, top, r.left + box, top + box};
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    if (radio) Ellipse(dc, b.left, b.top, b.right, b.bottom);
    else Rectangle(dc, b.left, b.top, b.right, b.bottom);
    if ((state & 3) == BST_CHECKED) {
        if (radio) {
            SelectObject(dc, GetStockObject(BLACK_BRUSH));
            Ellipse(dc, b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
        } else {
            POINT mark[3] = {{b.left + 3, b.top + 6}, {b.left + 5, b.top + 9}, {b.left + 10, b.top + 3}};
            Polyline(dc, mark, 3);
        }
    } else if ((state & 3) == BST_INDETERMINATE) {
        RECT in{b.left + 3, b.top + 3, b.right - 3, b.bottom - 3};
        FillRect(dc, &in, GetSysColorBrush(COLOR_GRAYTEXT));
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    RECT t{b.right + 4, r.top, r.right, r.bottom};
    Text(dc, text, t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, enabled);
}

} // namespace

void MfcPaintButton(HWND h, UINT state) { PaintButton(h, GetWindowLong(h, GWL_STYLE), state); }

void MfcPaintEdit(HWND h) {
    CPaintScope p(h);
    HDC dc = p.dc();
    RECT r = p.rc();
    LONG style = GetWindowLong(h, GWL_STYLE);
    bool readOnly = (style & ES_READONLY) != 0 || !IsWindowEnabled(h);
    FillRect(dc, &r, Colours(h, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT));
    if (style & WS_BORDER) Frame(dc, r);
    std::wstring text = TextOf(h);
    if (style & ES_PASSWORD) text.assign(text.size(), static_cast<wchar_t>(SendMessage(h, EM_GETPASSWORDCHAR, 0, 0)));
    RECT t = r;
    InflateRect(&t, -3, -2);
    UINT align = (style & ES_CENTER) ? DT_CENTER : (style & ES_RIGHT) ? DT_RIGHT : DT_LEFT;
    Text(dc, text, t, align | ((style & ES_MULTILINE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER)),
         IsWindowEnabled(h) != 0);
}

void MfcPaintStatic(HWND h, HANDLE image) {
    CPaintScope p(h);
    HDC dc = p.dc();
    RECT r = p.rc();
    LONG style = GetWindowLong(h, GWL_STYLE);
    FillRect(dc, &r, Colours(h, dc, WM_CTLCOLORSTATIC));
    if ((style & SS_TYPEMASK) == SS_BITMAP) {
        if (!image) return;
        BITMAP bm{};
        GetObject(image, sizeof(bm), &bm);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, image);
        int x = (style & SS_CENTERIMAGE) ? (r.right - bm.bmWidth) / 2 : 0;
        int y = (style & SS_CENTERIMAGE) ? (r.bottom - bm.bmHeight) / 2 : 0;
        BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        return;
    }
    UINT align = (style & SS_TYPEMASK) == SS_CENTER  ? DT_CENTER
                 : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT
                                                     : DT_LEFT;
    Text(dc, TextOf(h), r, align | DT_WORDBREAK, IsWindowEnabled(h) != 0);
}

void MfcDrawOwnerItem(HWND h, HDC dc, UINT type, int item, ULONG_PTR data, RECT rc, UINT state) {
    DRAWITEMSTRUCT di{};
    di.CtlType = type;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    di.itemID = static_cast<UINT>(item);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = state | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    di.hwndItem = h;
    di.hDC = dc;
    di.rcItem = rc;
    di.itemData = data;
    SendMessage(GetParent(h), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// Rows of a list (a list box, or a dropped combo box below its field); owner-drawn rows go
// to the parent in WM_DRAWITEM.
void MfcPaintRows(HWND h, HDC dc, RECT area, const std::vector<std::wstring>& rows, const std::vector<LPARAM>* data,
                  UINT ownerType, int top, int current, int rowHeight) {
    for (int i = top, y = area.top; i < static_cast<int>(rows.size()) && y < area.bottom; ++i, y += rowHeight) {
        RECT row{area.left, y, area.right, std::min(static_cast<int>(area.bottom), y + rowHeight)};
        if (ownerType) {
            MfcDrawOwnerItem(h, dc, ownerType, i, data ? static_cast<ULONG_PTR>((*data)[static_cast<size_t>(i)]) : 0,
                             row, i == current ? ODS_SELECTED : 0);
            continue;
        }
        if (i == current) {
            FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        }
        RECT t = row;
        t.left += 3;
        const std::wstring& s = rows[static_cast<size_t>(i)];
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void MfcPaintList(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current,
                  int rowHeight) {
    CPaintScope p(h);
    HDC dc = p.dc();
    RECT r = p.rc();
    FillRect(dc, &r, Colours(h, dc, WM_CTLCOLORLISTBOX));
    bool owner = (GetWindowLong(h, GWL_STYLE) & LBS_OWNERDRAWFIXED) != 0;
    MfcPaintRows(h, dc, r, rows, &data, owner ? ODT_LISTBOX : 0, top, current, rowHeight);
    if (GetWindowLong(h, GWL_STYLE) & WS_BORDER) Frame(dc, r);
}

void MfcPaintCombo(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current,
                   int rowHeight, int fieldHeight, bool dropped) {
    bool owner = (GetWindowLong(h, GWL_STYLE) & CBS_OWNERDRAWFIXED) != 0;
    CPaintScope p(h);
    HDC dc = p.dc();
    RECT r = p.rc();
    FillRect(dc, &r, Colours(h, dc, WM_CTLCOLOREDIT));
    RECT field{r.left, r.top, r.right, r.top + fieldHeight};
    Frame(dc, field);
    RECT arrow{field.right - fieldHeight, field.top, field.right, field.bottom};
    FillRect(dc, &arrow, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &arrow, EDGE_RAISED, BF_RECT);
    int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
    POINT tri[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Polygon(dc, tri, 3);
    SelectObject(dc, oldBrush);
    RECT t{field.left + 3, field.top, arrow.left - 2, field.bottom};
    if (owner) {
        RECT in{field.left + 1, field.top + 1, arrow.left, field.bottom - 1};
        MfcDrawOwnerItem(h, dc, ODT_COMBOBOX, current,
                         current >= 0 ? static_cast<ULONG_PTR>(data[static_cast<size_t>(current)]) : 0, in,
                         ODS_COMBOBOXEDIT);
    } else {
        Text(dc, TextOf(h), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE, IsWindowEnabled(h) != 0);
    }
    if (dropped) {
        RECT list{r.left, field.bottom, r.right, r.bottom};
        MfcPaintRows(h, dc, list, rows, &data, owner ? ODT_COMBOBOX : 0, top, current, rowHeight);
        Frame(dc, list);
    }
}
