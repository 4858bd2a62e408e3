// System colours a program sets for itself (a colour scheme): they replace the built-in
// values for every later GetSysColor, system brush and default control drawing.
#include <map>
#include <mutex>
#include <vector>

#include "wce_gdi_state.h"
#include "win32ce/wce_api.h"
#include "win32ce/wce_gdi.h"

namespace {
std::mutex g_mu;
std::map<int, COLORREF>& SetColours() {
    static auto* m = new std::map<int, COLORREF>();
    return *m;
}
} // namespace

bool wce::SetSysColorOf(int index, COLORREF* out) {
    std::lock_guard<std::mutex> g(g_mu);
    auto it = SetColours().find(index);
    if (it == SetColours().end()) return false;
    *out = it->second;
    return true;
}

extern "C" BOOL SetSysColors(int count, const int* indexes, const COLORREF* colours) {
    if (count < 0 || (count > 0 && (!indexes || !colours))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // All or nothing: an unknown index leaves every colour as it was.
    for (int i = 0; i < count; ++i)
        if (wce::SysColor(indexes[i]) == CLR_INVALID) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    {
        std::lock_guard<std::mutex> g(g_mu);
        for (int i = 0; i < count; ++i) SetColours()[indexes[i] & ~SYS_COLOR_INDEX_FLAG] = colours[i] & 0x00FFFFFF;
    }
    wce::RecolourSysBrushes();
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(lp)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops) {
        SendNotifyMessage(h, WM_SYSCOLORCHANGE, 0, 0);
        InvalidateRect(h, nullptr, TRUE);
    }
    return TRUE;
}
