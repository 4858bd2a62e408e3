// Progress bars, spin controls and list views: state, input, notifications and painting.
#include "mfcce/mfc_commctrl.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfc_private.h"

namespace {


LRESULT Notify(HWND h, NMHDR* hdr, UINT code) {
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    hdr->code = code;
    HWND parent = GetParent(h);
    return parent ? SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

class CPaint {
public:
    explicit CPaint(HWND h) : m_h(h) {
        m_dc = BeginPaint(h, &m_ps);
        GetClientRect(h, &m_rc);
        HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0));
        SelectObject(m_dc, f ? f : MfcDialogFont());
        SetBkMode(m_dc, TRANSPARENT);
    }
    ~CPaint() { EndPaint(m_h, &m_ps); }
    HWND m_h;
    PAINTSTRUCT m_ps{};
    HDC m_dc = nullptr;
    RECT m_rc{};
};

// Progress bars ----------------------------------------------------------------------------

struct TProgress {
    int lo = 0, hi = 100, pos = 0, step = 10;
};
CStateTable<TProgress> g_progress;

int SetProgress(HWND h, TProgress& p, int pos) {
    int old = p.pos;
    p.pos = std::clamp(pos, std::min(p.lo, p.hi), std::max(p.lo, p.hi));
    if (p.pos != old) InvalidateRect(h, nullptr, TRUE);
    return old;
}

LRESULT CALLBACK ProgressProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TProgress& p = g_progress.Get(h);
    switch (message) {
    case PBM_SETRANGE: {
        LRESULT old = MAKELRESULT(p.lo, p.hi);
        p.lo = static_cast<short>(LOWORD(lParam));
        p.hi = static_cast<short>(HIWORD(lParam));
        SetProgress(h, p, p.pos);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_SETRANGE32: {
        LRESULT old = MAKELRESULT(p.lo, p.hi);
        p.lo = static_cast<int>(wParam);
        p.hi = static_cast<int>(lParam);
        SetProgress(h, p, p.pos);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case PBM_GETRANGE: return wParam ? p.lo : p.hi;
    case PBM_SETPOS: return SetProgress(h, p, static_cast<int>(wParam));
    case PBM_DELTAPOS: return SetProgress(h, p, p.pos + static_cast<int>(wParam));
    case PBM_GETPOS: return p.pos;
    case PBM_SETSTEP: {
        int old = p.step;
        p.step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        // Stepping past the end starts again at the beginning.
        int next = p.pos + p.step;
        if (next > std::max(p.lo, p.hi)) next = std::min(p.lo, p.hi) + (next - std::max(p.lo, p.hi));
        return SetProgress(h, p, next);
    }
    case WM_PAINT: {
        CPaint pt(h);
        FillRect(pt.m_dc, &pt.m_rc, GetSysColorBrush(COLOR_BTNFACE));
        RECT bar = pt.m_rc;
        InflateRect(&bar, -1, -1);
        int span = std::max(1, std::abs(p.hi - p.lo));
        bool vertical = (GetWindowLong(h, GWL_STYLE) & PBS_VERTICAL) != 0;
        if (vertical) bar.top = bar.bottom - MulDiv(bar.bottom - bar.top, std::abs(p.pos - p.lo), span);
        else bar.right = bar.left + MulDiv(bar.right - bar.left, std::abs(p.pos - p.lo), span);
        FillRect(pt.m_dc, &bar, GetSysColorBrush(COLOR_HIGHLIGHT));
        FrameRect(pt.m_dc, &pt.m_rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: g_progress.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

// Spin controls ----------------------------------------------------------------------------

struct TSpin {
    int lo = 100, hi = 0, pos = 0; // the platform's default range runs downwards
    HWND buddy = nullptr;
};
CStateTable<TSpin> g_spin;

void ShowBuddy(HWND h, TSpin& s) {
    if (s.buddy && (GetWindowLong(h, GWL_STYLE) & UDS_SETBUDDYINT))
        SetWindowText(s.buddy, std::to_wstring(s.pos).c_str());
}

// A step up (+1) or down (-1) as the user makes it: asked first, then done and told.
void SpinStep(HWND h, int direction) {
    TSpin& s = g_spin.Get(h);
    int delta = s.lo <= s.hi ? direction : -direction;
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    nm.iDelta = delta;
    if (Notify(h, &nm.hdr, UDN_DELTAPOS)) return; // refused
    int lo = std::min(s.lo, s.hi), hi = std::max(s.lo, s.hi);
    int next = s.pos + nm.iDelta;
    if (next < lo || next > hi) {
        if (!(GetWindowLong(h, GWL_STYLE) & UDS_WRAP)) return;
        next = next < lo ? hi : lo;
    }
    s.pos = next;
    ShowBuddy(h, s);
    UINT scroll = (GetWindowLong(h, GWL_STYLE) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    SendMessage(GetParent(h), scroll, MAKEWPARAM(SB_THUMBPOSITION, s.pos), reinterpret_cast<LPARAM>(h));
    SendMessage(GetParent(h), scroll, MAKEWPARAM(SB_ENDSCROLL, s.pos), reinterpret_cast<LPARAM>(h));
}

LRESULT CALLBACK SpinProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TSpin& s = g_spin.Get(h);
    switch (message) {
    case UDM_SETRANGE:
        s.hi = static_cast<short>(LOWORD(lParam));
        s.lo = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_SETRANGE32:
        s.lo = static_cast<int>(wParam);
        s.hi = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE: return MAKELRESULT(s.hi, s.lo);
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = s.lo;
        if (lParam) *reinterpret_cast<int*>(lParam) = s.hi;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = s.pos;
        int v = message == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
        s.pos = std::clamp(v, std::min(s.lo, s.hi), std::max(s.lo, s.hi));
        ShowBuddy(h, s);
        return old;
    }
    case UDM_GETPOS: return MAKELRESULT(s.pos, 0);
    case UDM_GETPOS32: return s.pos;
    case UDM_SETBUDDY: {
        HWND old = s.buddy;
        s.buddy = reinterpret_cast<HWND>(wParam);
        ShowBuddy(h, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s.buddy);
    case WM_CREATE:
        if (GetWindowLong(h, GWL_STYLE) & UDS_AUTOBUDDY) s.buddy = GetWindow(h, GW_HWNDPREV);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT r;
        GetClientRect(h, &r);
        bool horizontal = (GetWindowLong(h, GWL_STYLE) & UDS_HORZ) != 0;
        bool up = horizontal ? GET_X_LPARAM(lParam) >= r.right / 2 : GET_Y_LPARAM(lParam) < r.bottom / 2;
        SpinStep(h, up ? 1 : -1);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_UP) SpinStep(h, 1);
        if (wParam == VK_DOWN) SpinStep(h, -1);
        return 0;
    case WM_PAINT: {
        CPaint pt(h);
        RECT up = pt.m_rc, down = pt.m_rc;
        up.bottom = down.top = (pt.m_rc.top + pt.m_rc.bottom) / 2;
        for (RECT* r : {&up, &down}) {
            FillRect(pt.m_dc, r, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(pt.m_dc, r, EDGE_RAISED, BF_RECT);
        }
        SelectObject(pt.m_dc, GetStockObject(BLACK_BRUSH));
        int cx = (pt.m_rc.left + pt.m_rc.right) / 2;
        int uy = (up.top + up.bottom) / 2, dy = (down.top + down.bottom) / 2;
        POINT a[3] = {{cx - 3, uy + 2}, {cx + 3, uy + 2}, {cx, uy - 2}};
        POINT b[3] = {{cx - 3, dy - 2}, {cx + 3, dy - 2}, {cx, dy + 2}};
        Polygon(pt.m_dc, a, 3);
        Polygon(pt.m_dc, b, 3);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: g_spin.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

// List views -------------------------------------------------------------------------------

struct TColumn {
    std::wstring text;
    int width = 60;
    int fmt = LVCFMT_LEFT;
};
struct TRow {
    std::vector<std::wstring> texts; // one per column
    bool callback = false;
    UINT state = 0;
    LPARAM data = 0;
    int image = 0;
};
struct TList {
    std::vector<TColumn> columns;
    std::vector<TRow> rows; // for owner-data lists only the states are kept here
    int virtualCount = 0;
    DWORD exStyle = 0;
    int top = 0;
    HWND header = nullptr; // made when first asked for
};
CStateTable<TList> g_lists;

// The header window answers for the columns its list view keeps; the list view draws it.
LRESULT CALLBACK HeaderProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == HDM_GETITEMCOUNT) {
        HWND list = GetParent(h);
        return list ? static_cast<LRESULT>(g_lists.Get(list).columns.size()) : -1;
    }
    return DefWindowProc(h, message, wParam, lParam);
}

bool OwnerData(HWND h) { return (GetWindowLong(h, GWL_STYLE) & LVS_OWNERDATA) != 0; }
int Count(HWND h, const TList& l) { return OwnerData(h) ? l.virtualCount : static_cast<int>(l.rows.size()); }
int ListRowHeight() { return WceDialogUnitsToPixelsY(10); }
int HeaderHeight(HWND h) {
    LONG style = GetWindowLong(h, GWL_STYLE);
    return ((style & LVS_TYPEMASK) == LVS_REPORT && !(style & LVS_NOCOLUMNHEADER)) ? ListRowHeight() : 0;
}

TRow& RowState(HWND h, TList& l, int i) {
    if (OwnerData(h) && static_cast<int>(l.rows.size()) <= i) l.rows.resize(static_cast<size_t>(i) + 1);
    return l.rows[static_cast<size_t>(i)];
}

std::wstring ItemText(HWND h, TList& l, int i, int sub) {
    if (i < 0 || i >= Count(h, l)) return {};
    bool ask = OwnerData(h);
    if (!ask) {
        const TRow& r = l.rows[static_cast<size_t>(i)];
        if (!(sub == 0 && r.callback))
            return sub < static_cast<int>(r.texts.size()) ? r.texts[static_cast<size_t>(sub)] : std::wstring();
        ask = true;
    }
    // The parent supplies the text of virtual rows and callback items.
    wchar_t buf[260] = {};
    NMLVDISPINFO info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = i;
    info.item.iSubItem = sub;
    info.item.pszText = buf;
    info.item.cchTextMax = 260;
    Notify(h, &info.hdr, LVN_GETDISPINFO);
    return info.item.pszText ? std::wstring(info.item.pszText) : std::wstring();
}

LPARAM ItemData(HWND h, TList& l, int i) {
    return (!OwnerData(h) && i >= 0 && i < Count(h, l)) ? l.rows[static_cast<size_t>(i)].data : 0;
}

// Changes the state bits of one row as the platform does: asked (LVN_ITEMCHANGING may refuse),
// changed, told (LVN_ITEMCHANGED). FALSE when refused or out of range.
bool SetRowState(HWND h, int i, UINT state, UINT mask) {
    TList& l = g_lists.Get(h);
    if (i < 0 || i >= Count(h, l)) return false;
    UINT old = RowState(h, l, i).state;
    UINT now = (old & ~mask) | (state & mask);
    if (now == old) return true;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = ItemData(h, l, i);
    if (!OwnerData(h) && Notify(h, &nm.hdr, LVN_ITEMCHANGING)) return false;
    RowState(h, l, i).state = now;
    InvalidateRect(h, nullptr, TRUE);
    NMLISTVIEW done = nm;
    Notify(h, &done.hdr, LVN_ITEMCHANGED);
    return true;
}

bool SetAllStates(HWND h, UINT state, UINT mask) {
    TList& l = g_lists.Get(h);
    bool ok = true;
    for (int i = 0; i < Count(h, l); ++i)
        if (i < static_cast<int>(l.rows.size()) && ((l.rows[static_cast<size_t>(i)].state & mask) != (state & mask)))
            ok = SetRowState(h, i, state, mask) && ok;
    return ok;
}

int RowAt(HWND h, TList& l, int y) {
    int row = l.top + (y - HeaderHeight(h)) / ListRowHeight();
    if (y < HeaderHeight(h) || row < 0 || row >= Count(h, l)) return -1;
    return row;
}

void PaintList(HWND h, TList& l) {
    CPaint pt(h);
    HDC dc = pt.m_dc;
    FillRect(dc, &pt.m_rc, GetSysColorBrush(COLOR_WINDOW));
    int rh = ListRowHeight(), hh = HeaderHeight(h);
    bool checks = (l.exStyle & LVS_EX_CHECKBOXES) != 0;
    std::vector<TColumn> cols = l.columns;
    if (cols.empty()) cols.push_back(TColumn{L"", pt.m_rc.right, LVCFMT_LEFT});
    if (hh) {
        int x = 0;
        for (auto& c : cols) {
            RECT r{x, 0, x + c.width, hh};
            FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
            RECT t = r;
            t.left += 3;
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawText(dc, c.text.c_str(), static_cast<int>(c.text.size()), &t,
                     DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            x += c.width;
        }
    }
    for (int i = l.top, y = hh; i < Count(h, l) && y < pt.m_rc.bottom; ++i, y += rh) {
        UINT state = i < static_cast<int>(l.rows.size()) ? l.rows[static_cast<size_t>(i)].state : 0;
        bool selected = (state & LVIS_SELECTED) != 0;
        RECT row{0, y, pt.m_rc.right, y + rh};
        if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
        int x = 0;
        for (size_t c = 0; c < cols.size(); ++c) {
            RECT t{x + 3, y, x + cols[c].width - 2, y + rh};
            if (c == 0 && checks) {
                RECT box{t.left, y + (rh - 11) / 2, t.left + 11, y + (rh - 11) / 2 + 11};
                FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
                FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                if (((state & LVIS_STATEIMAGEMASK) >> 12) == 2) {
                    POINT m[3] = {
                        {box.left + 2, box.top + 5}, {box.left + 4, box.top + 8}, {box.left + 9, box.top + 2}};
                    SelectObject(dc, GetStockObject(BLACK_PEN));
                    Polyline(dc, m, 3);
                }
                t.left = box.right + 3;
            }
            std::wstring s = ItemText(h, l, i, static_cast<int>(c));
            SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            UINT align = cols[c].fmt == LVCFMT_RIGHT ? DT_RIGHT : cols[c].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            DrawText(dc, s.c_str(), static_cast<int>(s.size()), &t,
                     align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
            x += cols[c].width;
        }
    }
    FrameRect(dc, &pt.m_rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

LRESULT CALLBACK ListViewProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TList& l = g_lists.Get(h);
    int n = Count(h, l);
    switch (message) {
    case LVM_INSERTCOLUMN: {
        auto* col = reinterpret_cast<const LVCOLUMN*>(lParam);
        if (!col) return -1;
        TColumn c;
        if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
        if (col->mask & LVCF_WIDTH) c.width = col->cx;
        if (col->mask & LVCF_FMT) c.fmt = col->fmt & 3;
        int at = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(l.columns.size()));
        l.columns.insert(l.columns.begin() + at, c);
        for (auto& r : l.rows)
            if (static_cast<int>(r.texts.size()) > at) r.texts.insert(r.texts.begin() + at, std::wstring());
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_DELETECOLUMN: {
        int c = static_cast<int>(wParam);
        if (c < 0 || c >= static_cast<int>(l.columns.size())) return FALSE;
        l.columns.erase(l.columns.begin() + c);
        for (auto& r : l.rows)
            if (static_cast<int>(r.texts.size()) > c) r.texts.erase(r.texts.begin() + c);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_SETCOLUMNWIDTH: {
        int c = static_cast<int>(wParam);
        if (c < 0 || c >= static_cast<int>(l.columns.size())) return FALSE;
        l.columns[static_cast<size_t>(c)].width = static_cast<int>(lParam) < 0 ? 60 : static_cast<int>(lParam);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETHEADER:
        if (!l.header || !IsWindow(l.header)) {
            RECT r;
            GetClientRect(h, &r);
            l.header = CreateWindowEx(0, WC_HEADER, L"", WS_CHILD, 0, 0, r.right, HeaderHeight(h), h, nullptr, nullptr,
                                      nullptr);
        }
        return reinterpret_cast<LRESULT>(l.header);
    case LVM_GETCOLUMNWIDTH: {
        int c = static_cast<int>(wParam);
        return (c < 0 || c >= static_cast<int>(l.columns.size())) ? 0 : l.columns[static_cast<size_t>(c)].width;
    }
    case LVM_INSERTITEM: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item || OwnerData(h) || item->iSubItem != 0) return -1;
        TRow r;
        r.texts.assign(std::max<size_t>(1, l.columns.size()), std::wstring());
        if (item->mask & LVIF_TEXT) {
            if (item->pszText == LPSTR_TEXTCALLBACK) r.callback = true;
            else if (item->pszText) r.texts[0] = item->pszText;
        }
        if (item->mask & LVIF_PARAM) r.data = item->lParam;
        if (item->mask & LVIF_IMAGE) r.image = item->iImage;
        if (item->mask & LVIF_STATE) r.state = item->state & item->stateMask;
        if (l.exStyle & LVS_EX_CHECKBOXES && !(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
        int at = std::clamp(item->iItem, 0, n);
        l.rows.insert(l.rows.begin() + at, std::move(r));
        NMLISTVIEW nm{};
        nm.iItem = at;
        Notify(h, &nm.hdr, LVN_INSERTITEM);
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        int i = message == LVM_SETITEMTEXT ? static_cast<int>(wParam) : (item ? item->iItem : -1);
        if (!item || i < 0 || i >= n || OwnerData(h)) return FALSE;
        TRow& r = l.rows[static_cast<size_t>(i)];
        UINT mask = message == LVM_SETITEMTEXT ? LVIF_TEXT : item->mask;
        if (mask & LVIF_TEXT) {
            size_t sub = static_cast<size_t>(std::max(0, item->iSubItem));
            if (r.texts.size() <= sub) r.texts.resize(sub + 1);
            if (item->pszText == LPSTR_TEXTCALLBACK) r.callback = sub == 0;
            else r.texts[sub] = item->pszText ? item->pszText : L"";
        }
        if (mask & LVIF_PARAM) r.data = item->lParam;
        if (mask & LVIF_IMAGE) r.image = item->iImage;
        InvalidateRect(h, nullptr, TRUE);
        if (mask & LVIF_STATE) return SetRowState(h, i, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEM: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        if (!item || item->iItem < 0 || item->iItem >= n) return FALSE;
        if (item->mask & LVIF_TEXT && item->pszText && item->cchTextMax > 0) {
            std::wstring s = ItemText(h, l, item->iItem, item->iSubItem);
            size_t k = std::min<size_t>(s.size(), static_cast<size_t>(item->cchTextMax - 1));
            s.copy(item->pszText, k);
            item->pszText[k] = 0;
        }
        if (item->mask & LVIF_PARAM) item->lParam = ItemData(h, l, item->iItem);
        if (item->mask & LVIF_STATE) item->state = RowState(h, l, item->iItem).state & item->stateMask;
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* item = reinterpret_cast<LVITEM*>(lParam);
        int i = static_cast<int>(wParam);
        if (!item || !item->pszText || item->cchTextMax <= 0 || i < 0 || i >= n) return 0;
        std::wstring s = ItemText(h, l, i, item->iSubItem);
        size_t k = std::min<size_t>(s.size(), static_cast<size_t>(item->cchTextMax - 1));
        s.copy(item->pszText, k);
        item->pszText[k] = 0;
        return static_cast<LRESULT>(k);
    }
    case LVM_DELETEITEM: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n || OwnerData(h)) return FALSE;
        NMLISTVIEW nm{};
        nm.iItem = i;
        nm.lParam = l.rows[static_cast<size_t>(i)].data;
        Notify(h, &nm.hdr, LVN_DELETEITEM);
        TList& again = g_lists.Get(h);
        again.rows.erase(again.rows.begin() + i);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS: {
        NMLISTVIEW nm{};
        nm.iItem = -1;
        // An answer of TRUE asks for no LVN_DELETEITEM per row.
        bool perRow = !OwnerData(h) && !Notify(h, &nm.hdr, LVN_DELETEALLITEMS);
        if (perRow)
            for (size_t i = 0; i < l.rows.size(); ++i) {
                NMLISTVIEW d{};
                d.iItem = static_cast<int>(i);
                d.lParam = l.rows[i].data;
                Notify(h, &d.hdr, LVN_DELETEITEM);
            }
        l.rows.clear();
        l.virtualCount = 0;
        l.top = 0;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMCOUNT: return n;
    case LVM_SETITEMCOUNT:
        if (!OwnerData(h)) return TRUE; // only a capacity hint for ordinary lists
        l.virtualCount = std::max(0, static_cast<int>(wParam));
        if (static_cast<int>(l.rows.size()) > l.virtualCount) l.rows.resize(static_cast<size_t>(l.virtualCount));
        l.top = std::min(l.top, std::max(0, l.virtualCount - 1));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SETITEMSTATE: {
        auto* item = reinterpret_cast<const LVITEM*>(lParam);
        if (!item) return FALSE;
        int i = static_cast<int>(static_cast<intptr_t>(wParam));
        if (i == -1) return SetAllStates(h, item->state, item->stateMask);
        if ((item->state & item->stateMask & LVIS_SELECTED) && (GetWindowLong(h, GWL_STYLE) & LVS_SINGLESEL))
            for (int k = 0; k < n; ++k)
                if (k != i && k < static_cast<int>(l.rows.size()) &&
                    (l.rows[static_cast<size_t>(k)].state & LVIS_SELECTED))
                    SetRowState(h, k, 0, LVIS_SELECTED);
        return SetRowState(h, i, item->state, item->stateMask);
    }
    case LVM_GETITEMSTATE: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n) return 0;
        return RowState(h, l, i).state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM: {
        UINT want = static_cast<UINT>(lParam) & (LVNI_SELECTED | LVNI_FOCUSED);
        for (int i = static_cast<int>(static_cast<intptr_t>(wParam)) + 1; i < n; ++i) {
            UINT st = i < static_cast<int>(l.rows.size()) ? l.rows[static_cast<size_t>(i)].state : 0;
            if (((want & LVNI_SELECTED) && !(st & LVIS_SELECTED)) || ((want & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)))
                continue;
            return i;
        }
        return -1;
    }
    case LVM_GETSELECTEDCOUNT: {
        int c = 0;
        for (int i = 0; i < n && i < static_cast<int>(l.rows.size()); ++i)
            c += (l.rows[static_cast<size_t>(i)].state & LVIS_SELECTED) ? 1 : 0;
        return c;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        DWORD old = l.exStyle;
        DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        l.exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
        if ((l.exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (auto& r : l.rows)
                if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return l.exStyle;
    case LVM_GETTOPINDEX: return l.top;
    case LVM_GETCOUNTPERPAGE: {
        RECT r;
        GetClientRect(h, &r);
        return std::max(1, static_cast<int>((r.bottom - HeaderHeight(h)) / ListRowHeight()));
    }
    case LVM_ENSUREVISIBLE: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n) return FALSE;
        RECT r;
        GetClientRect(h, &r);
        int page = std::max(1, static_cast<int>((r.bottom - HeaderHeight(h)) / ListRowHeight()));
        if (i < l.top) l.top = i;
        else if (i >= l.top + page) l.top = i - page + 1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        int i = static_cast<int>(wParam);
        if (!r || i < 0 || i >= n) return FALSE;
        RECT c;
        GetClientRect(h, &c);
        int y = HeaderHeight(h) + (i - l.top) * ListRowHeight();
        *r = RECT{0, y, c.right, y + ListRowHeight()};
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h) SetFocus(h);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (p.y < HeaderHeight(h)) {
            int x = 0;
            for (size_t c = 0; c < l.columns.size(); ++c) {
                if (p.x >= x && p.x < x + l.columns[c].width) {
                    NMLISTVIEW nm{};
                    nm.iItem = -1;
                    nm.iSubItem = static_cast<int>(c);
                    Notify(h, &nm.hdr, LVN_COLUMNCLICK);
                    break;
                }
                x += l.columns[c].width;
            }
            return 0;
        }
        int i = RowAt(h, l, p.y);
        if (i >= 0 && (l.exStyle & LVS_EX_CHECKBOXES) && p.x < 3 + 11 + 2) {
            // The check box toggles without changing the selection.
            UINT img = (RowState(h, l, i).state & LVIS_STATEIMAGEMASK) >> 12;
            SetRowState(h, i, INDEXTOSTATEIMAGEMASK(img == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        } else if (i >= 0) {
            bool refused = false;
            for (int k = 0; k < Count(h, l) && k < static_cast<int>(l.rows.size()); ++k)
                if (k != i && (l.rows[static_cast<size_t>(k)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
                    refused = !SetRowState(h, k, 0, LVIS_SELECTED | LVIS_FOCUSED) || refused;
            if (!refused) SetRowState(h, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        }
        NMITEMACTIVATE act{};
        act.iItem = i;
        act.ptAction = p;
        Notify(h, &act.hdr, NM_CLICK);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        NMITEMACTIVATE act{};
        act.iItem = RowAt(h, l, GET_Y_LPARAM(lParam));
        act.ptAction = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        Notify(h, &act.hdr, NM_DBLCLK);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: PaintList(h, l); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: g_lists.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace

void MfcRegisterCommonControls() {
    MfcRegisterClassOnce(PROGRESS_CLASS, ProgressProc);
    MfcRegisterClassOnce(UPDOWN_CLASS, SpinProc);
    MfcRegisterClassOnce(WC_LISTVIEW, ListViewProc, 0, CS_DBLCLKS);
    MfcRegisterClassOnce(WC_HEADER, HeaderProc);
}

int CListCtrl::InsertColumn(int index, LPCWSTR heading, int format, int width, int subItem) {
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0) | (subItem >= 0 ? LVCF_SUBITEM : 0);
    c.fmt = format;
    c.cx = width;
    c.pszText = const_cast<LPWSTR>(heading);
    c.iSubItem = subItem;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(int index, LPCWSTR text) {
    LVITEM item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCWSTR text) {
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
    wchar_t buf[1024] = {};
    LVITEM it{};
    it.iSubItem = subItem;
    it.pszText = buf;
    it.cchTextMax = 1024;
    SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return CString(buf);
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM it{};
    it.state = state;
    it.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it)));
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEM it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    SendMessage(LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}
