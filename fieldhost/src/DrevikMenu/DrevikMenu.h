// The icon menus: the holder of the menu file, the manager of offered entries and open
// menu windows, and the menu window that draws up to twelve icons in a grid.
#pragma once

#include <memory>
#include <vector>

#include "DrevikMenu/MenuBanner.h"
#include "DrevikMenu/XmlMenu.h"
#include "mfcce/mfc_wnd.h"

class DrevikMenu;
class DrevikMenuManager;
class DrevikAbstractMenu;

constexpr UINT kCmdMenuChanged = 50015;
constexpr UINT kCmdAppExit = 57665;

struct MenuEntry {
    int available = 0;
    int bitmap = 0;
    int command = 0;
    zul_text::CZulString caption;
    bool (DrevikMenuManager::*handler)(int) = nullptr;
    int catalogueIndex = 0;
};

class DrevikMenuManager {
public:
    DrevikMenuManager(int titleBarHeight, DrevikMenu* holder);
    bool OpenSubmenu(int catalogueIndex);
    bool PostCommand(int command);
    bool PostMenuChanged();
    bool GoBack();
    void Layout();

    const MenuEntry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    DrevikMenu* GetHolder() const { return m_holder; }
    DrevikAbstractMenu* GetCurrentMenu() const { return m_current; }
    DrevikAbstractMenu* GetMainMenu() const { return m_main; }
    void SetMainMenu(DrevikAbstractMenu* menu) { m_main = m_current = menu; }
    void SetCurrentMenu(DrevikAbstractMenu* menu) { m_current = menu; }

private:
    void Offer(int index);
    void OfferByRules();
    void AskExit();

    int m_titleBarHeight;
    std::vector<MenuEntry> m_entries;
    DrevikAbstractMenu* m_current = nullptr;
    DrevikAbstractMenu* m_main = nullptr;
    DrevikMenu* m_holder;
};

class DrevikAbstractMenu : public CWnd {
public:
    DrevikAbstractMenu(DrevikAbstractMenu* parentMenu, DrevikMenuManager* manager, const wchar_t* helpTopic, int key,
                       HWND parentWindow);
    ~DrevikAbstractMenu() override;

    bool BuildItems(int keyIndex);
    void AddItem(int index, const zul_text::CZulString& caption);
    int HitTest(int x, int y) const;
    void SelectItem(int cell, bool repaint);
    virtual void PressItem(int cell);
    virtual bool ActivateItem(int cell);
    // Keys arrive here from the frame and go to the deepest open menu.
    void OnKey(UINT virtualKey, bool down);

    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    const MenuEntry& GetCell(int i) const { return m_cells[static_cast<size_t>(i)]; }
    int GetSelected() const { return m_selected; }
    int GetDepth() const { return m_depth; }
    int GetKey() const { return m_key; }
    const zul_text::CZulString& GetHelpTopic() const { return m_helpTopic; }
    DrevikAbstractMenu* GetParentMenu() const { return m_parentMenu; }
    DrevikAbstractMenu* GetChildMenu() const { return m_child.get(); }
    // The screen rectangle of a cell, for scripted taps.
    RECT GetCellScreenRect(int cell) const;

    void SetChildMenu(std::unique_ptr<DrevikAbstractMenu> child);
    void CloseChildMenu();
    void DropDrawingCache();
    // Grid of the display mode: columns, rows.
    static void GridFor(int mode, int& columns, int& rows, RECT& margins);
    // The banner below the main menu's icons (null when the window has none).
    CMenuBanner* GetBanner() const { return m_banner.get(); }
    // Timer 1: the next banner.
    void BannerStep();
    // The area below the last row of icons, in client coordinates.
    RECT GetBannerArea() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ComputeGrid();
    void Paint(HDC dc);
    void DrawCell(HDC dc, int i);
    void Move(int delta);

    DrevikAbstractMenu* m_parentMenu;
    std::unique_ptr<DrevikAbstractMenu> m_child;
    DrevikMenuManager* m_manager;
    zul_text::CZulString m_helpTopic;
    int m_key;
    std::vector<MenuEntry> m_cells;
    int m_pressed = -1, m_pointer = -1, m_selected = 0;
    int m_cellWidth = 0, m_cellHeight = 0, m_columns = 3, m_rows = 4;
    RECT m_content{};
    int m_depth = 0;
    int m_lineHeight = 0;
    HFONT m_font = nullptr;
    HBITMAP m_highlight = nullptr;
    SIZE m_highlightSize{};
    bool m_counted = false;
    std::unique_ptr<CMenuBanner> m_banner;
};

// The menu window of a key, with its help topic; null for keys that have no menu.
std::unique_ptr<DrevikAbstractMenu> MakeMenuWindow(int keyIndex, DrevikAbstractMenu* parent, DrevikMenuManager* manager,
                                                   HWND parentWindow);

class DrevikMenu {
public:
    explicit DrevikMenu(CWnd* frame);
    virtual ~DrevikMenu();
    void Rebuild();
    void Refresh(bool keep);
    void RebuildCells();
    bool IsAtMainMenu() const;
    int GetCurrentDepth() const;
    void OnKey(UINT virtualKey, bool down);

    XmlMenuFile& GetMenuFile() { return *m_file; }
    DrevikMenuManager* GetManager() const { return m_manager.get(); }
    DrevikAbstractMenu* GetMainMenu() const { return m_mainMenu.get(); }
    CWnd* GetFrame() const { return m_frame; }
    void SetTitleBarHeight(int h) { m_titleBarHeight = h; }
    int GetTitleBarHeight() const { return m_titleBarHeight; }

private:
    CWnd* m_frame;
    std::unique_ptr<XmlMenuFile> m_file;
    std::unique_ptr<DrevikMenuManager> m_manager;
    std::unique_ptr<DrevikAbstractMenu> m_mainMenu;
    int m_titleBarHeight = 0;
};
