// The framework's edit, static, bitmap static and group box: subclasses of the platform's
// controls with the framed look of the colour scheme.
#pragma once

#include <string>

#include "mfcce/mfc_tree.h"
#include "mfcce/mfc_wnd.h"

// Posted by a CZulEdit to its parent: wParam 1 focus gained / 0 lost, lParam the edit's window.
constexpr UINT WM_ZUL_EDIT_FOCUS = 41885;
// Answered TRUE by every CZulEdit.
constexpr UINT WM_ZUL_QUERY_EDIT = 41884;

// Four one-pixel lines around the whole window in the scheme's frame colours; all red for an error.
void DrawControlFrame(CWnd* control, bool error);

class CZulEdit : public CEdit {
public:
    CZulEdit();
    ~CZulEdit() override;

    // Repaints the frame at once: red while set.
    void SetError(bool error);
    bool HasError() const { return m_bError != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaste();
    void OnCharTyped();

    int m_bError = 0;
};

class CZulStatic : public CStatic {
public:
    CZulStatic();
    ~CZulStatic() override;
};

// Owns every bitmap given to it: the one it replaces and the last one when it goes.
class CZulBitmapStatic : public CStatic {
public:
    CZulBitmapStatic();
    ~CZulBitmapStatic() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CZulGroupBox : public CButton {
public:
    CZulGroupBox();
    ~CZulGroupBox() override;

    void PreSubclassWindow() override;
    // The caption as drawn (shortened with an ellipsis when it does not fit) and its size.
    const std::wstring& GetCaption() const { return m_strText; }
    SIZE GetCaptionSize() const { return m_sizeText; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnPaint();

    std::wstring m_strText;
    SIZE m_sizeText{0, 0};
};

// A list box and a tree with the framed look of the scheme.
class CZulListBox : public CListBox {
public:
    CZulListBox();
    ~CZulListBox() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CZulTreeCtrl : public CTreeCtrl {
public:
    CZulTreeCtrl();
    ~CZulTreeCtrl() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Asks the parent for a brush with `ctlColorMessage` and fills the client area with it.
void EraseWithParentBrush(CWnd* control, HDC dc, UINT ctlColorMessage);
