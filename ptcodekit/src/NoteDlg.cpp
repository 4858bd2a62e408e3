// The note dialog.
#include "ptcodekit/NoteDlg.h"

#include "corekit/zul_folders.h"
#include "uikit/help.h"

namespace {
// The main help page of the help file list.
void ShowNoteHelp(const wchar_t* anchor) {
    const zul_text::CZulString* files = GetHelpFileNames();
    if (files) ShowHelpTopic((files[1] + anchor).c_str());
}
} // namespace

CNoteDlg::CNoteDlg(CWnd* parent) : CDlgBase(ResDefSet(10010, 29001, 10009, 10011), parent, true) {
    UseOkButton();
    UseCancelButton();
}

CNoteDlg::~CNoteDlg() = default;

BOOL CNoteDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    if (CWnd* text = FindDlgItem(IDC_NOTE_TEXT)) text->SendMessage(EM_LIMITTEXT, kNoteMaxLength);
    SetDlgItemText(IDC_NOTE_TEXT, m_strNote.c_str());
    if (m_bShowCheck) SetDlgItemCheck(IDC_NOTE_CHECK, m_bChecked ? BST_CHECKED : BST_UNCHECKED);
    else ShowDlgItem(IDC_NOTE_CHECK, SW_HIDE);
    return TRUE;
}

void CNoteDlg::OnOK() {
    GetDlgItemText(IDC_NOTE_TEXT, m_strNote);
    if (m_bShowCheck) m_bChecked = GetDlgItemCheck(IDC_NOTE_CHECK) == BST_CHECKED;
    CDlgBase::OnOK();
}

BOOL CNoteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == 50000) {
        ShowNoteHelp(L"#PointPhotoSheet");
        return TRUE;
    }
    return CDlgBase::OnCommand(wParam, lParam);
}

int ShowNoteDialog(CWnd* parent, zul_text::CZulString& note, bool showCheck, bool& checkState) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CNoteDlg dlg(parent);
    dlg.SetNote(note);
    dlg.SetShowCheck(showCheck);
    dlg.SetChecked(checkState);
    HWND focus = ::GetFocus();
    const int result = static_cast<int>(dlg.DoModal());
    if (focus && ::IsWindow(focus)) ::SetFocus(focus);
    if (result == IDOK) {
        note = dlg.GetNote();
        checkState = dlg.GetChecked();
    }
    return result;
}
