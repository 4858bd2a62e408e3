// The dialog painter: which background picture is loaded, how it is fitted to the screen,
// and the brushes cut from it for the controls.
#include "baseutil/zul_trace.h"
#include "corekit/zul_folders.h"
#include "uikit/zulcolors.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
namespace fs = std::filesystem;

fs::path InstalledImages() { return zultest::BinDir() / "zuldata" / "images"; }

class Painter : public UiTest {
protected:
    void TearDown() override {
        SetProgramImagesFolder(zul_text::CZulString());
        SetColorScheme(0);
        ReloadDialogBackground(true);
        UiTest::TearDown();
    }
    // The picture folder holds only the given files, under the given names.
    void useFolder(const std::vector<std::pair<const char*, const char*>>& files) {
        const fs::path dir = zultest::FreshDir("painter_images");
        for (auto& [from, to] : files) fs::copy_file(InstalledImages() / from, dir / to);
        SetProgramImagesFolder(zul_text::CZulString(dir.wstring().c_str()));
    }
    static SIZE loaded() {
        SIZE s{};
        GetDialogBackground(&s);
        return s;
    }
};

TEST_F(Painter, SchemeBackgroundsAreBlackYellowBlueGreyGreen) {
    struct Case {
        int scheme;
        int r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {1, 0xFF, 0xF3, 0x52}, {2, 0xCE, 0xE7, 0xFF}, {3, 0xEF, 0xEF, 0xEF}, {4, 0x94, 0xBA, 0x73}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        SetColorScheme(c.scheme);
        const COLORREF back = ZulColors::GetColor(0);
        EXPECT_EQ(GetRValue(back), c.r);
        EXPECT_EQ(GetGValue(back), c.g);
        EXPECT_EQ(GetBValue(back), c.b);
    }
}

TEST_F(Painter, PictureFollowsModeEditionAndSchemeAndIsFittedToTheScreen) {
    struct Case {
        WceProfileId profile;
        int scheme;
        const char* file;
        SIZE size;
    };
    // The installed pictures are half the screen's size: they are stretched once at load.
    const Case cases[] = {{WCE_PROFILE_VGA_PORTRAIT, 3, "bkgnd_Veltra_ppc_cs3.bmp", {480, 640}},
                          {WCE_PROFILE_QVGA, 0, "bkgnd_Veltra.bmp", {320, 240}},
                          {WCE_PROFILE_VGA_WIDE, 1, "bkgnd_Veltra_ppc_wide_cs1.bmp", {640, 480}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SelectProfile(c.profile);
        useFolder({{c.file, c.file}});
        SetColorScheme(c.scheme);
        ReloadDialogBackground(true);
        ASSERT_NE(GetDialogBackground(nullptr), nullptr);
        EXPECT_EQ(loaded().cx, c.size.cx);
        EXPECT_EQ(loaded().cy, c.size.cy);
        SetColorScheme(0);
    }
    // A picture larger than the screen is kept as it is.
    SelectProfile(WCE_PROFILE_QVGA);
    useFolder({{"bkgnd_Veltra_IC.bmp", "bkgnd_Veltra.bmp"}});
    ReloadDialogBackground(true);
    EXPECT_EQ(loaded().cx, 512);
    EXPECT_EQ(loaded().cy, 300);
}

TEST_F(Painter, MissingPictureIsReportedAndTheBackgroundIsRoleZero) {
    useFolder({});
    zul_trace::CLogCapture log;
    ReloadDialogBackground(true);
    EXPECT_EQ(GetDialogBackground(nullptr), nullptr);
    EXPECT_EQ(log.Count(L"bkgnd_Veltra_ppc.bmp"), 1u);

    CDlgPainter painter;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 20, 20);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(mem, target);
    EXPECT_TRUE(painter.PaintRect(CDC::FromHandle(mem), RECT{0, 0, 20, 20}));
    EXPECT_EQ(GetPixel(mem, 10, 10), ZulColors::GetColor(0));
    SelectObject(mem, old);
    DeleteObject(target);
    DeleteDC(mem);
}

TEST_F(Painter, ControlsGetBrushesCutFromThePictureUntilReset) {
    useFolder({{"bkgnd_Veltra_ppc_cs2.bmp", "bkgnd_Veltra_ppc_cs2.bmp"}});
    SetColorScheme(2);
    ReloadDialogBackground(true);
    ASSERT_NE(GetDialogBackground(nullptr), nullptr);
    CTestResources res;
    CScreen screen;
    std::vector<std::string> seen;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kScreenTemplate).Check("control brushes", [&seen](HWND d) {
        CWnd* dlg = CWnd::FromHandle(d);
        CDlgPainter painter;
        CClientDC dc(dlg);
        RECT client;
        dlg->GetClientRect(&client);
        painter.PaintRect(&dc, client);
        EXPECT_FALSE(painter.IsStretched()) << "the picture was fitted to the screen when it was loaded";
        CWnd* note = dlg->GetDlgItem(kNote);
        HBRUSH first = painter.CtlColor(dlg, &dc, note, CTLCOLOR_STATIC);
        if (first == static_cast<HBRUSH>(painter)) seen.push_back("static got the solid brush");
        if (::GetBkMode(dc) != TRANSPARENT) seen.push_back("static text not transparent");
        if (painter.CtlColor(dlg, &dc, note, CTLCOLOR_STATIC) != first) seen.push_back("brush cut twice");
        // A read-only multi-line edit stands on the solid control background.
        CWnd* edit = dlg->GetDlgItem(kEdit);
        edit->ModifyStyle(0, ES_READONLY | ES_MULTILINE);
        if (painter.CtlColor(dlg, &dc, edit, CTLCOLOR_STATIC) != static_cast<HBRUSH>(painter))
            seen.push_back("edit brush");
        if (::GetBkMode(dc) != OPAQUE) seen.push_back("edit not opaque");
        if (painter.ControlBrushCount() != 1)
            seen.push_back("brush count " + std::to_string(painter.ControlBrushCount()));
        painter.Reset();
        if (painter.ControlBrushCount() != 0) seen.push_back("brushes kept after Reset");
        return true;
    });
    s.SavePng((PictureDir() / "painter-vga-portrait-cs2.png").wstring());
    s.Check("close", [](HWND d) { return ::PostMessage(d, WM_COMMAND, IDCANCEL, 0); });
    zul_uitest::CUiRun run(std::move(s));
    screen.DoModal();
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(seen, std::vector<std::string>{});
}

} // namespace
