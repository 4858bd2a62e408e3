// The framework's check boxes and radio buttons on a screen: which controls the framework
// takes over, taps on box and caption only, radio groups, growing to the picture, the box
// side, and the pictures by state and display mode.
#include "uikit/dlgutils.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/resslots.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcheckradio.h"
#include "uikit/zulcolors.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
constexpr int kChecksTemplate = 7102;
enum { kAuto = 401, kPlain, kR1, kR2, kR3, kPlainRadio, kLeftText, kGroup, kEditBox, kTiny = 420 };

void RegisterChecksScreen() {
    static bool done = [] {
        TestLibrary();
        zul_mfc::CDialogDecl d(L"Store options", 160, 150);
        d.Id(kChecksTemplate).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        d.ControlAt(kAuto, zul_mfc::ECtlKind::CheckBox, L"Auto store", 4, 30, 100, 12, WS_GROUP)
            .CustomControlAt(kPlain, L"BUTTON", 4, 44, 100, 12, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX)
            .ControlAt(kR1, zul_mfc::ECtlKind::RadioButton, L"Grid", 4, 60, 60, 12, WS_GROUP)
            .ControlAt(kR2, zul_mfc::ECtlKind::RadioButton, L"Local", 4, 72, 60, 12)
            .ControlAt(kR3, zul_mfc::ECtlKind::RadioButton, L"WGS84", 4, 84, 60, 12)
            .CustomControlAt(kPlainRadio, L"BUTTON", 4, 96, 60, 12, WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON)
            .ControlAt(kLeftText, zul_mfc::ECtlKind::CheckBox, L"Beep", 72, 64, 60, 12, WS_GROUP | BS_LEFTTEXT)
            .ControlAt(kGroup, zul_mfc::ECtlKind::GroupBox, L"Sound", 68, 52, 70, 30)
            .ControlAt(kEditBox, zul_mfc::ECtlKind::Edit, L"2", 70, 114, 60, 12);
        MfcRegisterDialog(L"uikittestres.dll", d);
        return true;
    }();
    (void)done;
}

class CChecksScreen : public CDlgBase {
public:
    CChecksScreen()
        : CDlgBase(ResDefSet(kChecksTemplate, kChecksTemplate, kChecksTemplate, kChecksTemplate), nullptr, true) {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != IDCANCEL) clicks.push_back(LOWORD(wParam));
        return CDlgBase::OnCommand(wParam, lParam);
    }
    std::vector<int> clicks;
};

CZulCheckRadioButton* Box(HWND dlg, int id) {
    return dynamic_cast<CZulCheckRadioButton*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, id)));
}

// A finger down and up at a point of the control.
void TapAt(HWND control, POINT p) {
    ::SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    ::SendMessage(control, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}
// A tap in the middle of the box and caption.
void TapHot(HWND dlg, int id) {
    const RECT& r = Box(dlg, id)->GetHotRect();
    TapAt(::GetDlgItem(dlg, id), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

std::vector<int> CheckedOf(HWND dlg, const std::vector<int>& ids) {
    std::vector<int> out;
    for (int id : ids)
        if (::SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED) out.push_back(id);
    return out;
}

class CheckRadio : public UiTest {
protected:
    void run(std::function<void(zul_uitest::CUiScript&, CChecksScreen&)> script) {
        RegisterChecksScreen();
        CChecksScreen screen;
        RunScreen(screen, kChecksTemplate, [&](zul_uitest::CUiScript& s) { script(s, screen); });
    }
};

} // namespace

TEST_F(CheckRadio, TheFrameworkTakesOverCheckBoxesAndRadioButtonsOnly) {
    std::vector<std::string> wrong;
    run([&](zul_uitest::CUiScript& s, CChecksScreen&) {
        s.Check("attached", [&](HWND d) {
            for (int id : {kAuto, kPlain, kLeftText})
                if (!Box(d, id) || Box(d, id)->GetKind() != 0) wrong.push_back("check box " + std::to_string(id));
            for (int id : {kR1, kR2, kR3, kPlainRadio})
                if (!Box(d, id) || Box(d, id)->GetKind() != 4) wrong.push_back("radio button " + std::to_string(id));
            for (int id : {kGroup, kEditBox})
                if (Box(d, id)) wrong.push_back("taken over " + std::to_string(id));
            // Owner-drawn now, answering as its kind.
            if ((::GetWindowLong(::GetDlgItem(d, kAuto), GWL_STYLE) & BS_TYPEMASK) != BS_OWNERDRAW)
                wrong.push_back("not owner-drawn");
            if (::SendDlgItemMessage(d, kR1, WM_GETDLGCODE, 0, 0) != DLGC_RADIOBUTTON) wrong.push_back("radio code");
            if (::SendDlgItemMessage(d, kAuto, WM_GETDLGCODE, 0, 0) != DLGC_BUTTON) wrong.push_back("check code");
            SIZE box = Box(d, kAuto)->GetBoxSize();
            if (box.cx != 26 || box.cy != 26) wrong.push_back("VGA box size");
            return true;
        });
    });
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(CheckRadio, TapsCheckAndRadioGroupsUncheckTheirAutomaticButtons) {
    std::vector<std::vector<int>> seen;
    std::vector<int> clicks;
    run([&](zul_uitest::CUiScript& s, CChecksScreen& screen) {
        const std::vector<int> radios{kR1, kR2, kR3, kPlainRadio}, checks{kAuto, kPlain};
        auto note = [&](std::function<void(HWND)> act, std::vector<int> ids) {
            return [&seen, act, ids](HWND d) {
                act(d);
                seen.push_back(CheckedOf(d, ids));
                return true;
            };
        };
        s.Check("R1 by message",
                note([](HWND d) { ::SendDlgItemMessage(d, kR1, BM_SETCHECK, BST_CHECKED, 0); }, radios))
            .Check("plain radio checks nobody else",
                   note([](HWND d) { ::SendDlgItemMessage(d, kPlainRadio, BM_SETCHECK, BST_CHECKED, 0); }, radios))
            .Check("tap R2", note([](HWND d) { TapHot(d, kR2); }, radios))
            .Check("tap R3", note([](HWND d) { TapHot(d, kR3); }, radios))
            .Check("R1 by message again",
                   note([](HWND d) { ::SendDlgItemMessage(d, kR1, BM_SETCHECK, BST_CHECKED, 0); }, radios))
            .Check("plain check box, first tap", note([](HWND d) { TapHot(d, kPlain); }, checks))
            .Check("plain check box, second tap", note([](HWND d) { TapHot(d, kPlain); }, checks))
            .Check("auto check box", note([](HWND d) { TapHot(d, kAuto); }, checks))
            .Check("state 2 unchecks",
                   note([](HWND d) { ::SendDlgItemMessage(d, kAuto, BM_SETCHECK, BST_INDETERMINATE, 0); }, checks))
            .Check("a tap beside the caption does nothing",
                   note(
                       [](HWND d) {
                           RECT rc;
                           ::GetClientRect(::GetDlgItem(d, kAuto), &rc);
                           TapAt(::GetDlgItem(d, kAuto), POINT{rc.right - 2, rc.bottom / 2});
                       },
                       checks))
            .Check("clicks", [&](HWND) {
                clicks = screen.clicks;
                return true;
            });
    });
    const std::vector<std::vector<int>> expected{{kR1},
                                                 {kR1, kPlainRadio},
                                                 {kR2, kPlainRadio},
                                                 {kR3, kPlainRadio},
                                                 {kR1, kPlainRadio},
                                                 {kPlain},
                                                 {},
                                                 {kAuto},
                                                 {},
                                                 {}};
    EXPECT_EQ(seen, expected);
    // The parent hears of every tap, and of nothing else.
    EXPECT_EQ(clicks, (std::vector<int>{kR2, kR3, kPlain, kPlain, kAuto}));
}

TEST_F(CheckRadio, BoxSideAndGrowingToThePicture) {
    std::vector<std::string> wrong;
    run([&](zul_uitest::CUiScript& s, CChecksScreen&) {
        s.Check("box side", [&](HWND d) {
            ::UpdateWindow(d);
            RECT rc;
            ::GetClientRect(::GetDlgItem(d, kLeftText), &rc);
            const RECT& right = Box(d, kLeftText)->GetHotRect();
            const RECT& left = Box(d, kAuto)->GetHotRect();
            if (right.right != rc.right) wrong.push_back("left text: box not at the right edge");
            if (left.left != 0) wrong.push_back("box not at the left edge");
            return true;
        });
        s.Check("growing", [&](HWND d) {
            HWND tiny = ::CreateWindowEx(0, L"BUTTON", L"Tiny", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 300, 120,
                                         11, d, reinterpret_cast<HMENU>(kTiny), nullptr, nullptr);
            SubclassDialogControls(CWnd::FromHandle(d));
            RECT r;
            ::GetWindowRect(tiny, &r);
            ::ScreenToClient(d, reinterpret_cast<POINT*>(&r.left));
            ::ScreenToClient(d, reinterpret_cast<POINT*>(&r.right));
            // 26 high around the old centre: up by half the difference, rounded down.
            if (r.top != 300 - 7 || r.bottom - r.top != 26 || r.left != 10 || r.right - r.left != 120)
                wrong.push_back("not grown around its centre");
            return true;
        });
    });
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(CheckRadio, PicturesFollowKindStateAndDisplayMode) {
    struct Case {
        UINT kindAndState;
        int mode;
        UINT id;
    };
    const Case cases[] = {
        {ZUL_CHECK_DISABLED | ZUL_CHECK_CHECKED, DISPLAY_VGA, 15701},
        {ZUL_CHECK_FOCUSED | ZUL_CHECK_CHECKED, DISPLAY_VGA_WIDE, 15703},
        {ZUL_CHECK_CHECKED, DISPLAY_QVGA, 15704},
        {ZUL_CHECK_DISABLED | ZUL_CHECK_FOCUSED, DISPLAY_VGA, 15707}, // disabled wins unchecked
        {ZUL_CHECK_FOCUSED, DISPLAY_WIDE1024, 15728},
        {0, DISPLAY_QVGA, 15710},
        {4 | ZUL_CHECK_DISABLED | ZUL_CHECK_FOCUSED | ZUL_CHECK_CHECKED, DISPLAY_VGA, 15713},
        {4 | ZUL_CHECK_FOCUSED | ZUL_CHECK_CHECKED, DISPLAY_QVGA, 15714},
        {4 | ZUL_CHECK_CHECKED, DISPLAY_WIDE1024, 15732},
        {4 | ZUL_CHECK_DISABLED, DISPLAY_VGA_WIDE, 15719},
        {4 | ZUL_CHECK_FOCUSED, DISPLAY_QVGA, 15720},
        {4, DISPLAY_WIDE1024, 15735},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(CheckBoxBitmapId(c.kindAndState, c.mode), c.id);
        CBitmap bmp;
        EXPECT_TRUE(LoadFrameworkBitmap(&bmp, c.id));
    }
    // Loading takes the current mode's size, and only into an empty bitmap.
    SelectProfile(WCE_PROFILE_QVGA);
    CBitmap small;
    ASSERT_TRUE(LoadCheckBoxBitmap(&small, 4));
    BITMAP bm{};
    ASSERT_TRUE(GetObject(small.m_hObject, sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 13);
    EXPECT_FALSE(LoadCheckBoxBitmap(&small, 0));
}

TEST_F(CheckRadio, ScreensArePicturedInThreeProfiles) {
    SetColorScheme(3);
    for (const TProfile& p : PictureProfiles()) {
        SCOPED_TRACE(p.name);
        SelectProfile(p.id);
        const std::filesystem::path png = PictureDir() / (std::string("check-radio-") + p.name + ".png");
        run([&](zul_uitest::CUiScript& s, CChecksScreen&) {
            s.Check("states", [](HWND d) {
                 ::SendDlgItemMessage(d, kAuto, BM_SETCHECK, BST_CHECKED, 0);
                 ::SetDlgItemText(d, kPlain, L"Offsets");
                 ::SetDlgItemText(d, kPlainRadio, L"Manual");
                 ::SendDlgItemMessage(d, kR2, BM_SETCHECK, BST_CHECKED, 0);
                 ::EnableWindow(::GetDlgItem(d, kPlainRadio), FALSE);
                 return true;
             }).SavePng(png.wstring());
        });
        EXPECT_GT(std::filesystem::file_size(png), 100u);
    }
    SetColorScheme(0);
}
