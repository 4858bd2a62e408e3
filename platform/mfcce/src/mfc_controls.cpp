// The control window classes: their registration and what the controls share. Each kind
// keeps its state and behaviour in a file of its own.
#include "mfc_controls.h"

#include <algorithm>
#include <string>

#include "baseutil/zul_trace.h"

HFONT MfcDialogFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

std::wstring MfcWindowText(HWND hwnd) {
    int n = GetWindowTextLength(hwnd);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowText(hwnd, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(0, n)));
    return s;
}

void MfcNotifyParent(HWND control, UINT code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

namespace mfc_controls {

LONG StyleOf(HWND h) { return GetWindowLong(h, GWL_STYLE); }

bool InClient(HWND h, LPARAM lParam) {
    RECT r;
    GetClientRect(h, &r);
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&r, p) != 0;
}

std::wstring Text(HWND h) { return MfcWindowText(h); }

} // namespace mfc_controls

using namespace mfc_controls;

void MfcRegisterClassOnce(const wchar_t* name, WNDPROC proc, int extra, UINT style, HBRUSH background) {
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, name, &wc)) return;
    wc.style = style | CS_GLOBALCLASS;
    wc.hbrBackground = background;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extra;
    wc.lpszClassName = name;
    if (!RegisterClass(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        zul_TraceW(L"MfcRegisterClassOnce: class %ls could not be registered", name);
}

void MfcRegisterControlClasses() {
    MfcRegisterClassOnce(kMfcDialogClass, DefDlgProc, DLGWINDOWEXTRA, 0, GetSysColorBrush(COLOR_BTNFACE));
    MfcRegisterClassOnce(L"BUTTON", ButtonProc, 0, CS_DBLCLKS);
    MfcRegisterClassOnce(L"EDIT", EditProc, 0, CS_DBLCLKS);
    MfcRegisterClassOnce(L"STATIC", StaticProc, 0, 0);
    MfcRegisterClassOnce(L"LISTBOX", ListBoxProc, 0, CS_DBLCLKS);
    MfcRegisterClassOnce(L"COMBOBOX", ComboProc, 0, CS_DBLCLKS);
    MfcRegisterTabClass();
    MfcRegisterCommonControls();
    MfcRegisterTreeClass();
}
