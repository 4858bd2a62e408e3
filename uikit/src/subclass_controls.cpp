// Giving the plain controls of a template the framework's control classes.
#include <cwctype>
#include <string>

#include "uikit/dlgutils.h"
#include "uikit/zulcheckradio.h"
#include "uikit/zuledit.h"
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

namespace {
// A framework control that lives as long as its window.
template <class T>
class CWindowOwned : public T {
protected:
    void PostNcDestroy() override {
        T::PostNcDestroy();
        QueueDetachedControl(this);
    }
};

template <class T>
void Attach(HWND c, int failedLine) {
    auto* object = new CWindowOwned<T>();
    if (!object->SubclassWindow(c)) {
        zul_AssertFailed("DlgUtils", failedLine);
        delete object;
    }
}
} // namespace

void SubclassDialogControls(CWnd* dlg) {
    if (!dlg || !dlg->m_hWnd) return;
    // Objects of windows destroyed since the last time go now, outside their messages.
    FlushDetachedControls();
    for (HWND c = ::GetWindow(dlg->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (CWnd::FromHandlePermanent(c)) continue;
        const LONG style = ::GetWindowLong(c, GWL_STYLE);
        if (IsClass(c, L"static")) {
            if ((style & 0x1F) == SS_BITMAP) Attach<CZulBitmapStatic>(c, 543);
        } else if (IsClass(c, L"Button")) {
            if (IsCheckOrRadio(style & BS_TYPEMASK)) {
                auto* b = new CZulCheckRadioButton();
                b->m_bAutoDelete = true;
                if (!b->SubclassWindow(c)) {
                    zul_AssertFailed("DlgUtils", 610);
                    delete b;
                }
            } else if ((style & BS_TYPEMASK) == BS_GROUPBOX) Attach<CZulGroupBox>(c, 585);
        } else if (IsClass(c, L"Edit")) {
            Attach<CZulEdit>(c, 632);
        }
    }
}
