// Window longs: the fixed fields and the extra bytes of a window.
#include "wce_window.h"

#include <cstring>

namespace wce {

namespace {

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
        const std::string detail = "index " + std::to_string(index) + " outside the window's " +
                                   std::to_string(w->extra.size()) + " extra bytes";
        lk.unlock();
        Trace(1, function, detail.c_str());
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return old;
}

} // namespace

} // namespace wce

using namespace wce;

extern "C" {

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

} // extern "C"
