// Window classes: registration, lookup and class longs.
#include "wce_window.h"

#include <algorithm>
#include <cstring>

namespace wce {

std::shared_ptr<WndClass> FindClassLocked(LPCWSTR name) {
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
        for (auto& [k, c] : S().classes)
            if (c->atom == atom) return c;
        return nullptr;
    }
    auto it = S().classes.find(Lower(name));
    return it == S().classes.end() ? nullptr : it->second;
}

} // namespace wce

using namespace wce;

extern "C" {

ATOM RegisterClass(const WNDCLASS* wc) {
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName || wc->cbClsExtra < 0 ||
        wc->cbWndExtra < 0) {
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
    out->lpszClassName = c->name.c_str(); // the class record lives as long as the class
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
    auto handleValue = [](const void* h) {
        return static_cast<DWORD>(IdOf(h) ? IdOf(h) : reinterpret_cast<uintptr_t>(h) & 0xFFFFFFFFu);
    };
    DWORD old = 0;
    switch (index) {
    case GCL_STYLE:
        old = c.style;
        if (set) c.style = static_cast<UINT>(value);
        break;
    case GCL_CBWNDEXTRA:
        old = static_cast<DWORD>(c.wndExtra);
        if (set) c.wndExtra = value;
        break;
    case GCL_CBCLSEXTRA:
        old = static_cast<DWORD>(c.clsExtra);
        if (set) {
            lk.unlock();
            NotOffered(function, "changing the class extra size");
            return 0;
        }
        break;
    case GCL_HBRBACKGROUND:
        old = handleValue(c.background);
        if (set) c.background = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
        break;
    case GCL_HCURSOR:
        old = handleValue(c.cursor);
        if (set) c.cursor = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
        break;
    case GCL_HICON:
        old = handleValue(c.icon);
        if (set) c.icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(static_cast<DWORD>(value)));
        break;
    case GCL_WNDPROC:
        lk.unlock();
        NotOffered(function, "a window procedure in 32 bits");
        return 0;
    default:
        if (index < 0 || static_cast<size_t>(index) + sizeof(LONG) > c.extra.size()) {
            const std::string detail = "index " + std::to_string(index) + " outside the class's " +
                                       std::to_string(c.extra.size()) + " extra bytes";
            lk.unlock();
            Trace(1, function, detail.c_str());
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

} // extern "C"
