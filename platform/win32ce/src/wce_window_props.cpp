// Window properties: named values a window carries for whoever set them.
#include "wce_window.h"

#include <cwctype>

namespace wce {
namespace {
std::wstring PropKey(LPCWSTR name) {
    std::wstring key;
    if (IS_INTRESOURCE(name)) return L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(name));
    for (const wchar_t* p = name; *p; ++p) key += static_cast<wchar_t>(std::towupper(static_cast<wint_t>(*p)));
    return key;
}
} // namespace
} // namespace wce

using namespace wce;

BOOL SetProp(HWND hwnd, LPCWSTR name, HANDLE data) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return FALSE;
    w->props[PropKey(name)] = data;
    return TRUE;
}

namespace {
// The value under a name, taken away when asked.
HANDLE PropOf(HWND hwnd, LPCWSTR name, bool remove) {
    if (!name) return nullptr;
    Lock lk(S().mu);
    Window* w = RequireLocked(hwnd);
    if (!w) return nullptr;
    auto it = w->props.find(PropKey(name));
    if (it == w->props.end()) return nullptr;
    HANDLE data = it->second;
    if (remove) w->props.erase(it);
    return data;
}
} // namespace

HANDLE GetProp(HWND hwnd, LPCWSTR name) { return PropOf(hwnd, name, false); }
HANDLE RemoveProp(HWND hwnd, LPCWSTR name) { return PropOf(hwnd, name, true); }
