// The check list control, the saved column layouts and the combo and reflector helpers.
#include <filesystem>

#include "baseutil/zul_paths.h"
#include "uikit/checklist.h"
#include "uikit_test_support.h"

using namespace uitestsupport;
using zul_text::CZulString;

namespace {

// The window the list sits in: counts the clicks that reach it and answers the question
// before a check changes.
class CListParent : public CWnd {
public:
    int clicks = 0;
    int asked = 0;
    LRESULT answer = 1;
    WPARAM lastCheck = 99;
    LPARAM lastData = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == ZUL_WM_CHECK_CHANGING) {
            ++asked;
            lastCheck = wParam;
            lastData = lParam;
            return answer;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // What the list did not keep for itself.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (reinterpret_cast<NMHDR*>(lParam)->code == static_cast<UINT>(NM_CLICK)) ++clicks;
        return CWnd::OnNotify(wParam, lParam, result);
    }
};

class CheckList : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, RECT{0, 0, 400, 300},
                                  &m_parent, 20012));
        m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 300);
        m_list.SetCheckBoxStyle();
        for (int i = 0; i < 4; ++i) m_list.InsertCheckedItem(i, (L"Row " + std::to_wstring(i)).c_str(), i % 2, 100 + i);
    }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // A tap `x` pixels into a row.
    void Tap(int row, int x) {
        RECT r{};
        ASSERT_TRUE(m_list.GetItemRect(row, &r, 0));
        POINT p{x, (r.top + r.bottom) / 2};
        ::ClientToScreen(m_list.GetSafeHwnd(), &p);
        WcePostMouse(WM_LBUTTONDOWN, p.x, p.y);
        WcePostMouse(WM_LBUTTONUP, p.x, p.y);
        Pump();
    }
    std::vector<bool> Checks() {
        std::vector<bool> out;
        for (int i = 0; i < m_list.GetItemCount(); ++i) out.push_back(m_list.GetCheck(i));
        return out;
    }
    std::vector<int> Selected() {
        std::vector<int> out;
        for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = m_list.GetNextItem(i, LVNI_SELECTED))
            out.push_back(i);
        return out;
    }
    CListParent m_parent;
    CCheckListCtrl m_list;
};

TEST_F(CheckList, ATapOnARowTogglesItsCheckOnlyWithRowToggle) {
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true}));
    Tap(0, 100);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true}));
    Tap(0, 100);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true}));
    m_list.SetRowToggle(false);
    Tap(2, 100);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true}));
    // With no row locked, the clicks stay with the list.
    EXPECT_EQ(m_parent.clicks, 0);
}

TEST_F(CheckList, ATapOnTheCheckBoxPicksThatRowAlone) {
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
    Tap(2, 5);
    EXPECT_EQ(Selected(), std::vector<int>{2});
    EXPECT_TRUE(m_list.GetCheck(2));
    // In multiple-selection mode the others stay selected.
    m_list.SetMultiSelectMode(true);
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Tap(3, 5);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3}));
}

TEST_F(CheckList, LockedRowsChangeNothingAndEveryClickReachesTheParent) {
    m_list.AddLockedItem(0);
    Tap(0, 100);
    EXPECT_FALSE(m_list.GetCheck(0));
    EXPECT_EQ(m_parent.clicks, 1);
    Tap(2, 100);
    EXPECT_TRUE(m_list.GetCheck(2));
    EXPECT_EQ(m_parent.clicks, 2);
}

TEST_F(CheckList, ReadOnlyRefusesEveryCheckChange) {
    m_list.SetReadOnly(true);
    m_list.CheckAll();
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true}));
    Tap(0, 100);
    Tap(0, 5);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(m_parent.clicks, 0);
}

TEST_F(CheckList, TheParentIsAskedBeforeACheckChanges) {
    m_list.SetAskParent(true);
    m_parent.answer = 0;
    m_list.SetCheck(0, TRUE);
    EXPECT_FALSE(m_list.GetCheck(0));
    EXPECT_EQ(m_parent.asked, 1);
    EXPECT_EQ(m_parent.lastCheck, 1u);
    EXPECT_EQ(m_parent.lastData, 100);
    m_parent.answer = 1;
    m_list.SetCheck(1, FALSE);
    EXPECT_FALSE(m_list.GetCheck(1));
    EXPECT_EQ(m_parent.lastCheck, 0u);
    EXPECT_EQ(m_parent.lastData, 101);
    // A change of the selection alone is not asked about.
    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_parent.asked, 2);
}

TEST_F(CheckList, TheContextMenuOffersWhatTheSelectionNeeds) {
    const auto entries = [&] {
        HMENU popup = CreatePopupMenu();
        m_list.PrepareContextMenu(popup);
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(popup); ++i) ids.push_back(GetMenuItemID(popup, i));
        DestroyMenu(popup);
        return ids;
    };
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(m_list.SetCheckSelected(TRUE), -1);
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(entries(), (std::vector<UINT>{14, 15}));
    m_list.OnContextCommand(14);
    EXPECT_EQ(Checks(), (std::vector<bool>{true, true, false, true}));
    EXPECT_EQ(entries(), std::vector<UINT>{15});
    m_list.OnContextCommand(15);
    EXPECT_EQ(Checks(), (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(entries(), std::vector<UINT>{14});
}

TEST(ColumnSettings, ReadAndWrittenPerList) {
    const CZulString path = zul_util::GetProgramDataDir() + L"/columns.ini";
    const std::string file = zul_text::ToUtf8(path).str();
    std::filesystem::remove(file);
    {
        CColumnSettings none(L"Points");
        EXPECT_TRUE(none.ReadFailed());
        EXPECT_EQ(none.GetCount(), 0);
        EXPECT_EQ(none.GetId(0), nullptr);
        none.Add(L"name", true, 120);
        none.Add(L"north", false, 80);
        none.Add(L"two words", true, 5); // refused: ids are blank-separated
    }
    zultest::WriteFileBytes(std::filesystem::path(file).parent_path() / "keep.txt", "");
    {
        CColumnSettings points(L"Points");
        ASSERT_EQ(points.GetCount(), 2);
        EXPECT_EQ(std::wstring(points.GetId(1)), L"north");
        EXPECT_TRUE(points.IsShown(0));
        EXPECT_FALSE(points.IsShown(1));
        EXPECT_EQ(points.GetWidth(0), 120);
        EXPECT_EQ(points.GetWidth(5), 0);
    }
    // Three ids with two shown values; an empty order with values.
    std::string text = zultest::ReadFileBytes(file);
    text += "\n[Codes]\norder=a b c\nshow=0 0\nwidth=10\n[Empty]\norder=\nshow=1 1\nwidth=5 5\n";
    zultest::WriteFileBytes(file, text);
    {
        CColumnSettings codes(L"Codes");
        ASSERT_EQ(codes.GetCount(), 3);
        EXPECT_FALSE(codes.IsShown(1));
        EXPECT_TRUE(codes.IsShown(2));
        EXPECT_EQ(codes.GetWidth(0), 10);
        EXPECT_EQ(codes.GetWidth(2), 0);
        CColumnSettings empty(L"Empty");
        EXPECT_EQ(empty.GetCount(), 0);
    }
    // The other lists' sections survive a save.
    CColumnSettings again(L"Points");
    EXPECT_EQ(again.GetCount(), 2);
}

TEST_F(CheckList, ComboEntriesAreSelectedByTheirData) {
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, RECT{0, 0, 100, 100}, &m_parent, 5));
    for (int data : {5, 7, 5}) combo.SetItemData(combo.AddString(L"x"), static_cast<DWORD_PTR>(data));
    const struct Case {
        int data, fallback;
        BOOL found;
        int selected;
    } cases[] = {{9, 5, FALSE, 2}, {7, 5, TRUE, 1}, {5, 7, TRUE, 0}, {9, 3, FALSE, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(SelectComboByItemData(&combo, c.data, c.fallback), c.found) << c.data << "/" << c.fallback;
        EXPECT_EQ(combo.GetCurSel(), c.selected) << c.data << "/" << c.fallback;
    }
}

TEST(ReflectorText, ByType) {
    const struct Case {
        int type;
        bool tape;
        const wchar_t* text;
    } cases[] = {{0, false, L"Prism"}, {1, true, L"Non-Prism"}, {2, false, L"Long Non-Prism"},
                 {4, true, L"Tape"},   {4, false, L"Sheet"},    {3, true, L""}};
    for (const Case& c : cases) EXPECT_EQ(GetReflectorTypeText(c.type, 0, c.tape).str(), c.text) << c.type;
}

} // namespace
