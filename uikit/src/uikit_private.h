// Shared inside the framework library.
#pragma once

#include "baseutil/zul_trace.h"

// A failed internal check of one of the framework's sources; execution goes on.
#define UI_CHECK_FAILED(source) zul_AssertFailed(source, __LINE__)

#include <exception>
#include <string>

#include "mfcce/mfc_dialog.h"
#include "mfcce/mfc_wnd.h"

// A control object that its window owned, freed at the next FlushDetachedControls.
void QueueDetachedControl(CWnd* control);

namespace zul_ui_detail {
// Runs a window's message handling inside the framework's guard: an exception that escapes
// a handler is reported with the source and line and the message answers 0.
template <class F>
LRESULT GuardedCall(const char* source, int line, F&& handle) {
    try {
        return handle();
    } catch (const std::exception& e) {
        zul_AssertFailed(source, line, e.what());
    } catch (...) {
        zul_AssertFailed(source, line, L"unknown exception in a message handler");
    }
    return 0;
}

// The window's class name compared without case (read into a buffer of `bufferSize`).
bool ClassIs(HWND hwnd, const wchar_t* name, int bufferSize = 64);
bool IsDialogClass(HWND hwnd);
} // namespace zul_ui_detail

namespace zul_ui_detail {
// Makes the framework's own resource library current for a scope, also when it ends by an
// exception.
class CFrameworkResourceScope {
public:
    CFrameworkResourceScope();
    ~CFrameworkResourceScope();
    CFrameworkResourceScope(const CFrameworkResourceScope&) = delete;
    CFrameworkResourceScope& operator=(const CFrameworkResourceScope&) = delete;

private:
    HINSTANCE m_old;
};
} // namespace zul_ui_detail
