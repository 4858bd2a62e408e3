// Invalid regions: invalidation, validation, windows uncovered by a hidden one, and the
// paints they ask for.
#include "wce_window.h"

#include <vector>

namespace wce {

namespace {

void ValidateLocked(Window& w, const RECT* rect) {
    if (!w.invalid) return;
    if (rect) {
        RECT both{};
        UnionRect(&both, rect, &w.invalidRect);
        if (!EqualRect(&both, rect)) return; // only a rectangle covering the whole region validates it
    }
    w.invalid = false;
    w.erase = false;
    if (ThreadQueue* q = QueueOfLocked(w.threadId)) --q->paintCount;
}

} // namespace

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

void InvalidateTreeLocked(Window& w) {
    InvalidateLocked(w, nullptr, true);
    for (uint32_t c : w.children)
        if (Window* cw = FindAnyWindowLocked(c); cw && (cw->style & WS_VISIBLE)) InvalidateTreeLocked(*cw);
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

} // namespace wce

using namespace wce;

extern "C" {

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

} // extern "C"
