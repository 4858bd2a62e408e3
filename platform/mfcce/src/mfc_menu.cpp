// Menus and the popup-menu loop.
#include "mfcce/mfc_menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfc_private.h"

namespace {

struct TMenu;
struct TMenuItem {
    UINT flags = 0;
    UINT_PTR id = 0;
    std::wstring text;
    TMenu* sub = nullptr;
    ULONG_PTR data = 0; // owner-drawn items: the owner's value
};
struct TMenu {
    std::vector<TMenuItem> items;
};

std::mutex g_mu;
std::map<HMENU, std::unique_ptr<TMenu>> g_menus;
std::map<HMENU, CMenu*> g_objects; // attached CMenu objects

struct TTrack {
    TMenu* menu = nullptr;
    HMENU handle = nullptr;
    HWND window = nullptr;
    HWND owner = nullptr;
    std::vector<SIZE> sizes; // per item, owner-drawn ones as their owner measured them
    bool done = false;
    UINT chosen = 0;
};
thread_local TTrack* t_track = nullptr;
const wchar_t kMenuClass[] = L"MfcPopupMenu";

TMenu* Find(HMENU menu) {
    std::lock_guard<std::mutex> g(g_mu);
    auto it = g_menus.find(menu);
    return it == g_menus.end() ? nullptr : it->second.get();
}

TMenuItem* Item(HMENU menu, UINT item, UINT flags, size_t* index = nullptr) {
    TMenu* m = Find(menu);
    if (!m) return nullptr;
    for (size_t i = 0; i < m->items.size(); ++i) {
        bool hit = (flags & MF_BYPOSITION)
                       ? i == item
                       : (m->items[i].id == item && !(m->items[i].flags & (MF_POPUP | MF_SEPARATOR)));
        if (hit) {
            if (index) *index = i;
            return &m->items[i];
        }
    }
    return nullptr;
}

HMENU Make() {
    auto m = std::make_unique<TMenu>();
    auto h = reinterpret_cast<HMENU>(m.get());
    std::lock_guard<std::mutex> g(g_mu);
    g_menus[h] = std::move(m);
    return h;
}

int RowHeight() { return WceDialogUnitsToPixelsY(11); }
int SeparatorHeight() { return WceDialogUnitsToPixelsY(4); }

bool OwnerDrawn(const TMenuItem& it) { return (it.flags & MF_OWNERDRAW) != 0; }

int ItemHeight(const TTrack& t, size_t index) {
    const TMenuItem& it = t.menu->items[index];
    if (OwnerDrawn(it)) return static_cast<int>(t.sizes[index].cy);
    return (it.flags & MF_SEPARATOR) ? SeparatorHeight() : RowHeight();
}

int RowTop(const TTrack& t, size_t index) {
    int y = 2;
    for (size_t i = 0; i < index; ++i) y += ItemHeight(t, i);
    return y;
}

int ItemAt(const TTrack& t, int y) {
    for (size_t i = 0; i < t.menu->items.size(); ++i) {
        int top = RowTop(t, i), h = ItemHeight(t, i);
        if (y >= top && y < top + h) return static_cast<int>(i);
    }
    return -1;
}

UINT ItemCommand(const TMenuItem& it) {
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
}

// The owner measures each owner-drawn item once per tracking, before the menu is placed.
void MeasureItems(TTrack& t) {
    t.sizes.assign(t.menu->items.size(), SIZE{0, 0});
    for (size_t i = 0; i < t.menu->items.size(); ++i) {
        const TMenuItem& it = t.menu->items[i];
        if (!OwnerDrawn(it) || !t.owner) continue;
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_MENU;
        mi.itemID = ItemCommand(it);
        mi.itemData = it.data;
        SendMessage(t.owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
        t.sizes[i] = SIZE{static_cast<LONG>(mi.itemWidth), static_cast<LONG>(mi.itemHeight)};
    }
}

void DrawOwnerItem(const TTrack& t, HDC dc, const RECT& client, size_t index) {
    const TMenuItem& it = t.menu->items[index];
    if (!t.owner) return;
    const int top = RowTop(t, index);
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_MENU;
    di.itemID = ItemCommand(it);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0) | ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0) |
                   ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0);
    di.hwndItem = reinterpret_cast<HWND>(t.handle);
    di.hDC = dc;
    di.rcItem = RECT{client.left + 2, top, client.right - 2, top + ItemHeight(t, index)};
    di.itemData = it.data;
    const int saved = SaveDC(dc);
    SendMessage(t.owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
    RestoreDC(dc, saved);
}

void PaintMenu(HWND h, const TTrack& t) {
    const TMenu& m = *t.menu;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT r;
    GetClientRect(h, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(dc, MfcDialogFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < m.items.size(); ++i) {
        const TMenuItem& it = m.items[i];
        int top = RowTop(t, i);
        if (OwnerDrawn(it)) {
            DrawOwnerItem(t, dc, r, i);
            continue;
        }
        if (it.flags & MF_SEPARATOR) {
            RECT line{r.left + 2, top + SeparatorHeight() / 2 - 1, r.right - 2, top + SeparatorHeight() / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        SetTextColor(dc, GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        RECT t{r.left + 16, top, r.right - 4, top + RowHeight()};
        DrawText(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (it.flags & MF_CHECKED) {
            RECT c{r.left + 2, top, r.left + 14, top + RowHeight()};
            DrawText(dc, L"\u2713", 1, &c, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK MenuProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    TTrack* t = t_track;
    switch (message) {
    case WM_LBUTTONDOWN: {
        if (!t || t->window != h) return 0;
        RECT r;
        GetClientRect(h, &r);
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (!PtInRect(&r, p)) {
            t->done = true; // a tap outside closes the menu without a choice
            return 0;
        }
        int i = ItemAt(*t, p.y);
        if (i < 0) return 0;
        const TMenuItem& it = t->menu->items[static_cast<size_t>(i)];
        if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) return 0;
        if (it.flags & MF_POPUP) {
            zul_Trace("TrackPopupMenu: cascading submenus are not offered");
            return 0;
        }
        t->chosen = static_cast<UINT>(it.id);
        t->done = true;
        return 0;
    }
    case WM_KEYDOWN:
        if (t && wParam == VK_ESCAPE) t->done = true;
        return 0;
    case WM_PAINT:
        if (t && t->window == h) PaintMenu(h, *t);
        else ValidateRect(h, nullptr);
        return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace

HMENU CreatePopupMenu() { return Make(); }
HMENU CreateMenu() { return Make(); }

BOOL DestroyMenu(HMENU menu) {
    std::unique_ptr<TMenu> gone;
    {
        std::lock_guard<std::mutex> g(g_mu);
        auto it = g_menus.find(menu);
        if (it == g_menus.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        gone = std::move(it->second);
        g_menus.erase(it);
    }
    // Submenus go with their menu.
    for (auto& item : gone->items)
        if (item.sub) DestroyMenu(reinterpret_cast<HMENU>(item.sub));
    return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) != nullptr; }

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    TMenu* m = Find(menu);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    TMenuItem item;
    item.flags = flags & ~MF_BYPOSITION;
    item.id = id;
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
    else item.text = (text && !(flags & MF_SEPARATOR)) ? text : L"";
    if (flags & MF_POPUP) {
        item.sub = Find(reinterpret_cast<HMENU>(id));
        if (!item.sub) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    size_t at = m->items.size();
    if (position != static_cast<UINT>(-1)) {
        size_t index = 0;
        if (flags & MF_BYPOSITION) at = std::min<size_t>(position, m->items.size());
        else if (Item(menu, position, MF_BYCOMMAND, &index)) at = index;
    }
    m->items.insert(m->items.begin() + static_cast<long>(at), item);
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    return InsertMenu(menu, static_cast<UINT>(-1), flags & ~MF_BYPOSITION, id, text);
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    size_t index = 0;
    if (!Item(menu, position, flags, &index)) return FALSE;
    TMenu* m = Find(menu);
    m->items.erase(m->items.begin() + static_cast<long>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    TMenuItem* it = Item(menu, position, flags);
    if (!it) return FALSE;
    TMenu* sub = it->sub;
    if (!RemoveMenu(menu, position, flags)) return FALSE;
    if (sub) DestroyMenu(reinterpret_cast<HMENU>(sub));
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    size_t index = 0;
    if (!Item(menu, position, flags, &index)) return FALSE;
    TMenu* m = Find(menu);
    TMenuItem old = m->items[index];
    m->items.erase(m->items.begin() + static_cast<long>(index));
    if (InsertMenu(menu, static_cast<UINT>(index), flags | MF_BYPOSITION, id, text)) return TRUE;
    m->items.insert(m->items.begin() + static_cast<long>(index), old);
    return FALSE;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    TMenuItem* it = Item(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->fMask & MIIM_STATE) info->fState = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (info->fMask & MIIM_ID) info->wID = static_cast<UINT>(it->id);
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = reinterpret_cast<HMENU>(it->sub);
    if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
    if (info->fMask & MIIM_TYPE) {
        info->fType = it->flags & (MF_OWNERDRAW | MF_SEPARATOR);
        if (info->fType == MFT_STRING && info->dwTypeData && info->cch > 0) {
            size_t n = std::min<size_t>(it->text.size(), info->cch - 1);
            it->text.copy(info->dwTypeData, n);
            info->dwTypeData[n] = 0;
        }
        info->cch = static_cast<UINT>(it->text.size());
    }
    return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    TMenuItem* it = Item(menu, item, flags);
    if (!it) return static_cast<UINT>(-1);
    UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    TMenuItem* it = Item(menu, item, flags);
    if (!it) return static_cast<DWORD>(-1);
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    TMenuItem* it = Item(menu, item, flags);
    return it ? it->flags : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu) {
    TMenu* m = Find(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    TMenu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return static_cast<UINT>(-1);
    return ItemCommand(m->items[static_cast<size_t>(position)]);
}

HMENU GetSubMenu(HMENU menu, int position) {
    TMenu* m = Find(menu);
    if (!m || position < 0 || position >= static_cast<int>(m->items.size())) return nullptr;
    return reinterpret_cast<HMENU>(m->items[static_cast<size_t>(position)].sub);
}

int GetMenuString(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags) {
    TMenuItem* it = Item(menu, item, flags);
    if (!it) return 0;
    if (!text || maxCount <= 0) return static_cast<int>(it->text.size());
    size_t n = std::min<size_t>(it->text.size(), static_cast<size_t>(maxCount - 1));
    it->text.copy(text, n);
    text[n] = 0;
    return static_cast<int>(n);
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    TMenu* m = Find(menu);
    if (!m || m->items.empty()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (t_track) {
        zul_Trace("TrackPopupMenu: a menu is already being tracked on this thread");
        return FALSE;
    }
    MfcRegisterClassOnce(kMenuClass, MenuProc);
    if (owner && !(flags & TPM_NONOTIFY)) SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    TTrack track;
    track.menu = m;
    track.handle = menu;
    track.owner = owner;
    t_track = &track; // the owner's measure finds the tracked menu
    MeasureItems(track);
    // Size: the widest text and every row; placed by the alignment flags, kept on the screen.
    int width = WceDialogUnitsToPixelsX(60);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, MfcDialogFont());
    for (size_t i = 0; i < m->items.size(); ++i) {
        const TMenuItem& it = m->items[i];
        SIZE sz{};
        if (OwnerDrawn(it)) width = std::max(width, static_cast<int>(track.sizes[i].cx) + 4);
        else GetTextExtentPoint32(dc, it.text.c_str(), static_cast<int>(it.text.size()), &sz);
        width = std::max(width, static_cast<int>(sz.cx) + 24);
    }
    ReleaseDC(nullptr, dc);
    int height = RowTop(track, m->items.size()) + 2;
    if (flags & TPM_RIGHTALIGN) x -= width;
    else if (flags & TPM_CENTERALIGN) x -= width / 2;
    if (flags & TPM_BOTTOMALIGN) y -= height;
    else if (flags & TPM_VCENTERALIGN) y -= height / 2;
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    track.window = CreateWindowEx(WS_EX_TOPMOST, kMenuClass, L"", WS_POPUP | WS_VISIBLE, x, y, width, height, owner,
                                  nullptr, nullptr, nullptr);
    if (!track.window) {
        t_track = nullptr;
        return FALSE;
    }
    SetForegroundWindow(track.window);
    SetCapture(track.window);
    SetFocus(track.window);
    int aborts = MfcAbortGeneration();
    while (!track.done && IsWindow(track.window) && MfcAbortGeneration() == aborts) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (!MfcRunIdleHook()) WaitMessage();
    }
    t_track = nullptr;
    if (GetCapture() == track.window) ReleaseCapture();
    if (IsWindow(track.window)) DestroyWindow(track.window);
    if (owner && IsWindow(owner)) SetForegroundWindow(owner);
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(track.chosen);
    if (track.chosen && owner) PostMessage(owner, WM_COMMAND, MAKEWPARAM(track.chosen, 0), 0);
    return track.chosen != 0;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

HWND MfcTrackedMenuWindow() { return t_track ? t_track->window : nullptr; }
HMENU MfcTrackedMenu() { return t_track ? t_track->handle : nullptr; }

BOOL MfcMenuItemScreenRect(UINT id, RECT* rect) {
    TTrack* t = t_track;
    if (!t || !rect) return FALSE;
    for (size_t i = 0; i < t->menu->items.size(); ++i) {
        const TMenuItem& it = t->menu->items[i];
        if (it.id != id || (it.flags & (MF_POPUP | MF_SEPARATOR))) continue;
        RECT c;
        GetClientRect(t->window, &c);
        int top = RowTop(*t, i);
        *rect = RECT{c.left, top, c.right, top + ItemHeight(*t, i)};
        POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
        ClientToScreen(t->window, &a);
        ClientToScreen(t->window, &b);
        *rect = RECT{a.x, a.y, b.x, b.y};
        return TRUE;
    }
    return FALSE;
}

BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu || !menu) return FALSE;
    m_hMenu = menu;
    std::lock_guard<std::mutex> g(g_mu);
    g_objects[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    m_hMenu = nullptr;
    if (h) {
        std::lock_guard<std::mutex> g(g_mu);
        auto it = g_objects.find(h);
        if (it != g_objects.end() && it->second == this) g_objects.erase(it);
    }
    return h;
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    std::lock_guard<std::mutex> g(g_mu);
    auto it = g_objects.find(menu);
    return it == g_objects.end() ? nullptr : it->second;
}
