// The program and thread objects, frame windows and events.
#pragma once

#include "mfcce/mfc_wnd.h"

class CWinThread : public CCmdTarget {
public:
    CWinThread() = default;
    ~CWinThread() override;
    CWinThread(const CWinThread&) = delete;
    CWinThread& operator=(const CWinThread&) = delete;

    // Starts the thread: InitInstance, then Run when it answered TRUE, then ExitInstance.
    BOOL CreateThread(DWORD flags = 0);
    virtual BOOL InitInstance() { return FALSE; }
    // The message loop (PreTranslateMessage and OnIdle); its answer is the exit code.
    virtual int Run();
    virtual int ExitInstance() { return m_exitCode; }
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL OnIdle(LONG count) {
        (void)count;
        return FALSE;
    }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
    }
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }

    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    CWnd* m_pMainWnd = nullptr;
    BOOL m_bAutoDelete = FALSE;

protected:
    int m_exitCode = 0;

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
};

typedef UINT (*AFX_THREADPROC)(LPVOID);
// A worker thread running `proc`; the object is the caller's to delete after the thread ends.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD flags = 0);

class CWinApp : public CWinThread {
public:
    // Becomes the program object of the module state in force when it is made.
    explicit CWinApp(LPCWSTR appName = nullptr);
    ~CWinApp() override;
    LPCWSTR m_pszAppName = L"";
    HINSTANCE m_hInstance = nullptr;

private:
    AFX_MODULE_STATE* m_state;
    CString m_name;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);

class CFrameWnd : public CWnd {
public:
    // A top-level window of the framework's own class when `className` is NULL.
    BOOL Create(LPCWSTR className, LPCWSTR title, DWORD style = WS_OVERLAPPED | WS_VISIBLE,
                const RECT& rect = RECT{0, 0, 0, 0}, CWnd* parent = nullptr);
    // Frames live on the heap and go with their window.
    void PostNcDestroy() override { delete this; }
};

class CEvent : public CObject {
public:
    explicit CEvent(BOOL initiallyOwn = FALSE, BOOL manualReset = FALSE, LPCWSTR name = nullptr)
        : m_hObject(::CreateEvent(nullptr, manualReset, initiallyOwn, name)) {}
    ~CEvent() override {
        if (m_hObject) ::CloseHandle(m_hObject);
    }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    BOOL SetEvent() { return ::SetEvent(m_hObject); }
    BOOL ResetEvent() { return ::ResetEvent(m_hObject); }
    BOOL PulseEvent() { return ::PulseEvent(m_hObject); }
    BOOL Lock(DWORD timeout = INFINITE) { return ::WaitForSingleObject(m_hObject, timeout) == WAIT_OBJECT_0; }
    BOOL Unlock() { return TRUE; }
    operator HANDLE() const { return m_hObject; }
    HANDLE m_hObject;
};
