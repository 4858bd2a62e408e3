// Shared inside the import/export screens: their resource library and the source names of
// their assertion reports.
#pragma once

#include "mfcce/mfc_wnd.h"

namespace zul_xchgui {

constexpr const wchar_t* kResourceLibrary = L"xchguires.dll";
// The screens' templates, declared once per process.
HINSTANCE Resources();

// Keeps the screens' resource library current while one of them runs.
class CResourceScope {
public:
    CResourceScope();
    ~CResourceScope();
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;

private:
    HINSTANCE m_old;
};

} // namespace zul_xchgui
