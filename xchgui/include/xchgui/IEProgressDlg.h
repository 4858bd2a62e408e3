// The progress dialog of an import or export run: status line, progress bar, message list
// and one button that cancels the run and, once it has ended, closes the dialog.
#pragma once

#include <memory>
#include <mutex>

#include "jobexchange/IEUserInterface.h"
#include "uikit/dlgbase.h"

// Posts the run's end to the dialog's window while that window exists.
class CIEWindowNotifier : public IIEMessageSink {
public:
    explicit CIEWindowNotifier(HWND window) : m_window(window) {}
    void post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    HWND window() const { return m_window; }
    bool isWindowAlive() const { return m_window && ::IsWindow(m_window); }

private:
    HWND m_window;
};

// The details of a run that ended with warnings.
class CIEResultInfoDlg : public CDlgBase {
public:
    enum { IDC_DETAILS = 18937 };
    CIEResultInfoDlg(CWnd* parent, const zul_text::CZulString* message, bool import);
    INT_PTR DoModal() override;
    // The text the dialog shows for its message.
    zul_text::CZulString DetailsText() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    const zul_text::CZulString* m_message;
    bool m_import;
};

class CIEProgressDlg : public CDlgBase, public IStatus {
public:
    enum {
        IDC_PROGRESS = 18803,
        IDC_STATUS = 18585,
        IDC_MESSAGES = 18805,
        IDC_CLOSE = 18466,
        kStartTimer = 5001,
    };

    CIEProgressDlg(bool import, CWnd* parent);
    ~CIEProgressDlg() override;

    INT_PTR DoModal() override;

    // IStatus: shown modally; the progress operations may come from the run's worker.
    void show() override;
    void setStepCount(int n) override;
    void setPosition(int i) override;
    void setStateText(const zul_text::CZulString& text) override;
    void addMessage(const zul_text::CZulString& text) override;
    void clearMessages() override;
    bool isWindowed() const override { return true; }
    void setActions(IIEActions* actions) override;
    int getResult() const override;

    // The status line and the button after a run's end.
    void ShowResult(int result, bool import);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override { OnCloseButton(); }

    virtual void UserActionStart();
    virtual void OnCloseButton();
    virtual void OnExportEnd(WPARAM wParam, LPARAM lParam);
    virtual void OnImportEnd(WPARAM wParam, LPARAM lParam);

    void setResultCode(int result);
    IIEActions* actions() const;

    bool m_import;
    std::shared_ptr<CIEWindowNotifier> m_notifier;
    std::unique_ptr<IIEUserInterface> m_ui;
    std::unique_ptr<CIEProviderUI> m_providerUi;
    mutable std::mutex m_mutex;

private:
    IIEActions* m_actions = nullptr;
    int m_result = -21;
};
