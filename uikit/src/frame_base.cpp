#include "uikit/framebase.h"

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_menu.h"
#include "uikit/wndfuncs.h"
#include "uikit_private.h"

namespace {
constexpr const char* kSource = "FrameWndBase";
// The pause message of the map library's 3D windows.
constexpr UINT kMsgPause3D = 41852;
constexpr char kMenuLetter = 'A';
} // namespace

char CFrameWndBase::AddTitleBarButton(char letter, UINT command, UINT bitmapId, bool mode, HINSTANCE res) {
    return m_titleBar.AddBitmapButton(letter, L"", command, &bitmapId, mode, res);
}

int CFrameWndBase::AddTitleBarMenuButton(char letter, const wchar_t* text, UINT command) {
    return m_titleBar.AddBitmapMenuButton(letter, text, command, nullptr, nullptr, true, nullptr);
}

char CFrameWndBase::AddTitleBarBitmapItem(char letter, HBITMAP bitmap) {
    return m_titleBar.AddBitmapItem(letter, bitmap);
}

bool CFrameWndBase::SetTitleBarItemBitmap(char letter, HBITMAP bitmap) {
    return m_titleBar.SetItemBitmap(letter, bitmap);
}

int CFrameWndBase::AppendMenuItem(const wchar_t* text, UINT command) {
    HMENU menu = m_titleBar.GetButtonMenu(kMenuLetter);
    return m_titleBar.InsertMenuItem(kMenuLetter, text, command, menu ? ::GetMenuItemCount(menu) : 0, MF_BYPOSITION);
}

int CFrameWndBase::AppendSubMenu(const wchar_t* text, HMENU submenu) {
    HMENU menu = m_titleBar.GetButtonMenu(kMenuLetter);
    if (!menu) return -1;
    return ::AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text) ? ::GetMenuItemCount(menu) - 1 : -1;
}

int CFrameWndBase::FindSubMenu(HMENU submenu) const {
    HMENU menu = m_titleBar.GetButtonMenu(kMenuLetter);
    for (int i = menu ? ::GetMenuItemCount(menu) - 1 : -1; i >= 0; --i)
        if (::GetSubMenu(menu, i) == submenu) return i;
    return -1;
}

int CFrameWndBase::AppendMenuSeparator() {
    HMENU menu = m_titleBar.GetButtonMenu(kMenuLetter);
    return m_titleBar.InsertMenuSeparator(kMenuLetter, menu ? ::GetMenuItemCount(menu) : 0);
}

DWORD CFrameWndBase::CheckMenuItem(UINT command, UINT flags) {
    HMENU menu = m_titleBar.GetButtonMenu(kMenuLetter);
    return menu ? ::CheckMenuItem(menu, command, flags) : static_cast<DWORD>(-1);
}

LRESULT CFrameWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return zul_ui_detail::GuardedCall(kSource, 114, [&] { return GuardedWindowProc(message, wParam, lParam); });
}

LRESULT CFrameWndBase::GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 0xC004 || message == 0xC005) {
        zul_LogLine("CFrameWndBase::WindowProcImpl 0x%x %d %d\n", message, static_cast<int>(wParam),
                    static_cast<int>(lParam));
        SendAppMessage(kMsgPause3D, 1, 0);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}
