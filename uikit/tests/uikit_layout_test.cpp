// Layouts: scaling controls to another screen size, taking another template's layout on a
// relayout, lists of controls and texts fitted to a control.
#include "baseutil/zul_trace.h"
#include "uikit/dlgutils.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
constexpr int kPortrait = 7102, kOther = 7103;
enum { kLabel = 1001, kName = 1002, kCode = 1003, kOnlyPortrait = 1005, kLowId = 95 };

void RegisterLayouts() {
    static bool done = [] {
        TestLibrary();
        zul_mfc::CDialogDecl a(L"Point", 160, 150);
        a.Id(kPortrait).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        a.ControlAt(kLabel, zul_mfc::ECtlKind::Static, L"Point name", 6, 40, 80, 10)
            .ControlAt(kName, zul_mfc::ECtlKind::Edit, L"PT-1", 6, 54, 100, 14)
            .ControlAt(kCode, zul_mfc::ECtlKind::ComboDropList, L"", 6, 80, 100, 60)
            .ControlAt(kOnlyPortrait, zul_mfc::ECtlKind::PushButton, L"Measure", 6, 110, 60, 14)
            .ControlAt(kLowId, zul_mfc::ECtlKind::PushButton, L"Back", 80, 110, 60, 14);
        MfcRegisterDialog(L"uikittestres.dll", a);
        zul_mfc::CDialogDecl b(L"Point", 200, 120);
        b.Id(kOther).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        b.ControlAt(kLabel, zul_mfc::ECtlKind::Static, L"Point name", 60, 20, 80, 10)
            .ControlAt(kName, zul_mfc::ECtlKind::Edit, L"", 60, 34, 80, 14)
            .ControlAt(kCode, zul_mfc::ECtlKind::ComboDropList, L"", 60, 60, 80, 50);
        MfcRegisterDialog(L"uikittestres.dll", b);
        return true;
    }();
    (void)done;
}

class CPointScreen : public CDlgBase {
public:
    CPointScreen() : CDlgBase(ResDefSet(kPortrait, kPortrait, kPortrait, kPortrait), nullptr, true) {}
};

RECT ClientRectOf(HWND dlg, int id) {
    RECT r;
    GetWindowRect(GetDlgItem(dlg, id), &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(dlg, &tl);
    ScreenToClient(dlg, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

class Layouts : public UiTest {
protected:
    void run(std::function<void(zul_uitest::CUiScript&, CPointScreen&)> script) {
        RegisterLayouts();
        CPointScreen screen;
        RunScreen(screen, kPortrait, [&](zul_uitest::CUiScript& s) { script(s, screen); });
    }
};

TEST_F(Layouts, RelayoutTakesTheRectanglesOfTheOtherTemplateAndReportsMissingControls) {
    SelectProfile(WCE_PROFILE_VGA_WIDE);
    RECT name{}, expectedName{60, 34, 140, 48}, label{}, expectedLabel{60, 20, 140, 30}, code{},
        expectedCode{60, 60, 140, 110};
    size_t missing1005 = 0, missing95 = 0;
    run([&](zul_uitest::CUiScript& s, CPointScreen& screen) {
        auto log = std::make_shared<zul_trace::CLogCapture>();
        s.Check("switch the templates",
                [&screen](HWND d) {
                    screen.SetTemplates(ResDefSet(kOther, kOther, kOther, kOther));
                    return ::PostMessage(d, ZUL_WM_RECREATE_LAYOUT, 0, 0);
                })
            .Check("read",
                   [&, log](HWND d) {
                       name = ClientRectOf(d, kName);
                       label = ClientRectOf(d, kLabel);
                       code = ClientRectOf(d, kCode);
                       MapDialogRect(d, &expectedName);
                       MapDialogRect(d, &expectedLabel);
                       MapDialogRect(d, &expectedCode);
                       missing1005 = log->Count(L"VGA and VGA Wide resources mismatch. Control 1005 is missed.");
                       missing95 = log->Count(L"Control 95 ");
                       return true;
                   })
            .SavePng((PictureDir() / "relayout-vga-wide.png").wstring());
    });
    EXPECT_EQ(name.left, expectedName.left);
    EXPECT_EQ(name.top, expectedName.top);
    EXPECT_EQ(name.right, expectedName.right);
    EXPECT_EQ(label.left, expectedLabel.left);
    EXPECT_EQ(label.bottom, expectedLabel.bottom);
    EXPECT_EQ(code.left, expectedCode.left);
    EXPECT_EQ(code.top, expectedCode.top);
    EXPECT_EQ(missing1005, 1u);
    EXPECT_EQ(missing95, 0u);
}

TEST_F(Layouts, ScalingKeepsPictureSizesEditHeightsAndAddsTheComboList) {
    MfcRegisterControlClasses();
    HWND parent = CreateWindowEx(0, L"STATIC", L"", WS_POPUP, 0, 0, 480, 800, nullptr, nullptr, nullptr, nullptr);
    HWND picture =
        CreateWindowEx(0, L"STATIC", L"", WS_CHILD | SS_BITMAP, 10, 10, 20, 20, parent, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowEx(0, L"EDIT", L"", WS_CHILD, 10, 40, 100, 20, parent, nullptr, nullptr, nullptr);
    HWND combo = CreateWindowEx(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 10, 70, 100, 120, parent, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(parent && picture && edit && combo);
    RECT drop{};
    RECT comboBefore;
    GetWindowRect(combo, &comboBefore);
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop)));
    const SIZE from{480, 640}, to{480, 800};
    ScaleChildWindows(parent, &from, &to);
    auto rectOf = [parent](HWND h) {
        RECT r;
        GetWindowRect(h, &r);
        POINT tl{r.left, r.top};
        ScreenToClient(parent, &tl);
        return RECT{tl.x, tl.y, tl.x + r.right - r.left, tl.y + r.bottom - r.top};
    };
    const RECT p = rectOf(picture), e = rectOf(edit), c = rectOf(combo);
    EXPECT_EQ(p.left, 10);
    EXPECT_EQ(p.top, 15); // cell 13..38, the picture centred in it
    EXPECT_EQ(p.right - p.left, 20);
    EXPECT_EQ(p.bottom - p.top, 20);
    EXPECT_EQ(e.top, 50);
    EXPECT_EQ(e.bottom - e.top, 20);
    const int scaledTop = MulDiv(70, 800, 640),
              scaledBottom = MulDiv(70 + comboBefore.bottom - comboBefore.top, 800, 640);
    EXPECT_EQ(c.top, scaledTop);
    // Closed, the combo box stays as high as its field; the added height is its open list's.
    EXPECT_EQ(c.bottom - c.top, comboBefore.bottom - comboBefore.top);
    RECT open{};
    ASSERT_TRUE(SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&open)));
    EXPECT_EQ(open.bottom - open.top, scaledBottom - scaledTop + (drop.bottom - drop.top));
    DestroyWindow(parent);
}

TEST_F(Layouts, ControlListsAndFittedTexts) {
    std::vector<std::string> wrong;
    run([&](zul_uitest::CUiScript& s, CPointScreen& screen) {
        s.Check("lists and texts", [&](HWND d) {
            const int ids[] = {kLabel, kName};
            if (!EnableDlgItems(&screen, ids, 2, 1) || IsWindowEnabled(GetDlgItem(d, kName)))
                wrong.push_back("disable");
            if (!EnableDlgItems(&screen, ids, 2, 2)) wrong.push_back("mode 2 result");
            if (!IsWindowEnabled(GetDlgItem(d, kName)) || IsWindowVisible(GetDlgItem(d, kName)))
                wrong.push_back("mode 2 state");
            const int missing[] = {kName, 4711};
            if (EnableDlgItems(&screen, missing, 2, 3)) wrong.push_back("a missing control counts as done");
            if (!IsWindowVisible(GetDlgItem(d, kName))) wrong.push_back("mode 3 state");
            zul_trace::CLogCapture log;
            if (EnableDlgItems(&screen, ids, 2, 7)) wrong.push_back("mode 7 accepted");

            CWnd* label = screen.GetDlgItem(kLabel);
            zul_text::CZulString out;
            if (FitTextToControl(out, label, L"Point name") != L"Point name") wrong.push_back("fitting text changed");
            FitTextToControl(out, label, L"Point name of the last measured control point in the north");
            if (out.Right(3) != L"..." || out.GetLength() < 5) wrong.push_back("long text: " + Narrow(out.str()));
            label->SetWindowPos(nullptr, 0, 0, 1, 10, SWP_NOMOVE | SWP_NOZORDER);
            FitTextToControl(out, label, L"Point name");
            if (out != L"P...") wrong.push_back("never fits: " + Narrow(out.str()));
            // Mode 7 is reported for each of the two controls, the text that never fits once.
            if (log.Count(L"DlgUtils") != 3) wrong.push_back("reports: " + std::to_string(log.Count(L"DlgUtils")));
            return true;
        });
    });
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

} // namespace
