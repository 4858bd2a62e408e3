// The framework's check boxes and radio buttons: owner-drawn with the state pictures of the
// framework's library, the check state kept by the object, radio groups unchecked by hand.
#pragma once

#include "mfcce/mfc_gdi.h"

class CZulCheckRadioButton : public CButton {
public:
    CZulCheckRadioButton();
    ~CZulCheckRadioButton() override;

    void LoadBitmaps();
    // Only 1 checks. Checking an automatic radio button unchecks the others of its group;
    // nobody is notified.
    virtual void SetCheck(int state);
    bool IsChecked() const { return m_bChecked; }
    // 0 check box, 4 radio button, -1 before subclassing.
    int GetKind() const { return m_nKind; }
    SIZE GetBoxSize() const { return m_sizeBox; }
    // The part that takes taps: box and caption, as last drawn.
    const RECT& GetHotRect() const { return m_rcHot; }
    static bool IsAutoRadio(CWnd* wnd);
    static bool IsRadioLike(CWnd* wnd);

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    // Set for the objects the framework attached by itself: they go with their windows.
    bool m_bAutoDelete = false;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void PostNcDestroy() override;

private:
    void UncheckGroup();
    void Repaint() { ::InvalidateRect(m_hWnd, nullptr, TRUE); }

    int m_nKind = -1;
    int m_nButtonType = 0;
    CBitmap m_bmpNormal, m_bmpNormalChecked;
    CBitmap m_bmpDisabled, m_bmpDisabledChecked;
    CBitmap m_bmpFocused, m_bmpFocusedChecked;
    SIZE m_sizeBox{0, 0};
    RECT m_rcHot{};
    bool m_bChecked = false;
};

// Frees the framework-attached controls whose windows are gone (not while their messages run).
void FlushDetachedControls();
