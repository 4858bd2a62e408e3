// The tree control: items, expanding, a vetoable selection by tap.
#include "mfc_test_support.h"
#include "mfcce/mfc_tree.h"

using namespace zul_mfc;
using mfctest::MfcTest;

namespace {

enum { kTree = 80 };
std::vector<UINT> g_codes;
bool g_refuse = false;

INT_PTR CALLBACK TreeDlgProc(HWND dlg, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return message == WM_INITDIALOG;
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    g_codes.push_back(nm->code);
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, (nm->code == TVN_SELCHANGING && g_refuse) ? TRUE : FALSE);
    return TRUE;
}

} // namespace

TEST_F(MfcTest, TreeExpandsAndSelectsWithNotifications) {
    g_codes.clear();
    g_refuse = false;
    CDialogDecl d(L"Tree", 120, 120);
    d.Id(610).CustomControl(kTree, WC_TREEVIEW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, ERow::Fill);
    std::vector<uint8_t> bytes = d.Build(MfcDisplayMode());
    HWND dlg = CreateDialogIndirectParam(nullptr, bytes.data(), nullptr, TreeDlgProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    SetForegroundWindow(dlg);
    CTreeCtrl tree;
    tree.Attach(GetDlgItem(dlg, kTree));
    HTREEITEM jobs = tree.InsertItem(L"Jobs");
    HTREEITEM a = tree.InsertItem(L"A", jobs);
    HTREEITEM b = tree.InsertItem(L"B", jobs);
    HTREEITEM first = tree.InsertItem(L"First", jobs, TVI_FIRST);
    EXPECT_EQ(tree.GetCount(), 4u);
    EXPECT_EQ(tree.GetChildItem(jobs), first);
    EXPECT_EQ(tree.GetNextSiblingItem(first), a);
    EXPECT_EQ(tree.GetParentItem(b), jobs);
    tree.SetItemData(b, 9);
    EXPECT_EQ(tree.GetItemData(b), 9u);

    auto tapRow = [&](int row, int x) {
        RECT r;
        GetWindowRect(tree.m_hWnd, &r);
        int y = r.top + row * WceDialogUnitsToPixelsY(10) + 3;
        WcePostMouse(WM_LBUTTONDOWN, r.left + x, y);
        WcePostMouse(WM_LBUTTONUP, r.left + x, y);
        mfctest::PumpAll();
    };
    tapRow(0, 5); // the box: expands
    EXPECT_TRUE(tree.GetItemState(jobs, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(g_codes, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
    g_codes.clear();
    tapRow(2, 40); // the second child, "A"
    EXPECT_EQ(tree.GetSelectedItem(), a);
    EXPECT_EQ(g_codes, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
    g_refuse = true;
    tapRow(3, 40);
    EXPECT_EQ(tree.GetSelectedItem(), a) << "the parent refused";
    g_refuse = false;
    // Collapsing over the selection moves it to the collapsed item.
    EXPECT_TRUE(tree.Expand(jobs, TVE_COLLAPSE));
    EXPECT_EQ(tree.GetSelectedItem(), jobs);
    EXPECT_TRUE(tree.SelectItem(b));
    EXPECT_TRUE(tree.GetItemState(jobs, TVIS_EXPANDED) & TVIS_EXPANDED) << "a selected item is shown";
    EXPECT_EQ(std::wstring(tree.GetItemText(b).GetString()), L"B");
    EXPECT_TRUE(tree.DeleteItem(jobs));
    EXPECT_EQ(tree.GetCount(), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);
    tree.Detach();
}
