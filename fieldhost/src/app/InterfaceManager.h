// The main window's title bar: the menu button with its drop-down entries, the caption, the
// battery picture and the back, close-all and home-level back buttons, laid out for the menu
// level shown.
#pragma once

#include "uikit/titlebar.h"

class CVlxMainFrame;

// Title-bar items by kind: menu button, battery, status bar, back, close-all, home back.
enum : char {
    TITLE_ITEM_MENU = 'A',
    TITLE_ITEM_CAPTION = 'B',
    TITLE_ITEM_BATTERY = 'V',
    TITLE_ITEM_STATUS = 'W',
    TITLE_ITEM_BACK = 'X',
    TITLE_ITEM_CLOSE_ALL = 'Y',
    TITLE_ITEM_HOME = 'Z',
};

class CInterfaceManager {
public:
    explicit CInterfaceManager(CVlxMainFrame* frame) : m_frame(frame) {}

    // The title bar's items and entries, once the frame window exists.
    void OnFrameCreated();
    // The letter of a kind (0 menu button .. 6 home back); 0 for another kind.
    static char TitleBarItem(int kind);
    void BuildTitleMenu();
    void SetTitleBarBitmaps();
    void SetButtonLayout(int layout, bool force);
    void ShowBackButton(bool show);
    // The layout and the back button for the menu level shown.
    void UpdateButtons();
    void SetBatteryBitmap(int bitmapId);
    void Paint(HDC dc);
    void Activate(bool active);

    CTitleBar& GetTitleBar();
    int GetButtonLayout() const { return m_layout; }

private:
    CVlxMainFrame* m_frame;
    int m_layout = 0;
};
