// The framework's combo box: the platform combo box with a drop button large enough for a
// finger, a framed look in the scheme's colours, keys that open the list and a cancelled list
// that gives back the selection it opened with.
#pragma once

#include <memory>

#include "mfcce/mfc_gdi.h"
#include "mfcce/mfc_wnd.h"
#include "uikit/zulsuggestedit.h"

class CZulButton;

// The edit field of a drop-down or simple combo box: it carries a suggestion dictionary and
// keeps its right edge at the drop button's left edge.
class CZulComboEdit : public CZulSuggestEdit {
public:
    explicit CZulComboEdit(CZulButton* dropButton);
    ~CZulComboEdit() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CZulButton* m_pDropButton; // not owned
};

constexpr UINT ZUL_COMBO_DROP_BUTTON_ID = 1;

class CZulComboBox : public CComboBox {
public:
    CZulComboBox();
    ~CZulComboBox() override;

    void PreSubclassWindow() override;
    void CreateDropButton();
    // The edit field of a drop-down or simple combo box; drop lists have none.
    void CreateEdit();
    void PositionEdit();
    CZulComboEdit* GetEdit() const { return m_pEdit.get(); }
    // The edit field's dictionary while the automatic on-screen keyboard is on, else null.
    ISuggestionDict* GetSuggestionTarget() const;
    // The client rectangle's right square, at least a scroll bar wide.
    RECT* GetDropButtonRect(RECT* out) const;
    void RepositionChildren();
    void RestoreSelection();
    HWND GetDropButtonWnd() const;
    int GetSavedSelection() const { return m_nSavedSel; }
    void SetAutoWidth(bool on) { m_bAutoWidth = on; }
    // The width the open list needs for its first 100 items.
    int GetDroppedWidth() const { return m_droppedWidth; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnDropButton();
    void OnDropDown();
    bool OnKeyDown(UINT key);
    bool IsDropped() const { return GetDroppedState() != FALSE; }

    std::unique_ptr<CZulButton> m_pDropButton;
    std::unique_ptr<CZulComboEdit> m_pEdit;
    CBrush m_brBack;
    int m_nSavedSel = -1;
    bool m_bAutoWidth = true;
    int m_droppedWidth = 0;
};
