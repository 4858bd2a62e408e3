// Shared inside the framework library.
#pragma once

#include "baseutil/zul_trace.h"

// A failed internal check of one of the framework's sources; execution goes on.
#define UI_CHECK_FAILED(source) zul_AssertFailed(source, __LINE__)

#include <string>

#include "mfcce/mfc_dialog.h"

namespace zul_ui_detail {
// The window's class name compared without case (read into a buffer of `bufferSize`).
bool ClassIs(HWND hwnd, const wchar_t* name, int bufferSize = 64);
bool IsDialogClass(HWND hwnd);
} // namespace zul_ui_detail
