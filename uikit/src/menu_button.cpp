// Buttons built on the framework button: the one with its own drop-down menu and the toggle
// button that swaps between two bitmaps.
#include "uikit/resslots.h"
#include "uikit/zulbutton.h"
#include "uikit/zulmenu.h"
#include "uikit_private.h"

BOOL CZulButton::ShowDropMenu(CMenu* menu, CWnd* owner) {
    Repaint();
    if (!menu || !menu->m_hMenu || !m_hWnd) return FALSE;
    RECT rc;
    GetClientRect(&rc);
    POINT at{rc.left, rc.bottom};
    ::ClientToScreen(m_hWnd, &at);
    CWnd* to = owner ? owner : GetParent();
    // The chosen entry reaches the owner as WM_COMMAND.
    return CZulMenu::ShowOwnerDrawnPopup(menu->m_hMenu, 0, at.x, at.y, to);
}

void CZulButton::ReleaseDropPart() {
    if (m_nMode != 6 && m_nMode != 7) return;
    m_bDropPressed = false;
    Repaint();
}

CMenuButton::CMenuButton() {
    SetButtonMode(5);
    m_menu.CreatePopupMenu();
}

CMenuButton::~CMenuButton() { m_menu.DestroyMenu(); }

void CMenuButton::ResetMenu() {
    m_menu.DestroyMenu();
    m_menu.CreatePopupMenu();
}

BOOL CMenuButton::AppendMenu(UINT id, const wchar_t* text, UINT flags) { return m_menu.AppendMenu(flags, id, text); }
BOOL CMenuButton::AppendSeparator() { return m_menu.AppendMenu(MF_SEPARATOR); }
BOOL CMenuButton::RemoveMenu(UINT position, UINT flags) { return m_menu.RemoveMenu(position, flags); }
void CMenuButton::CheckItem(UINT id, bool check) {
    m_menu.CheckMenuItem(id, MF_BYCOMMAND | (check ? MF_CHECKED : MF_UNCHECKED));
}
void CMenuButton::CheckItemFlags(UINT id, UINT flags) { m_menu.CheckMenuItem(id, flags); }
void CMenuButton::EnableItem(UINT id, UINT, bool enable) {
    m_menu.EnableMenuItem(id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

BOOL CMenuButton::SetItemText(UINT id, const wchar_t* text) {
    const int count = m_menu.GetMenuItemCount();
    for (int position = 0; position < count; ++position) {
        if (m_menu.GetMenuItemID(position) != id) continue;
        if (!m_menu.DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION)) return FALSE;
        return m_menu.InsertMenu(static_cast<UINT>(position), MF_BYPOSITION | MF_STRING, id, text);
    }
    return FALSE;
}

BOOL CMenuButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return CZulButton::OnChildNotify(message, wParam, lParam, result);
    PrepareMenu();
    const int mode = GetButtonMode();
    if (mode == 3 || mode == 5) {
        ShowDropMenu(&m_menu, GetParent());
        *result = 0;
        return TRUE; // the parent gets no click
    }
    if ((mode == 6 || mode == 7) && IsDropPartPressed()) {
        ShowDropMenu(&m_menu, GetParent());
        ReleaseDropPart();
        *result = 0;
        return TRUE;
    }
    return CZulButton::OnChildNotify(message, wParam, lParam, result);
}

CZulToggleButton::CZulToggleButton() {
    SetButtonMode(8);
    SetNoBackground(true);
    SetGradient(false);
    SetCheck(false); // mode 8 starts checked; a toggle button starts unchecked
}

BOOL CZulToggleButton::SubclassToggle(UINT id, CWnd* parent, UINT checkedBitmapId, UINT uncheckedBitmapId) {
    m_nCheckedBitmapId = checkedBitmapId;
    m_nUncheckedBitmapId = uncheckedBitmapId;
    return SubclassWithBitmap(id, parent, uncheckedBitmapId, GetFrameworkResources(), -1);
}

void CZulToggleButton::SetToggleCheck(bool checked) {
    SetCheck(checked);
    SetBitmap(checked ? m_nCheckedBitmapId : m_nUncheckedBitmapId, GetFrameworkResources(), -1);
}

bool CZulToggleButton::UpdateToggleBitmap() {
    SetBitmap(m_bChecked ? m_nCheckedBitmapId : m_nUncheckedBitmapId, GetFrameworkResources(), -1);
    return m_bChecked;
}
