// The exchange wizard's import thread and its progress dialog.
#include "xchgui/IEVLXProgressDlg.h"

#include "baseutil/zul_paths.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "jobexchange/IEFormatLookup.h"
#include "jobexchange/jobexchangefuncs.h"
#include "jobstore/VeltraJob.h"

using zul_text::CZulString;

namespace {
constexpr const char* kSource = "IEVLXWizardFuncs";
constexpr int kImportFailed = -13;
constexpr int kInterrupted = -17;
constexpr int kImported = 19;

// Shows nothing and answers every question Yes; the import thread's own, so that questions
// on the user-interface thread still reach the user.
class CSilentYesService : public zul_util::IZulMessageService {
public:
    int Error(const wchar_t*) override { return zul_util::ZUL_IDOK; }
    int Ask(const wchar_t*, unsigned) override { return zul_util::ZUL_IDYES; }
    int Inform(const wchar_t*) override { return zul_util::ZUL_IDOK; }
    int Warn(const wchar_t*) override { return zul_util::ZUL_IDOK; }
};

// Puts the thread's previous service back on every path out of the loop.
class CThreadServiceScope {
public:
    explicit CThreadServiceScope(zul_util::IZulMessageService* service)
        : m_previous(zul_util::SetThreadMessageService(service)) {}
    ~CThreadServiceScope() { zul_util::SetThreadMessageService(m_previous); }
    CThreadServiceScope(const CThreadServiceScope&) = delete;
    CThreadServiceScope& operator=(const CThreadServiceScope&) = delete;

private:
    zul_util::IZulMessageService* m_previous;
};
} // namespace

CIEVLXProgressDlg::CIEVLXProgressDlg(CWnd* parent, CZulString* jobPath, const zul_list<CZulString>& files)
    : CIEProgressDlg(true, parent), m_files(files), m_jobPath(jobPath) {}

CIEVLXProgressDlg::~CIEVLXProgressDlg() {
    m_stop = true;
    WaitForThread();
}

void CIEVLXProgressDlg::WaitForThread() {
    if (!m_thread) return;
    // The thread's progress lines are sent to this dialog: keep its messages flowing until
    // the thread is gone.
    while (!zul_WaitForThread(m_thread, 5)) {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    zul_CloseThreadHandle(m_thread);
    m_thread = nullptr;
}

void CIEVLXProgressDlg::UserActionStart() {
    if (m_thread) zul_CloseThreadHandle(m_thread);
    m_stop = false;
    m_finished = false;
    m_thread = zul_CreateThread(kSource, 127, L"CIEVLXProgressDlg::UserActionStart", &CIEVLXProgressDlg::ImportThread,
                                this);
}

uint32_t CIEVLXProgressDlg::ImportThread(void* dialog) {
    static_cast<CIEVLXProgressDlg*>(dialog)->ImportLoop();
    return 0;
}

void CIEVLXProgressDlg::post(int result) {
    if (m_notifier) m_notifier->post(IEImportFinishedMessage(), 0, result);
}

void CIEVLXProgressDlg::ImportLoop() {
    CSilentYesService silent;
    CThreadServiceScope scope(&silent);
    while (!m_files.empty()) {
        if (m_stop) {
            zul_Log(2, "CIEVLXProgressDlg::ImportThreadThread interrupted.");
            post(kInterrupted);
            return;
        }
        const CZulString file = m_files.front();
        const CZulString guid = IEGetUniqueFormatByFilename(file);
        if (guid.IsEmpty()) {
            zul_AssertFailed(kSource, __LINE__, file.c_str());
            m_files.pop_front();
            continue;
        }
        if (ImportFile(file, guid) != 0) {
            post(kImportFailed);
            return;
        }
        m_files.pop_front();
    }
    post(kImported);
}

int CIEVLXProgressDlg::ImportFile(const CZulString& path, const CZulString& formatGuid) {
    m_currentFile = path;
    m_currentFormat = formatGuid;
    VeltraJob* job = VeltraJob::getJob();
    if (job && job->isOpen()) {
        zul_AssertFailed(kSource, __LINE__, L"the job is open before a file's import");
        job->close();
    }
    CZulString message;
    const int result = IEFileWithoutInitialSelection(message, m_jobPath ? *m_jobPath : CZulString(), path,
                                                     m_currentFormat.c_str(), IE_OP_IMPORT, false, 3, false,
                                                     &m_importStatus, false);
    if (job && job->isOpen()) job->close();
    return result;
}

void CIEVLXProgressDlg::CImportStatus::show() {
    if (m_dialog.m_currentFile.IsEmpty() || !m_actions) return;
    CZulString line;
    line.Format(zul_text::Translate(L"Start import of file %ls.").c_str(),
                zul_util::GetFileName(m_dialog.m_currentFile).c_str());
    m_dialog.addMessage(line);
    IEStatusNoUI::show();
    setActions(nullptr);
}

void CIEVLXProgressDlg::OnImportEnd(WPARAM, LPARAM lParam) {
    setResultCode(static_cast<int>(lParam));
    m_finished = true;
    ShowResult(static_cast<int>(lParam), true);
}

void CIEVLXProgressDlg::OnCloseButton() {
    if (!m_finished) {
        // The thread stops before its next file.
        m_stop = true;
        if (CWnd* button = GetDlgItem(IDC_CLOSE)) button->EnableWindow(FALSE);
    }
    WaitForThread();
    CDlgBase::OnOK();
}
