// The controls' behaviour and their notifications, one case per row, on modeless dialogs
// driven by real taps and keys.
#include "mfc_test_support.h"

using namespace zul_mfc;
using mfctest::MfcTest;
using mfctest::Notes;
using mfctest::TNote;

namespace {

enum {
    kButton = 100,
    kCheck = 101,
    kRadio1 = 102,
    kRadio2 = 103,
    kEdit = 104,
    kList = 105,
    kCombo = 106,
    kEdit2 = 107
};

CDialogDecl ControlsDialog() {
    CDialogDecl d(L"Controls", 150, 200);
    d.Id(500)
        .Control(kButton, ECtlKind::PushButton, L"Push")
        .Control(kCheck, ECtlKind::CheckBox, L"Check")
        .Control(kRadio1, ECtlKind::RadioButton, L"One")
        .Control(kRadio2, ECtlKind::RadioButton, L"Two")
        .Control(kEdit, ECtlKind::Edit)
        .Control(kCombo, ECtlKind::ComboDropList)
        .Control(kEdit2, ECtlKind::Edit, L"", ES_NUMBER)
        .Control(kList, ECtlKind::ListBox, L"", 0, ERow::Fill)
        .Control(IDOK, ECtlKind::DefPushButton, L"OK", 0, ERow::Bottom)
        .Control(IDCANCEL, ECtlKind::PushButton, L"Cancel", 0, ERow::Bottom);
    return d;
}

std::vector<TNote> Of(int id) {
    std::vector<TNote> out;
    for (auto& n : Notes())
        if (n.id == id) out.push_back(n);
    return out;
}

void Type(HWND h, const std::wstring& s) {
    for (wchar_t c : s) WcePostInput(h, WM_CHAR, c, 1);
    mfctest::PumpAll();
}

class MfcControls : public MfcTest {
protected:
    void SetUp() override {
        MfcTest::SetUp();
        dlg = Modeless(ControlsDialog());
        ASSERT_NE(dlg, nullptr);
    }
    HWND Item(int id) { return GetDlgItem(dlg, id); }
    HWND dlg = nullptr;
};

} // namespace

TEST_F(MfcControls, ButtonClicksOnlyOnReleaseInside) {
    HWND b = Item(kButton);
    POINT c = Center(b);
    RECT r;
    GetWindowRect(b, &r);
    WcePostMouse(WM_LBUTTONDOWN, c.x, c.y);
    mfctest::PumpAll();
    EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(Of(kButton).empty()) << "a press alone is no click";
    WcePostMouse(WM_LBUTTONUP, r.right + 30, c.y); // released outside
    mfctest::PumpAll();
    EXPECT_TRUE(Of(kButton).empty());
    EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_EQ(GetCapture(), nullptr);
    Tap(b);
    EXPECT_EQ(Of(kButton), (std::vector<TNote>{{kButton, BN_CLICKED}}));
}

TEST_F(MfcControls, CheckBoxTogglesAndRadioButtonsShareTheirGroup) {
    Tap(Item(kCheck));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_CHECKED));
    Tap(Item(kCheck));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(Of(kCheck).size(), 2u);
    Tap(Item(kRadio1));
    Tap(Item(kRadio2));
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio2), static_cast<UINT>(BST_CHECKED));
    // The check box outside the group is untouched by the radio buttons.
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), static_cast<UINT>(BST_UNCHECKED));
    // Setting the check from the program sends nothing.
    Notes().clear();
    CheckRadioButton(dlg, kRadio1, kRadio2, kRadio1);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadio1), static_cast<UINT>(BST_CHECKED));
}

TEST_F(MfcControls, SetTextOnAnEditSendsUpdateAndChange) {
    SetWindowText(Item(kEdit), L"abc");
    EXPECT_EQ(Of(kEdit), (std::vector<TNote>{{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}}));
    // A static's text is no edit: nothing is sent.
    Notes().clear();
    SetDlgItemText(dlg, kButton, L"Pushed");
    EXPECT_TRUE(Notes().empty());
}

TEST_F(MfcControls, EditTypingHonoursLimitReadOnlyAndDigitsOnly) {
    HWND e = Item(kEdit);
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    Type(e, L"abcdef");
    wchar_t buf[32];
    GetWindowText(e, buf, 32);
    EXPECT_STREQ(buf, L"abcd");
    auto notes = Of(kEdit);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), TNote{kEdit, EN_CHANGE}), 4);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), TNote{kEdit, EN_MAXTEXT}), 2);
    Type(e, L"\b");
    GetWindowText(e, buf, 32);
    EXPECT_STREQ(buf, L"abc");

    Notes().clear();
    SendMessage(e, EM_SETREADONLY, TRUE, 0);
    Type(e, L"zz");
    GetWindowText(e, buf, 32);
    EXPECT_STREQ(buf, L"abc");
    EXPECT_TRUE(Of(kEdit).empty());

    HWND n = Item(kEdit2);
    Type(n, L"1a2-3");
    GetWindowText(n, buf, 32);
    EXPECT_STREQ(buf, L"123");
}

TEST_F(MfcControls, ListBoxSelectionFromTheProgramIsSilentAndATapNotifies) {
    HWND l = Item(kList);
    for (const wchar_t* s : {L"alpha", L"beta", L"gamma"}) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SendMessage(l, LB_SETCURSEL, 2, 0);
    EXPECT_TRUE(Of(kList).empty());
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    RECT row;
    ASSERT_NE(SendMessage(l, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row)), LB_ERR);
    POINT p{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    ClientToScreen(l, &p);
    WcePostMouse(WM_LBUTTONDOWN, p.x, p.y);
    WcePostMouse(WM_LBUTTONUP, p.x, p.y);
    mfctest::PumpAll();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
    auto notes = Of(kList);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), TNote{kList, LBN_SELCHANGE}), 1);
    EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"GAMMA")), 2);
    EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 7, 0), LB_ERR);
}

TEST_F(MfcControls, ComboBoxSetCurSelIsSilentAndAChoiceNotifiesInOrder) {
    HWND c = Item(kCombo);
    for (const wchar_t* s : {L"red", L"green", L"blue"}) SendMessage(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
    EXPECT_TRUE(Of(kCombo).empty()) << "CB_SETCURSEL sends nothing";
    wchar_t buf[16];
    GetWindowText(c, buf, 16);
    EXPECT_STREQ(buf, L"green");
    EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), CB_ERR);

    RECT r;
    GetWindowRect(c, &r);
    int edit = WceDialogUnitsToPixelsY(12);
    WcePostMouse(WM_LBUTTONDOWN, (r.left + r.right) / 2, r.top + edit / 2);
    WcePostMouse(WM_LBUTTONUP, (r.left + r.right) / 2, r.top + edit / 2);
    mfctest::PumpAll();
    ASSERT_TRUE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    int h = static_cast<int>(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
    WcePostMouse(WM_LBUTTONDOWN, (r.left + r.right) / 2, r.top + edit + 2 * h + h / 2);
    WcePostMouse(WM_LBUTTONUP, (r.left + r.right) / 2, r.top + edit + 2 * h + h / 2);
    mfctest::PumpAll();
    EXPECT_FALSE(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
    std::vector<TNote> want{{kCombo, CBN_SETFOCUS},
                            {kCombo, CBN_DROPDOWN},
                            {kCombo, CBN_SELCHANGE},
                            {kCombo, CBN_SELENDOK},
                            {kCombo, CBN_CLOSEUP}};
    EXPECT_EQ(Of(kCombo), want);
}

TEST_F(MfcControls, DialogKeysTabEnterAndEscape) {
    SetFocus(Item(kButton));
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(kCheck));
    Key(VK_TAB);
    EXPECT_EQ(GetFocus(), Item(kRadio1)) << "the first radio button starts its group's tab stop";
    Notes().clear();
    SetFocus(Item(kEdit));
    Key(VK_RETURN);
    EXPECT_EQ(Of(IDOK), (std::vector<TNote>{{IDOK, BN_CLICKED}})) << "Enter clicks the default button";
    Key(VK_ESCAPE);
    EXPECT_EQ(Of(IDCANCEL), (std::vector<TNote>{{IDCANCEL, BN_CLICKED}}));
    // Enter on a focused push button clicks that button.
    Notes().clear();
    SetFocus(Item(kButton));
    Key(VK_RETURN);
    EXPECT_EQ(Of(kButton), (std::vector<TNote>{{kButton, BN_CLICKED}}));
    EXPECT_TRUE(Of(IDOK).empty());
}

namespace {

enum { kMemo = 120, kNotes = 121, kLink = 122, kOff = 123 };

CDialogDecl MoreControls() {
    CDialogDecl d(L"More", 140, 150);
    d.Id(501)
        .Control(kMemo, ECtlKind::MultiLineEdit)
        .Control(kNotes, ECtlKind::Edit)
        .Control(kLink, ECtlKind::Static, L"Details", SS_NOTIFY)
        .Control(kOff, ECtlKind::PushButton, L"Off", WS_DISABLED)
        .Control(IDOK, ECtlKind::DefPushButton, L"OK", 0, ERow::Bottom);
    return d;
}

} // namespace

TEST_F(MfcTest, MoreControlRows) {
    HWND dlg = Modeless(MoreControls());
    ASSERT_NE(dlg, nullptr);
    auto count = [](int id, int code) { return std::count(Notes().begin(), Notes().end(), TNote{id, code}); };
    // A multi-line edit that wants Enter takes it as a new line; the default button stays.
    HWND memo = GetDlgItem(dlg, kMemo);
    SetFocus(memo);
    SendMessage(memo, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    WcePostInput(memo, WM_CHAR, L'a', 1);
    mfctest::PumpAll();
    Key(VK_RETURN);
    WcePostInput(memo, WM_CHAR, L'b', 1);
    mfctest::PumpAll();
    wchar_t buf[32];
    GetWindowText(memo, buf, 32);
    EXPECT_STREQ(buf, L"a\r\nb");
    EXPECT_EQ(SendMessage(memo, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(count(IDOK, BN_CLICKED), 0);
    // In a single-line edit Enter goes to the default button.
    SetFocus(GetDlgItem(dlg, kNotes));
    Key(VK_RETURN);
    EXPECT_EQ(count(IDOK, BN_CLICKED), 1);
    // A static with SS_NOTIFY tells of a tap.
    Tap(GetDlgItem(dlg, kLink));
    EXPECT_EQ(count(kLink, STN_CLICKED), 1);
    // A disabled button hears no tap.
    Tap(GetDlgItem(dlg, kOff));
    EXPECT_EQ(count(kOff, BN_CLICKED), 0);
    // Focus moves announce themselves: the edit that got focus and lost it.
    EXPECT_GE(count(kNotes, EN_SETFOCUS), 1);
    EXPECT_GE(count(kMemo, EN_KILLFOCUS), 1);
}
