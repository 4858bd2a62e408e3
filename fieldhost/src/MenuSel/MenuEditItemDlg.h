// Gives one menu node (an item or a submenu) a caption of the user's own.
#pragma once

#include "DrevikMenu/XmlMenu.h"
#include "uikit/dlgbase.h"

enum : UINT {
    IDC_EDIT_ITEM_ICON = 30800,
    IDC_EDIT_ITEM_NAME = 30802,
    IDC_EDIT_ITEM_CAPTION = 34732,
};

// The node's icon, drawn scaled into the control.
class CMenuIconStatic : public CWnd {
public:
    void SetBitmap(HBITMAP bitmap) {
        m_bitmap = bitmap;
        Invalidate(TRUE);
    }
    HBITMAP GetBitmap() const { return m_bitmap; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBITMAP m_bitmap = nullptr;
};

class CMenuEditItemDlg : public CDlgBase {
public:
    CMenuEditItemDlg(CWnd* parent, XmlMenuNode* node, XmlMenuFile& file);
    ~CMenuEditItemDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The icon of the node's catalogue entry for the running platform and display mode; 0
    // when the node has no entry for the platform.
    static int GetNodeBitmap(const XmlMenuNode* node);

private:
    void Layout();

    XmlMenuNode* m_node;
    XmlMenuFile& m_file;
    HBITMAP m_icon = nullptr;
    CMenuIconStatic m_iconControl;
};
