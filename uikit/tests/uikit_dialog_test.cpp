// The dialog base on screen: title-bar buttons, close-all through nested dialogs, the
// message boxes, and pictures of every screen in three display profiles.
#include "baseutil/zul_process.h"
#include "uikit/msgbox.h"
#include "uikit/titlebar.h"
#include "uikit/wndfuncs.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
CDlgBase* FromDialog(HWND dlg) { return dynamic_cast<CDlgBase*>(CWnd::FromHandlePermanent(dlg)); }

struct TBar {
    UINT outerCommand = 0, outerBitmap = 0, innerCommand = 0;
    bool inner = false;
};

TBar RunAndRead(std::function<void(CScreen&)> configure, const std::string& picture = {}) {
    TBar out;
    CTestResources res;
    CScreen screen;
    configure(screen);
    zul_uitest::CUiScript s;
    s.ExpectDialog(kScreenTemplate).Check("title bar", [&out](HWND d) {
        CTitleBar& bar = FromDialog(d)->GetTitleBar();
        out.outerCommand = bar.GetButtonCommand('Z');
        out.outerBitmap = bar.GetButtonBitmap('Z');
        out.inner = bar.HasItem('Y');
        out.innerCommand = bar.GetButtonCommand('Y');
        return true;
    });
    if (!picture.empty()) s.SavePng((PictureDir() / picture).wstring());
    s.Tap(static_cast<int>(out.outerCommand ? out.outerCommand : IDCANCEL));
    // The tap is on whatever button is outermost; read it at run time.
    s.m_steps.back() = {"tap the outer button", [](HWND d, std::string& why) {
                            HWND b = FromDialog(d)->GetTitleBar().GetButtonWindow('Z');
                            if (!b) {
                                why = "no outer button";
                                return false;
                            }
                            RECT r;
                            GetWindowRect(b, &r);
                            WcePostMouse(WM_LBUTTONDOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                            WcePostMouse(WM_LBUTTONUP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
                            return true;
                        }};
    zul_uitest::CUiRun run(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(run.Finish());
    return out;
}
} // namespace

TEST_F(UiTest, TitleBarButtonsByTheFlags) {
    TBar plain = RunAndRead([](CScreen&) {});
    EXPECT_EQ(plain.outerCommand, ZUL_CMD_CLOSE_ALL);
    EXPECT_EQ(plain.outerBitmap, 13011u);
    EXPECT_FALSE(plain.inner);

    TBar ok = RunAndRead([](CScreen& s) { s.UseOkButton(); });
    EXPECT_EQ(ok.outerCommand, static_cast<UINT>(IDOK));
    EXPECT_EQ(ok.outerBitmap, 13007u);
    EXPECT_FALSE(ok.inner);

    TBar okCancel = RunAndRead([](CScreen& s) { s.UseOkButton().UseCancelButton(); });
    EXPECT_EQ(okCancel.outerCommand, static_cast<UINT>(IDCANCEL));
    EXPECT_EQ(okCancel.outerBitmap, 13003u);
    EXPECT_TRUE(okCancel.inner);
    EXPECT_EQ(okCancel.innerCommand, static_cast<UINT>(IDOK));

    // Landscape VGA takes the same bitmaps as portrait.
    SelectProfile(WCE_PROFILE_VGA_WIDE);
    EXPECT_EQ(RunAndRead([](CScreen&) {}).outerBitmap, 13011u);
}

TEST_F(UiTest, TitleBarMetricsByDisplayMode) {
    struct Case {
        WceProfileId profile;
        int bar, gap, width;
    } cases[] = {{WCE_PROFILE_QVGA, 25, 2, 28},
                 {WCE_PROFILE_VGA_PORTRAIT, 52, 6, 54},
                 {WCE_PROFILE_VGA_WIDE, 52, 6, 54},
                 {WCE_PROFILE_WSVGA, 52, 6, 54}};
    for (const Case& c : cases) {
        SelectProfile(c.profile);
        EXPECT_EQ(CTitleBar::GetHeight(), c.bar);
        EXPECT_EQ(CTitleBar::GetMetrics().gap, c.gap);
        EXPECT_EQ(CTitleBar::GetMetrics().buttonWidth, c.width);
    }
    SelectProfile(WCE_PROFILE_QVGA);
    // In QVGA the close-all key comes from the small set.
    EXPECT_EQ(RunAndRead([](CScreen&) {}).outerBitmap, 11010u);
}

namespace {
// Opens the next screen from its after-init step, as a screen that leads on to another does.
class CNestingScreen : public CScreen {
public:
    CNestingScreen(CWnd* p, std::function<void(CWnd*)> next) : CScreen(p), m_next(std::move(next)) {}
    void OnAfterInitDialog() override {
        if (m_next) m_next(this);
    }
    std::function<void(CWnd*)> m_next;
};

// Three nested screens; the innermost shows the close-all key (nested screens hide it unless
// asked) and stops the chain when `innerLevel` is 0. Returns the three results, outer first.
std::vector<INT_PTR> RunNested(int innerLevel, zul_uitest::CUiScript tail) {
    CTestResources res;
    std::vector<INT_PTR> results(3, 0);
    CNestingScreen outer(nullptr, [&](CWnd* o) {
        CNestingScreen middle(o, [&](CWnd* m) {
            CNestingScreen inner(m, nullptr);
            if (innerLevel >= 0) inner.SetCloseAllLevel(innerLevel);
            else inner.ShowCloseAllButton();
            results[2] = inner.DoModal();
        });
        results[1] = middle.DoModal();
    });
    zul_uitest::CUiScript s;
    s.Advance(10).Advance(10).Advance(10);
    s.Check("three screens are up", [](HWND) { return MfcModalDepth() == 3; }).Tap(ZUL_CMD_CLOSE_ALL);
    for (auto& step : tail.m_steps) s.m_steps.push_back(step);
    zul_uitest::CUiRun run(std::move(s));
    results[0] = outer.DoModal();
    EXPECT_TRUE(run.Finish());
    return results;
}
} // namespace

TEST_F(UiTest, CloseAllClosesTheWholeChainUnlessALevelStopsIt) {
    EXPECT_EQ(RunNested(-1, {}), (std::vector<INT_PTR>{IDCANCEL, IDCANCEL, IDCANCEL}));
    EXPECT_EQ(MfcModalDepth(), 0);
    EXPECT_EQ(GetDialogDepth(), 0);
}

TEST_F(UiTest, ANestedDialogWithLevelZeroStopsCloseAll) {
    // The innermost closes itself; the two outer screens stay until closed by hand.
    zul_uitest::CUiScript tail;
    tail.Check("two remain", [](HWND) { return MfcModalDepth() == 2; }).Key(VK_ESCAPE);
    tail.Check("one remains", [](HWND) { return MfcModalDepth() == 1; }).Key(VK_ESCAPE);
    EXPECT_EQ(RunNested(0, tail), (std::vector<INT_PTR>{IDCANCEL, IDCANCEL, IDCANCEL}));
    EXPECT_EQ(GetDialogDepth(), 0);
}

namespace {
struct TBoxView {
    std::vector<std::wstring> shown; // texts of the visible buttons, slot order
    std::wstring focus;
    std::wstring caption;
};
TBoxView ReadBox(HWND d) {
    TBoxView v;
    for (int id = 20005; id <= 20009; ++id)
        if (HWND b = GetDlgItem(d, id); b && IsWindowVisible(b)) v.shown.push_back(MfcWindowText(b));
    if (HWND f = GetFocus()) v.focus = MfcWindowText(f);
    v.caption = MfcWindowText(d);
    return v;
}
} // namespace

TEST_F(UiTest, MessageBoxButtonsAndAnswers) {
    TBoxView close;
    {
        zul_uitest::CUiScript s;
        s.Check("read", [&close](HWND d) {
             close = ReadBox(d);
             return true;
         }).AnswerMessageBox(IDOK, L"Job saved");
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(ShowMessageBox(nullptr, L"Job saved", L"Job", MB_OK, MsgBoxOptions()), IDOK);
        EXPECT_TRUE(run.Finish());
    }
    EXPECT_EQ(close.shown, std::vector<std::wstring>{L"Close"});
    EXPECT_EQ(close.caption, L"Job");

    TBoxView yesNo;
    {
        zul_uitest::CUiScript s;
        s.Check("read", [&yesNo](HWND d) {
             yesNo = ReadBox(d);
             return true;
         }).AnswerMessageBox(25);
        zul_uitest::CUiRun run(std::move(s));
        MsgBoxOptions o;
        o.noToAll = true;
        EXPECT_EQ(ShowMessageBox(nullptr, L"Overwrite point 12?", nullptr, MB_YESNO, o), 25);
        EXPECT_TRUE(run.Finish());
    }
    EXPECT_EQ(yesNo.shown, (std::vector<std::wstring>{L"No to All", L"Yes", L"No"}));
    EXPECT_EQ(yesNo.focus, L"Yes");
    // An empty caption shows the default one.
    EXPECT_EQ(yesNo.caption, L"Warning!");
}

TEST_F(UiTest, MessageBoxTimeOutOnTheVirtualClock) {
    struct Case {
        UINT type;
        int expected;
    } cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDNO}, {MB_OKCANCEL, IDOK}};
    for (const Case& c : cases) {
        zul_uitest::CUiScript s;
        s.Advance(2999).Check("still up", [](HWND d) { return GetDlgItem(d, 20095) != nullptr; }).Advance(1);
        zul_uitest::CUiRun run(std::move(s));
        MsgBoxOptions o;
        o.timeoutMs = 3000;
        DWORD start = GetTickCount();
        EXPECT_EQ(ShowMessageBox(nullptr, L"Receiver lost", L"GNSS", c.type, o), c.expected) << c.type;
        EXPECT_EQ(GetTickCount() - start, 3000u);
        EXPECT_TRUE(run.Finish());
    }
}

TEST_F(UiTest, MessageServiceGoesThroughTheBoxAndKeepsTheQuit) {
    {
        zul_uitest::CUiScript s;
        s.AnswerMessageBox(IDYES, L"Delete the job?");
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(zul_util::GetMessageService()->Ask(L"Delete the job?"), IDYES);
        EXPECT_TRUE(run.Finish());
    }
    // A quit that arrives while the service's box is up ends the box and still ends the program.
    PostQuitMessage(3);
    EXPECT_EQ(zul_util::GetMessageService()->Inform(L"Stakeout finished"), 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(UiTest, ScreensArePicturedInThreeProfiles) {
    for (const TProfile& p : PictureProfiles()) {
        SCOPED_TRACE(p.name);
        SelectProfile(p.id);
        RunAndRead([](CScreen& s) { s.UseOkButton().UseCancelButton(); }, std::string("screen-") + p.name + ".png");
        zul_uitest::CUiScript s;
        std::filesystem::path png = PictureDir() / (std::string("msgbox-") + p.name + ".png");
        s.SavePng(png.wstring()).AnswerMessageBox(IDNO);
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(ShowMessageBox(nullptr, L"Store the point with the same name?", L"Store", MB_YESNO | MB_ICONQUESTION,
                                 MsgBoxOptions()),
                  IDNO);
        EXPECT_TRUE(run.Finish());
        EXPECT_GT(std::filesystem::file_size(png), 100u);
        EXPECT_GT(std::filesystem::file_size(PictureDir() / (std::string("screen-") + p.name + ".png")), 100u);
    }
}
