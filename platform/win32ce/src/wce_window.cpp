// Window classes and windows: creation and destruction, the tree and z-order, geometry,
// visibility, activation, focus, capture, text, window longs, invalid regions and the
// default window procedure.
#include "wce_state.h"

#include <algorithm>
#include <cstring>
#include <sstream>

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

Window* TopLevelOfLocked(Window* w) {
    while (w && w->parent) w = FindAnyWindowLocked(w->parent);
    return w;
}

std::vector<uint32_t>& SiblingsLocked(Window& w) {
    if (w.parent) {
        if (Window* p = FindAnyWindowLocked(w.parent)) return p->children;
    }
    return S().topLevel;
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
    in.left += edge; in.top += edge; in.right += edge; in.bottom += edge;
    return in;
}

RECT ClientRectLocked(const Window& w) {
    RECT in = InsetsLocked(w);
    LONG cw = std::max<LONG>(0, (w.rect.right - w.rect.left) - in.left - in.right);
    LONG ch = std::max<LONG>(0, (w.rect.bottom - w.rect.top) - in.top - in.bottom);
    return RECT{0, 0, cw, ch};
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

void InvalidateLocked(Window& w, const RECT* rect, bool erase) {
    RECT client = ClientRectLocked(w);
    RECT r = client;
    if (rect && !IntersectRect(&r, rect, &client)) return;
    if (IsRectEmpty(&r)) return;
    if (!w.invalid) {
        w.invalid = true;
        w.invalidRect = r;
        if (ThreadQueue* q = QueueOfLocked(w.threadId)) ++q->paintCount;
    } else {
        UnionRect(&w.invalidRect, &w.invalidRect, &r);
    }
    w.erase = w.erase || erase;
    NotifyAll();
}

void ValidateLocked(Window& w, const RECT* rect) {
    if (!w.invalid) return;
    if (rect) {
        RECT both{};
        UnionRect(&both, rect, &w.invalidRect);
        if (!EqualRect(&both, rect)) return;  // only a rectangle covering the whole region validates it
    }
    w.invalid = false;
    w.erase = false;
    if (ThreadQueue* q = QueueOfLocked(w.threadId)) --q->paintCount;
}

void InvalidateTreeLocked(Window& w) {
    InvalidateLocked(w, nullptr, true);
    for (uint32_t c : w.children)
        if (Window* cw = FindAnyWindowLocked(c); cw && (cw->style & WS_VISIBLE)) InvalidateTreeLocked(*cw);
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

void RequestActivate(uint32_t id) {
    DWORD owner = 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(ToHwnd(id));
        if (!w) return;
        owner = w->threadId;
    }
    if (owner == ThisThreadId()) ActivateOnOwnThread(ToHwnd(id));
    else SendNotifyMessage(ToHwnd(id), kMsgActivate, 0, 0);
}

// Next window of this thread to activate when the active one goes away.
uint32_t NextActivationLocked(DWORD tid, uint32_t leaving) {
    Window* gone = FindAnyWindowLocked(leaving);
    if (gone && gone->owner) {
        Window* o = FindAnyWindowLocked(gone->owner);
        if (o && o->threadId == tid && !o->destroying && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return o->id;
    }
    for (uint32_t id : S().topLevel) {
        Window* w = FindAnyWindowLocked(id);
        if (id != leaving && w && w->threadId == tid && !w->destroying && (w->style & WS_VISIBLE) &&
            !(w->style & WS_DISABLED))
            return id;
    }
    return 0;
}

void AfterActiveGone(DWORD tid, uint32_t leaving) {
    uint32_t next = 0;
    {
        Lock lk(S().mu);
        ThreadQueue* q = QueueOfLocked(tid);
        // Destroying the window has already cleared it; something else activated meanwhile: leave it.
        if (!q || (q->active != leaving && q->active != 0)) return;
        q->active = 0;
        if (S().foreground == leaving) S().foreground = 0;
        next = NextActivationLocked(tid, leaving);
    }
    if (next) ActivateOnOwnThread(ToHwnd(next));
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

std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& [k, c] : S().classes) if (c->atom == atom) return c;
        return nullptr;
    }
    auto it = S().classes.find(Lower(name));
    return it == S().classes.end() ? nullptr : it->second;
}

bool GetLongLocked(Window& w, int index, size_t size, LONG_PTR* out) {
    switch (index) {
    case GWL_WNDPROC: *out = reinterpret_cast<LONG_PTR>(w.proc); return true;
    case GWL_ID: *out = w.ctrlId; return true;
    case GWL_STYLE: *out = static_cast<LONG>(w.style); return true;
    case GWL_EXSTYLE: *out = static_cast<LONG>(w.exStyle); return true;
    case GWL_USERDATA: *out = w.userData; return true;
    default:
        if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) return false;
        if (size == sizeof(LONG)) {
            LONG v;
            std::memcpy(&v, w.extra.data() + index, sizeof v);
            *out = v;
        } else {
            std::memcpy(out, w.extra.data() + index, sizeof(LONG_PTR));
        }
        return true;
    }
}

bool SetLongLocked(Window& w, int index, size_t size, LONG_PTR value, LONG_PTR* old) {
    if (!GetLongLocked(w, index, size, old)) return false;
    switch (index) {
    case GWL_WNDPROC: w.proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_ID: w.ctrlId = value; break;
    case GWL_STYLE: w.style = static_cast<DWORD>(value); break;
    case GWL_EXSTYLE: w.exStyle = static_cast<DWORD>(value); break;
    case GWL_USERDATA: w.userData = value; break;
    default:
        if (size == sizeof(LONG)) {
            LONG v = static_cast<LONG>(value);
            std::memcpy(w.extra.data() + index, &v, sizeof v);
        } else {
            std::memcpy(w.extra.data() + index, &value, sizeof value);
        }
    }
    return true;
}

LONG_PTR WindowLong(HWND hwnd, int index, size_t size, bool set, LONG_PTR value, const char* function) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return 0;
    if (set && index == GWL_WNDPROC && w->threadId != ThisThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    LONG_PTR old = 0;
    bool ok = set ? SetLongLocked(*w, index, size, value, &old) : GetLongLocked(*w, index, size, &old);
    if (!ok) {
        lk.unlock();
        Trace(1, function, "index outside the window's extra bytes");
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return old;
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
        << (w->cls ? w->cls->name : L"?") << L"] \"" << w->text << L"\" style=0x" << std::hex << w->style
        << L" ex=0x" << w->exStyle << std::dec << L" id=" << w->ctrlId << L" rect=(" << w->rect.left << L","
        << w->rect.top << L"," << w->rect.right << L"," << w->rect.bottom << L") thread=" << w->threadId
        << (w->invalid ? L" invalid" : L"") << L"\n";
    for (uint32_t c : w->children) DumpLocked(out, c, depth + 1);
}

} // namespace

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

void UncoverLocked(const RECT& screen, uint32_t leaving) {
    if (IsRectEmpty(&screen)) return;
    for (auto& [id, w] : S().windows) {
        if (id == S().desktop || w->destroying || InSubtreeLocked(leaving, id) || !IsVisibleLocked(*w)) continue;
        POINT o = ClientOriginLocked(*w);
        RECT c = ClientRectLocked(*w);
        RECT onScreen{o.x, o.y, o.x + c.right, o.y + c.bottom}, both{};
        if (!IntersectRect(&both, &onScreen, &screen)) continue;
        OffsetRect(&both, -o.x, -o.y);
        InvalidateLocked(*w, &both, true);
    }
    auto& dirty = S().desktopDirty;
    dirty.push_back(screen);
    if (dirty.size() > 64) {
        // Nobody has looked at the screen for a while: one rectangle holds it all.
        RECT all = dirty.front();
        for (const RECT& r : dirty) UnionRect(&all, &all, &r);
        dirty.assign(1, all);
    }
    NotifyAll();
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

void ActivateOnOwnThread(HWND hwnd) {
    uint32_t old = 0, id = 0;
    {
        Lock lk(S().mu);
        Window* w = TopLevelOfLocked(FindWindowLocked(hwnd));
        if (!w || w->threadId != ThisThreadId() || (w->style & WS_DISABLED) || w->destroying) return;
        id = w->id;
        ThreadQueue& q = OwnQueueLocked();
        S().foreground = id;
        if (q.active == id) return;
        old = q.active;
        q.active = id;
        PlaceInZOrderLocked(*w, HWND_TOP);
    }
    if (old) SendMessage(ToHwnd(old), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(id));
    SendMessage(ToHwnd(id), WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), static_cast<LPARAM>(old));
}

} // namespace wce

using namespace wce;

extern "C" {

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
        wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Lock lk(S().mu);
    std::wstring key = Lower(wc->lpszClassName);
    if (S().classes.count(key)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto c = std::make_shared<WndClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
    c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    c->atom = S().nextAtom++;
    S().classes[key] = c;
    return c->atom;
}

BOOL UnregisterClass(LPCWSTR className, HINSTANCE) {
    Lock lk(S().mu);
    auto c = FindClassLocked(className);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    S().classes.erase(Lower(c->name));
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCWSTR className, LPWNDCLASS out) {
    Lock lk(S().mu);
    auto c = FindClassLocked(className);
    if (!c || !out) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->clsExtra;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszMenuName = nullptr;
    out->lpszClassName = c->name.c_str();  // the class record lives as long as the class
    return TRUE;
}

int GetClassName(HWND hwnd, LPWSTR className, int maxCount) {
    Lock lk(S().mu);
    Window* w = FindAnyWindowLocked(IdOf(hwnd));
    if (!w || !className || maxCount <= 0) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    size_t n = std::min<size_t>(w->cls->name.size(), static_cast<size_t>(maxCount - 1));
    w->cls->name.copy(className, n);
    className[n] = 0;
    return static_cast<int>(n);
}

static DWORD ClassLong(HWND hwnd, int index, bool set, LONG value, const char* function) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return 0;
    WndClass& c = *w->cls;
    auto handleValue = [](const void* h) { return static_cast<DWORD>(IdOf(h) ? IdOf(h) : reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu); };
    DWORD old = 0;
    switch (index) {
    case GCL_STYLE: old = c.style; if (set) c.style = static_cast<UINT>(value); break;
    case GCL_CBWNDEXTRA: old = static_cast<DWORD>(c.wndExtra); if (set) c.wndExtra = value; break;
    case GCL_CBCLSEXTRA: old = static_cast<DWORD>(c.clsExtra); if (set) { lk.unlock(); NotOffered(function, "changing the class extra size"); return 0; } break;
    case GCL_HBRBACKGROUND: old = handleValue(c.background); if (set) c.background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(static_cast<DWORD>(value))); break;
    case GCL_HCURSOR: old = handleValue(c.cursor); if (set) c.cursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(static_cast<DWORD>(value))); break;
    case GCL_HICON: old = handleValue(c.icon); if (set) c.icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(static_cast<DWORD>(value))); break;
    case GCL_WNDPROC:
        lk.unlock();
        NotOffered(function, "a window procedure in 32 bits");
        return 0;
    default:
        if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > c.extra.size()) {
            lk.unlock();
            Trace(1, function, "index outside the class's extra bytes");
            SetLastError(ERROR_INVALID_INDEX);
            return 0;
        }
        LONG v;
        std::memcpy(&v, c.extra.data() + index, sizeof v);
        old = static_cast<DWORD>(v);
        if (set) std::memcpy(c.extra.data() + index, &value, sizeof value);
    }
    return old;
}

DWORD GetClassLong(HWND hwnd, int index) { return ClassLong(hwnd, index, false, 0, "GetClassLong"); }
DWORD SetClassLong(HWND hwnd, int index, LONG value) { return ClassLong(hwnd, index, true, value, "SetClassLong"); }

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
        if (x == CW_USEDEFAULT) { x = 0; y = child ? 0 : 0; }
        if (width == CW_USEDEFAULT) {
            width = child ? 0 : prof.width;
            height = child ? 0 : prof.height;
        }
        w->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
        ThreadQueue& q = OwnQueueLocked();
        ++q.windows;
        ++cls->windows;
        S().windows[id] = w;
        if (child) p->children.push_back(id);  // new children go to the bottom: creation order is tab order
        else PlaceInZOrderLocked(*w, HWND_TOP);
        hook = q.createHook;
        hookContext = q.createContext;
    }
    if (topMenu) NotOffered("CreateWindowEx", "a menu on a top-level window");
    HWND hwnd = ToHwnd(id);
    CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName, className, exStyle};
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
    if (loseFocus) SetFocus(nullptr);  // a disabled window keeps no keyboard focus
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    bool wasVisible = false, topLevel = false, activeGone = false;
    DWORD owner = 0;
    bool show = true, activate = false, maximize = false;
    switch (command) {
    case SW_HIDE: show = false; break;
    case SW_SHOWNORMAL: case SW_SHOW: case SW_RESTORE: case SW_SHOWDEFAULT: activate = true; break;
    case SW_SHOWNOACTIVATE: case SW_SHOWNA: break;
    case SW_SHOWMAXIMIZED: activate = true; maximize = true; break;
    default:
        NotOffered("ShowWindow", "minimizing");
        return FALSE;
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
    if (show != wasVisible) SendMessage(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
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
        if (flags & SWP_NOMOVE) { wp.x = w->rect.left; wp.y = w->rect.top; }
        if (flags & SWP_NOSIZE) { wp.cx = w->rect.right - w->rect.left; wp.cy = w->rect.bottom - w->rect.top; }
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
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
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
        if (!w) { SetLastError(ERROR_INVALID_WINDOW_HANDLE); return 0; }
        a = ClientOriginLocked(*w);
    }
    if (to) {
        Window* w = FindAnyWindowLocked(IdOf(to));
        if (!w) { SetLastError(ERROR_INVALID_WINDOW_HANDLE); return 0; }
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
    if ((w->style & WS_POPUP) && w->owner) return ToHwnd(w->owner);  // a pop-up answers its owner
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

HWND GetForegroundWindow() {
    Lock lk(S().mu);
    return FindWindowLocked(ToHwnd(S().foreground)) ? ToHwnd(S().foreground) : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    uint32_t top = 0;
    {
        Lock lk(S().mu);
        Window* w = TopLevelOfLocked(FindWindowLocked(hwnd));
        if (!w || (w->style & WS_DISABLED)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        top = w->id;
        S().foreground = top;
    }
    RequestActivate(top);
    return TRUE;
}

HWND GetActiveWindow() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().active);
}

HWND SetActiveWindow(HWND hwnd) {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.active;
        if (hwnd) {
            Window* w = FindWindowLocked(hwnd);
            if (!w || w->threadId != ThisThreadId() || (w->style & WS_DISABLED)) {
                SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
        } else {
            q.active = 0;
            if (S().foreground == old) S().foreground = 0;
        }
    }
    if (hwnd) ActivateOnOwnThread(hwnd);
    else if (old) {
        SendMessage(ToHwnd(old), WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
        SetFocus(nullptr);
    }
    return ToHwnd(old);
}

HWND GetFocus() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().focus);
}

HWND SetFocus(HWND hwnd) {
    uint32_t top = 0, prior = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        prior = q.focus;
        if (hwnd) {
            Window* w = RequireLocked(hwnd);
            if (!w) return nullptr;
            if (w->threadId != ThisThreadId()) {
                lk.unlock();
                Trace(1, "SetFocus", "refused: the window belongs to another thread");
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
            top = TopLevelOfLocked(w)->id;
            if (q.active != top) {
                lk.unlock();
                ActivateOnOwnThread(ToHwnd(top));  // focus inside another top-level window activates it
            }
        }
    }
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.focus;
        if (old == IdOf(hwnd)) return ToHwnd(prior);
        if (hwnd && !FindWindowLocked(hwnd)) return nullptr;
        q.focus = IdOf(hwnd);
    }
    if (old) SendMessage(ToHwnd(old), WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    return ToHwnd(prior);
}

HWND GetCapture() {
    Lock lk(S().mu);
    return ToHwnd(OwnQueueLocked().capture);
}

HWND SetCapture(HWND hwnd) {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w || w->threadId != ThisThreadId()) {
            SetLastError(w ? ERROR_ACCESS_DENIED : ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        ThreadQueue& q = OwnQueueLocked();
        old = q.capture;
        q.capture = w->id;
    }
    if (old && old != IdOf(hwnd)) SendMessage(ToHwnd(old), WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return ToHwnd(old);
}

BOOL ReleaseCapture() {
    uint32_t old = 0;
    {
        Lock lk(S().mu);
        ThreadQueue& q = OwnQueueLocked();
        old = q.capture;
        q.capture = 0;
    }
    if (old) SendMessage(ToHwnd(old), WM_CAPTURECHANGED, 0, 0);
    return TRUE;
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
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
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

LONG GetWindowLong(HWND hwnd, int index) {
    if (index == GWL_WNDPROC) {
        NotOffered("GetWindowLong", "GWL_WNDPROC in 32 bits (GetWindowLongPtr holds it)");
        return 0;
    }
    return static_cast<LONG>(WindowLong(hwnd, index, sizeof(LONG), false, 0, "GetWindowLong"));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    if (index == GWL_WNDPROC) {
        NotOffered("SetWindowLong", "GWL_WNDPROC in 32 bits (SetWindowLongPtr holds it)");
        return 0;
    }
    return static_cast<LONG>(WindowLong(hwnd, index, sizeof(LONG), true, value, "SetWindowLong"));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    return WindowLong(hwnd, index, sizeof(LONG_PTR), false, 0, "GetWindowLongPtr");
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return WindowLong(hwnd, index, sizeof(LONG_PTR), true, value, "SetWindowLongPtr");
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WceDefProcHook hook = nullptr;
    {
        Lock lk(S().mu);
        hook = S().defProcHook;
    }
    LRESULT hooked = 0;
    if (hook && hook(hwnd, message, wParam, lParam, &hooked)) return hooked;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
        Lock lk(S().mu);
        if (Window* w = FindWindowLocked(hwnd); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
        return TRUE;
    }
    case WM_SETTEXT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        if (!w) return FALSE;
        w->text = FromNullable(reinterpret_cast<LPCWSTR>(lParam));
        return TRUE;
    }
    case WM_GETTEXT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        auto* buf = reinterpret_cast<LPWSTR>(lParam);
        if (!w || !buf || wParam == 0) return 0;
        size_t n = std::min<size_t>(w->text.size(), wParam - 1);
        w->text.copy(buf, n);
        buf[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_SETFONT: {
        {
            Lock lk(S().mu);
            if (Window* w = FindWindowLocked(hwnd)) w->font = reinterpret_cast<HFONT>(wParam);
        }
        if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: {
        Lock lk(S().mu);
        Window* w = FindWindowLocked(hwnd);
        return w ? reinterpret_cast<LRESULT>(w->font) : 0;
    }
    case WM_SETREDRAW: {
        Lock lk(S().mu);
        if (Window* w = FindWindowLocked(hwnd)) {
            w->redraw = wParam != 0;
            NotifyAll();
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            bool inside = false;
            {
                Lock lk(S().mu);
                ThreadQueue& q = OwnQueueLocked();
                inside = InSubtreeLocked(IdOf(hwnd), q.focus);
            }
            if (!inside) SetFocus(hwnd);
        }
        return 0;
    case WM_WINDOWPOSCHANGED: {
        auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!wp) return 0;
        if (!(wp->flags & SWP_NOSIZE) || !(wp->flags & SWP_NOMOVE)) {
            RECT client{};
            POINT move{};
            {
                Lock lk(S().mu);
                Window* w = FindWindowLocked(hwnd);
                if (!w) return 0;
                client = ClientRectLocked(*w);
                RECT in = InsetsLocked(*w);
                move = POINT{w->rect.left + in.left, w->rect.top + in.top};
            }
            if (!(wp->flags & SWP_NOMOVE)) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(move.x, move.y));
            if (!(wp->flags & SWP_NOSIZE)) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        return 0;
    }
    case WM_PAINT:
        ValidateRect(hwnd, nullptr);
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_CONTEXTMENU:
    case WM_HELP: {
        // Handed up to the parent (or the owner of a top-level window).
        HWND up = nullptr;
        {
            Lock lk(S().mu);
            Window* w = FindWindowLocked(hwnd);
            if (w) up = w->parent ? ToHwnd(w->parent) : (w->owner ? ToHwnd(w->owner) : nullptr);
        }
        return up ? SendMessage(up, message, wParam, lParam) : 0;
    }
    case WM_NCHITTEST:
        return 1;  // client area
    case WM_NOTIFYFORMAT:
        return 2;  // Unicode
    default:
        return 0;
    }
}

HWND FindWindow(LPCWSTR className, LPCWSTR windowName) {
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

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    Lock lk(S().mu);
    if (!hwnd) {
        for (uint32_t id : S().topLevel)
            if (Window* w = FindAnyWindowLocked(id)) InvalidateTreeLocked(*w);
        return TRUE;
    }
    Window* w = RequireLocked(hwnd);
    if (!w) return FALSE;
    InvalidateLocked(*w, rect, erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return FALSE;
    ValidateLocked(*w, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    if (erase) {
        NotOffered("GetUpdateRect", "erasing without a device context");
        return FALSE;
    }
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return FALSE;
    if (rect) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
    {
        Lock lk(S().mu);
        Window* w = RequireLocked(hwnd);
        if (!w) return FALSE;
        if (!w->invalid || !w->redraw || !IsVisibleLocked(*w)) return TRUE;
    }
    SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
    const UINT known = RDW_INVALIDATE | RDW_ERASE | RDW_VALIDATE | RDW_NOERASE | RDW_NOCHILDREN | RDW_ALLCHILDREN |
                       RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME | RDW_NOFRAME | RDW_NOINTERNALPAINT;
    if (region || (flags & ~known)) {
        NotOffered("RedrawWindow", "a region or internal paints");
        return FALSE;
    }
    std::vector<uint32_t> targets;
    {
        Lock lk(S().mu);
        if (!hwnd) hwnd = ToHwnd(S().desktop);
        Window* w = RequireLocked(hwnd, true);
        if (!w) return FALSE;
        // The rectangle concerns the window itself; children are redrawn whole.
        targets = (flags & RDW_ALLCHILDREN) ? SubtreeLocked(w->id) : std::vector<uint32_t>{w->id};
        if (w->id == S().desktop) targets.erase(targets.begin());
        for (uint32_t id : targets) {
            Window* t = FindAnyWindowLocked(id);
            if (!t) continue;
            const RECT* r = id == w->id ? rect : nullptr;
            if (flags & RDW_INVALIDATE) InvalidateLocked(*t, r, (flags & RDW_ERASE) && !(flags & RDW_NOERASE));
            if (flags & RDW_VALIDATE) ValidateLocked(*t, r);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        for (uint32_t id : targets) UpdateWindow(ToHwnd(id));
    return TRUE;
}

BOOL WceTakeUpdateRegion(HWND hwnd, LPRECT rect, BOOL* erase) {
    Lock lk(S().mu);
    Window* w = FindWindowLocked(hwnd);
    if (!w || !w->invalid) {
        if (rect) *rect = RECT{0, 0, 0, 0};
        if (erase) *erase = FALSE;
        return FALSE;
    }
    if (rect) *rect = w->invalidRect;
    if (erase) *erase = w->erase ? TRUE : FALSE;
    ValidateLocked(*w, nullptr);
    return TRUE;
}

WceDefProcHook WceSetDefWindowProcHook(WceDefProcHook hook) {
    Lock lk(S().mu);
    WceDefProcHook old = S().defProcHook;
    S().defProcHook = hook;
    return old;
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
