// The exchange wizard: field files of any supported format become one new job, which is then
// handed with the files to the cloud upload screen.
#pragma once

#include "baseutil/zul_memory.h"
#include "baseutil/zul_string.h"
#include "uikit/dlgbase.h"

class VeltraJob;
class DezJobOptions;

// The coordinate-system screen looked up by name: (parent, may edit, job, options, flag) in,
// a page result code out.
using ShowCoordSysSelIEFn = unsigned(HWND parent, bool mayEdit, VeltraJob* job, DezJobOptions* options, bool flag);
// The upload screen looked up by name: (parent, job path, the source files).
using ShowNimbrelVLXExportFn = int(HWND parent, const zul_text::CZulString& jobPath,
                                   const zul_list<zul_text::CZulString>& files);

class CIEVLXWizardPageOne : public CDlgBase {
public:
    enum { IDC_LOCALIZATION = 18962, IDC_COORD_SYSTEM = 18963, IDC_ASSUMED = 18964 };
    explicit CIEVLXWizardPageOne(CWnd* parent);
    INT_PTR DoModal() override;
    // 0 import a localization file, 1 define a coordinate system, 2 assumed coordinates.
    int GetChoice() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int m_choice = 3;
};

extern "C" {
// True when the user cancelled a step, false when the wizard ran to its end or the user left
// its first page.
bool IEVLXWizard(HWND parent);
}

namespace zul_xchgui {
// Test hooks: the libraries the wizard looks its screens up in ("appmodules.dll" and
// "cloudui.dll"; null restores them).
void SetCoordSysLibraryName(const wchar_t* library);
void SetUploadLibraryName(const wchar_t* library);
} // namespace zul_xchgui
