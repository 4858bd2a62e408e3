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
};
struct TMenu {
    std::vector<TMenuItem> items;
};

std::mutex g_mu;
std::map<HMENU, std::unique_ptr<TMenu>> g_menus;

struct TTrack {
    TMenu* menu = nullptr;
    HWND window = nullptr;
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

int RowTop(const TMenu& m, size_t index) {
    int y = 2;
    for (size_t i = 0; i < index; ++i) y += (m.items[i].flags & MF_SEPARATOR) ? SeparatorHeight() : RowHeight();
    return y;
}

int ItemAt(const TMenu& m, int y) {
    for (size_t i = 0; i < m.items.size(); ++i) {
        int top = RowTop(m, i), h = (m.items[i].flags & MF_SEPARATOR) ? SeparatorHeight() : RowHeight();
        if (y >= top && y < top + h) return static_cast<int>(i);
    }
    return -1;
}

void PaintMenu(HWND h, const TMenu& m) {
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
        int top = RowTop(m, i);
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
        int i = ItemAt(*t->menu, p.y);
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
        if (t && t->window == h) PaintMenu(h, *t->menu);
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
    item.text = (text && !(flags & MF_SEPARATOR)) ? text : L"";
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
    const TMenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : static_cast<UINT>(it.id);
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
    // Size: the widest text and every row; placed by the alignment flags, kept on the screen.
    int width = WceDialogUnitsToPixelsX(60);
    HDC dc = GetDC(nullptr);
    SelectObject(dc, MfcDialogFont());
    for (auto& it : m->items) {
        SIZE sz{};
        GetTextExtentPoint32(dc, it.text.c_str(), static_cast<int>(it.text.size()), &sz);
        width = std::max(width, static_cast<int>(sz.cx) + 24);
    }
    ReleaseDC(nullptr, dc);
    int height = RowTop(*m, m->items.size()) + 2;
    if (flags & TPM_RIGHTALIGN) x -= width;
    else if (flags & TPM_CENTERALIGN) x -= width / 2;
    if (flags & TPM_BOTTOMALIGN) y -= height;
    else if (flags & TPM_VCENTERALIGN) y -= height / 2;
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - height));
    TTrack track;
    track.menu = m;
    t_track = &track;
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

BOOL MfcMenuItemScreenRect(UINT id, RECT* rect) {
    TTrack* t = t_track;
    if (!t || !rect) return FALSE;
    for (size_t i = 0; i < t->menu->items.size(); ++i) {
        const TMenuItem& it = t->menu->items[i];
        if (it.id != id || (it.flags & (MF_POPUP | MF_SEPARATOR))) continue;
        RECT c;
        GetClientRect(t->window, &c);
        int top = RowTop(*t->menu, i);
        *rect = RECT{c.left, top, c.right, top + RowHeight()};
        POINT a{rect->left, rect->top}, b{rect->right, rect->bottom};
        ClientToScreen(t->window, &a);
        ClientToScreen(t->window, &b);
        *rect = RECT{a.x, a.y, b.x, b.y};
        return TRUE;
    }
    return FALSE;
}
