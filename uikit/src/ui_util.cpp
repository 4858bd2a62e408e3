// Small window helpers shared by the framework's sources.
#include <cwctype>
#include <vector>

#include "uikit_private.h"

namespace zul_ui_detail {

bool ClassIs(HWND hwnd, const wchar_t* name, int bufferSize) {
    std::vector<wchar_t> buf(static_cast<size_t>(bufferSize) + 1, L'\0');
    int n = GetClassName(hwnd, buf.data(), bufferSize);
    if (n <= 0) return false;
    const wchar_t* a = buf.data();
    for (; *a && *name; ++a, ++name)
        if (towlower(*a) != towlower(*name)) return false;
    return *a == 0 && *name == 0;
}

bool IsDialogClass(HWND hwnd) { return ClassIs(hwnd, L"Dialog") || ClassIs(hwnd, kMfcDialogClass); }

} // namespace zul_ui_detail
