// Owner-drawn controls and control colours through the message map.
#include "mfc_test_support.h"
#include "mfcce/mfc_gdi.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kOwnerDlg = 9600, kOwnerButton = 70, kOwnerList = 71, kOwnerCombo = 72, kLabel = 73 };

// A button that draws itself.
class CSelfDrawnButton : public CButton {
public:
    int draws = 0;
    void DrawItem(LPDRAWITEMSTRUCT di) override {
        ++draws;
        FillRect(di->hDC, &di->rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
};

class COwnerDlg : public CDialog {
public:
    COwnerDlg() : CDialog(kOwnerDlg) {}
    CSelfDrawnButton m_button;
    CListBox m_list; // a plain wrapper: its rows stay with the dialog's handler
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, kOwnerButton, m_button);
        DDX_Control(dx, kOwnerList, m_list);
    }
    std::vector<std::pair<UINT, int>> drawn; // control id, item
    std::vector<UINT> measured;
    std::vector<UINT> colourKinds;
    UINT comboEditState = 0;
    CBrush m_red{RGB(255, 0, 0)};

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const wchar_t* s : {L"a", L"b"}) {
            SendDlgItemMessage(kOwnerList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
            SendDlgItemMessage(kOwnerCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        }
        SendDlgItemMessage(kOwnerList, LB_SETITEMDATA, 1, 77);
        SendDlgItemMessage(kOwnerCombo, CB_SETCURSEL, 0);
        return TRUE;
    }

protected:
    void OnDrawItem(int id, LPDRAWITEMSTRUCT di) {
        drawn.push_back({static_cast<UINT>(id), static_cast<int>(di->itemID)});
        if (id == kOwnerList && di->itemID == 1) {
            EXPECT_EQ(di->itemData, 77u);
        }
        if (id == kOwnerCombo && (di->itemState & ODS_COMBOBOXEDIT)) comboEditState = di->itemState;
        FillRect(di->hDC, &di->rcItem, m_red);
    }
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mi) {
        measured.push_back(static_cast<UINT>(id));
        mi->itemHeight = 20;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
        colourKinds.push_back(kind);
        if (wnd->GetDlgCtrlID() == kLabel) {
            dc->SetTextColor(RGB(255, 255, 255));
            return m_red;
        }
        return static_cast<HBRUSH>(GetSysColorBrush(COLOR_BTNFACE));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDlg, CDialog)
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HINSTANCE OwnerRes() {
    static HINSTANCE h = [] {
        CDialogDecl d(L"Owner", 120, 120);
        d.Id(kOwnerDlg)
            .Control(kLabel, ECtlKind::Static, L"Label")
            .Control(kOwnerButton, ECtlKind::OwnerDrawButton, L"")
            .Control(kOwnerCombo, ECtlKind::ComboDropList, L"", CBS_OWNERDRAWFIXED)
            .Control(kOwnerList, ECtlKind::ListBox, L"", LBS_OWNERDRAWFIXED, ERow::Fill);
        MfcRegisterDialog(L"ownerres.dll", d);
        return MfcResourceLibrary(L"ownerres.dll");
    }();
    return h;
}

} // namespace

TEST_F(MfcTest, OwnerDrawnControlsAskTheDialogAndColoursComeFromItsMap) {
    HINSTANCE old = AfxGetResourceHandle();
    AfxSetResourceHandle(OwnerRes());
    COwnerDlg dlg;
    zul_uitest::CUiScript s;
    s.ExpectDialog(kOwnerDlg)
        .Check("painted",
               [](HWND d) {
                   for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateWindow(c);
                   return true;
               })
        .Check("rows are 20 high",
               [](HWND d) { return SendDlgItemMessage(d, kOwnerList, LB_GETITEMHEIGHT, 0, 0) == 20; })
        .Key(VK_ESCAPE);
    zul_uitest::CUiRun run(std::move(s));
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(dlg.measured, (std::vector<UINT>{kOwnerCombo, kOwnerList}));
    auto has = [&](UINT id, int item) {
        return std::find(dlg.drawn.begin(), dlg.drawn.end(), std::make_pair(id, item)) != dlg.drawn.end();
    };
    EXPECT_FALSE(has(kOwnerButton, 0)) << "the button drew itself";
    EXPECT_GE(dlg.m_button.draws, 1);
    EXPECT_TRUE(has(kOwnerList, 0));
    EXPECT_TRUE(has(kOwnerList, 1));
    EXPECT_TRUE(has(kOwnerCombo, 0));
    EXPECT_TRUE(dlg.comboEditState & ODS_COMBOBOXEDIT);
    EXPECT_NE(std::find(dlg.colourKinds.begin(), dlg.colourKinds.end(), static_cast<UINT>(CTLCOLOR_STATIC)),
              dlg.colourKinds.end());
    AfxSetResourceHandle(old);
}
