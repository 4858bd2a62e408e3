// The tree control.
#include "mfcce/mfc_tree.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfc_private.h"

namespace {

struct TNode {
    std::wstring text;
    LPARAM data = 0;
    bool expanded = false;
    TNode* parent = nullptr;
    std::vector<std::unique_ptr<TNode>> children;
};

struct TTree {
    TNode root;
    TNode* selected = nullptr;
    size_t count = 0;
};

CStateTable<TTree> g_trees;

TTree& Tree(HWND h) { return g_trees.Get(h); }

HTREEITEM Handle(TNode* n) { return reinterpret_cast<HTREEITEM>(n); }

// An item handle of this tree (NULL for anything else).
TNode* Node(TTree& t, HTREEITEM item) {
    if (item == TVI_ROOT || !item) return nullptr;
    std::vector<TNode*> stack{&t.root};
    while (!stack.empty()) {
        TNode* n = stack.back();
        stack.pop_back();
        for (auto& c : n->children) {
            if (Handle(c.get()) == item) return c.get();
            stack.push_back(c.get());
        }
    }
    return nullptr;
}

int RowHeight() { return WceDialogUnitsToPixelsY(10); }
int Indent() { return WceDialogUnitsToPixelsX(8); }

// The visible items in order, with their depth.
void Visible(TNode& n, int depth, std::vector<std::pair<TNode*, int>>& out) {
    for (auto& c : n.children) {
        out.push_back({c.get(), depth});
        if (c->expanded) Visible(*c, depth + 1, out);
    }
}

LRESULT Notify(HWND h, UINT code, UINT action, TNode* oldItem, TNode* newItem) {
    NMTREEVIEW nm{};
    nm.hdr = NMHDR{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
    nm.action = action;
    nm.itemOld.hItem = Handle(oldItem);
    nm.itemOld.lParam = oldItem ? oldItem->data : 0;
    nm.itemNew.hItem = Handle(newItem);
    nm.itemNew.lParam = newItem ? newItem->data : 0;
    nm.itemNew.state = newItem && newItem->expanded ? TVIS_EXPANDED : 0;
    return SendMessage(GetParent(h), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

bool Select(HWND h, TTree& t, TNode* n, UINT action) {
    if (t.selected == n) return true;
    if (Notify(h, TVN_SELCHANGING, action, t.selected, n)) return false;
    TNode* old = t.selected;
    t.selected = n;
    // A selected item is shown: its parents open.
    for (TNode* p = n ? n->parent : nullptr; p && p != &t.root; p = p->parent) p->expanded = true;
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, TVN_SELCHANGED, action, old, n);
    return true;
}

bool Expand(HWND h, TTree& t, TNode* n, UINT code) {
    if (!n || n->children.empty()) return false;
    bool want = code == TVE_TOGGLE ? !n->expanded : code == TVE_EXPAND;
    if (want == n->expanded) return true;
    if (Notify(h, TVN_ITEMEXPANDING, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, n)) return false;
    n->expanded = want;
    // Collapsing over the selection moves it to the collapsed item.
    if (!want)
        for (TNode* p = t.selected; p; p = p->parent)
            if (p->parent == n) {
                Select(h, t, n, TVC_UNKNOWN);
                break;
            }
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, TVN_ITEMEXPANDED, want ? TVE_EXPAND : TVE_COLLAPSE, nullptr, n);
    return true;
}

size_t CountOf(const TNode& n) {
    size_t c = n.children.size();
    for (auto& k : n.children) c += CountOf(*k);
    return c;
}

void Paint(HWND h, TTree& t) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    HFONT f = reinterpret_cast<HFONT>(SendMessage(h, WM_GETFONT, 0, 0));
    SelectObject(dc, f ? f : MfcDialogFont());
    SetBkMode(dc, TRANSPARENT);
    std::vector<std::pair<TNode*, int>> rows;
    Visible(t.root, 0, rows);
    int rh = RowHeight();
    for (size_t i = 0; i < rows.size(); ++i) {
        TNode* n = rows[i].first;
        int x = rows[i].second * Indent(), y = static_cast<int>(i) * rh;
        if (!n->children.empty()) {
            RECT box{x + 2, y + rh / 2 - 4, x + 11, y + rh / 2 + 5};
            FrameRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            SelectObject(dc, GetStockObject(BLACK_PEN));
            MoveToEx(dc, box.left + 2, y + rh / 2, nullptr);
            LineTo(dc, box.right - 2, y + rh / 2);
            if (!n->expanded) {
                MoveToEx(dc, (box.left + box.right) / 2, box.top + 2, nullptr);
                LineTo(dc, (box.left + box.right) / 2, box.bottom - 2);
            }
        }
        RECT tr{x + 14, y, r.right, y + rh};
        if (n == t.selected) FillRect(dc, &tr, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(n == t.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        tr.left += 2;
        DrawText(dc, n->text.c_str(), static_cast<int>(n->text.size()), &tr,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK TreeProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TTree& t = Tree(h);
    switch (message) {
    case TVM_INSERTITEM: {
        auto* ins = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
        if (!ins) return 0;
        TNode* parent = (ins->hParent == TVI_ROOT || !ins->hParent) ? &t.root : Node(t, ins->hParent);
        if (!parent) return 0;
        auto n = std::make_unique<TNode>();
        n->parent = parent;
        if ((ins->item.mask & TVIF_TEXT) && ins->item.pszText) n->text = ins->item.pszText;
        if (ins->item.mask & TVIF_PARAM) n->data = ins->item.lParam;
        auto& kids = parent->children;
        size_t at = kids.size();
        if (ins->hInsertAfter == TVI_FIRST) at = 0;
        else if (ins->hInsertAfter != TVI_LAST)
            for (size_t i = 0; i < kids.size(); ++i)
                if (Handle(kids[i].get()) == ins->hInsertAfter) at = i + 1;
        TNode* raw = n.get();
        kids.insert(kids.begin() + static_cast<long>(at), std::move(n));
        InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(Handle(raw));
    }
    case TVM_DELETEITEM: {
        auto item = reinterpret_cast<HTREEITEM>(lParam);
        TNode* n = item == TVI_ROOT ? &t.root : Node(t, item);
        if (!n) return FALSE;
        for (TNode* p = t.selected; p; p = p->parent)
            if (p == n) {
                t.selected = nullptr;
                break;
            }
        if (n == &t.root) t.root.children.clear();
        else {
            auto& kids = n->parent->children;
            kids.erase(std::find_if(kids.begin(), kids.end(), [n](auto& k) { return k.get() == n; }));
        }
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_EXPAND:
        return Expand(h, t, Node(t, reinterpret_cast<HTREEITEM>(lParam)), static_cast<UINT>(wParam) & TVE_TOGGLE);
    case TVM_SELECTITEM: {
        if (wParam != TVGN_CARET) {
            zul_Trace("TVM_SELECTITEM: only the caret selection is offered");
            return FALSE;
        }
        TNode* n = lParam ? Node(t, reinterpret_cast<HTREEITEM>(lParam)) : nullptr;
        if (lParam && !n) return FALSE;
        return Select(h, t, n, TVC_UNKNOWN);
    }
    case TVM_GETNEXTITEM: {
        TNode* n = Node(t, reinterpret_cast<HTREEITEM>(lParam));
        switch (wParam) {
        case TVGN_ROOT:
            return t.root.children.empty() ? 0 : reinterpret_cast<LRESULT>(Handle(t.root.children.front().get()));
        case TVGN_CARET: return reinterpret_cast<LRESULT>(Handle(t.selected));
        case TVGN_CHILD: {
            TNode* p = n ? n : (lParam == reinterpret_cast<LPARAM>(TVI_ROOT) || !lParam ? &t.root : nullptr);
            return p && !p->children.empty() ? reinterpret_cast<LRESULT>(Handle(p->children.front().get())) : 0;
        }
        case TVGN_PARENT: return n && n->parent != &t.root ? reinterpret_cast<LRESULT>(Handle(n->parent)) : 0;
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            if (!n) return 0;
            auto& kids = n->parent->children;
            for (size_t i = 0; i < kids.size(); ++i)
                if (kids[i].get() == n) {
                    if (wParam == TVGN_NEXT)
                        return i + 1 < kids.size() ? reinterpret_cast<LRESULT>(Handle(kids[i + 1].get())) : 0;
                    return i > 0 ? reinterpret_cast<LRESULT>(Handle(kids[i - 1].get())) : 0;
                }
            return 0;
        }
        default: zul_Trace("TVM_GETNEXTITEM: code %u is not offered", static_cast<unsigned>(wParam)); return 0;
        }
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(CountOf(t.root));
    case TVM_GETITEM: {
        auto* it = reinterpret_cast<TVITEM*>(lParam);
        TNode* n = it ? Node(t, it->hItem) : nullptr;
        if (!n) return FALSE;
        if ((it->mask & TVIF_TEXT) && it->pszText && it->cchTextMax > 0) {
            size_t k = std::min<size_t>(n->text.size(), static_cast<size_t>(it->cchTextMax - 1));
            n->text.copy(it->pszText, k);
            it->pszText[k] = 0;
        }
        if (it->mask & TVIF_PARAM) it->lParam = n->data;
        if (it->mask & TVIF_STATE)
            it->state = ((n->expanded ? TVIS_EXPANDED : 0) | (n == t.selected ? TVIS_SELECTED : 0)) & it->stateMask;
        if (it->mask & TVIF_CHILDREN) it->cChildren = n->children.empty() ? 0 : 1;
        return TRUE;
    }
    case TVM_SETITEM: {
        auto* it = reinterpret_cast<const TVITEM*>(lParam);
        TNode* n = it ? Node(t, it->hItem) : nullptr;
        if (!n) return FALSE;
        if (it->mask & TVIF_TEXT) n->text = it->pszText ? it->pszText : L"";
        if (it->mask & TVIF_PARAM) n->data = it->lParam;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case TVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r) return FALSE;
        TNode* n = Node(t, *reinterpret_cast<HTREEITEM*>(lParam));
        std::vector<std::pair<TNode*, int>> rows;
        Visible(t.root, 0, rows);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].first == n) {
                RECT c;
                GetClientRect(h, &c);
                int y = static_cast<int>(i) * RowHeight();
                *r = RECT{wParam ? rows[i].second * Indent() + 14 : 0, y, c.right, y + RowHeight()};
                return TRUE;
            }
        return FALSE;
    }
    case WM_LBUTTONDOWN: {
        if (GetFocus() != h) SetFocus(h);
        std::vector<std::pair<TNode*, int>> rows;
        Visible(t.root, 0, rows);
        int i = GET_Y_LPARAM(lParam) / RowHeight();
        if (i < 0 || i >= static_cast<int>(rows.size())) return 0;
        TNode* n = rows[static_cast<size_t>(i)].first;
        int x = GET_X_LPARAM(lParam) - rows[static_cast<size_t>(i)].second * Indent();
        if (x < 13 && !n->children.empty()) Expand(h, t, n, TVE_TOGGLE);
        else Select(h, t, n, TVC_BYMOUSE);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_PAINT: Paint(h, t); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_NCDESTROY: g_trees.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace

void MfcRegisterTreeClass() { MfcRegisterClassOnce(WC_TREEVIEW, TreeProc, 0, CS_DBLCLKS); }

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM after) {
    TVINSERTSTRUCT ins{};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.pszText = const_cast<LPWSTR>(text);
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    wchar_t buf[1024] = {};
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = buf;
    it.cchTextMax = 1024;
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return CString(buf);
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text) {
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    it.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return static_cast<DWORD_PTR>(it.lParam);
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    it.lParam = static_cast<LPARAM>(data);
    return static_cast<BOOL>(SendMessage(TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.stateMask = mask;
    SendMessage(TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return it.state;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
    *reinterpret_cast<HTREEITEM*>(rect) = item;
    return static_cast<BOOL>(
        SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}
