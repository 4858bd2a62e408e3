// Property sheets: pages made lazily, the leave-page veto, a page template from its own library.
#include "mfc_test_support.h"
#include "mfcce/mfc_sheet.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kPage1 = 9001, kPage2 = 9002, kName = 30, kHeight = 31 };

HINSTANCE ProgramRes() {
    static HINSTANCE h = [] {
        CDialogDecl p1(L"General", 120, 80);
        p1.Id(kPage1).Control(0xFFFF, ECtlKind::Static, L"Name").Control(kName, ECtlKind::Edit);
        MfcRegisterDialog(L"sheetprog.dll", p1);
        return MfcResourceLibrary(L"sheetprog.dll");
    }();
    return h;
}

HINSTANCE LibraryRes() {
    static HINSTANCE h = [] {
        CDialogDecl p2(L"Height", 110, 90);
        p2.Id(kPage2).Control(kHeight, ECtlKind::Edit);
        MfcRegisterDialog(L"sheetlib.dll", p2);
        return MfcResourceLibrary(L"sheetlib.dll");
    }();
    return h;
}

class CGeneralPage : public CPropertyPage {
public:
    CGeneralPage() : CPropertyPage(kPage1) {}
    CString m_name;
    int kills = 0;
    BOOL OnKillActive() override {
        ++kills;
        if (!CPropertyPage::OnKillActive()) return FALSE;
        return m_name.GetLength() > 0; // a point needs a name
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kName, m_name); }
};

class CHeightPage : public CPropertyPage {
public:
    CHeightPage() : CPropertyPage(kPage2) {}
    int m_height = 3;
    int activations = 0;
    bool applied = false;
    BOOL OnSetActive() override {
        ++activations;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnApply() override {
        applied = true;
        return CPropertyPage::OnApply();
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, kHeight, m_height); }
};

} // namespace

TEST_F(MfcTest, PropertySheetMakesPagesLazilyHonoursTheVetoAndFindsEachPagesTemplate) {
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(ProgramRes());
    CGeneralPage general;
    std::unique_ptr<CHeightPage> height;
    {
        // The library's page is made while the library's state is in force.
        AFX_MODULE_STATE lib(L"sheetlib");
        lib.m_hCurrentResourceHandle = LibraryRes();
        AFX_MANAGE_STATE(&lib);
        height = std::make_unique<CHeightPage>();
    }
    EXPECT_EQ(height->m_hPageResource, LibraryRes());
    EXPECT_EQ(general.m_hPageResource, ProgramRes());

    CPropertySheet sheet(L"Point");
    sheet.AddPage(&general);
    sheet.AddPage(height.get());
    zul_uitest::CUiScript s;
    s.ExpectDialogCaption(L"Point")
        .Check("only the first page exists",
               [&](HWND) { return general.m_hWnd && !height->m_hWnd && sheet.GetActiveIndex() == 0; })
        .TapTab(AFX_IDC_TAB_CONTROL, 1)
        .Check("an empty name keeps the first page",
               [&](HWND) {
                   return sheet.GetActiveIndex() == 0 && !height->m_hWnd && general.kills == 1 &&
                          SendDlgItemMessage(sheet.m_hWnd, AFX_IDC_TAB_CONTROL, TCM_GETCURSEL, 0, 0) == 0;
               })
        .Check("name",
               [&](HWND) {
                   general.SetDlgItemText(kName, L"P7");
                   return true;
               })
        .TapTab(AFX_IDC_TAB_CONTROL, 1)
        .Check("the second page is made and shown",
               [&](HWND) {
                   wchar_t buf[8];
                   ::GetDlgItemText(height->m_hWnd, kHeight, buf, 8);
                   return sheet.GetActiveIndex() == 1 && height->m_hWnd && IsWindowVisible(height->m_hWnd) &&
                          !IsWindowVisible(general.m_hWnd) && std::wstring(buf) == L"3" && height->activations == 1;
               })
        .Check("height",
               [&](HWND) {
                   height->SetDlgItemText(kHeight, L"12");
                   return true;
               })
        .Check("focus on Cancel",
               [&](HWND d) {
                   ::SetFocus(::GetDlgItem(d, IDCANCEL));
                   return true;
               })
        .Key(VK_TAB)
        .Check("Tab reaches the page's edit",
               [&](HWND) { return ::GetFocus() == ::GetDlgItem(height->m_hWnd, kHeight); })
        .Key(VK_TAB)
        .Check("and goes on to the tabs", [&](HWND d) { return ::GetFocus() == ::GetDlgItem(d, AFX_IDC_TAB_CONTROL); })
        .Check("picture on request",
               [&](HWND d) {
                   if (const char* keep = getenv("MFCCE_KEEP_PNG"))
                       RenderToPng(d, (std::wstring(zul_text::CZulString(keep).GetString()) + L"/sheet.png").c_str());
                   return true;
               })
        .Tap(IDOK);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(std::wstring(general.m_name.GetString()), L"P7");
    EXPECT_EQ(height->m_height, 12);
    EXPECT_TRUE(height->applied);
    EXPECT_EQ(general.m_hWnd, nullptr);
    EXPECT_EQ(height->m_hWnd, nullptr);
    AfxSetResourceHandle(old);
}

TEST_F(MfcTest, PropertySheetWithoutTemplateOrPagesAnswersMinusOne) {
    CPropertySheet empty(L"Empty");
    EXPECT_EQ(empty.DoModal(), -1);
    CPropertyPage missing(9999);
    CPropertySheet sheet(L"Missing");
    sheet.AddPage(&missing);
    EXPECT_EQ(sheet.DoModal(), -1);
    EXPECT_EQ(WceCountWindows(), 0u);
}
