// The edit field of drop-down combo boxes, and pasting from the clipboard into an edit.
#include "mfc_test_support.h"
#include "mfcce/mfc_template.h"

using namespace zul_mfc;
using mfctest::MfcTest;
using mfctest::Notes;
using mfctest::TNote;

namespace {

enum { kDrop = 30, kList = 31, kEdit = 32 };

CDialogDecl ComboDialog() {
    CDialogDecl d(L"Codes", 160, 120);
    d.ControlAt(kDrop, ECtlKind::ComboDropDown, L"", 6, 6, 100, 60)
        .ControlAt(kList, ECtlKind::ComboDropList, L"", 6, 30, 100, 60)
        .ControlAt(kEdit, ECtlKind::Edit, L"", 6, 54, 100, 14);
    return d;
}

// Puts a text on the clipboard as a fixed local block, as a program would.
void PutOnClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HLOCAL block = LocalAlloc(LMEM_FIXED, (text.size() + 1) * sizeof(wchar_t));
    ASSERT_NE(block, nullptr);
    auto* p = static_cast<wchar_t*>(LocalLock(block));
    text.copy(p, text.size());
    p[text.size()] = 0;
    LocalUnlock(block);
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, block), block);
    EXPECT_TRUE(CloseClipboard());
}

std::wstring ClipboardText() {
    if (!OpenClipboard(nullptr)) return L"<busy>";
    std::wstring out;
    if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) out = static_cast<const wchar_t*>(LocalLock(h));
    CloseClipboard();
    return out;
}

TEST_F(MfcTest, DropDownComboBoxesHaveAnEditFieldThatCarriesTheirText) {
    HWND dlg = Modeless(ComboDialog());
    ASSERT_NE(dlg, nullptr);
    HWND drop = GetDlgItem(dlg, kDrop), list = GetDlgItem(dlg, kList);
    HWND edit = GetDlgItem(drop, COMBO_EDIT_ID);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetDlgItem(list, COMBO_EDIT_ID), nullptr);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(SendMessage(drop, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(info.hwndItem, edit);

    // A chosen item shows in the edit; the owner hears no typing for it.
    for (const wchar_t* t : {L"Fence", L"Tree"}) SendMessage(drop, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessage(drop, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(mfctest::Narrow(MfcWindowText(edit)), "Tree");
    EXPECT_TRUE(Notes().empty());

    // Typing into the edit, or into the combo box, changes the combo box's text.
    mfctest::MfcTest::Tap(edit);
    EXPECT_EQ(GetFocus(), edit);
    SendMessage(edit, EM_SETSEL, 4, 4); // focus selected the whole text
    Notes().clear();
    for (wchar_t ch : std::wstring(L"s")) SendMessage(edit, WM_CHAR, ch, 0);
    SendMessage(drop, WM_CHAR, L'!', 0);
    EXPECT_EQ(mfctest::Narrow(MfcWindowText(drop)), "Trees!");
    EXPECT_EQ(mfctest::Narrow(MfcWindowText(edit)), "Trees!");
    const std::vector<TNote> typed{
        {kDrop, CBN_EDITUPDATE}, {kDrop, CBN_EDITCHANGE}, {kDrop, CBN_EDITUPDATE}, {kDrop, CBN_EDITCHANGE}};
    EXPECT_EQ(Notes(), typed);

    // The list keys typed in the edit reach the combo box.
    SendMessage(edit, WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(SendMessage(drop, CB_GETDROPPEDSTATE, 0, 0));
    SendMessage(edit, WM_KEYDOWN, VK_F4, 0);
    EXPECT_FALSE(SendMessage(drop, CB_GETDROPPEDSTATE, 0, 0));

    // A wider combo box widens its edit up to its field.
    RECT before{}, after{};
    GetWindowRect(edit, &before);
    RECT c{};
    GetWindowRect(drop, &c);
    SetWindowPos(drop, nullptr, 0, 0, c.right - c.left + 40, c.bottom - c.top, SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(edit, &after);
    EXPECT_EQ(after.right - before.right, 40);
}

TEST_F(MfcTest, PasteInsertsTheClipboardTextAtTheSelection) {
    HWND dlg = Modeless(ComboDialog());
    ASSERT_NE(dlg, nullptr);
    HWND edit = GetDlgItem(dlg, kEdit);
    SetWindowText(edit, L"PT-9");
    SendMessage(edit, EM_SETSEL, 3, 3);
    PutOnClipboard(L"10");
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(mfctest::Narrow(MfcWindowText(edit)), "PT-109");
    EXPECT_EQ(ClipboardText(), L"10"); // pasting leaves the clipboard as it was
    // A read-only edit takes nothing.
    SendMessage(edit, EM_SETREADONLY, TRUE, 0);
    SendMessage(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(mfctest::Narrow(MfcWindowText(edit)), "PT-109");
}

TEST_F(MfcTest, TheClipboardOwnsItsBlocksAndOpensOnceAtATime) {
    PutOnClipboard(L"first");
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    HANDLE old = GetClipboardData(CF_UNICODETEXT);
    EXPECT_NE(LocalSize(old), 0u);
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(LocalSize(old), 0u); // freed with the clipboard's contents
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    // Only local blocks are taken.
    wchar_t stack[] = L"not a block";
    EXPECT_EQ(SetClipboardData(CF_UNICODETEXT, stack), nullptr);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard());
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    // Closed, it hands out nothing and takes nothing.
    EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
    EXPECT_FALSE(EmptyClipboard());
}

} // namespace
