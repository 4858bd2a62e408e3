// Framework buttons on a screen: tab groups with their check mark, the menu button, the toggle
// button, the buttons the framework attaches by itself, and how faces, arrows and frames draw.
#include "uikit/zulbutton.h"
#include "uikit/zulcolors.h"
#include "uikit/zulcheckradio.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
constexpr int kButtonsTemplate = 7101;
enum { kTab1 = 201, kTab2, kTab3, kMenu, kToggle, kDefault, kDisabled, kCheck };
enum { kCmdMetres = 301, kCmdFeet, kCmdChains };

void RegisterButtonsScreen() {
    static bool done = [] {
        TestLibrary();
        zul_mfc::CDialogDecl d(L"Units", 160, 150);
        d.Id(kButtonsTemplate).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        for (int i = 0; i < 3; ++i)
            d.ControlAt(kTab1 + i, zul_mfc::ECtlKind::PushButton,
                        std::vector<std::wstring>{L"Grid", L"Local", L"WGS84"}[i], 4 + 52 * i, 34, 50, 18);
        d.ControlAt(kMenu, zul_mfc::ECtlKind::PushButton, L"Units", 4, 58, 70, 18)
            .ControlAt(kToggle, zul_mfc::ECtlKind::PushButton, L"", 80, 58, 30, 26)
            .ControlAt(kDefault, zul_mfc::ECtlKind::DefPushButton, L"Store", 4, 90, 70, 18)
            .ControlAt(kDisabled, zul_mfc::ECtlKind::PushButton, L"Measure", 80, 90, 70, 18, WS_DISABLED)
            .ControlAt(kCheck, zul_mfc::ECtlKind::CheckBox, L"Auto store", 4, 114, 100, 12);
        MfcRegisterDialog(L"uikittestres.dll", d);
        return true;
    }();
    (void)done;
}

class CButtonsScreen : public CDlgBase {
public:
    CButtonsScreen()
        : CDlgBase(ResDefSet(kButtonsTemplate, kButtonsTemplate, kButtonsTemplate, kButtonsTemplate), nullptr, true) {}
    BOOL OnInitDialog() override {
        CDlgBase::OnInitDialog();
        const UINT tabs[] = {kTab1, kTab2, kTab3};
        CZulButton::MakeTabGroup(tabs, 3, this);
        menu.SubclassDlgItem(kMenu, this);
        menu.AppendMenu(kCmdMetres, L"Metres", MF_STRING);
        menu.AppendMenu(kCmdFeet, L"Feet", MF_STRING);
        toggle.SubclassToggle(kToggle, this, 13007, 13003);
        return TRUE;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back(static_cast<int>(LOWORD(wParam)) * 10 + HIWORD(wParam));
        return CDlgBase::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == ZUL_WM_CHECK_CHANGED) checks.push_back({static_cast<int>(wParam), static_cast<int>(lParam)});
        return CDlgBase::WindowProc(message, wParam, lParam);
    }
    CZulButton* Button(int id) {
        return dynamic_cast<CZulButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, id)));
    }

    CMenuButton menu;
    CZulToggleButton toggle;
    std::vector<int> commands; // id * 10 + notification code
    std::vector<std::pair<int, int>> checks;
};

// Draws a button's face into a bitmap of its size, as its parent would ask it to.
struct TFace {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    RECT rc{};
    TFace(CZulButton& b, UINT state) {
        ::GetClientRect(b.m_hWnd, &rc);
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bitmap);
        FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_BUTTON;
        dis.itemState = state;
        dis.hwndItem = b.m_hWnd;
        dis.hDC = dc;
        dis.rcItem = rc;
        b.DrawItem(&dis);
    }
    ~TFace() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) n += GetPixel(dc, x, y) == c;
        return n;
    }
};

class Buttons : public UiTest {
protected:
    void run(std::function<void(zul_uitest::CUiScript&, CButtonsScreen&)> script) {
        RegisterButtonsScreen();
        CButtonsScreen screen;
        RunScreen(screen, kButtonsTemplate, [&](zul_uitest::CUiScript& s) { script(s, screen); });
    }
};

TEST_F(Buttons, TabGroupChecksOneTabAndShowsItsMark) {
    std::vector<bool> afterFirst, afterSecond;
    std::vector<std::pair<int, int>> checks;
    run([&](zul_uitest::CUiScript& s, CButtonsScreen& screen) {
        auto states = [&screen](std::vector<bool>& out) {
            return [&screen, &out](HWND) {
                for (int id : {kTab1, kTab2, kTab3}) out.push_back(screen.Button(id)->GetCheck());
                return true;
            };
        };
        s.Check("tabs are tab buttons", [&screen](HWND) { return screen.Button(kTab1)->GetButtonMode() == 12; })
            .Tap(kTab2)
            .Check("after the first tap", states(afterFirst))
            .Tap(kTab2)
            .Tap(kTab3)
            .Check("after the third tap", states(afterSecond))
            .Check("notes", [&](HWND) {
                checks = screen.checks;
                return true;
            });
    });
    EXPECT_EQ(afterFirst, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(afterSecond, (std::vector<bool>{false, false, true}));
    // Only a tab that becomes checked tells its parent; tapping a checked tab changes nothing.
    EXPECT_EQ(checks, (std::vector<std::pair<int, int>>{{kTab2, 1}, {kTab3, 1}}));
    ASSERT_NE(CZulButton::s_checkMark.bitmap, nullptr);
    EXPECT_EQ(CZulButton::s_checkMark.size.cx, 24);
}

TEST_F(Buttons, MenuButtonDropsItsMenuInsteadOfClicking) {
    std::vector<int> commands;
    std::wstring first;
    run([&](zul_uitest::CUiScript& s, CButtonsScreen& screen) {
        s.Check("rename the first entry",
                [&](HWND) {
                    EXPECT_TRUE(screen.menu.SetItemText(kCmdMetres, L"Metres (m)"));
                    EXPECT_FALSE(screen.menu.SetItemText(kCmdChains, L"Chains"));
                    wchar_t buf[64] = {};
                    GetMenuString(screen.menu.GetMenu(), 0, buf, 64, MF_BYPOSITION);
                    first = buf;
                    screen.commands.clear();
                    return true;
                })
            .Tap(kMenu)
            .ChooseMenuItem(kCmdFeet)
            .Check("commands", [&](HWND) {
                commands = screen.commands;
                return true;
            });
    });
    EXPECT_EQ(first, L"Metres (m)");
    EXPECT_EQ(commands, std::vector<int>{kCmdFeet * 10});
}

TEST_F(Buttons, ToggleStartsUncheckedAndItsOwnerSwapsTheBitmap) {
    std::vector<UINT> bitmaps;
    std::vector<bool> states;
    run([&](zul_uitest::CUiScript& s, CButtonsScreen& screen) {
        auto read = [&](HWND) {
            states.push_back(screen.toggle.GetToggleCheck());
            bitmaps.push_back(screen.toggle.GetBitmapId());
            return true;
        };
        s.Check("start", read).Tap(kToggle).Check("tapped", read).Check("owner follows", [&screen, read](HWND) {
            EXPECT_TRUE(screen.toggle.UpdateToggleBitmap());
            return read(nullptr);
        });
    });
    EXPECT_EQ(states, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(bitmaps, (std::vector<UINT>{13003, 13003, 13007}));
}

TEST_F(Buttons, FrameworkAttachesPushButtonsOnlyAndDrawsTheirFaces) {
    std::vector<std::string> wrong;
    run([&](zul_uitest::CUiScript& s, CButtonsScreen& screen) {
        s.Check("attached", [&](HWND d) {
            CZulButton* store = screen.Button(kDefault);
            if (!store || !store->IsDefaultButton() || store->GetFocusStyle() != 2) wrong.push_back("default button");
            // The check box is no push button: it gets the framework's check box instead.
            CWnd* check = CWnd::FromHandlePermanent(::GetDlgItem(d, kCheck));
            if (dynamic_cast<CZulButton*>(check)) wrong.push_back("check box was attached as a push button");
            if (!dynamic_cast<CZulCheckRadioButton*>(check)) wrong.push_back("check box is not the framework's");
            if (!screen.Button(kDisabled)) wrong.push_back("disabled push button");
            // A disabled face is filled with role 28 and its caption embossed in role 27.
            {
                TFace face(*screen.Button(kDisabled), ODS_DISABLED);
                if (face.Count(ZulColors::GetColor(28)) == 0) wrong.push_back("no disabled face");
                if (face.Count(ZulColors::GetColor(27)) == 0) wrong.push_back("no grey caption");
            }
            // The default button in mode 1 with the focus gets the dark frame around it.
            store->SetButtonMode(1);
            {
                TFace face(*store, ODS_FOCUS);
                if (GetPixel(face.dc, face.rc.right - 1, face.rc.bottom - 1) != GetSysColor(COLOR_3DDKSHADOW) ||
                    GetPixel(face.dc, 0, 0) != GetSysColor(COLOR_3DDKSHADOW))
                    wrong.push_back("no default frame");
            }
            // A drop-down button without caption is all arrow; with a bitmap it has none.
            CZulButton* drop = screen.Button(kDisabled);
            drop->EnableWindow(TRUE);
            drop->SetButtonMode(3);
            drop->SetTextLayout(0);
            drop->SetGradient(false);
            drop->SetSkinned(false);
            const COLORREF arrow = ZulColors::GetColor(22);
            int withoutBitmap = 0, withBitmap = 0;
            {
                TFace face(*drop, 0);
                withoutBitmap = face.Count(arrow);
            }
            drop->SetBitmap(15676, GetFrameworkResources(), -1);
            {
                TFace face(*drop, 0);
                withBitmap = face.Count(arrow);
            }
            if (withoutBitmap < 20) wrong.push_back("arrow of " + std::to_string(withoutBitmap) + " pixels");
            if (withBitmap >= withoutBitmap) wrong.push_back("arrow drawn beside the bitmap");
            // A checked tab shows the check mark, not a pressed face.
            CZulButton* tab = screen.Button(kTab1);
            tab->SetCheck(true);
            {
                TFace face(*tab, 0);
                if (face.Count(RGB(0x10, 0xA0, 0x40)) == 0) wrong.push_back("no check mark");
                if (face.Count(ZulColors::GetColor(21)) != 0) wrong.push_back("checked tab drawn pressed");
            }
            return true;
        });
    });
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

TEST_F(Buttons, SkinCellsAreCutInNinePieces) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 40, 30);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r{0, 0, 40, 30};
    CZulButton::DrawSkin(CDC::FromHandle(dc), &r, 3);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0x10, 0x48, 0x80)); // the pressed cell's rim
    EXPECT_EQ(GetPixel(dc, 39, 29), RGB(0x10, 0x48, 0x80));
    EXPECT_EQ(GetPixel(dc, 20, 15), RGB(0x9A, 0xC4, 0xE8)); // its face, stretched
    CZulButton::DrawSkin(CDC::FromHandle(dc), &r, 4);
    EXPECT_EQ(GetPixel(dc, 20, 15), RGB(0xC8, 0xC8, 0xC8));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(Buttons, ScreensWithButtonsArePicturedInThreeProfiles) {
    for (const TProfile& p : PictureProfiles()) {
        SCOPED_TRACE(p.name);
        SelectProfile(p.id);
        const std::filesystem::path png = PictureDir() / (std::string("buttons-") + p.name + ".png");
        run([&](zul_uitest::CUiScript& s, CButtonsScreen&) { s.Tap(kTab2).SavePng(png.wstring()); });
        EXPECT_GT(std::filesystem::file_size(png), 100u);
    }
}

} // namespace
