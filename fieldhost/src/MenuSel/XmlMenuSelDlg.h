// The menu configuration: which submenus of the main menu and which of their items are
// shown, and in which order. It edits the live menu document; OK saves it, Cancel goes back
// to the user's menu file.
#pragma once

#include "DrevikMenu/XmlMenu.h"
#include "mfcce/mfc_commctrl.h"
#include "uikit/checklist.h"
#include "mfcce/mfc_tree.h"
#include "uikit/dlgbase.h"

enum : UINT {
    IDC_MENU_LIST = 20012,
    IDC_MENU_TREE = 34655,
    IDC_MENU_UP = 34660,
    IDC_MENU_DOWN = 34661,
    IDC_MENU_CUT = 34658,
    IDC_MENU_PASTE = 34659,
    IDC_MENU_EDIT = 34662,
    IDC_MENU_LOCK = 20018,
    CMD_MENU_RESET = 50156,
    CMD_MENU_LOAD = 50157,
    CMD_MENU_SAVE_AS = 50158,
    // A check box of the tree or the list about to change: wParam the new state, lParam the
    // node; zero refuses.
    MSG_MENU_CHECK_TREE = 35569,
    MSG_MENU_CHECK = ZUL_WM_CHECK_CHANGING,
};

class CXmlMenuSelDlg : public CDlgBase {
public:
    CXmlMenuSelDlg(CWnd* parent, XmlMenuFile& file);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The rows of the list: the shown submenus of the main menu, in order.
    int GetRowCount() const;
    XmlMenuNode* GetRowNode(int row) const;
    int GetSelectedRow() const;
    bool IsRowChecked(int row) const;
    // Items shown in the tree for the selected row.
    int GetTreeItemCount() const;
    bool IsResetPending() const { return m_resetPending; }
    XmlMenuNode* GetPendingNode() const { return m_pending; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool IsShown(const XmlMenuNode* node) const;
    void FillList(int select);
    void FillTree(XmlMenuNode* menu);
    void FillTreeLevel(XmlMenuNode* menu, HTREEITEM parent);
    void SelectRow(int row);
    void UpdateButtons();
    void MoveRow(int delta);
    void ResetToDefault();
    // The node of the focused row or tree item; null when nothing is selected there.
    XmlMenuNode* FocusedNode() const;
    void EditNode();
    void Cut();
    void Paste();
    void LoadMenu();
    void SaveMenuAs();
    // The path picked in the file dialog, empty when cancelled.
    zul_text::CZulString AskMenuPath(bool open);
    void Lock();
    bool SetChecked(XmlMenuNode* node, bool checked);
    void Edited();
    void Report(const wchar_t* text);

    XmlMenuFile& m_file;
    CCheckListCtrl m_list;
    CTreeCtrl m_tree;
    int m_selected = -1;
    bool m_filling = false;
    // "Reset To Default" loaded the default menu; the user's file goes only with OK.
    bool m_resetPending = false;
    bool m_editedAfterReset = false;
    // The tree was touched last (else the list).
    bool m_treeFocus = false;
    XmlMenuNode* m_pending = nullptr;
    bool m_pendingFromTree = false;
};
