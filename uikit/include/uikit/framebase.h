// The base of the main programs' frame windows: a frame with the framework's title bar,
// whose menu button 'A' carries the frame's menu, and a window procedure run inside the
// framework's guard.
#pragma once

#include "mfcce/mfc_app.h"
#include "uikit/titlebar.h"

class CFrameWndBase : public CFrameWnd {
public:
    CTitleBar& GetTitleBar() { return m_titleBar; }

    char AddTitleBarButton(char letter, UINT command, UINT bitmapId, bool mode, HINSTANCE res);
    // A text button that opens the frame's menu.
    int AddTitleBarMenuButton(char letter, const wchar_t* text, UINT command);
    char AddTitleBarBitmapItem(char letter, HBITMAP bitmap);
    bool SetTitleBarItemBitmap(char letter, HBITMAP bitmap);
    int AppendMenuItem(const wchar_t* text, UINT command);
    int AppendSubMenu(const wchar_t* text, HMENU submenu);
    // Position of the submenu in the frame's menu, -1 when it is not there.
    int FindSubMenu(HMENU submenu) const;
    int AppendMenuSeparator();
    DWORD CheckMenuItem(UINT command, UINT flags);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) final;
    // The frame's own handling, inside the guard; the base passes everything to the frame.
    virtual LRESULT GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    CTitleBar m_titleBar;
};
