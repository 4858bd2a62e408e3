// Display profiles: screen metrics, dialog units, rotation and when a profile may change.
#include "wce_test_support.h"

using namespace wcetest;

namespace {

class Display : public WceTest {
protected:
    void TearDown() override {
        WceTest::TearDown();
        WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT);
    }
};

TEST_F(Display, EachProfileReportsItsMetricsAndDialogUnits) {
    const struct {
        WceProfileId id;
        const wchar_t* name;
        int cx, cy, mode;
        RECT dialog; // in dialog units
        int px, py;  // what it fills
    } table[] = {
        {WCE_PROFILE_QVGA, L"qvga", 320, 240, 1, {0, 0, 183, 137}, 320, 240},
        {WCE_PROFILE_VGA_PORTRAIT, L"vga-portrait", 480, 640, 0, {0, 0, 137, 183}, 480, 640},
        {WCE_PROFILE_VGA_WIDE, L"vga-wide", 640, 480, 3, {0, 0, 183, 137}, 640, 480},
        {WCE_PROFILE_WVGA, L"800x480", 800, 480, 3, {0, 0, 183, 137}, 640, 480},
        {WCE_PROFILE_WSVGA, L"1024x600", 1024, 600, 2, {0, 0, 183, 137}, 640, 480},
    };
    for (auto& row : table) {
        SCOPED_TRACE(Narrow(row.name));
        ASSERT_TRUE(WceSelectDisplayProfileByName(row.name));
        WceDisplayProfile p{};
        WceGetDisplayProfile(&p);
        EXPECT_EQ(p.id, row.id);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), row.cx);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), row.cy);
        EXPECT_EQ(p.bitsPerPixel, 16);
        EXPECT_EQ(p.displayMode, row.mode);
        EXPECT_EQ(p.orientation, static_cast<DWORD>(DMDO_0));
        DEVMODE dm{};
        dm.dmSize = 192;
        dm.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
        EXPECT_EQ(dm.dmBitsPerPel, 16u);
        EXPECT_EQ(dm.dmPelsWidth, static_cast<DWORD>(row.cx));
        HWND dlg = MakeTop(L"dialog");
        RECT r = row.dialog;
        ASSERT_TRUE(MapDialogRect(dlg, &r));
        EXPECT_EQ(r.right, row.px);
        EXPECT_EQ(r.bottom, row.py);
        LONG base = GetDialogBaseUnits();
        EXPECT_NEAR(MulDiv(row.dialog.right, LOWORD(base), 4), row.px, 3);
        EXPECT_NEAR(MulDiv(row.dialog.bottom, HIWORD(base), 8), row.py, 3);
        // A window of the default size fills the screen.
        HWND full = CreateWindowEx(0, TestClass(), L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        GetWindowRect(full, &r);
        EXPECT_EQ(r.right, row.cx);
        EXPECT_EQ(r.bottom, row.cy);
        // While windows live the profile stays.
        EXPECT_FALSE(WceSelectDisplayProfile(WCE_PROFILE_QVGA));
        DestroyWindow(full);
        DestroyWindow(dlg);
    }
    EXPECT_FALSE(WceSelectDisplayProfileByName(L"hvga"));
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST_F(Display, RotationSwapsTheSizeAndTellsTopLevelWindows) {
    ASSERT_TRUE(WceSelectDisplayProfile(WCE_PROFILE_VGA_PORTRAIT));
    HWND full = CreateWindowEx(0, TestClass(), L"frame", WS_POPUP | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    HWND small = MakeTop(L"small", WS_POPUP, RECT{0, 0, 100, 50});
    HWND child = MakeChild(full, 1);
    Journal::Get().Clear();
    // The orientation switch as the framework does it: query, then a quarter turn.
    DEVMODE dm{};
    dm.dmSize = 192;
    dm.dmFields = DM_DISPLAYORIENTATION;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_TEST, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(dm.dmDisplayOrientation, static_cast<DWORD>(DMDO_0));
    dm.dmDisplayOrientation = DMDO_90;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    WceDisplayProfile p{};
    WceGetDisplayProfile(&p);
    EXPECT_EQ(p.displayMode, 3);
    auto seen = Journal::Get().Take();
    for (HWND h : {full, small}) {
        std::vector<Seen> mine;
        for (auto& s : seen)
            if (s.hwnd == h && (s.message == WM_SIZE || s.message == WM_SETTINGCHANGE)) mine.push_back(s);
        ASSERT_EQ(mine.size(), 2u);
        EXPECT_EQ(mine[0].message, static_cast<UINT>(WM_SIZE));
        EXPECT_EQ(mine[1].message, static_cast<UINT>(WM_SETTINGCHANGE));
        EXPECT_EQ(mine[1].wParam, static_cast<WPARAM>(SETTINGCHANGE_RESET));
        if (h == full) {
            EXPECT_EQ(LOWORD(mine[0].lParam), 640);
            EXPECT_EQ(HIWORD(mine[0].lParam), 480);
        } else {
            EXPECT_EQ(LOWORD(mine[0].lParam), 100); // not full screen: keeps its size
        }
    }
    for (auto& s : seen) EXPECT_NE(s.hwnd, child) << s.message; // children hear it from their parent
    RECT r{};
    GetWindowRect(full, &r);
    EXPECT_EQ(r.right, 640);
    // Back upright; a half turn from upright keeps the size.
    dm.dmDisplayOrientation = DMDO_0;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    dm.dmDisplayOrientation = DMDO_180;
    ASSERT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 480);
    dm.dmDisplayOrientation = 3;
    EXPECT_EQ(ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr), DISP_CHANGE_BADMODE);
    dm.dmDisplayOrientation = DMDO_0;
    ChangeDisplaySettingsEx(nullptr, &dm, nullptr, CDS_RESET, nullptr);
}

} // namespace
