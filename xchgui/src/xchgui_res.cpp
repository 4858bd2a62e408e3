// The screens' dialog templates, declared in code and registered under the library's
// resource name on first use.
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_template.h"
#include "xchgui_private.h"

using zul_mfc::CDialogDecl;
using zul_mfc::ECtlKind;

namespace zul_xchgui {
namespace {

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | WS_CAPTION;

void DeclareFileList() {
    CDialogDecl d(L"Files to convert", 137, 183);
    d.Id(0, 16505).Id(3, 29016).Id(1, 16504).Absent(2).Size(3, 183, 138).Size(1, 183, 137).Style(kStyle);
    d.ControlAt(18965, ECtlKind::PushButton, L"Add File", 4, 26, 60, 14)
        .ControlAt(18966, ECtlKind::PushButton, L"Remove", 70, 26, 60, 14)
        .CustomControlAt(18967, L"SysListView32", 4, 44, 129, 84,
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS)
        .ControlAt(18959, ECtlKind::CheckBox, L"Advanced mode", 4, 132, 90, 12)
        .ControlAt(30001, ECtlKind::Static, L"(otherwise all data is imported)", 4, 145, 129, 10)
        .ControlAt(18960, ECtlKind::Static, L"Localization file:", 4, 156, 129, 10, WS_DISABLED)
        .ControlAt(18652, ECtlKind::DefPushButton, L"Convert", 83, 167, 50, 14);
    MfcRegisterDialog(kResourceLibrary, d);
}

void DeclareProgress() {
    CDialogDecl d(L"Import from <Job>", 137, 183);
    d.Id(0, 16498).Id(3, 29003).Id(1, 16496).Absent(2).Size(3, 183, 138).Size(1, 183, 137).Style(kStyle);
    d.CustomControlAt(18803, L"msctls_progress32", 4, 26, 129, 10, WS_CHILD | WS_VISIBLE | WS_BORDER)
        .ControlAt(18804, ECtlKind::Static, L"", 4, 38, 129, 10)
        .ControlAt(18585, ECtlKind::Static, L"Import Successfully Finished.", 4, 50, 129, 10)
        .ControlAt(18805, ECtlKind::ListBox, L"", 4, 62, 129, 96)
        .ControlAt(18466, ECtlKind::DefPushButton, L"Cancel", 43, 164, 50, 14);
    MfcRegisterDialog(kResourceLibrary, d);
}

void DeclarePageOne() {
    CDialogDecl d(L"Data transformation wizard", 137, 183);
    d.Id(0, 16502).Id(3, 29015).Id(1, 16501).Absent(2).Size(3, 183, 138).Size(1, 183, 137).Style(kStyle);
    d.ControlAt(30000, ECtlKind::Static,
                L"This wizard will import data to a Veltra Field file. \r\nPlease select an option below to begin:", 4,
                26, 129, 30)
        .ControlAt(18962, ECtlKind::PushButton, L"Import Localization File >>", 4, 62, 129, 18)
        .ControlAt(18963, ECtlKind::PushButton, L"Define Coordinate System >>", 4, 86, 129, 18)
        .ControlAt(18964, ECtlKind::PushButton, L"Import as Assumed Coordinates  >>", 4, 110, 129, 18);
    MfcRegisterDialog(kResourceLibrary, d);
}

void DeclareResultInfo() {
    CDialogDecl d(L"Results", 137, 183);
    d.Id(0, 16468).Id(3, 29004).Id(1, 16466).Absent(2).Size(3, 183, 137).Size(1, 183, 137).Style(kStyle);
    d.ControlAt(18937, ECtlKind::Static, L"", 4, 26, 129, 150);
    MfcRegisterDialog(kResourceLibrary, d);
}

} // namespace

HINSTANCE Resources() {
    static HINSTANCE library = [] {
        DeclareFileList();
        DeclareProgress();
        DeclarePageOne();
        DeclareResultInfo();
        return MfcResourceLibrary(kResourceLibrary);
    }();
    return library;
}

CResourceScope::CResourceScope() : m_old(AfxGetResourceHandle()) { AfxSetResourceHandle(Resources()); }

CResourceScope::~CResourceScope() { AfxSetResourceHandle(m_old); }

} // namespace zul_xchgui
