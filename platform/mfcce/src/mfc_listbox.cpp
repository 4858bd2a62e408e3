// List boxes and combo boxes: the item list they share, selection, scrolling, the dropped
// list of a combo box and the notifications each sends.
#include "mfc_controls.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

namespace mfc_controls {

namespace {

struct TItem {
    std::wstring text;
    LPARAM data = 0;
};

// The item list that list boxes and combo boxes share.
struct TItemList {
    std::vector<TItem> items;
    int cur = -1;
    int top = 0;
    int itemHeight = 0;
};

struct TCombo : TItemList {
    bool dropped = false;
    int dropHeight = 0; // the height with the list open (the template's)
    int limit = 30000;
    HWND edit = nullptr;  // the edit field of a drop-down or simple combo box
    bool syncing = false; // the combo box itself is setting the edit's text
};

CStateTable<TItemList> g_lists;
CStateTable<TCombo> g_combos;

int RowHeight(TItemList& c) {
    if (c.itemHeight <= 0) c.itemHeight = WceDialogUnitsToPixelsY(10);
    return c.itemHeight;
}

std::vector<std::wstring> Rows(const TItemList& c) {
    std::vector<std::wstring> out;
    for (auto& it : c.items) out.push_back(it.text);
    return out;
}

std::vector<LPARAM> Data(const TItemList& c) {
    std::vector<LPARAM> out;
    for (auto& it : c.items) out.push_back(it.data);
    return out;
}

// An owner-drawn list asks its parent for the row height when it is made.
void MeasureOwnerRows(HWND h, TItemList& c, UINT type, const CREATESTRUCT* cs) {
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = type;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
    mi.itemHeight = static_cast<UINT>(RowHeight(c));
    mi.itemWidth = cs ? static_cast<UINT>(cs->cx) : 0;
    SendMessage(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    if (mi.itemHeight > 0) c.itemHeight = static_cast<int>(mi.itemHeight);
}

std::wstring Lower(std::wstring s) {
    for (auto& ch : s) ch = static_cast<wchar_t>(towlower(ch));
    return s;
}

int FindItem(const std::vector<TItem>& items, int after, const wchar_t* text, bool exact) {
    if (!text) return -1;
    std::wstring want = Lower(text);
    int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        int i = (after + k + n) % n;
        if (after < -1 || after >= n) i = k - 1;
        std::wstring have = Lower(items[static_cast<size_t>(i)].text);
        if (exact ? have == want : have.compare(0, want.size(), want) == 0) return i;
    }
    return -1;
}

int InsertItem(TItemList& c, int at, const wchar_t* text, bool sorted) {
    TItem it;
    it.text = text ? text : L"";
    int n = static_cast<int>(c.items.size());
    if (sorted) {
        std::wstring key = Lower(it.text);
        at = 0;
        while (at < n && Lower(c.items[static_cast<size_t>(at)].text) <= key) ++at;
    } else if (at < 0 || at > n) {
        at = n;
    }
    c.items.insert(c.items.begin() + at, std::move(it));
    if (c.cur >= at) ++c.cur;
    return at;
}

// Messages both kinds answer the same way, by the list box numbers; -2 when not one of them.
LRESULT ListCommon(HWND h, TItemList& c, UINT lbMessage, WPARAM wParam, LPARAM lParam, bool sorted, bool& handled) {
    handled = true;
    int n = static_cast<int>(c.items.size());
    int i = static_cast<int>(wParam);
    switch (lbMessage) {
    case LB_ADDSTRING: return InsertItem(c, -1, reinterpret_cast<LPCWSTR>(lParam), sorted);
    case LB_INSERTSTRING: return InsertItem(c, i, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_DELETESTRING:
        if (i < 0 || i >= n) return LB_ERR;
        c.items.erase(c.items.begin() + i);
        if (c.cur == i) c.cur = -1;
        else if (c.cur > i) --c.cur;
        InvalidateRect(h, nullptr, TRUE);
        return n - 1;
    case LB_RESETCONTENT:
        c.items.clear();
        c.cur = -1;
        c.top = 0;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_GETCOUNT: return n;
    case LB_GETCURSEL: return c.cur;
    case LB_GETTEXTLEN:
        return (i < 0 || i >= n) ? LB_ERR : static_cast<LRESULT>(c.items[static_cast<size_t>(i)].text.size());
    case LB_GETTEXT: {
        if (i < 0 || i >= n || !lParam) return LB_ERR;
        const std::wstring& t = c.items[static_cast<size_t>(i)].text;
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        t.copy(out, t.size());
        out[t.size()] = 0;
        return static_cast<LRESULT>(t.size());
    }
    case LB_GETITEMDATA: return (i < 0 || i >= n) ? LB_ERR : c.items[static_cast<size_t>(i)].data;
    case LB_SETITEMDATA:
        if (i < 0 || i >= n) return LB_ERR;
        c.items[static_cast<size_t>(i)].data = lParam;
        return 0;
    case LB_FINDSTRING: return FindItem(c.items, i, reinterpret_cast<LPCWSTR>(lParam), false);
    case LB_FINDSTRINGEXACT: return FindItem(c.items, i, reinterpret_cast<LPCWSTR>(lParam), true);
    case LB_GETITEMHEIGHT: return RowHeight(c);
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0) return LB_ERR;
        c.itemHeight = LOWORD(lParam);
        return 0;
    default: handled = false; return 0;
    }
}

// List boxes ------------------------------------------------------------------------------

void ListSetCur(HWND h, int i) {
    TItemList& c = g_lists.Get(h);
    c.cur = i;
    RECT r;
    GetClientRect(h, &r);
    int visible = std::max(1, static_cast<int>((r.bottom - r.top) / RowHeight(c)));
    if (i >= 0 && i < c.top) c.top = i;
    if (i >= c.top + visible) c.top = i - visible + 1;
    InvalidateRect(h, nullptr, TRUE);
}

// Combo boxes -----------------------------------------------------------------------------

UINT ComboToList(UINT message) {
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    case CB_SETITEMHEIGHT: return LB_SETITEMHEIGHT;
    default: return 0;
    }
}

int ComboEditHeight(HWND) { return WceDialogUnitsToPixelsY(12); }

// The field left of the drop button, inside the frame.
RECT ComboFieldRect(HWND h) {
    RECT r;
    GetClientRect(h, &r);
    const int field = ComboEditHeight(h);
    return RECT{r.left + 1, r.top + 1, r.right - field, r.top + field - 1};
}

// The combo box's own text is the one its owner reads; its edit shows the same.
void ComboSetText(HWND h, const wchar_t* text) {
    DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    TCombo& c = g_combos.Get(h);
    if (c.edit && IsWindow(c.edit)) {
        c.syncing = true;
        SendMessage(c.edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        c.syncing = false;
    }
}

void ComboShowText(HWND h, TItemList& c) {
    const wchar_t* t = (c.cur >= 0 && c.cur < static_cast<int>(c.items.size()))
                           ? c.items[static_cast<size_t>(c.cur)].text.c_str()
                           : L"";
    ComboSetText(h, t);
    InvalidateRect(h, nullptr, TRUE);
}

void ComboMakeEdit(HWND h, LONG style) {
    const LONG type = style & 3;
    if (type != CBS_DROPDOWN && type != CBS_SIMPLE) return;
    const RECT f = ComboFieldRect(h);
    HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, f.left, f.top, f.right - f.left,
                               f.bottom - f.top, h, reinterpret_cast<HMENU>(COMBO_EDIT_ID), nullptr, nullptr);
    g_combos.Get(h).edit = edit;
}

// The dropped list shows below the edit part, inside the window's template height.
void ComboDrop(HWND h, bool drop, bool notify) {
    TCombo& c = g_combos.Get(h);
    if (c.dropped == drop) return;
    if (drop && notify) MfcNotifyParent(h, CBN_DROPDOWN);
    c.dropped = drop;
    // Closed, a combo box is its edit part only, so it covers nothing below it.
    RECT r;
    GetWindowRect(h, &r);
    if (drop)
        SetWindowPos(h, HWND_TOP, 0, 0, r.right - r.left, std::max(c.dropHeight, ComboEditHeight(h)),
                     SWP_NOMOVE | SWP_NOACTIVATE);
    else
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ComboEditHeight(h),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(h, nullptr, TRUE);
    if (!drop) {
        ReleaseCapture();
        if (notify) MfcNotifyParent(h, CBN_CLOSEUP);
    } else {
        SetCapture(h);
    }
}

} // namespace

LRESULT CALLBACK ListBoxProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TItemList& c = g_lists.Get(h);
    LONG style = StyleOf(h);
    bool handled = false;
    LRESULT r = ListCommon(h, c, message, wParam, lParam, (style & LBS_SORT) != 0, handled);
    if (handled) return r;
    int n = static_cast<int>(c.items.size());
    switch (message) {
    case LB_SETCURSEL: {
        // Silent: the program's own selection is no user input.
        int i = static_cast<int>(wParam);
        if (i < -1 || i >= n) {
            ListSetCur(h, -1);
            return LB_ERR;
        }
        ListSetCur(h, i);
        return i;
    }
    case LB_SELECTSTRING: {
        int i = FindItem(c.items, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
        if (i >= 0) ListSetCur(h, i);
        return i;
    }
    case LB_GETSEL: return static_cast<int>(wParam) == c.cur && c.cur >= 0;
    case LB_GETTOPINDEX: return c.top;
    case LB_SETTOPINDEX:
        if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= std::max(1, n)) return LB_ERR;
        c.top = static_cast<int>(wParam);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case LB_GETITEMRECT: {
        int i = static_cast<int>(wParam);
        if (i < 0 || i >= n || !lParam) return LB_ERR;
        RECT cr;
        GetClientRect(h, &cr);
        int y = (i - c.top) * RowHeight(c);
        *reinterpret_cast<RECT*>(lParam) = RECT{0, y, cr.right, y + RowHeight(c)};
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h) SetFocus(h);
        int i = c.top + GET_Y_LPARAM(lParam) / RowHeight(c);
        if (i < 0 || i >= n) return 0;
        bool changed = i != c.cur;
        ListSetCur(h, i);
        if (changed && (style & LBS_NOTIFY)) MfcNotifyParent(h, LBN_SELCHANGE);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        if (style & LBS_NOTIFY) MfcNotifyParent(h, LBN_DBLCLK);
        return 0;
    case WM_CREATE:
        if (style & LBS_OWNERDRAWFIXED)
            MeasureOwnerRows(h, c, ODT_LISTBOX, reinterpret_cast<const CREATESTRUCT*>(lParam));
        return 0;
    case WM_PAINT: MfcPaintList(h, Rows(c), Data(c), c.top, c.cur, RowHeight(c)); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_KEYDOWN: {
        int i = c.cur;
        if (wParam == VK_DOWN) i = std::min(n - 1, i + 1);
        else if (wParam == VK_UP) i = std::max(0, i - 1);
        else if (wParam == VK_HOME) i = 0;
        else if (wParam == VK_END) i = n - 1;
        else return 0;
        if (i != c.cur && i >= 0) {
            ListSetCur(h, i);
            if (style & LBS_NOTIFY) MfcNotifyParent(h, LBN_SELCHANGE);
        }
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS: MfcNotifyParent(h, LBN_SETFOCUS); return 0;
    case WM_KILLFOCUS: MfcNotifyParent(h, LBN_KILLFOCUS); return 0;
    case WM_NCDESTROY: g_lists.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

LRESULT CALLBACK ComboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TCombo& c = g_combos.Get(h);
    LONG style = StyleOf(h);
    bool dropList = (style & 3) == CBS_DROPDOWNLIST;
    if (UINT lb = ComboToList(message)) {
        bool handled = false;
        LRESULT r = ListCommon(h, c, lb, wParam, lParam, (style & CBS_SORT) != 0, handled);
        if (message == CB_DELETESTRING || message == CB_RESETCONTENT) ComboShowText(h, c);
        if (r == LB_ERR) return CB_ERR;
        return r;
    }
    int n = static_cast<int>(c.items.size());
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        c.dropHeight = cs ? cs->cy : 0;
        if (style & CBS_OWNERDRAWFIXED) MeasureOwnerRows(h, c, ODT_COMBOBOX, cs);
        RECT r;
        GetWindowRect(h, &r);
        SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ComboEditHeight(h),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ComboMakeEdit(h, style);
        return 0;
    }
    case WM_COMMAND:
        // Typing in the edit is typing in the combo box, for its owner.
        if (c.edit && reinterpret_cast<HWND>(lParam) == c.edit && HIWORD(wParam) == EN_CHANGE && !c.syncing) {
            std::wstring t = Text(c.edit);
            DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
            MfcNotifyParent(h, CBN_EDITUPDATE);
            MfcNotifyParent(h, CBN_EDITCHANGE);
        }
        return 0;
    case WM_SIZE:
        // A closed combo box given a new height takes it as the height of its open list and
        // stays as high as its field.
        if (!c.dropped && HIWORD(lParam) != ComboEditHeight(h)) {
            c.dropHeight = HIWORD(lParam);
            RECT r;
            GetWindowRect(h, &r);
            SetWindowPos(h, nullptr, 0, 0, r.right - r.left, ComboEditHeight(h),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (c.edit && IsWindow(c.edit)) {
            const RECT f = ComboFieldRect(h);
            MoveWindow(c.edit, f.left, f.top, f.right - f.left, f.bottom - f.top, TRUE);
        }
        return 0;
    case CB_SETCURSEL: {
        // Silent, as the platform does it: no CBN_SELCHANGE.
        int i = static_cast<int>(wParam);
        c.cur = (i >= 0 && i < n) ? i : -1;
        ComboShowText(h, c);
        return c.cur >= 0 ? c.cur : CB_ERR;
    }
    case CB_SELECTSTRING: {
        int i = FindItem(c.items, static_cast<int>(wParam), reinterpret_cast<LPCWSTR>(lParam), false);
        if (i >= 0) {
            c.cur = i;
            ComboShowText(h, c);
        }
        return i >= 0 ? i : CB_ERR;
    }
    case CB_SHOWDROPDOWN: ComboDrop(h, wParam != 0, true); return TRUE;
    case CB_GETDROPPEDSTATE: return c.dropped;
    case CB_GETCOMBOBOXINFO: {
        // The field runs to the drop button, a square as high as the field, as it is painted.
        auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
        if (!info || info->cbSize != sizeof(COMBOBOXINFO)) return FALSE;
        RECT r;
        GetClientRect(h, &r);
        const int field = ComboEditHeight(h);
        info->rcButton = RECT{r.right - field, r.top, r.right, r.top + field};
        info->rcItem = RECT{r.left + 1, r.top + 1, r.right - field, r.top + field - 1};
        info->stateButton = c.dropped ? 0x00000008 : 0;
        info->hwndCombo = h;
        info->hwndItem = c.edit ? c.edit : h;
        info->hwndList = nullptr;
        return TRUE;
    }
    case CB_GETDROPPEDCONTROLRECT: {
        // Where the open list is, in screen coordinates: the field and the list below it.
        auto* out = reinterpret_cast<RECT*>(lParam);
        if (!out) return CB_ERR;
        RECT r;
        GetWindowRect(h, &r);
        *out = RECT{r.left, r.top, r.right, r.top + std::max(c.dropHeight, ComboEditHeight(h))};
        return TRUE;
    }
    case WM_PAINT:
        MfcPaintCombo(h, Rows(c), Data(c), c.top, c.cur, RowHeight(c), ComboEditHeight(h), c.dropped);
        return 0;
    case WM_ERASEBKGND: return 1;
    case CB_LIMITTEXT:
        c.limit = wParam ? static_cast<int>(wParam) : 0x7FFFFFFE;
        if (c.edit) SendMessage(c.edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
        return TRUE;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h) SetFocus(h);
        int y = GET_Y_LPARAM(lParam);
        int edit = ComboEditHeight(h);
        if (!c.dropped) {
            if (y < edit && InClient(h, lParam)) ComboDrop(h, true, true);
            return 0;
        }
        RECT r;
        GetClientRect(h, &r);
        POINT p{GET_X_LPARAM(lParam), y};
        if (y >= edit && PtInRect(&r, p)) {
            int i = c.top + (y - edit) / RowHeight(c);
            if (i >= 0 && i < n) {
                bool changed = i != c.cur;
                c.cur = i;
                ComboShowText(h, c);
                if (changed) MfcNotifyParent(h, CBN_SELCHANGE);
                MfcNotifyParent(h, CBN_SELENDOK);
                ComboDrop(h, false, true);
                return 0;
            }
        }
        // A tap outside the list closes it without a choice.
        MfcNotifyParent(h, CBN_SELENDCANCEL);
        ComboDrop(h, false, true);
        return 0;
    }
    case WM_CHAR: {
        if (dropList) {
            // A letter picks the next item starting with it, as the user sees it.
            wchar_t s[2] = {static_cast<wchar_t>(wParam), 0};
            int i = FindItem(c.items, c.cur, s, false);
            if (i >= 0 && i != c.cur) {
                c.cur = i;
                ComboShowText(h, c);
                MfcNotifyParent(h, CBN_SELCHANGE);
            }
            return 0;
        }
        if (c.edit) return SendMessage(c.edit, WM_CHAR, wParam, lParam);
        std::wstring t = Text(h);
        wchar_t ch = static_cast<wchar_t>(wParam);
        if (ch == VK_BACK) {
            if (!t.empty()) t.pop_back();
        } else if (ch >= 0x20 && static_cast<int>(t.size()) < c.limit) t.push_back(ch);
        else return 0;
        DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
        MfcNotifyParent(h, CBN_EDITUPDATE);
        MfcNotifyParent(h, CBN_EDITCHANGE);
        return 0;
    }
    case WM_SETTEXT:
        if (dropList) {
            // A drop list shows only its items: the text picks one.
            int i = FindItem(c.items, -1, reinterpret_cast<LPCWSTR>(lParam), true);
            if (i < 0) return CB_ERR;
            c.cur = i;
            ComboShowText(h, c);
            return TRUE;
        }
        ComboSetText(h, reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    case WM_KEYDOWN: {
        if (wParam == VK_F4) {
            ComboDrop(h, !c.dropped, true);
            return 0;
        }
        int i = c.cur;
        if (wParam == VK_DOWN) i = std::min(n - 1, i + 1);
        else if (wParam == VK_UP) i = std::max(0, i - 1);
        else return 0;
        if (i != c.cur && i >= 0) {
            c.cur = i;
            ComboShowText(h, c);
            MfcNotifyParent(h, CBN_SELCHANGE);
            if (!c.dropped) MfcNotifyParent(h, CBN_SELENDOK);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS |
               (c.dropped && (wParam == VK_RETURN || wParam == VK_ESCAPE) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: MfcNotifyParent(h, CBN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
        if (c.dropped) ComboDrop(h, false, true);
        MfcNotifyParent(h, CBN_KILLFOCUS);
        return 0;
    case WM_NCDESTROY: g_combos.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace mfc_controls
