// Windows: creation and destruction, the tree and z-order, geometry, visibility, text and
// dialog items.
#include "wce_window.h"
#include "wce_remote.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace wce {

namespace {

void EnsureDesktopLocked() {
    State& s = S();
    if (s.desktop) return;
    EnsureProfileLocked();
    auto cls = std::make_shared<WndClass>();
    cls->name = L"#32769";
    auto w = std::make_shared<Window>();
    w->id = NewHandleLocked();
    w->cls = cls;
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->rect = RECT{0, 0, s.profile.width, s.profile.height};
    s.desktop = w->id;
    s.windows[w->id] = w;
}

std::vector<uint32_t>& SiblingsLocked(Window& w) {
    if (w.parent) {
        if (Window* p = FindAnyWindowLocked(w.parent)) return p->children;
    }
    return S().topLevel;
}

POINT WindowOriginLocked(const Window& w) {
    POINT o{w.rect.left, w.rect.top};
    if (w.parent) {
        if (Window* p = FindAnyWindowLocked(w.parent)) {
            POINT po = ClientOriginLocked(*p);
            o.x += po.x;
            o.y += po.y;
        }
    }
    return o;
}

void SendSizeAndMove(HWND hwnd) {
    RECT client{};
    POINT move{};
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return;
        client = ClientRectLocked(*w);
        RECT in = InsetsLocked(*w);
        move = POINT{w->rect.left + in.left, w->rect.top + in.top};
    }
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(move.x, move.y));
}

void DumpLocked(std::wostringstream& out, uint32_t id, int depth) {
    Window* w = FindAnyWindowLocked(id);
    if (!w) return;
    out << std::wstring(static_cast<size_t>(depth) * 2, L' ') << L"0x" << std::hex << id << std::dec << L" ["
        << (w->cls ? w->cls->name : L"?") << L"] \"" << w->text << L"\" style=0x" << std::hex << w->style << L" ex=0x"
        << w->exStyle << std::dec << L" id=" << w->ctrlId << L" rect=(" << w->rect.left << L"," << w->rect.top << L","
        << w->rect.right << L"," << w->rect.bottom << L") thread=" << w->threadId << (w->invalid ? L" invalid" : L"")
        << L"\n";
    for (uint32_t c : w->children) DumpLocked(out, c, depth + 1);
}

} // namespace

Window* TopLevelOfLocked(Window* w) {
    while (w && w->parent) w = FindAnyWindowLocked(w->parent);
    return w;
}

RECT InsetsLocked(const Window& w) {
    RECT in{0, 0, 0, 0};
    bool known = false;
    int edge = 0;
    if ((w.style & WS_CAPTION) == WS_CAPTION) {
        edge = 1;
        in.top += MetricLocked(SM_CYCAPTION, &known);
    } else if (w.style & WS_BORDER) {
        edge = 1;
    } else if (w.style & WS_DLGFRAME) {
        edge = MetricLocked(SM_CXDLGFRAME, &known);
    }
    if (w.exStyle & WS_EX_CLIENTEDGE) edge += MetricLocked(SM_CXEDGE, &known);
    in.left += edge;
    in.top += edge;
    in.right += edge;
    in.bottom += edge;
    return in;
}

RECT ClientRectLocked(const Window& w) {
    RECT in = InsetsLocked(w);
    LONG cw = std::max<LONG>(0, (w.rect.right - w.rect.left) - in.left - in.right);
    LONG ch = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - in.top - in.bottom);
    return RECT{0, 0, cw, ch};
}

void PlaceInZOrderLocked(Window& w, HWND after) {
    auto& sib = SiblingsLocked(w);
    sib.erase(std::remove(sib.begin(), sib.end(), w.id), sib.end());
    auto topmost = [](uint32_t id) {
        Window* x = FindAnyWindowLocked(id);
        return x && (x->exStyle & WS_EX_TOPMOST);
    };
    if (after == HWND_BOTTOM) {
        sib.push_back(w.id);
        return;
    }
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        // Top-level windows that are not topmost stay below the topmost ones.
        auto pos = sib.begin();
        if (!w.parent && !(w.exStyle & WS_EX_TOPMOST))
            while (pos != sib.end() && topmost(*pos)) ++pos;
        sib.insert(pos, w.id);
        return;
    }
    auto it = std::find(sib.begin(), sib.end(), IdOf(after));
    if (it == sib.end()) sib.insert(sib.begin(), w.id);
    else sib.insert(it + 1, w.id);
}

std::vector<uint32_t> SubtreeLocked(uint32_t id) {
    std::vector<uint32_t> out;
    std::vector<uint32_t> stack{id};
    while (!stack.empty()) {
        uint32_t cur = stack.back();
        stack.pop_back();
        Window* w = FindAnyWindowLocked(cur);
        if (!w) continue;
        out.push_back(cur);
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

bool InSubtreeLocked(uint32_t root, uint32_t id) { return id && (id == root || IsDescendantLocked(root, id)); }

Window* RequireLocked(HWND hwnd, bool desktopToo) {
    Window* w = desktopToo ? FindAnyWindowLocked(IdOf(hwnd)) : FindWindowLocked(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

bool IsVisibleLocked(const Window& w) {
    const Window* cur = &w;
    while (cur) {
        if (!(cur->style & WS_VISIBLE)) return false;
        cur = cur->parent ? FindAnyWindowLocked(cur->parent) : nullptr;
    }
    return true;
}

bool IsDescendantLocked(uint32_t ancestor, uint32_t id) {
    if (!ancestor || !id) return false;
    Window* w = FindAnyWindowLocked(id);
    while (w && w->parent) {
        if (w->parent == ancestor) return true;
        w = FindAnyWindowLocked(w->parent);
    }
    return false;
}

POINT ClientOriginLocked(const Window& w) {
    POINT o = WindowOriginLocked(w);
    RECT in = InsetsLocked(w);
    return POINT{o.x + in.left, o.y + in.top};
}

RECT ClientRectOfLocked(const Window& w) { return ClientRectLocked(w); }

RECT WindowRectOnScreenLocked(const Window& w) {
    POINT o = WindowOriginLocked(w);
    return RECT{o.x, o.y, o.x + (w.rect.right - w.rect.left), o.y + (w.rect.bottom - w.rect.top)};
}

void ForgetWindowLocked(uint32_t id) {
    auto it = S().windows.find(id);
    if (it == S().windows.end() || id == S().desktop) return;
    std::shared_ptr<Window> w = it->second;
    std::vector<uint32_t> children = w->children;
    for (uint32_t c : children) ForgetWindowLocked(c);
    auto& sib = SiblingsLocked(*w);
    sib.erase(std::remove(sib.begin(), sib.end(), id), sib.end());
    RemoveWindowMessagesLocked(id);
    if (w->invalid)
        if (ThreadQueue* q = QueueOfLocked(w->threadId)) --q->paintCount;
    if (ThreadQueue* q = QueueOfLocked(w->threadId)) --q->windows;
    if (w->cls) --w->cls->windows;
    if (!w->parent) {
        // Only top-level windows own others, and owned windows are top-level.
        for (uint32_t t : S().topLevel)
            if (Window* other = FindAnyWindowLocked(t); other && other->owner == id) other->owner = 0;
    }
    S().windows.erase(id);
    NotifyAll();
}

HWND FindLocalWindow(LPCWSTR className, LPCWSTR windowName) {
    Lock lk(S().mu);
    std::wstring cls = className && !IS_INTRESOURCE(className) ? Lower(className) : std::wstring();
    std::wstring title = windowName ? Lower(windowName) : std::wstring();
    for (uint32_t id : S().topLevel) {
        Window* w = FindAnyWindowLocked(id);
        if (!w || w->destroying) continue;
        if (className && Lower(w->cls->name) != cls) continue;
        if (windowName && Lower(w->text) != title) continue;
        return ToHwnd(id);
    }
    return nullptr;
}

} // namespace wce

using namespace wce;

extern "C" {

HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    uint32_t id = 0;
    WceCreateHook hook = nullptr;
    void* hookContext = nullptr;
    bool topMenu = false;
    {
        Lock lk(S().mu);
        EnsureDesktopLocked();
        S().profileChosen = true;
        auto cls = FindClassLocked(className);
        if (!cls) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return nullptr;
        }
        Window* p = nullptr;
        if (parent && IdOf(parent) != S().desktop) {
            p = FindWindowLocked(parent);
            if (!p || p->destroying) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        }
        if ((style & WS_CHILD) && !p) {
            SetLastError(ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        id = NewHandleLocked();
        if (id == 0) {
            SetLastError(ERROR_NO_SYSTEM_RESOURCES);
            return nullptr;
        }
        auto w = std::make_shared<Window>();
        w->id = id;
        w->cls = cls;
        w->style = style & ~static_cast<DWORD>(WS_VISIBLE);
        w->exStyle = exStyle;
        w->proc = cls->proc;
        w->threadId = ThisThreadId();
        w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        const bool child = (style & WS_CHILD) != 0;
        if (child) {
            w->parent = p->id;
            w->ctrlId = static_cast<LONG_PTR>(reinterpret_cast<uintptr_t>(menu));
        } else {
            if (p) w->owner = TopLevelOfLocked(p)->id;
            topMenu = menu != nullptr;
        }
        const WceDisplayProfile& prof = S().profile;
        if (x == CW_USEDEFAULT) {
            x = 0;
            y = child ? 0 : 0;
        }
        if (width == CW_USEDEFAULT) {
            width = child ? 0 : prof.width;
            height = child ? 0 : prof.height;
        }
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        ThreadQueue& q = OwnQueueLocked();
        ++q.windows;
        ++cls->windows;
        S().windows[id] = w;
        if (child) p->children.push_back(id); // new children go to the bottom: creation order is tab order
        else PlaceInZOrderLocked(*w, HWND_TOP);
        hook = q.createHook;
        hookContext = q.createContext;
    }
    if (topMenu) NotOffered("CreateWindowEx", "a menu on a top-level window");
    HWND hwnd = ToHwnd(id);
    CREATESTRUCT cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                    windowName, className, exStyle};
    if (hook) hook(hwnd, &cs, hookContext);
    if (!SendMessage(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        SendMessage(hwnd, WM_NCDESTROY, 0, 0);
        Lock lk(S().mu);
        ForgetWindowLocked(id);
        return nullptr;
    }
    if (SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    SendSizeAndMove(hwnd);
    if (style & WS_VISIBLE) ShowWindow(hwnd, (exStyle & WS_EX_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (!(style & WS_CHILD)) PublishWindows();
    return IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    std::vector<uint32_t> tree, owned;
    DWORD tid = ThisThreadId();
    uint32_t id = IdOf(hwnd), parent = 0, focus = 0, capture = 0;
    bool wasActive = false;
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return FALSE;
        if (w->threadId != tid) {
            lk.unlock();
            Trace(1, "DestroyWindow", "refused: the window belongs to another thread");
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (w->destroying) return TRUE;
        tree = SubtreeLocked(id);
        for (uint32_t t : tree)
            if (Window* x = FindAnyWindowLocked(t)) x->destroying = true;
        for (uint32_t t : S().topLevel)
            if (Window* other = FindAnyWindowLocked(t); other && other->owner == id && other->threadId == tid)
                owned.push_back(t);
        parent = w->parent;
        const bool shown = IsVisibleLocked(*w);
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        if (shown) UncoverLocked(WindowRectOnScreenLocked(*w), id);
        ThreadQueue& q = OwnQueueLocked();
        if (InSubtreeLocked(id, q.focus)) focus = q.focus;
        if (InSubtreeLocked(id, q.capture)) capture = q.capture;
        wasActive = q.active == id;
    }
    for (uint32_t o : owned) DestroyWindow(ToHwnd(o));
    if (capture) ReleaseCapture();
    if (focus) {
        bool parentOk = false;
        {
            Lock lk(S().mu);
            Window* p = parent ? FindWindowLocked(ToHwnd(parent)) : nullptr;
            parentOk = p && !p->destroying;
        }
        SetFocus(parentOk ? ToHwnd(parent) : nullptr);
    }
    for (uint32_t t : tree) SendMessage(ToHwnd(t), WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        SendMessage(ToHwnd(*it), WM_NCDESTROY, 0, 0);
        Lock lk(S().mu);
        ForgetWindowLocked(*it);
    }
    if (wasActive) AfterActiveGone(tid, id);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    Lock lk(S().mu);
    return FindAnyWindowLocked(IdOf(hwnd)) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Lock lk(S().mu);
    Window* w = FindAnyWindowLocked(IdOf(hwnd));
    return (w && IsVisibleLocked(*w)) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Lock lk(S().mu);
    Window* w = FindAnyWindowLocked(IdOf(hwnd));
    return (w && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled = false, loseFocus = false, loseCapture = false;
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
        if (enable) w->style &= ~static_cast<DWORD>(WS_DISABLED);
        else w->style |= WS_DISABLED;
        if (!enable && w->threadId == ThisThreadId()) {
            ThreadQueue& q = OwnQueueLocked();
            loseFocus = InSubtreeLocked(w->id, q.focus);
            loseCapture = q.capture == w->id;
        }
    }
    if (loseCapture) ReleaseCapture();
    if (loseFocus) SetFocus(nullptr); // a disabled window keeps no keyboard focus
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    bool wasVisible = false, topLevel = false, activeGone = false;
    DWORD owner = 0;
    bool show = true, activate = false, maximize = false;
    switch (command) {
    case SW_HIDE: show = false; break;
    case SW_SHOWNORMAL:
    case SW_SHOW:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: activate = true; break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: break;
    case SW_SHOWMAXIMIZED:
        activate = true;
        maximize = true;
        break;
    default: NotOffered("ShowWindow", "minimizing"); return FALSE;
    }
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        topLevel = w->parent == 0;
        owner = w->threadId;
        if (maximize && topLevel) w->rect = RECT{0, 0, S().profile.width, S().profile.height};
        if (show && !wasVisible) {
            w->style |= WS_VISIBLE;
            InvalidateTreeLocked(*w);
        } else if (!show && wasVisible) {
            const bool shown = IsVisibleLocked(*w);
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
            if (shown) UncoverLocked(WindowRectOnScreenLocked(*w), w->id);
            ThreadQueue* q = QueueOfLocked(owner);
            activeGone = topLevel && q && q->active == w->id;
        }
    }
    if (show != wasVisible) {
        SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // As on the device: a change of visibility is also a window-position change, which
        // is where controls hear that they were shown or hidden.
        RECT r{};
        GetWindowRect(hwnd, &r);
        WINDOWPOS wp{hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                       (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW))};
        if (IsWindow(hwnd)) SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    if (maximize) SendSizeAndMove(hwnd);
    if (show && activate && topLevel) RequestActivate(IdOf(hwnd));
    if (activeGone) {
        if (owner == ThisThreadId()) AfterActiveGone(owner, IdOf(hwnd));
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    const UINT known = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                       SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOCOPYBITS | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                       SWP_DEFERERASE;
    if (flags & ~known) {
        NotOffered("SetWindowPos", "these flags");
        return FALSE;
    }
    WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return FALSE;
        if (flags & SWP_NOMOVE) {
            wp.x = w->rect.left;
            wp.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            wp.cx = w->rect.right - w->rect.left;
            wp.cy = w->rect.bottom - w->rect.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING)) SendMessage(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    bool activate = false, activeGone = false;
    DWORD owner = 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        owner = w->threadId;
        const bool wasShown = IsVisibleLocked(*w);
        const RECT before = WindowRectOnScreenLocked(*w);
        RECT nr{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
        bool moved = nr.left != w->rect.left || nr.top != w->rect.top;
        bool sized = (nr.right - nr.left) != (w->rect.right - w->rect.left) ||
                     (nr.bottom - nr.top) != (w->rect.bottom - w->rect.top);
        w->rect = nr;
        if (!moved) wp.flags |= SWP_NOMOVE;
        if (!sized) wp.flags |= SWP_NOSIZE;
        if (!(flags & SWP_NOZORDER)) {
            if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
            if (IdOf(insertAfter) != w->id) PlaceInZOrderLocked(*w, insertAfter);
        }
        if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
            w->style |= WS_VISIBLE;
            InvalidateTreeLocked(*w);
        }
        if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
            ThreadQueue* q = QueueOfLocked(owner);
            activeGone = !w->parent && q && q->active == w->id;
        }
        if (sized && !(flags & SWP_NOREDRAW)) InvalidateLocked(*w, nullptr, true);
        // Nothing is copied on the screen: a moved window and its children paint again where
        // they now are, and what they left shows again.
        if (moved && !(flags & SWP_NOREDRAW) && IsVisibleLocked(*w)) InvalidateTreeLocked(*w);
        if (wasShown && (moved || sized || !IsVisibleLocked(*w)) && !(flags & SWP_NOREDRAW))
            UncoverLocked(before, w->id);
        activate = !w->parent && !(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (w->style & WS_VISIBLE);
    }
    SendMessage(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (activate) RequestActivate(IdOf(hwnd));
    if (activeGone && owner == ThisThreadId()) AfterActiveGone(owner, IdOf(hwnd));
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd, true);
    if (!w || !rect) return FALSE;
    POINT o = WindowOriginLocked(*w);
    *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd, true);
    if (!w || !rect) return FALSE;
    *rect = ClientRectLocked(*w);
    return TRUE;
}

static BOOL ShiftByClientOrigin(HWND hwnd, LPPOINT point, int sign) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd, true);
    if (!w || !point) return FALSE;
    POINT o = ClientOriginLocked(*w);
    point->x += sign * o.x;
    point->y += sign * o.y;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) { return ShiftByClientOrigin(hwnd, point, 1); }

BOOL ScreenToClient(HWND hwnd, LPPOINT point) { return ShiftByClientOrigin(hwnd, point, -1); }

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Lock lk(S().mu);
    POINT a{0, 0}, b{0, 0};
    if (from) {
        Window* w = FindAnyWindowLocked(IdOf(from));
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        a = ClientOriginLocked(*w);
    }
    if (to) {
        Window* w = FindAnyWindowLocked(IdOf(to));
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        b = ClientOriginLocked(*w);
    }
    LONG dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

HWND WindowFromPoint(POINT point) {
    Lock lk(S().mu);
    const std::vector<uint32_t>* level = &S().topLevel;
    uint32_t found = 0;
    for (;;) {
        uint32_t hit = 0;
        for (uint32_t id : *level) {
            Window* w = FindAnyWindowLocked(id);
            if (!w || !(w->style & WS_VISIBLE)) continue;
            RECT r{};
            POINT o = WindowOriginLocked(*w);
            r = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
            if (PtInRect(&r, point) && !(found && (w->style & WS_DISABLED))) {
                hit = id;
                break;
            }
        }
        if (!hit) break;
        found = hit;
        level = &FindAnyWindowLocked(hit)->children;
    }
    return found ? ToHwnd(found) : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Lock lk(S().mu);
    Window* p = FindAnyWindowLocked(IdOf(parent));
    if (!p) return nullptr;
    RECT client = ClientRectLocked(*p);
    if (!PtInRect(&client, point)) return nullptr;
    for (uint32_t id : p->children) {
        Window* c = FindAnyWindowLocked(id);
        if (c && PtInRect(&c->rect, point)) return ToHwnd(id);
    }
    return parent;
}

HWND GetParent(HWND hwnd) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return nullptr;
    if (w->parent) return ToHwnd(w->parent);
    if ((w->style & WS_POPUP) && w->owner) return ToHwnd(w->owner); // a pop-up answers its owner
    return nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    Lock lk(S().mu);
    Window* w = FindWindowLocked(child);
    Window* p = (newParent && IdOf(newParent) != S().desktop) ? FindWindowLocked(newParent) : nullptr;
    if (!w || (newParent && IdOf(newParent) != S().desktop && !p) || (p && InSubtreeLocked(w->id, p->id))) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    uint32_t old = w->parent ? w->parent : S().desktop;
    auto& sib = SiblingsLocked(*w);
    sib.erase(std::remove(sib.begin(), sib.end(), w->id), sib.end());
    w->parent = p ? p->id : 0;
    if (p) p->children.insert(p->children.begin(), w->id);
    else PlaceInZOrderLocked(*w, HWND_TOP);
    return ToHwnd(old);
}

HWND GetWindow(HWND hwnd, UINT command) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd, true);
    if (!w) return nullptr;
    if (command == GW_CHILD) {
        const auto& kids = w->id == S().desktop ? S().topLevel : w->children;
        return kids.empty() ? nullptr : ToHwnd(kids.front());
    }
    if (command == GW_OWNER) return w->owner ? ToHwnd(w->owner) : nullptr;
    if (w->id == S().desktop) return nullptr;
    auto& sib = SiblingsLocked(*w);
    auto it = std::find(sib.begin(), sib.end(), w->id);
    switch (command) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : ToHwnd(sib.front());
    case GW_HWNDLAST: return sib.empty() ? nullptr : ToHwnd(sib.back());
    case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : ToHwnd(*(it + 1));
    case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : ToHwnd(*(it - 1));
    default:
        lk.unlock();
        NotOffered("GetWindow", "this relation");
        return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    Lock lk(S().mu);
    Window* w = RequireLocked(dialog);
    if (!w) return nullptr;
    for (uint32_t c : w->children) {
        Window* cw = FindAnyWindowLocked(c);
        if (cw && static_cast<int>(cw->ctrlId) == id) return ToHwnd(c);
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return 0;
    return static_cast<int>(w->ctrlId);
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPWSTR text, int maxCount) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (text && maxCount > 0) text[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(item, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::wstring text = isSigned ? std::to_wstring(static_cast<int>(value)) : std::to_wstring(value);
    return SetDlgItemText(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    wchar_t buf[64];
    if (!GetDlgItem(dialog, id)) return 0;
    GetDlgItemText(dialog, id, buf, 64);
    std::wstring t(buf);
    size_t b = t.find_first_not_of(L" \t"), e = t.find_last_not_of(L" \t");
    if (b == std::wstring::npos) return 0;
    t = t.substr(b, e - b + 1);
    size_t i = 0;
    bool negative = false;
    if (isSigned && (t[0] == L'-' || t[0] == L'+')) {
        negative = t[0] == L'-';
        i = 1;
    }
    if (i >= t.size()) return 0;
    uint64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < L'0' || t[i] > L'9') return 0;
        v = v * 10 + static_cast<uint64_t>(t[i] - L'0');
        // Out of range is not a number, as on the device.
        if (v > (isSigned ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull)) return 0;
    }
    if (translated) *translated = TRUE;
    return negative ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lk(S().mu);
    uint32_t p = IdOf(parent);
    Window* w = FindWindowLocked(hwnd);
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == p) return TRUE;
        w = FindAnyWindowLocked(w->parent);
    }
    return FALSE;
}

HWND GetDesktopWindow() {
    Lock lk(S().mu);
    EnsureDesktopLocked();
    return ToHwnd(S().desktop);
}

int GetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            text[0] = 0;
            return 0;
        }
        if (w->threadId != ThisThreadId()) {
            // Another thread's window answers from its stored text, without a message.
            size_t n = std::min<size_t>(w->text.size(), static_cast<size_t>(maxCount - 1));
            w->text.copy(text, n);
            text[n] = 0;
            return static_cast<int>(n);
        }
    }
    text[0] = 0;
    return static_cast<int>(
        SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return 0;
        if (w->threadId != ThisThreadId()) return static_cast<int>(w->text.size());
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetWindowText(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : L"")) ? TRUE : FALSE;
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
    // Top-level windows of the device's other programs are seen as well.
    if (HWND local = FindLocalWindow(className, windowName)) return local;
    return FindRemoteWindow(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<uint32_t> ids;
    {
        Lock lk(S().mu);
        ids = S().topLevel;
    }
    for (uint32_t id : ids)
        if (IsWindow(ToHwnd(id)) && !callback(ToHwnd(id), lParam)) return FALSE;
    return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC callback, LPARAM lParam) {
    if (!callback) return FALSE;
    std::vector<uint32_t> ids;
    {
        Lock lk(S().mu);
        if (!FindWindowLocked(parent)) return FALSE;
        ids = SubtreeLocked(IdOf(parent));
    }
    for (size_t i = 1; i < ids.size(); ++i)
        if (IsWindow(ToHwnd(ids[i])) && !callback(ToHwnd(ids[i]), lParam)) return FALSE;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return 0;
    if (processId) *processId = GetCurrentProcessId();
    return w->threadId;
}

WceCreateHook WceSetThreadCreateHook(WceCreateHook hook, void* context) {
    Lock lk(S().mu);
    ThreadQueue& q = OwnQueueLocked();
    WceCreateHook old = q.createHook;
    q.createHook = hook;
    q.createContext = context;
    return old;
}

size_t WceCountWindows() {
    Lock lk(S().mu);
    return S().windows.size() - (S().desktop ? 1 : 0);
}

} // extern "C"

std::wstring WceDumpWindowTree() {
    Lock lk(S().mu);
    std::wostringstream out;
    out << L"windows: " << (S().windows.size() - (S().desktop ? 1 : 0)) << L", tick " << TickLocked()
        << (S().virtualClock ? L" (virtual)" : L" (real)") << L", foreground 0x" << std::hex << S().foreground
        << std::dec << L"\n";
    for (uint32_t id : S().topLevel) DumpLocked(out, id, 1);
    for (auto& [tid, q] : S().queues) {
        out << L"thread " << tid << L": sends " << q->sends.size() << L", posts " << q->posts.size() << L", input "
            << q->input.size() << L", timers " << q->timers.size() << L", paint " << q->paintCount
            << (q->quit ? L", quit" : L"") << std::hex << L", active 0x" << q->active << L", focus 0x" << q->focus
            << L", capture 0x" << q->capture << std::dec << L"\n";
    }
    return out.str();
}
