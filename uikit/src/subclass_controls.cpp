// Giving the plain controls of a template the framework's control classes.
#include <cwctype>
#include <string>

#include "uikit/dlgutils.h"
#include "uikit/zulcheckradio.h"
#include "uikit_private.h"

namespace {
bool IsClass(HWND h, const wchar_t* name) {
    wchar_t cls[64] = {};
    ::GetClassName(h, cls, 63);
    std::wstring a = cls, b = name;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

bool IsCheckOrRadio(LONG type) {
    switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
    }
}
} // namespace

void SubclassDialogControls(CWnd* dlg) {
    if (!dlg || !dlg->m_hWnd) return;
    // Objects of windows destroyed since the last time go now, outside their messages.
    FlushDetachedControls();
    for (HWND c = ::GetWindow(dlg->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (CWnd::FromHandlePermanent(c)) continue;
        if (!IsClass(c, L"Button") || !IsCheckOrRadio(::GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK)) continue;
        auto* b = new CZulCheckRadioButton();
        b->m_bAutoDelete = true;
        if (!b->SubclassWindow(c)) {
            zul_AssertFailed("DlgUtils", 610);
            delete b;
        }
    }
}
