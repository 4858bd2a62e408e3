// Station-type icons, code-type pictures and the library's resource library.
#include <set>

#include "ptcodekit/CodeFuncs.h"
#include "ptcodekit/CodeMessages.h"
#include "ptcodekit_test_support.h"

using namespace ptcodetest;

namespace {

using Resources = UiTest;

TEST_F(Resources, StationTypeIndex) {
    for (int type = 0; type < 28; ++type) EXPECT_EQ(GetStationTypeIconIndex(type), type);
    zul_trace::CLogCapture log;
    EXPECT_EQ(GetStationTypeIconIndex(28), -1);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 1u);
    EXPECT_EQ(GetStationTypeIconIndex(-1), -1);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 2u);
}

TEST_F(Resources, StationTypeIconsPerLayout) {
    struct {
        WceProfileId profile;
        UINT first[3];
        bool qvgaLibrary;
    } cases[] = {{WCE_PROFILE_QVGA, {175, 150, 149}, true},
                 {WCE_PROFILE_VGA_PORTRAIT, {4175, 4150, 4149}, false},
                 {WCE_PROFILE_VGA_WIDE, {4175, 4150, 4149}, false}};
    for (const auto& c : cases) {
        UseProfile(c.profile);
        const std::wstring library = MfcResourceLibraryName(GetPtCodeKitResources());
        EXPECT_EQ(library.find(L"_QVGA") != std::wstring::npos, c.qvgaLibrary) << Narrow(library.c_str());
        for (int type = 0; type < 3; ++type) EXPECT_EQ(GetStationTypeIconId(type, GetDisplayMode()), c.first[type]);
        CZulImageList list;
        ASSERT_TRUE(CreateStationTypeImageList(list, 16, 16, ILC_COLOR | ILC_MASK));
        EXPECT_EQ(list.GetImageCount(), 28);
    }
    EXPECT_EQ(GetStationTypeIconId(0, DISPLAY_WIDE1024), 2175u);
    EXPECT_EQ(GetStationTypeIconId(25, DISPLAY_WIDE1024), 2175u);
    EXPECT_EQ(GetStationTypeIconId(27, DISPLAY_QVGA), 107u);
    EXPECT_EQ(GetStationTypeIconId(28, DISPLAY_QVGA), 0u);
}

TEST_F(Resources, TheLibraryFreesItsResourcesAtExit) {
    EXPECT_NE(GetPtCodeKitResources(), nullptr);
    GetPtCodeKitApp().ExitInstance();
    EXPECT_EQ(GetPtCodeKitResources(), nullptr);
    CZulImageList list;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(AddStationTypeIcons(list)) << "no resource library";
    EXPECT_EQ(list.GetImageCount(), 0);
    ASSERT_TRUE(GetPtCodeKitApp().InitInstance());
}

TEST_F(Resources, CodeTypePictures) {
    struct {
        int mode;
        UINT line, area;
    } cases[] = {{DISPLAY_VGA, 3004, 3003}, {DISPLAY_QVGA, 1001, 1000}, {DISPLAY_WIDE1024, 1004, 1003},
                 {DISPLAY_VGA_WIDE, 3004, 3003}};
    const WceProfileId profiles[] = {WCE_PROFILE_VGA_PORTRAIT, WCE_PROFILE_QVGA, WCE_PROFILE_WSVGA,
                                     WCE_PROFILE_VGA_WIDE};
    for (const auto& c : cases) {
        UseProfile(profiles[c.mode]);
        ASSERT_EQ(GetDisplayMode(), c.mode);
        EXPECT_EQ(GetCodeTypeBitmapId(1), c.line);
        EXPECT_EQ(GetCodeTypeBitmapId(2), c.area);
        EXPECT_EQ(GetCodeTypeBitmapId(0), 0u);
        EXPECT_EQ(GetCodeTypeBitmapId(-1), 0u);
    }
    UseProfile(WCE_PROFILE_VGA_PORTRAIT);
    HBITMAP line = LoadCodeTypeBitmap(1);
    EXPECT_NE(line, nullptr);
    if (line) DeleteObject(line);
    EXPECT_EQ(LoadCodeTypeBitmap(0), nullptr);
}

TEST_F(Resources, RegisteredMessagesAreDistinctAndShared) {
    const UINT all[] = {WM_CWnd_2_CCtrlCodeComboBox, WM_RevertSel, WM_AfterSetCurSel, WM_INTRENAL_LOAD_ATTRS,
                        WM_ADJUST_LBC_HEIGHT, WM_CAST_CWND2CODECOMBO, WM_SetTopIndex_CODECOMBO,
                        WM_POST_SETFOCUS_ON_STRING, WM_CAST_WND2CCtlrCodeButton, WM_PTLIST_WIDEN_COLUMN,
                        WM_PTLIST_TAKE_FOCUS};
    std::set<UINT> seen;
    for (UINT m : all) {
        EXPECT_GE(m, 0xC000u);
        seen.insert(m);
    }
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(::RegisterWindowMessage(L"WM_CAST_CWND2CODECOMBO_C94DAB94CECE47b49A0847DC2ACDEE42"),
              WM_CAST_CWND2CODECOMBO);
}

} // namespace
