#include "app/InterfaceManager.h"

#include "app/AppCommands.h"
#include "app/CloudBridge.h"
#include "app/CommScreens.h"
#include "app/VlxMainFrame.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit/keyboard.h"
#include "uikit/resslots.h"

namespace {

constexpr const char* kSource = ".\\InterfaceManager";
constexpr UINT kCmdTitleMenu = 50012;

// A bitmap of the program's resource library for the display mode: modes 0 and 3, mode 1,
// mode 2.
UINT ForMode(UINT vga, UINT qvga, UINT wide) {
    switch (GetDisplayMode()) {
    case 1: return qvga;
    case 2: return wide;
    default: return vga;
    }
}

// Owned by the title bar once handed over; null when the library has no such picture.
HBITMAP LoadProgramBitmap(UINT id) {
    CBitmap bitmap;
    HINSTANCE res = GetResourceSlotHandle(7);
    if (!res || !bitmap.LoadBitmap(id, res)) return nullptr;
    return static_cast<HBITMAP>(bitmap.Detach());
}

} // namespace

CTitleBar& CInterfaceManager::GetTitleBar() { return m_frame->GetTitleBar(); }

char CInterfaceManager::TitleBarItem(int kind) {
    static const char kItems[] = {TITLE_ITEM_MENU, TITLE_ITEM_BATTERY,   TITLE_ITEM_STATUS, TITLE_ITEM_STATUS,
                                  TITLE_ITEM_BACK, TITLE_ITEM_CLOSE_ALL, TITLE_ITEM_HOME};
    if (kind < 0 || kind >= static_cast<int>(sizeof kItems)) {
        zul_AssertFailed(kSource, 366, L"no title-bar item of this kind");
        return 0;
    }
    return kItems[kind];
}

void CInterfaceManager::OnFrameCreated() {
    GetTitleBar().RemoveAllItems();
    GetTitleBar().AddBitmapMenuButton(TITLE_ITEM_MENU, zul_text::Translate(L"Menu").c_str(), kCmdTitleMenu, nullptr,
                                      nullptr, true, nullptr);
    GetTitleBar().AddCaptionItem(TITLE_ITEM_CAPTION);
    GetTitleBar().Attach(m_frame, GetDialogFont(), TITLEBAR_FRAME);
    BuildTitleMenu();
    SetTitleBarBitmaps();
}

void CInterfaceManager::BuildTitleMenu() {
    HMENU menu = GetTitleBar().GetButtonMenu(TITLE_ITEM_MENU);
    if (!menu) {
        zul_AssertFailed(kSource, 433, L"the menu button has no menu");
        return;
    }
    // The chats submenu of the last build is ours to free; the other entries are plain.
    for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
        if (GetSubMenu(menu, i)) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    GetTitleBar().RemoveMenuItems(TITLE_ITEM_MENU, 0, 0);
    int at = 0;
    const auto add = [&](const wchar_t* text, UINT command) {
        GetTitleBar().InsertMenuItem(TITLE_ITEM_MENU, zul_text::Translate(text).c_str(), command, at++, MF_BYPOSITION);
    };
    add(L"Help", CMD_HELP);
    GetTitleBar().InsertMenuSeparator(TITLE_ITEM_MENU, at++);
    add(L"Keyboard", CMD_KEYBOARD);
    CheckMenuItem(menu, CMD_KEYBOARD, MF_BYCOMMAND | (IsAutoKeyboardEnabled() ? MF_CHECKED : MF_UNCHECKED));
    if (HMENU chats = CommScreens().GetChatMenu(m_frame->GetStatusBar()))
        InsertMenu(menu, static_cast<UINT>(at++), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(chats),
                   zul_text::Translate(L"Chats").c_str());
    if (GetProductEdition() == 3) add(L"Timecard", CMD_TIMECARD);
    if (GetProductEdition() == 0) add(L"Configure Menus", CMD_CONFIG_MENUS);
    add(L"Software Updates", CMD_SOFTWARE_UPDATES);
    add(L"About", CMD_ABOUT);
}

void CInterfaceManager::SetTitleBarBitmaps() {
    SetBatteryBitmap(ForMode(5317, 3312, 3317));
    // Item 87: the connection status bar with the states of both services.
    ICloudBridge* bridge = GetCloudBridge();
    const int exchangeState = bridge->ExchangeActive() ? bridge->ExchangeState() : 0;
    CommScreens().SetStates(m_frame->GetStatusBar(), exchangeState, bridge->ConnectionState());
    // Made afresh after a display change: each in its own slot, never a second copy.
    for (char letter : {TITLE_ITEM_BACK, TITLE_ITEM_CLOSE_ALL, TITLE_ITEM_HOME}) GetTitleBar().RemoveItem(letter);
    GetTitleBar().AddButton(TITLE_ITEM_BACK, zul_text::Translate(L"Back").c_str(), CMD_BACK, nullptr, nullptr, nullptr,
                            true, nullptr);
    GetTitleBar().AddButton(TITLE_ITEM_CLOSE_ALL, zul_text::Translate(L"Main").c_str(), CMD_CLOSE_ALL, nullptr, nullptr,
                            nullptr, true, nullptr);
    GetTitleBar().AddButton(TITLE_ITEM_HOME, zul_text::Translate(L"Back").c_str(), CMD_BACK, nullptr, nullptr, nullptr,
                            true, nullptr);
    SetButtonLayout(1, true);
}

void CInterfaceManager::SetBatteryBitmap(int bitmapId) {
    HBITMAP bitmap = LoadProgramBitmap(static_cast<UINT>(bitmapId));
    if (!GetTitleBar().SetItemBitmap(TITLE_ITEM_BATTERY, bitmap))
        GetTitleBar().AddBitmapItem(TITLE_ITEM_BATTERY, bitmap);
    GetTitleBar().InvalidateItem(TITLE_ITEM_BATTERY);
}

void CInterfaceManager::SetButtonLayout(int layout, bool force) {
    if ((layout == m_layout && !force) || !GetTitleBar().HasItem(TITLE_ITEM_HOME)) return;
    GetTitleBar().ShowItem(TITLE_ITEM_HOME, layout == 1);
    GetTitleBar().ShowItem(TITLE_ITEM_CLOSE_ALL, layout != 1);
    GetTitleBar().ShowItem(TITLE_ITEM_BACK, layout != 1);
    m_layout = layout;
    GetTitleBar().Layout();
}

void CInterfaceManager::ShowBackButton(bool show) {
    if (GetTitleBar().IsItemVisible(TITLE_ITEM_BACK) == show) return;
    GetTitleBar().ShowItem(TITLE_ITEM_BACK, show);
    GetTitleBar().Layout();
}

void CInterfaceManager::UpdateButtons() {
    SetButtonLayout(m_frame->IsAtMainMenu() ? 1 : 2, false);
    ShowBackButton(m_frame->GetManager() && m_frame->GetCurrentDepth() > 1);
}

void CInterfaceManager::Paint(HDC dc) { GetTitleBar().Paint(CDC::FromHandle(dc), true); }

void CInterfaceManager::Activate(bool active) { GetTitleBar().Activate(active); }
