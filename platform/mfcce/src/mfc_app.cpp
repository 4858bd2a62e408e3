// Threads, the program object, frames.
#include "mfcce/mfc_app.h"

#include "baseutil/zul_trace.h"
#include "mfc_private.h"

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
}

DWORD WINAPI CWinThread::ThreadMain(LPVOID self) {
    auto* t = static_cast<CWinThread*>(self);
    int code = t->InitInstance() ? t->Run() : t->ExitInstance();
    if (t->m_bAutoDelete) delete t;
    return static_cast<DWORD>(code);
}

BOOL CWinThread::CreateThread(DWORD flags) {
    m_hThread = ::CreateThread(nullptr, 0, &CWinThread::ThreadMain, this, flags, &m_nThreadID);
    return m_hThread != nullptr;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg) { return MfcPreTranslateChain(msg); }

int CWinThread::Run() {
    LONG idle = 0;
    for (;;) {
        MSG msg;
        while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idle++)) break;
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            m_exitCode = static_cast<int>(msg.wParam);
            return ExitInstance();
        }
        idle = 0;
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

namespace {

class CWorkerThread : public CWinThread {
public:
    CWorkerThread(AFX_THREADPROC proc, LPVOID param) : m_proc(proc), m_param(param) {}
    BOOL InitInstance() override {
        m_exitCode = static_cast<int>(m_proc(m_param));
        return FALSE;
    }
private:
    AFX_THREADPROC m_proc;
    LPVOID m_param;
};

} // namespace

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT, DWORD flags) {
    if (!proc) return nullptr;
    auto* t = new CWorkerThread(proc, param);
    if (!t->CreateThread(flags | CREATE_SUSPENDED)) {
        delete t;
        return nullptr;
    }
    ::SetThreadPriority(t->m_hThread, priority);
    if (!(flags & CREATE_SUSPENDED)) t->ResumeThread();
    return t;
}

CWinApp::CWinApp(LPCWSTR appName) : m_state(AfxGetModuleState()), m_name(appName ? appName : L"") {
    m_pszAppName = m_name.GetString();
    m_hInstance = m_state->m_hCurrentInstanceHandle;
    if (m_state->m_pCurrentWinApp) zul_Trace("CWinApp: a second program object for one module state");
    m_state->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
    if (m_state->m_pCurrentWinApp == this) m_state->m_pCurrentWinApp = nullptr;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

CWnd* AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->m_pMainWnd : nullptr;
}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
    CWinApp* app = AfxGetApp();
    CWnd* main = AfxGetMainWnd();
    return ::MessageBox(main ? main->m_hWnd : MfcTopModalDialog(), text, app ? app->m_pszAppName : L"", type);
}

BOOL CFrameWnd::Create(LPCWSTR className, LPCWSTR title, DWORD style, const RECT& rect, CWnd* parent) {
    static const wchar_t kFrameClass[] = L"MfcFrame";
    if (!className) {
        MfcRegisterClassOnce(kFrameClass, ::DefWindowProc, 0, 0, GetSysColorBrush(COLOR_WINDOW));
        className = kFrameClass;
    }
    RECT r = rect;
    if (r.right <= r.left || r.bottom <= r.top)
        r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return CreateEx(0, className, title, style & ~WS_CHILD, r, parent, 0);
}
