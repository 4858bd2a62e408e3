// The progress dialog of import and export runs.
#include "xchgui/IEProgressDlg.h"

#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "mfcce/mfc_commctrl.h"
#include "uikit/dlgdef.h"
#include "uikit/help.h"
#include "xchglib/ieDefinitions/IEResult.h"
#include "xchgui/IEUIImpl.h"
#include "xchgui_private.h"

using zul_text::CZulString;
using zul_text::Translate;

void CIEWindowNotifier::post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (m_window) ::PostMessage(m_window, message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

CIEResultInfoDlg::CIEResultInfoDlg(CWnd* parent, const CZulString* message, bool import)
    : CDlgBase(ResDefSet(16468, 29004, 16466, 16470), parent, true), m_message(message), m_import(import) {
    UseOkButton();
}

INT_PTR CIEResultInfoDlg::DoModal() {
    zul_xchgui::CResourceScope resources;
    return CDlgBase::DoModal();
}

CZulString CIEResultInfoDlg::DetailsText() const {
    CZulString text = zul_text::FormatArgs(
        Translate(m_import ? L"Import Finished with Errors\r\n\r\nDetails:\r\n{1}"
                           : L"Export Finished with Errors\r\n\r\nDetails:\r\n{1}")
            .c_str(),
        {m_message ? *m_message : CZulString()});
    // Only the portrait layout has room from the left edge.
    if (GetDisplayMode() != 0) text = CZulString(L"          ") + text;
    return text;
}

BOOL CIEResultInfoDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    SetDlgItemText(IDC_DETAILS, DetailsText().c_str());
    return TRUE;
}

BOOL CIEResultInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == 50000) {
        ShowHelpTopic(m_import ? L"vdhImportExport.htm#IEResultInfoImp" : L"vdhImportExport.htm#IEResultInfoExp");
        return TRUE;
    }
    return CDlgBase::OnCommand(wParam, lParam);
}

CIEProgressDlg::CIEProgressDlg(bool import, CWnd* parent)
    : CDlgBase(ResDefSet(16498, 29003, 16496, 16500), parent, true), m_import(import) {}

CIEProgressDlg::~CIEProgressDlg() = default;

INT_PTR CIEProgressDlg::DoModal() {
    zul_xchgui::CResourceScope resources;
    return CDlgBase::DoModal();
}

void CIEProgressDlg::show() { DoModal(); }

BOOL CIEProgressDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    SetWindowText(Translate(m_import ? L"Import Status" : L"Export Status").c_str());
    SetTimer(kStartTimer, 50);
    if (CWnd* status = GetDlgItem(IDC_STATUS)) status->ShowWindow(SW_SHOW);
    m_ui = std::make_unique<IEUIImpl>(this);
    m_providerUi = std::make_unique<CIEProviderUI>(m_ui.get());
    m_notifier = std::make_shared<CIEWindowNotifier>(GetSafeHwnd());
    return TRUE;
}

void CIEProgressDlg::setStepCount(int n) { SendDlgItemMessage(IDC_PROGRESS, PBM_SETRANGE32, 0, n); }

void CIEProgressDlg::setPosition(int i) {
    SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(i), 0);
    if (CWnd* bar = GetDlgItem(IDC_PROGRESS)) bar->UpdateWindow();
}

void CIEProgressDlg::setStateText(const CZulString& text) { SetDlgItemText(IDC_STATUS, text.c_str()); }

void CIEProgressDlg::addMessage(const CZulString& text) {
    SendDlgItemMessage(IDC_MESSAGES, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void CIEProgressDlg::clearMessages() {
    SendDlgItemMessage(IDC_MESSAGES, LB_RESETCONTENT, 0, 0);
    if (CWnd* list = GetDlgItem(IDC_MESSAGES)) list->UpdateWindow();
}

void CIEProgressDlg::setActions(IIEActions* actions) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_actions = actions;
}

IIEActions* CIEProgressDlg::actions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_actions;
}

int CIEProgressDlg::getResult() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void CIEProgressDlg::setResultCode(int result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
}

void CIEProgressDlg::UserActionStart() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_actions) m_actions->run(m_notifier, m_providerUi.get());
}

void CIEProgressDlg::OnCloseButton() {
    bool keepDisabled = false, closeNow = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_actions) m_actions->cancelRequested(keepDisabled, closeNow);
    }
    if (CWnd* button = GetDlgItem(IDC_CLOSE)) button->EnableWindow(!keepDisabled);
    if (closeNow) CDlgBase::OnOK();
}

void CIEProgressDlg::OnExportEnd(WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = m_actions ? m_actions->exportFinished(wParam, lParam) : static_cast<int>(lParam);
    }
    ShowResult(getResult(), false);
}

void CIEProgressDlg::OnImportEnd(WPARAM wParam, LPARAM lParam) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_result = m_actions ? m_actions->importFinished(wParam, lParam) : static_cast<int>(lParam);
    }
    // -10: a further stage of the import has started; the run goes on.
    if (getResult() != -10) ShowResult(getResult(), true);
}

void CIEProgressDlg::ShowResult(int result, bool import) {
    if (CWnd* status = GetDlgItem(IDC_STATUS)) status->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_CLOSE, Translate(L"Close").c_str());
    if (CWnd* button = GetDlgItem(IDC_CLOSE)) button->EnableWindow(TRUE);
    const CIEResultMessage* message = CIEResultMessage::GeIEResultMessageById(result);
    CZulString text;
    if (message && !message->IsWarning())
        text = message->GetResultMessage(import, GetDisplayMode() == 0);
    else
        text = Translate(import ? L"Import finished with errors." : L"Export finished with errors.");
    SetDlgItemText(IDC_STATUS, text.c_str());
    if (message && message->IsWarning()) {
        const CZulString details = message->GetResultMessage(import, GetDisplayMode() == 0);
        CIEResultInfoDlg info(this, &details, import);
        info.DoModal();
    }
    Invalidate();
}

BOOL CIEProgressDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case IDC_CLOSE:
        OnCloseButton();
        return TRUE;
    case 50000:
        ShowHelpTopic(m_import ? L"vdhImportExport.htm#IEProgressDlgImp" : L"vdhImportExport.htm#IEProgressDlgExp");
        return TRUE;
    default:
        return CDlgBase::OnCommand(wParam, lParam);
    }
}

LRESULT CIEProgressDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam == kStartTimer) {
        KillTimer(kStartTimer);
        UserActionStart();
        return 0;
    }
    if (message == IEImportFinishedMessage()) {
        OnImportEnd(wParam, lParam);
        return 0;
    }
    if (message == IEExportFinishedMessage()) {
        OnExportEnd(wParam, lParam);
        return 0;
    }
    return CDlgBase::WindowProc(message, wParam, lParam);
}
