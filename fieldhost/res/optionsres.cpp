// The options screens' resource library: the menu item edit dialog of every display mode.
#include "mfcce/mfc_template.h"

using namespace zul_mfc;

namespace {
#ifndef OPTIONSRES_NAME
#define OPTIONSRES_NAME L"optionsres.dll"
#endif

void Register() {
    CDialogDecl d(L"Edit Menu Item", 160, 120);
    d.Id(0, 29019).Id(3, 29020).Id(1, 29018).Id(2, 29021);
    d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
    d.ControlAt(30800, ECtlKind::Bitmap, L"", 60, 30, 40, 40)
        .ControlAt(30802, ECtlKind::Static, L"", 4, 74, 150, 10)
        .ControlAt(34732, ECtlKind::Edit, L"", 4, 88, 150, 14);
    MfcRegisterDialog(OPTIONSRES_NAME, d);
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ZulRegisterResources() { Register(); }
