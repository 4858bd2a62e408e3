#include <gtest/gtest.h>

#include <filesystem>

#include "DrevikMenu/XmlMenu.h"
#include "MenuSel/MenuEditItemDlg.h"
#include "MenuSel/MenuPassword.h"
#include "MenuSel/XmlMenuSelDlg.h"
#include "app_fixture.h"
#include "baseutil/zul_paths.h"
#include "cloud_double.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_settings_store.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_filedlg.h"
#include "uikit/keyboard.h"
#include "uitest/uitest.h"
#include "win32ce/wce_host.h"
#include "zultest/zultest.h"

using zul_text::CZulString;

namespace {

std::filesystem::path UserMenu() { return zul_text::ToUtf8(GetUserMenuPath()).str(); }

std::wstring RowText(HWND dialog, int row) {
    wchar_t buf[128] = {};
    LVITEM it{};
    it.pszText = buf;
    it.cchTextMax = 128;
    SendMessage(GetDlgItem(dialog, IDC_MENU_LIST), LVM_GETITEMTEXT, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(&it));
    return buf;
}

void SelectRowOf(HWND dialog, int row) {
    LVITEM it{};
    it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    it.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(GetDlgItem(dialog, IDC_MENU_LIST), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                reinterpret_cast<LPARAM>(&it));
}

int RowCount(HWND dialog) {
    return static_cast<int>(SendMessage(GetDlgItem(dialog, IDC_MENU_LIST), LVM_GETITEMCOUNT, 0, 0));
}

// Posts a command to the dialog as its button or title-bar menu would.
// The name field of the framework's file dialog.
constexpr int kOpenFileName = 20085;

zul_uitest::CUiScript& Press(zul_uitest::CUiScript& s, UINT command) {
    return s.Check("press " + std::to_string(command),
                   [command](HWND d) { return ::PostMessage(d, WM_COMMAND, command, 0) != FALSE; });
}

class MenuConfiguration : public MenuUi {
protected:
    // Every test starts from the default menu: no user's file from an earlier test.
    void SetUp() override {
        std::filesystem::remove_all(UserMenu());
        MenuUi::SetUp();
        // The scripts type into fields; the on-screen keyboard would open over them.
        SetAutoKeyboardEnabled(false);
    }
    void TearDown() override {
        ClearMenuPassword();
        SetProductEdition(3, nullptr);
        MenuUi::TearDown();
    }
    XmlMenuFile& File() { return Frame().GetMenuFile(); }
    std::wstring FirstName() { return File().GetRoot().GetChild(0)->GetDisplayName().str(); }
    std::wstring SecondName() { return File().GetRoot().GetChild(1)->GetDisplayName().str(); }
    // The configuration command with `script` as the user; false when the run failed.
    ::testing::AssertionResult Configure(zul_uitest::CUiScript script) {
        zul_uitest::CUiRun run(std::move(script));
        Frame().SendMessage(WM_COMMAND, 34519, 0);
        return run.Finish();
    }
    // A user's menu file whose first two submenus are swapped against the default.
    void WriteUsersMenu() {
        ASSERT_TRUE(SwapNodes(File(), File().GetRoot().GetChild(0), File().GetRoot().GetChild(1)));
        ASSERT_TRUE(File().SaveIfModified());
        m_first = FirstName();
    }
    std::wstring m_first;
};

TEST_F(MenuConfiguration, RowsMoveAndOkSavesTheOrder) {
    const std::wstring first = FirstName(), second = SecondName();
    const std::filesystem::path png = zultest::BinDir().parent_path() / "test-output" / "fieldhost";
    std::filesystem::create_directories(png);
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908).Check("rows", [&](HWND d) { return RowCount(d) > 2 && RowText(d, 0) == first; });
    // The first row cannot go up.
    Press(s, IDC_MENU_UP).Check("unchanged", [&](HWND d) { return RowText(d, 0) == first; });
    Press(s, IDC_MENU_DOWN).Check("moved", [&](HWND d) { return RowText(d, 0) == second && RowText(d, 1) == first; });
    s.SavePng((png / "menu-configuration.png").wstring());
    Press(s, IDOK);
    ASSERT_TRUE(Configure(s));
    EXPECT_FALSE(File().IsModified());
    XmlMenuFile saved;
    ASSERT_TRUE(saved.Load(GetUserMenuPath()));
    EXPECT_EQ(saved.GetRoot().GetChild(0)->GetDisplayName().str(), second);
    EXPECT_TRUE(std::filesystem::exists(png / "menu-configuration.png"));
}

TEST_F(MenuConfiguration, AFailedSaveIsReportedAndTheDialogStaysOpen) {
    const std::wstring second = SecondName();
    // A folder where the user's file belongs: nothing can be written there.
    std::filesystem::create_directories(UserMenu());
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908);
    Press(s, IDC_MENU_DOWN);
    Press(s, IDOK);
    s.AnswerMessageBox(IDOK, L"The menu cannot be saved.");
    s.ExpectDialog(14908).Check("changes kept", [&](HWND d) { return RowText(d, 0) == second; });
    s.Check("make room", [](HWND) { return std::filesystem::remove(UserMenu()); });
    Press(s, IDOK);
    ASSERT_TRUE(Configure(s));
    XmlMenuFile saved;
    ASSERT_TRUE(saved.Load(GetUserMenuPath()));
    EXPECT_EQ(saved.GetRoot().GetChild(0)->GetDisplayName().str(), second);
}

TEST_F(MenuConfiguration, ResetThenCancelBringsTheUsersMenuBack) {
    WriteUsersMenu();
    const std::string before = zultest::ReadFileBytes(UserMenu());
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908).Check("user's order", [&](HWND d) { return RowText(d, 0) == m_first; });
    Press(s, CMD_MENU_RESET).Check("default order", [&](HWND d) { return RowText(d, 1) == m_first; });
    s.Check("file kept", [](HWND) { return std::filesystem::exists(UserMenu()); });
    Press(s, IDCANCEL);
    ASSERT_TRUE(Configure(s));
    EXPECT_EQ(zultest::ReadFileBytes(UserMenu()), before);
    EXPECT_EQ(FirstName(), m_first);
}

TEST_F(MenuConfiguration, ResetThenOkRemovesTheUsersMenu) {
    WriteUsersMenu();
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908);
    Press(s, CMD_MENU_RESET);
    Press(s, IDOK);
    ASSERT_TRUE(Configure(s));
    EXPECT_FALSE(std::filesystem::exists(UserMenu()));
    EXPECT_EQ(SecondName(), m_first);
    EXPECT_FALSE(File().IsModified());
}

TEST_F(MenuConfiguration, AResetWhoseDefaultFailsChangesNothing) {
    WriteUsersMenu();
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908);
    // An edition whose default menu is not installed.
    s.Check("other edition", [](HWND) {
        SetProductEdition(1, nullptr);
        return true;
    });
    Press(s, CMD_MENU_RESET);
    s.AnswerMessageBox(IDOK, L"The default menu cannot be loaded.");
    s.ExpectDialog(14908).Check("user's order", [&](HWND d) { return RowText(d, 0) == m_first; });
    s.Check("file kept", [](HWND) { return std::filesystem::exists(UserMenu()); });
    Press(s, IDCANCEL);
    ASSERT_TRUE(Configure(s));
    EXPECT_TRUE(std::filesystem::exists(UserMenu()));
    EXPECT_EQ(FirstName(), m_first);
}

TEST_F(MenuConfiguration, AnAlwaysOnNodeKeepsItsCheck) {
    XmlMenuNode* first = File().GetRoot().GetChild(0);
    XmlMenuNode* second = File().GetRoot().GetChild(1);
    first->SetState(MENU_STATE_ALWAYS_ON);
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908)
        .Check("refused",
               [&](HWND d) {
                   return SendMessage(d, MSG_MENU_CHECK, 0, reinterpret_cast<LPARAM>(first)) == 0 &&
                          first->GetState() == MENU_STATE_ALWAYS_ON && !File().IsModified();
               })
        .Check("cleared", [&](HWND d) {
            return SendMessage(d, MSG_MENU_CHECK, 0, reinterpret_cast<LPARAM>(second)) == 1 &&
                   second->GetState() == MENU_STATE_DISABLED;
        });
    Press(s, IDCANCEL);
    ASSERT_TRUE(Configure(s));
    // Cancel read the menu file again: the node objects are new ones.
    EXPECT_EQ(File().GetRoot().GetChild(1)->GetState(), MENU_STATE_ENABLED);
}

// Taps the check box of a row of the list.
zul_uitest::CUiScript& TapCheckBox(zul_uitest::CUiScript& s, int row) {
    return s.Check("tap check box " + std::to_string(row), [row](HWND d) {
        HWND list = GetDlgItem(d, IDC_MENU_LIST);
        RECT r{};
        if (!SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r))) return false;
        POINT p{5, (r.top + r.bottom) / 2};
        ClientToScreen(list, &p);
        return WcePostMouse(WM_LBUTTONDOWN, p.x, p.y) && WcePostMouse(WM_LBUTTONUP, p.x, p.y);
    });
}

TEST_F(MenuConfiguration, CheckBoxTapsShowAndHideSubmenusButNotAlwaysOnOnes) {
    XmlMenuNode* second = File().GetRoot().GetChild(1);
    XmlMenuNode* third = File().GetRoot().GetChild(2);
    third->SetState(MENU_STATE_ALWAYS_ON);
    const auto checked = [](HWND d, int row) {
        return (SendMessage(GetDlgItem(d, IDC_MENU_LIST), LVM_GETITEMSTATE, static_cast<WPARAM>(row),
                            LVIS_STATEIMAGEMASK) >>
                12) == 2;
    };
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908).Check("all ticked", [&](HWND d) { return checked(d, 1) && checked(d, 2); });
    TapCheckBox(s, 1).Check("cleared", [&](HWND d) {
        return !checked(d, 1) && second->GetState() == MENU_STATE_DISABLED && File().IsModified();
    });
    TapCheckBox(s, 2).Check("refused",
                            [&](HWND d) { return checked(d, 2) && third->GetState() == MENU_STATE_ALWAYS_ON; });
    Press(s, IDOK);
    ASSERT_TRUE(Configure(s));
    XmlMenuFile saved;
    ASSERT_TRUE(saved.Load(GetUserMenuPath()));
    EXPECT_EQ(saved.GetRoot().GetChild(1)->GetState(), MENU_STATE_DISABLED);
    EXPECT_EQ(saved.GetRoot().GetChild(2)->GetState(), MENU_STATE_ALWAYS_ON);
}

TEST_F(MenuConfiguration, EditGivesTheSelectedSubmenuACaption) {
    XmlMenuNode* first = File().GetRoot().GetChild(0);
    const std::wstring name = first->GetName().str();
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908);
    Press(s, IDC_MENU_EDIT);
    s.ExpectDialog(29019).Check("name shown", [&](HWND d) {
        wchar_t text[64] = {};
        GetDlgItemText(d, IDC_EDIT_ITEM_NAME, text, 64);
        return std::wstring(text) == name;
    });
    // An empty box changes nothing.
    Press(s, IDOK);
    s.ExpectDialog(14908).Check("unchanged", [&](HWND) { return !first->HasTranslated() && !File().IsModified(); });
    Press(s, IDC_MENU_EDIT);
    s.ExpectDialog(29019).Type(IDC_EDIT_ITEM_CAPTION, L"My exchange");
    Press(s, IDOK);
    s.ExpectDialog(14908).Check("renamed", [&](HWND d) {
        return RowText(d, 0) == L"My exchange" && first->GetDisplayName() == L"My exchange" && File().IsModified();
    });
    Press(s, IDOK);
    ASSERT_TRUE(Configure(s));
    XmlMenuFile saved;
    ASSERT_TRUE(saved.Load(GetUserMenuPath()));
    EXPECT_EQ(saved.GetRoot().GetChild(0)->GetDisplayName().str(), L"My exchange");
}

TEST_F(MenuConfiguration, CutAndPasteMoveASubmenuIntoAnother) {
    const int before = File().GetRoot().GetChildCount();
    XmlMenuNode* second = File().GetRoot().GetChild(1);
    XmlMenuNode* first = File().GetRoot().GetChild(0);
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908).Check("paste off", [](HWND d) { return !IsWindowEnabled(GetDlgItem(d, IDC_MENU_PASTE)); });
    // Paste with nothing cut changes nothing.
    s.Check("paste nothing", [&](HWND d) {
        SendMessage(d, WM_COMMAND, IDC_MENU_PASTE, 0);
        return File().GetRoot().GetChildCount() == before;
    });
    s.Check("pick second", [](HWND d) {
        SelectRowOf(d, 1);
        return true;
    });
    Press(s, IDC_MENU_CUT).Check("paste on", [](HWND d) { return IsWindowEnabled(GetDlgItem(d, IDC_MENU_PASTE)); });
    s.Check("pick first", [](HWND d) {
        SelectRowOf(d, 0);
        return true;
    });
    Press(s, IDC_MENU_PASTE).Check("moved", [&](HWND d) {
        return File().GetRoot().GetChildCount() == before - 1 && first->GetChild(0) == second &&
               RowCount(d) == before - 1;
    });
    Press(s, IDCANCEL);
    ASSERT_TRUE(Configure(s));
    EXPECT_EQ(File().GetRoot().GetChildCount(), before);
}

TEST_F(MenuConfiguration, SaveAsAndLoadUseTheSettingsFolder) {
    const std::wstring first = FirstName(), second = SecondName();
    zul_uitest::CUiScript s;
    s.ExpectDialog(14908);
    Press(s, IDC_MENU_DOWN);
    Press(s, CMD_MENU_SAVE_AS);
    // The name without its extension: the filter's ".xml" is added.
    s.ExpectDialog(13642).ExpectDialogCaption(L"Save Menu").SetText(kOpenFileName, L"swapped");
    Press(s, IDOK);
    s.ExpectDialog(14908);
    Press(s, IDCANCEL);
    ASSERT_TRUE(Configure(s));
    EXPECT_EQ(FirstName(), first);
    const std::filesystem::path saved = UserMenu().parent_path() / "swapped.xml";
    ASSERT_TRUE(std::filesystem::exists(saved));

    zul_uitest::CUiScript load;
    load.ExpectDialog(14908);
    Press(load, CMD_MENU_LOAD);
    load.ExpectDialog(13642).ExpectDialogCaption(L"Load Menu").SetText(kOpenFileName, L"swapped");
    Press(load, IDOK);
    load.ExpectDialog(14908).Check("loaded", [&](HWND d) { return RowText(d, 0) == second && File().IsModified(); });
    Press(load, IDOK);
    ASSERT_TRUE(Configure(load));
    EXPECT_EQ(FirstName(), second);
    EXPECT_EQ(zultest::ReadFileBytes(UserMenu()), zultest::ReadFileBytes(saved));
}

TEST_F(MenuConfiguration, TheLockDefinesThePasswordAndTheCheckKeepsIt) {
    CScreensDouble screens;
    ASSERT_TRUE(screens.Loaded());
    screens.Reset(1, L"4711");
    {
        zul_uitest::CUiScript s;
        s.ExpectDialog(14908);
        Press(s, IDC_MENU_LOCK);
        ASSERT_TRUE(Configure(s));
    }
    EXPECT_TRUE(IsMenuPasswordSet());
    EXPECT_NE(screens.Calls().find(", mode 1, 0)"), std::string::npos);
    // The password is never stored in the clear.
    CZulString stored;
    ASSERT_TRUE(GetSettingsStore()->GetString(kMenuPasswordSlot, &stored));
    EXPECT_EQ(stored.Find(L"4711"), -1);
    EXPECT_EQ(stored.Left(4), L"ZS1:");

    // The right password opens the configuration and stays set.
    screens.Reset(1, L"4711");
    {
        zul_uitest::CUiScript s;
        s.ExpectDialog(14908);
        Press(s, IDCANCEL);
        ASSERT_TRUE(Configure(s));
    }
    EXPECT_NE(screens.Calls().find(", mode 0, 0)"), std::string::npos);
    EXPECT_TRUE(IsMenuPasswordSet());

    // A wrong one opens nothing.
    screens.Reset(1, L"0000");
    ASSERT_TRUE(Configure(zul_uitest::CUiScript()));
    const std::string calls = screens.Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), '\n'), 1);
    EXPECT_TRUE(IsMenuPasswordSet());
}

TEST_F(MenuConfiguration, WithoutThePasswordLibraryTheConfigurationStaysShut) {
    ASSERT_TRUE(GetPasswordAccessor(kMenuPasswordSlot)->Set(L"4711"));
    EXPECT_EQ(AskMenuPassword(Frame().GetSafeHwnd(), kPasswordCheck), 0);
    ASSERT_TRUE(Configure(zul_uitest::CUiScript()));
    EXPECT_TRUE(IsMenuPasswordSet());
}

} // namespace
