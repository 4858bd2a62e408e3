// Progress bars, spin controls, list views: behaviour and notifications, one case per row.
#include "mfc_test_support.h"
#include "mfcce/mfc_commctrl.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kProgress = 60, kSpin = 61, kBuddy = 62, kList = 63, kVirtual = 64 };

struct TSeen {
    int id;
    UINT code;
    int item;
    UINT oldState, newState;
};
std::vector<TSeen> g_seen;
bool g_vetoChanging = false;
bool g_vetoSpin = false;
std::vector<int> g_scrolls;

INT_PTR CALLBACK NotifyProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL && LOWORD(wParam) == SB_THUMBPOSITION)
        g_scrolls.push_back(static_cast<short>(HIWORD(wParam)));
    if (message != WM_NOTIFY) return message == WM_INITDIALOG;
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr->code == LVN_GETDISPINFO) {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        std::wstring s = L"row " + std::to_wstring(info->item.iItem) + L"." + std::to_wstring(info->item.iSubItem);
        wcsncpy(info->item.pszText, s.c_str(), static_cast<size_t>(info->item.cchTextMax));
        return TRUE;
    }
    TSeen s{static_cast<int>(hdr->idFrom), hdr->code, -1, 0, 0};
    if (hdr->code == LVN_ITEMCHANGING || hdr->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
        s.item = nm->iItem;
        s.oldState = nm->uOldState;
        s.newState = nm->uNewState;
    }
    if (hdr->code == NM_CLICK) s.item = reinterpret_cast<NMITEMACTIVATE*>(lParam)->iItem;
    g_seen.push_back(s);
    LRESULT answer = 0;
    if (hdr->code == LVN_ITEMCHANGING && g_vetoChanging) answer = TRUE;
    if (hdr->code == UDN_DELTAPOS && g_vetoSpin) answer = TRUE;
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, answer);
    return TRUE;
}

class MfcCommon : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        g_seen.clear();
        g_scrolls.clear();
        g_vetoChanging = g_vetoSpin = false;
        CDialogDecl d(L"Common", 140, 200);
        d.Id(600)
            .CustomControl(kProgress, PROGRESS_CLASS, L"", WS_CHILD | WS_VISIBLE)
            .Control(kBuddy, ECtlKind::Edit)
            .CustomControlAt(kSpin, UPDOWN_CLASS, 120, 20, 12, 14, WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT)
            .CustomControl(kList, WC_LISTVIEW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, ERow::Fill)
            .CustomControl(kVirtual, WC_LISTVIEW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, ERow::Fill);
        std::vector<uint8_t> bytes = d.Build(MfcDisplayMode());
        dlg = CreateDialogIndirectParam(nullptr, bytes.data(), nullptr, NotifyProc, 0);
        ASSERT_NE(dlg, nullptr);
        ShowWindow(dlg, SW_SHOW);
        SetForegroundWindow(dlg);
        mfctest::PumpAll();
        list.Attach(GetDlgItem(dlg, kList));
        list.InsertColumn(0, L"Point", LVCFMT_LEFT, 80);
        list.InsertColumn(1, L"Code", LVCFMT_LEFT, 60);
        for (const wchar_t* s : {L"P1", L"P2", L"P3"}) list.InsertItem(list.GetItemCount(), s);
        list.SetItemText(1, 1, L"TREE");
        g_seen.clear();
    }
    void TearDown() override {
        list.Detach();
        MfcTest::TearDown();
    }
    void TapRow(HWND h, int row, int dx = -1) {
        RECT r{};
        ASSERT_TRUE(SendMessage(h, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)));
        POINT p{dx >= 0 ? dx : (r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(h, &p);
        WcePostMouse(WM_LBUTTONDOWN, p.x, p.y);
        WcePostMouse(WM_LBUTTONUP, p.x, p.y);
        mfctest::PumpAll();
    }
    std::vector<UINT> Codes() {
        std::vector<UINT> c;
        for (auto& s : g_seen) c.push_back(s.code);
        return c;
    }
    HWND dlg = nullptr;
    CListCtrl list;
};

} // namespace

TEST_F(MfcCommon, ProgressBarKeepsItsPositionInsideTheRange) {
    CProgressCtrl p;
    p.Attach(GetDlgItem(dlg, kProgress));
    p.SetRange32(0, 50);
    EXPECT_EQ(p.SetPos(20), 0);
    EXPECT_EQ(p.GetPos(), 20);
    p.SetPos(80);
    EXPECT_EQ(p.GetPos(), 50);
    p.SetPos(-3);
    EXPECT_EQ(p.GetPos(), 0);
    p.SetStep(30);
    p.StepIt();
    p.StepIt();
    EXPECT_EQ(p.GetPos(), 10) << "stepping past the end starts again";
    EXPECT_EQ(p.OffsetPos(5), 10);
    EXPECT_EQ(p.GetPos(), 15);
    p.Detach();
}

TEST_F(MfcCommon, SpinStepsAskTheParentAndUpdateTheBuddy) {
    CSpinButtonCtrl s;
    s.Attach(GetDlgItem(dlg, kSpin));
    s.SetBuddy(CWnd::FromHandle(GetDlgItem(dlg, kBuddy)));
    s.SetRange32(0, 3);
    s.SetPos(2);
    wchar_t buf[8];
    GetDlgItemText(dlg, kBuddy, buf, 8);
    EXPECT_STREQ(buf, L"2");
    RECT r;
    GetWindowRect(s.m_hWnd, &r);
    auto tap = [&](bool up) {
        int y = up ? r.top + 2 : r.bottom - 2;
        WcePostMouse(WM_LBUTTONDOWN, (r.left + r.right) / 2, y);
        WcePostMouse(WM_LBUTTONUP, (r.left + r.right) / 2, y);
        mfctest::PumpAll();
    };
    tap(true);
    EXPECT_EQ(s.GetPos(), 3);
    tap(true);
    EXPECT_EQ(s.GetPos(), 3) << "no wrap without UDS_WRAP";
    g_vetoSpin = true;
    tap(false);
    EXPECT_EQ(s.GetPos(), 3) << "the parent refused the step";
    g_vetoSpin = false;
    tap(false);
    EXPECT_EQ(s.GetPos(), 2);
    GetDlgItemText(dlg, kBuddy, buf, 8);
    EXPECT_STREQ(buf, L"2");
    EXPECT_EQ(g_scrolls, (std::vector<int>{3, 2}));
    s.Detach();
}

TEST_F(MfcCommon, ListViewTapChangesSelectionInOrderThenClicks) {
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    g_seen.clear();
    TapRow(list.m_hWnd, 2);
    ASSERT_EQ(Codes(),
              (std::vector<UINT>{LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    EXPECT_EQ(g_seen[0].item, 0);
    EXPECT_EQ(g_seen[0].newState & LVIS_SELECTED, 0u);
    EXPECT_EQ(g_seen[2].item, 2);
    EXPECT_EQ(g_seen[3].newState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(g_seen[4].item, 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_EQ(std::wstring(list.GetItemText(1, 1).GetString()), L"TREE");
}

TEST_F(MfcCommon, ListViewItemChangingVetoKeepsTheSelection) {
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    g_vetoChanging = true;
    g_seen.clear();
    TapRow(list.m_hWnd, 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
    EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
    for (auto& s : g_seen) EXPECT_NE(s.code, LVN_ITEMCHANGED) << "a refused change is not told";
    EXPECT_FALSE(list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED));
}

TEST_F(MfcCommon, ListViewCheckBoxesToggleByTapAndByProgram) {
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    EXPECT_FALSE(list.GetCheck(1));
    TapRow(list.m_hWnd, 1, 6);
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(list.GetSelectedCount(), 0u) << "the check box is no selection";
    EXPECT_TRUE(list.SetCheck(1, FALSE));
    EXPECT_FALSE(list.GetCheck(1));
    list.SetCheck(2);
    EXPECT_TRUE(list.GetCheck(2));
}

TEST_F(MfcCommon, VirtualListAsksForTextsAndKeepsSelection) {
    CListCtrl v;
    v.Attach(GetDlgItem(dlg, kVirtual));
    v.InsertColumn(0, L"A", LVCFMT_LEFT, 60);
    v.InsertColumn(1, L"B", LVCFMT_LEFT, 60);
    EXPECT_EQ(v.InsertItem(0, L"x"), -1) << "virtual rows are not inserted";
    v.SetItemCountEx(1000);
    EXPECT_EQ(v.GetItemCount(), 1000);
    EXPECT_EQ(std::wstring(v.GetItemText(734, 1).GetString()), L"row 734.1");
    v.EnsureVisible(500, FALSE);
    EXPECT_LE(v.GetTopIndex(), 500);
    EXPECT_GT(v.GetTopIndex() + v.GetCountPerPage(), 500);
    TapRow(v.m_hWnd, v.GetTopIndex() + 1);
    EXPECT_EQ(v.GetNextItem(-1, LVNI_SELECTED), v.GetTopIndex() + 1);
    v.SetItemCountEx(10);
    EXPECT_EQ(v.GetNextItem(-1, LVNI_SELECTED), -1) << "rows gone with the count lose their selection";
    v.Detach();
}

TEST_F(MfcCommon, ListViewHeaderCountsTheColumnsAsTheyChange) {
    HWND header = reinterpret_cast<HWND>(SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(GetParent(header), list.m_hWnd);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(list.m_hWnd, LVM_GETHEADER, 0, 0)), header);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 2);
    SendMessage(list.m_hWnd, LVM_DELETECOLUMN, 1, 0);
    EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 1);
    HWND other = GetDlgItem(dlg, kVirtual);
    HWND empty = reinterpret_cast<HWND>(SendMessage(other, LVM_GETHEADER, 0, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_NE(empty, header);
    EXPECT_EQ(SendMessage(empty, HDM_GETITEMCOUNT, 0, 0), 0);
}
