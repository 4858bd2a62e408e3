// Test support: a fixture on the virtual clock that leaves no window behind, a recorder of
// the notifications a dialog receives, and bounded pumping.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_wnd.h"
#include "uitest/uitest.h"

namespace mfctest {

inline std::string Narrow(const std::wstring& s) { return zul_text::ToUtf8(zul_text::CZulString(s)).str(); }

inline void PumpAll() {
    MSG m;
    for (int i = 0; i < 10000 && PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        HWND top = m.hwnd;
        while (top && GetParent(top)) top = GetParent(top);
        if (!top || !IsDialogMessage(top, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
}

// Notifications (WM_COMMAND) a modeless test dialog received: control id and code.
struct TNote {
    int id;
    int code;
    bool operator==(const TNote& o) const { return id == o.id && code == o.code; }
};
inline std::vector<TNote>& Notes() {
    static std::vector<TNote> n;
    return n;
}
inline INT_PTR CALLBACK RecordingDlgProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) Notes().push_back({LOWORD(wParam), HIWORD(wParam)});
    return message == WM_INITDIALOG;
}

inline BOOL CALLBACK CollectOwn(HWND hwnd, LPARAM lp) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

class MfcTest : public ::testing::Test {
protected:
    void SetUp() override {
        WceUseVirtualClock(1000);
        Notes().clear();
    }
    void TearDown() override {
        std::vector<HWND> own;
        EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&own));
        for (HWND h : own)
            if (IsWindow(h)) DestroyWindow(h);
        PumpAll();
        WceUseRealClock();
        WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT);
    }
    // A modeless dialog from a declaration, shown and in front, notifications recorded.
    HWND Modeless(const zul_mfc::CDialogDecl& decl) {
        std::vector<uint8_t> bytes = decl.Build(MfcDisplayMode());
        HWND dlg = CreateDialogIndirectParam(nullptr, bytes.data(), nullptr, RecordingDlgProc, 0);
        if (dlg) {
            ShowWindow(dlg, SW_SHOW);
            SetForegroundWindow(dlg);
            PumpAll();
        }
        Notes().clear();
        return dlg;
    }
    static POINT Center(HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void Tap(HWND h) {
        POINT p = Center(h);
        WcePostMouse(WM_LBUTTONDOWN, p.x, p.y);
        WcePostMouse(WM_LBUTTONUP, p.x, p.y);
        PumpAll();
    }
    static void Key(UINT vk) {
        WcePostKey(vk, TRUE);
        WcePostKey(vk, FALSE);
        PumpAll();
    }
};

} // namespace mfctest
