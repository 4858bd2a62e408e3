// CDialog: creation order, data exchange, message maps, modal runs driven by the scripted
// user with a nested dialog and a message box, and a stuck run that fails with the dump.
#include "mfc_test_support.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kOuter = 7000, kInner = 7001, kName = 10, kNumber = 11, kOpen = 12, kAsk = 13, kFont = 14, kCount = 15 };

std::vector<std::string>& Log() {
    static std::vector<std::string> l;
    return l;
}

// A control class that counts what it is sent.
int g_setFonts = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETFONT) ++g_setFonts;
    return DefWindowProc(h, m, w, l);
}

HINSTANCE Library() {
    static HINSTANCE lib = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = CountingProc;
        wc.lpszClassName = L"MfcCounting";
        RegisterClass(&wc);
        CDialogDecl outer(L"Outer", 160, 120);
        outer.Id(kOuter)
            .Control(kName, ECtlKind::Edit)
            .Control(kNumber, ECtlKind::Edit)
            .Control(kOpen, ECtlKind::PushButton, L"Open")
            .Control(kAsk, ECtlKind::PushButton, L"Ask")
            .CustomControl(kFont, L"MfcCounting", L"", WS_CHILD | WS_VISIBLE)
            .Control(IDOK, ECtlKind::DefPushButton, L"OK", 0, ERow::Bottom)
            .Control(IDCANCEL, ECtlKind::PushButton, L"Cancel", 0, ERow::Bottom);
        MfcRegisterDialog(L"dlgtest.dll", outer);
        CDialogDecl inner(L"Inner", 100, 60);
        inner.Id(kInner)
            .Control(kCount, ECtlKind::Static, L"0")
            .Control(IDOK, ECtlKind::DefPushButton, L"Done", 0, ERow::Bottom);
        MfcRegisterDialog(L"dlgtest.dll", inner);
        return MfcResourceLibrary(L"dlgtest.dll");
    }();
    return lib;
}

class CInnerDlg : public CDialog {
public:
    CInnerDlg() : CDialog(kInner) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        SetTimer(1, 500, nullptr);
        return TRUE;
    }
    int ticks = 0;

protected:
    void OnTimer(UINT_PTR) {
        ++ticks;
        SetDlgItemInt(kCount, static_cast<UINT>(ticks));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInnerDlg, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

class COuterDlg : public CDialog {
public:
    COuterDlg() : CDialog(kOuter) {}
    CString m_name = L"first";
    int m_number = 5;
    int m_initDialogs = 0;
    int m_innerResult = 0;
    int m_innerTicks = 0;
    int m_answer = 0;
    CEdit m_nameEdit;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITDIALOG) ++m_initDialogs;
        return CDialog::WindowProc(message, wParam, lParam);
    }
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam) override {
        Log().push_back("HandleInitDialog");
        return CDialog::HandleInitDialog(wParam, lParam);
    }
    void DoDataExchange(CDataExchange* dx) override {
        Log().push_back(dx->m_bSaveAndValidate ? "save" : "load");
        DDX_Control(dx, kName, m_nameEdit);
        DDX_Text(dx, kName, m_name);
        DDV_MaxChars(dx, m_name, 8);
        DDX_Text(dx, kNumber, m_number);
        DDV_MinMaxInt(dx, m_number, 0, 99);
    }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        Log().push_back("OnInitDialog");
        return TRUE;
    }

protected:
    void OnOpen() {
        CInnerDlg inner;
        m_innerResult = static_cast<int>(inner.DoModal());
        m_innerTicks = inner.ticks;
    }
    void OnAsk() { m_answer = MessageBox(L"Store the point?", L"Question", MB_YESNO | MB_ICONQUESTION); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COuterDlg, CDialog)
ON_BN_CLICKED(kOpen, OnOpen)
ON_BN_CLICKED(kAsk, OnAsk)
END_MESSAGE_MAP()

class MfcDialogs : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        Log().clear();
        g_setFonts = 0;
        old = AfxGetResourceHandle();
        AfxSetResourceHandle(Library());
    }
    void TearDown() override {
        AfxSetResourceHandle(old);
        MfcTest::TearDown();
    }
    HINSTANCE old = nullptr;
};

} // namespace

TEST_F(MfcDialogs, CreationSendsTheFontAndOneInitDialogInOrder) {
    COuterDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kOuter)
        .Check("the edit shows the member",
               [](HWND d) {
                   wchar_t b[16];
                   GetDlgItemText(d, kName, b, 16);
                   return std::wstring(b) == L"first";
               })
        .Check("the font went to the control",
               [](HWND d) {
                   return SendMessage(d, WM_GETFONT, 0, 0) == SendMessage(GetDlgItem(d, kFont), WM_GETFONT, 0, 0);
               })
        .SetText(kName, L"second")
        .SetText(kNumber, L"42")
        .Tap(IDOK);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(g_setFonts, 1);
    EXPECT_EQ(dlg.m_initDialogs, 1);
    EXPECT_EQ(Log(), (std::vector<std::string>{"HandleInitDialog", "load", "OnInitDialog", "save"}));
    EXPECT_EQ(std::wstring(dlg.m_name.GetString()), L"second");
    EXPECT_EQ(dlg.m_number, 42);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_nameEdit.m_hWnd, nullptr) << "the subclassed control lets go with its window";
    EXPECT_EQ(WceCountWindows(), 0u);
}

TEST_F(MfcDialogs, EndDialogValueIsWhatDoModalAnswers) {
    for (int result : {0, 7, 1234}) {
        COuterDlg dlg;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kOuter).Check("end", [result](HWND d) {
            static_cast<CDialog*>(CWnd::FromHandlePermanent(d))->EndDialog(result);
            return true;
        });
        zul_uitest::CUiRun run(std::move(s));
        EXPECT_EQ(dlg.DoModal(), result);
        EXPECT_TRUE(run.Finish());
    }
}

TEST_F(MfcDialogs, BadInputKeepsTheDialogOpenWithAMessage) {
    COuterDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kOuter)
        .SetText(kNumber, L"4x2")
        .Tap(IDOK)
        .AnswerMessageBox(IDOK, L"integer")
        .ExpectDialog(kOuter)
        .Check("focus on the bad field", [](HWND d) { return GetFocus() == GetDlgItem(d, kNumber); })
        .SetText(kNumber, L"100")
        .Tap(IDOK)
        .AnswerMessageBox(IDOK, L"between 0 and 99")
        .SetText(kNumber, L"12")
        .Key(VK_RETURN);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.m_number, 12);
}

TEST_F(MfcDialogs, ScriptedRunWithANestedDialogTimerAndMessageBox) {
    COuterDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kOuter)
        .Tap(kOpen)
        .ExpectDialogCaption(L"Inner")
        .Advance(600)
        .Advance(600)
        .Check("two ticks shown",
               [](HWND d) {
                   wchar_t b[8];
                   GetDlgItemText(d, kCount, b, 8);
                   return std::wstring(b) == L"2";
               })
        .Tap(IDOK)
        .ExpectDialog(kOuter)
        .Tap(kAsk)
        .AnswerMessageBox(IDNO, L"Store")
        .ExpectDialog(kOuter)
        .Key(VK_ESCAPE);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.m_innerResult, IDOK);
    EXPECT_EQ(dlg.m_innerTicks, 2);
    EXPECT_EQ(dlg.m_answer, IDNO);
}

TEST_F(MfcDialogs, AStuckRunFailsWithTheWindowTree) {
    {
        COuterDlg dlg;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kOuter).ExpectDialog(kInner); // nothing opens the inner dialog
        zul_uitest::CUiRun run(std::move(s), 50);
        EXPECT_EQ(dlg.DoModal(), -1);
        ::testing::AssertionResult r = run.Finish();
        EXPECT_FALSE(r);
        EXPECT_NE(run.Failure().find("expect dialog 7001"), std::string::npos) << run.Failure();
        EXPECT_NE(run.Failure().find("Outer"), std::string::npos) << "the dump names the open dialog\n"
                                                                  << run.Failure();
    }
    {
        // A script that ends with the dialog still open fails too.
        COuterDlg dlg;
        zul_uitest::CUiScript s;
        s.ExpectDialog(kOuter);
        zul_uitest::CUiRun run(std::move(s), 50);
        EXPECT_EQ(dlg.DoModal(), -1);
        EXPECT_FALSE(run.Finish());
        EXPECT_NE(run.Failure().find("no progress"), std::string::npos) << run.Failure();
    }
    EXPECT_EQ(MfcModalDepth(), 0);
}

TEST_F(MfcDialogs, MessageMapsReachBaseHandlersAndCommandRanges) {
    struct CRangeDlg : public CDialog {
        CRangeDlg() : CDialog(kOuter) {}
        std::vector<UINT> hits;
        void OnRange(UINT id) { hits.push_back(id); }
        static const MfcMessageMap* GetThisMessageMap() {
            typedef CRangeDlg ThisClass;
            static const MfcMsgMapEntry entries[] = {
                ON_CONTROL_RANGE(BN_CLICKED, kOpen, kAsk, OnRange){0, 0, 0, 0, nullptr, nullptr}};
            static const MfcMessageMap map = {&CDialog::GetThisMessageMap, entries};
            return &map;
        }
        const MfcMessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
    };
    CRangeDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kOuter).Tap(kAsk).Tap(kOpen).Tap(IDCANCEL);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "IDCANCEL reaches CDialog's own entry";
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.hits, (std::vector<UINT>{kAsk, kOpen}));
}
