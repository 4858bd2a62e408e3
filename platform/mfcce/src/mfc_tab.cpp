// The tab control: a row of tabs along the top; a tap on another tab asks the parent
// (TCN_SELCHANGING, which may refuse) and then tells it (TCN_SELCHANGE). TCM_SETCURSEL is silent.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfc_private.h"

namespace {

struct TTabs {
    std::vector<std::wstring> labels;
    std::vector<LPARAM> data;
    int cur = -1;
};

CStateTable<TTabs> g_tabs;

TTabs& T(HWND h) { return g_tabs.Get(h); }

int TabHeight() { return WceDialogUnitsToPixelsY(12); }

RECT TabRect(HWND h, const TTabs& t, int i) {
    RECT r;
    GetClientRect(h, &r);
    int n = std::max<int>(1, static_cast<int>(t.labels.size()));
    int w = (r.right - r.left) / n;
    return RECT{r.left + i * w, r.top, r.left + (i + 1) * w, r.top + TabHeight()};
}

LRESULT Notify(HWND h, UINT code) {
    NMHDR hdr{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
    return SendMessage(GetParent(h), WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

void Paint(HWND h, TTabs& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0))) SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < static_cast<int>(t.labels.size()); ++i) {
        RECT tr = TabRect(h, t, i);
        if (i != t.cur) tr.top += 2;
        DrawEdge(dc, &tr, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | (i == t.cur ? 0 : BF_BOTTOM));
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        const std::wstring& s = t.labels[static_cast<size_t>(i)];
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    RECT body{r.left, r.top + TabHeight(), r.right, r.bottom};
    DrawEdge(dc, &body, EDGE_RAISED, BF_LEFT | BF_RIGHT | BF_BOTTOM);
    EndPaint(h, &ps);
}

LRESULT CALLBACK TabProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TTabs& t = T(h);
    int n = static_cast<int>(t.labels.size());
    switch (message) {
    case TCM_INSERTITEM: {
        auto* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item) return -1;
        int at = std::clamp(static_cast<int>(wParam), 0, n);
        t.labels.insert(t.labels.begin() + at, (item->mask & TCIF_TEXT) && item->pszText ? item->pszText : L"");
        t.data.insert(t.data.begin() + at, item->lParam);
        if (t.cur >= at) ++t.cur;
        if (t.cur < 0) t.cur = 0;
        InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_DELETEITEM: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n) return FALSE;
        t.labels.erase(t.labels.begin() + i);
        t.data.erase(t.data.begin() + i);
        if (t.cur == i) t.cur = -1;
        else if (t.cur > i) --t.cur;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        t.labels.clear();
        t.data.clear();
        t.cur = -1;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_GETITEMCOUNT: return n;
    case TCM_GETCURSEL: return t.cur;
    case TCM_SETCURSEL: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n) return -1;
        int old = t.cur;
        t.cur = i;
        InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETITEMRECT: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n || !lParam) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = TabRect(h, t, i);
        return TRUE;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return 0;
        if (wParam) r->top -= TabHeight();
        else r->top += TabHeight();
        return 0;
    }
    case WM_LBUTTONDOWN: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        for (int i = 0; i < n; ++i) {
            RECT tr = TabRect(h, t, i);
            if (!PtInRect(&tr, p) || i == t.cur) continue;
            if (Notify(h, TCN_SELCHANGING)) return 0; // the parent keeps the tab
            T(h).cur = i;
            InvalidateRect(h, nullptr, TRUE);
            Notify(h, TCN_SELCHANGE);
            return 0;
        }
        return 0;
    }
    case WM_PAINT: Paint(h, t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: g_tabs.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace

void MfcRegisterTabClass() { MfcRegisterClassOnce(WC_TABCONTROL, TabProc); }
