// Shared inside the import/export screens: their resource library and the source names of
// their assertion reports.
#pragma once

#include "baseutil/zul_string.h"
#include "corekit/zul_loader.h"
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

// Looks an entry point up by name and calls it; false when it is not there. A library loaded
// for the call is freed after it.
template <class F, class Call>
bool CallByName(const zul_text::CZulString& library, const wchar_t* name, Call&& call) {
    zul_util::ZulModule module = nullptr;
    F* function = nullptr;
    if (!LoadExplicitFunction(module, function, name, library.c_str()) || !function) {
        if (module) zul_util::FreeLibraryHandle(module);
        return false;
    }
    call(function);
    if (module) zul_util::FreeLibraryHandle(module);
    return true;
}

} // namespace zul_xchgui
