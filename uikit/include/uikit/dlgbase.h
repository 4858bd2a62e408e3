// The base class of every dialog screen: a template per display mode, the framework title
// bar, the key dispatch, close-all across nested dialogs and tolerant item operations.
#pragma once

#include <memory>

#include "common/timer_target.h"
#include "mfcce/mfc_gdi.h"
#include "uikit/dlgdef.h"
#include "uikit/titlebar.h"
#include "uikit/zulcolors.h"

constexpr UINT ZUL_CMD_TITLE_MENU = 36069;
constexpr UINT ZUL_CMD_CLOSE_ALL = 41824;
constexpr UINT ZUL_CMD_OK_CLOSE_ALL = 41825;
constexpr UINT ZUL_WM_RECREATE_LAYOUT = 41826;
constexpr UINT ZUL_CMD_HELP = 50000;
constexpr UINT ZUL_AFTER_INIT_TIMER = 7777777;

// A window handle that other code and threads may keep past the dialog's life.
class CWindowTarget : public ITimerTarget {
public:
    explicit CWindowTarget(HWND wnd) : m_wnd(wnd) {}
    void Post(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (m_wnd) ::PostMessage(m_wnd, message, wParam, lParam);
    }
    HWND GetWindow() const override { return m_wnd; }
    bool IsAlive() const override { return m_wnd && ::IsWindow(m_wnd); }

private:
    HWND m_wnd;
};

class CDlgBase : public CDialog {
public:
    CDlgBase(const ResDefSet& templates, CWnd* parent, bool countDepth);
    ~CDlgBase() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL ContinueModal() override { return m_continueModal; }

    // Title-bar configuration (fluent; decided in OnInitDialog).
    int ResetTitleButtons();
    CDlgBase& UseOkButton();
    CDlgBase& UseOkCloseAllButton();
    CDlgBase& AddOkButton();
    CDlgBase& RemoveOkButton();
    CDlgBase& UseCancelButton();
    CDlgBase& UseCloseButton();
    CDlgBase& HideCloseButton();
    CDlgBase& ShowCloseAllButton();
    CDlgBase& HideCloseAllButton();
    CDlgBase& HideMenuButton();
    CDlgBase& HideCaption();
    CDlgBase& SetNested(bool nested);
    CDlgBase& KeepOffWindowStack();
    CDlgBase& SetFullScreen(bool on);
    CDlgBase& SetCloseAllLevel(int level);

    bool IsFullScreen() const { return m_fullScreen; }
    int GetCloseReason() const { return m_closeReason; }
    int GetDepth() const { return m_depth; }
    bool HasCloseAllLevel() const { return m_closeAllLevel >= 0; }
    bool IsCloseAllStop() const { return m_closeAllLevel == 0; }
    CTitleBar& GetTitleBar() { return m_titleBar; }
    std::shared_ptr<ITimerTarget> GetSelfTarget() const { return m_selfTarget; }
    CDlgBase& SetResourceModule(HINSTANCE module) {
        m_resModule = module;
        return *this;
    }
    HINSTANCE GetResourceModule() const { return m_resModule; }
    BOOL SetWindowText(LPCWSTR text);

    // Item operations: a missing control is logged and the call does nothing.
    CWnd* FindDlgItem(int id, bool assertIfMissing = true);
    void SetDlgItemText(int id, LPCWSTR text);
    void GetDlgItemText(int id, zul_text::CZulString& out);
    zul_text::CZulString GetDlgItemString(int id);
    BOOL EnableDlgItem(int id, BOOL enable);
    BOOL IsDlgItemEnabled(int id);
    BOOL ShowDlgItem(int id, int show);
    BOOL IsDlgItemVisible(int id);
    void SetDlgItemCheck(int id, int state);
    int GetDlgItemCheck(int id);
    void AddHelpToTitleMenu();

    // Virtual key handlers; TRUE eats the key.
    // The title-bar indicator 'R' shows whether the on-screen keyboard types letters.
    virtual void UpdateKeyboardIcon();
    virtual BOOL OnKeyF1() { return FALSE; }
    virtual BOOL OnKeyF2() { return FALSE; }
    virtual BOOL OnKeyF3() { return FALSE; }
    virtual BOOL OnKeyF4() { return FALSE; }
    virtual BOOL OnKeyF5() { return FALSE; }
    virtual BOOL OnKeyF6() { return FALSE; }
    virtual BOOL OnKeyF7() { return FALSE; }
    virtual BOOL OnKeyF8() { return FALSE; }
    virtual BOOL OnKeyF9() { return FALSE; }
    virtual BOOL OnKeyEnter();
    virtual BOOL OnKeyEscape() { return FALSE; }
    virtual BOOL OnKeyUp() { return FALSE; }
    virtual BOOL OnKeyDown() { return FALSE; }
    virtual BOOL OnKeyLeft() { return FALSE; }
    virtual BOOL OnKeyRight() { return FALSE; }
    virtual BOOL OnKeyUpReleased() { return FALSE; }
    virtual BOOL OnKeyDownReleased() { return FALSE; }
    virtual BOOL OnKeyLeftReleased() { return FALSE; }
    virtual BOOL OnKeyRightReleased() { return FALSE; }
    virtual BOOL OnCtrlUp() {
        m_ctrlDown = false;
        return FALSE;
    }
    virtual BOOL OnCtrlDown() {
        m_ctrlDown = false;
        return FALSE;
    }
    virtual BOOL OnCtrlPlus() { return FALSE; }
    virtual BOOL OnCtrlMinus() { return FALSE; }
    virtual void RecreateLayout();
    // Another template set (shown after RecreateLayout).
    void SetTemplates(const ResDefSet& templates) { m_templates = templates; }
    virtual void OnAfterInitDialog() {}
    virtual BOOL IsNestedDialog();
    virtual void OnCloseAll(WPARAM wParam, LPARAM lParam);

protected:
    // Answers the real window procedure of the dialog (inside the guard of WindowProc).
    LRESULT GuardedWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void PlaceTitleButtons();
    // Moves the controls to the rectangles of the current display mode's template.
    void CopyLayoutFromTemplate();
    void PassCloseAllOn();
    void OnOkCloseAll();

    CFont m_font;
    bool m_ctrlDown = false;
    bool m_useOk = false;
    bool m_useOkCloseAll = false;
    bool m_closeAllAuto = true;
    bool m_closeAllForced = false;
    bool m_useCancel = false;
    bool m_useClose = true;
    bool m_showCaption = true;
    bool m_showMenu = true;
    bool m_addOk = false;
    bool m_parentIsDialog = false;
    bool m_noWindowStack = false;
    bool m_nested = false;
    bool m_notNested = false;
    bool m_okCloseAllCascades = true;
    bool m_keyboardOnTap = true;
    CTitleBar m_titleBar;
    std::unique_ptr<CDlgPainter> m_painter;
    int m_closeReason = 1;
    int m_depth = 0;
    bool m_countDepth;
    bool m_fullScreen = true;
    int m_closeAllLevel = -1;
    HWND m_calcTarget = nullptr;
    ResDefSet m_templates;
    int m_lastCx = 0, m_lastCy = 0;
    int m_displayMode;
    HINSTANCE m_resModule = nullptr;
    std::shared_ptr<ITimerTarget> m_selfTarget;
    bool m_continueModal = true;
    bool m_inModal = false;
};
