// Test support: the framework started once per process, a small test resource library with
// screens of every display mode, a fixture on the virtual clock, and the picture folder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_template.h"
#include "uikit/dlgbase.h"
#include "uikit/dlgdef.h"
#include "uikit/keyboard.h"
#include "uikit/resslots.h"
#include "uitest/uitest.h"
#include "zultest/zultest.h"

namespace uitestsupport {

constexpr int kScreenTemplate = 7100; // one id for every mode
constexpr int kEdit = 101, kNote = 102;

inline HINSTANCE TestLibrary() {
    static HINSTANCE lib = [] {
        zul_mfc::CDialogDecl d(L"Stake point", 160, 150);
        d.Id(kScreenTemplate).Size(1, 150, 100).Size(3, 200, 120).Size(2, 300, 140);
        d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        d.ControlAt(kNote, zul_mfc::ECtlKind::Static, L"Point name", 6, 40, 80, 10)
            .ControlAt(kEdit, zul_mfc::ECtlKind::Edit, L"PT-1001", 6, 54, 100, 14);
        MfcRegisterDialog(L"uikittestres.dll", d);
        return MfcResourceLibrary(L"uikittestres.dll");
    }();
    return lib;
}

class CScreen : public CDlgBase {
public:
    explicit CScreen(CWnd* parent = nullptr)
        : CDlgBase(ResDefSet(kScreenTemplate, kScreenTemplate, kScreenTemplate, kScreenTemplate), parent, true) {}
    std::function<void(CScreen&)> onInit;
    BOOL OnInitDialog() override {
        CDlgBase::OnInitDialog();
        if (onInit) onInit(*this);
        return TRUE;
    }
};

// Keeps the screens' resource library current for the scope.
class CTestResources {
public:
    CTestResources() : m_old(AfxGetResourceHandle()) { AfxSetResourceHandle(TestLibrary()); }
    ~CTestResources() { AfxSetResourceHandle(m_old); }

private:
    HINSTANCE m_old;
};

// Runs a screen modally under a script that starts when its dialog shows and ends by closing it.
template <class Screen>
void RunScreen(Screen& screen, int templateId, const std::function<void(zul_uitest::CUiScript&)>& script) {
    CTestResources res;
    zul_uitest::CUiScript s;
    s.ExpectDialog(templateId);
    script(s);
    s.Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
    zul_uitest::CUiRun r(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(r.Finish());
}

inline std::wstring TextOf(HWND h) {
    wchar_t buffer[256] = {};
    ::GetWindowText(h, buffer, 255);
    return buffer;
}

inline std::filesystem::path PictureDir() {
    std::filesystem::path dir = zultest::BinDir().parent_path() / "test-output" / "uikit";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string Narrow(const std::wstring& s) { return zul_text::ToUtf8(zul_text::CZulString(s)).str(); }

struct TProfile {
    WceProfileId id;
    const char* name;
};
// The three profiles every screen is looked at in.
inline const std::vector<TProfile>& PictureProfiles() {
    static const std::vector<TProfile> p{
        {WCE_PROFILE_QVGA, "qvga"}, {WCE_PROFILE_VGA_PORTRAIT, "vga-portrait"}, {WCE_PROFILE_VGA_WIDE, "vga-wide"}};
    return p;
}

inline BOOL CALLBACK CollectOwn(HWND hwnd, LPARAM lp) {
    if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId())
        reinterpret_cast<std::vector<HWND>*>(lp)->push_back(hwnd);
    return TRUE;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        WceUseVirtualClock(1000);
        SelectProfile(WCE_PROFILE_VGA_PORTRAIT);
        ASSERT_TRUE(zul_ui::StartFramework());
        // Taps only open the on-screen keyboard in the tests that ask for it.
        SetAutoKeyboardEnabled(false);
    }
    void TearDown() override {
        std::vector<HWND> own;
        EnumWindows(CollectOwn, reinterpret_cast<LPARAM>(&own));
        for (HWND h : own)
            if (IsWindow(h)) DestroyWindow(h);
        WceUseRealClock();
        SelectProfile(WCE_PROFILE_VGA_PORTRAIT);
    }
    // Switches the screen; the framework's resources follow the display mode.
    static void SelectProfile(WceProfileId id) {
        WceSelectDisplayProfile(id);
        zul_ui::ResetDisplayCaches();
        if (zul_ui::IsFrameworkStarted()) {
            zul_ui::StopFramework();
            zul_ui::StartFramework();
        }
        CTitleBar::ReloadBackground();
    }
};

// A memory picture filled with one colour.
struct TCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    TCanvas(int w, int h, COLORREF fill) {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        RECT r{0, 0, w, h};
        HBRUSH b = CreateSolidBrush(fill);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ~TCanvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The box around every pixel that is not `back`; empty when there is none.
    RECT Ink(COLORREF back, int w, int h) const {
        RECT r{w, h, -1, -1};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (GetPixel(dc, x, y) != back)
                    r = RECT{std::min<LONG>(r.left, x), std::min<LONG>(r.top, y), std::max<LONG>(r.right, x),
                             std::max<LONG>(r.bottom, y)};
        return r;
    }
    int Count(COLORREF c, int w, int h) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) n += GetPixel(dc, x, y) == c;
        return n;
    }
};

} // namespace uitestsupport
