// The note dialog.
#include "ptcodekit/NoteDlg.h"

#include "corekit/zul_folders.h"
#include "uikit/help.h"
#include "uikit/keyboard.h"

namespace {
// The main help page of the help file list.
void ShowNoteHelp(const wchar_t* anchor) {
    const zul_text::CZulString* files = GetHelpFileNames();
    if (files) ShowHelpTopic((files[1] + anchor).c_str());
}

// The text and the check box of the dialog or the page, shown from the members.
void ShowNoteControls(HWND dlg, const zul_text::CZulString& note, bool showCheck, bool checked) {
    ::SendDlgItemMessage(dlg, IDC_NOTE_TEXT, EM_LIMITTEXT, kNoteMaxLength, 0);
    ::SetDlgItemText(dlg, IDC_NOTE_TEXT, note.c_str());
    if (showCheck) ::CheckDlgButton(dlg, IDC_NOTE_CHECK, checked ? BST_CHECKED : BST_UNCHECKED);
    else ::ShowWindow(::GetDlgItem(dlg, IDC_NOTE_CHECK), SW_HIDE);
}

// The typed text, and the check box when it is shown.
void ReadNoteControls(HWND dlg, zul_text::CZulString& note, bool showCheck, bool& checked) {
    const int length = ::GetWindowTextLength(::GetDlgItem(dlg, IDC_NOTE_TEXT));
    std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
    ::GetDlgItemText(dlg, IDC_NOTE_TEXT, text.data(), static_cast<int>(text.size()));
    note = text.c_str();
    if (showCheck) checked = ::IsDlgButtonChecked(dlg, IDC_NOTE_CHECK) == BST_CHECKED;
}
} // namespace

CNoteDlg::CNoteDlg(CWnd* parent) : CDlgBase(ResDefSet(10010, 29001, 10009, 10011), parent, true) {
    UseOkButton();
    UseCancelButton();
}

CNoteDlg::~CNoteDlg() = default;

BOOL CNoteDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    ShowNoteControls(GetSafeHwnd(), m_strNote, m_bShowCheck, m_bChecked);
    return TRUE;
}

void CNoteDlg::OnOK() {
    ReadNoteControls(GetSafeHwnd(), m_strNote, m_bShowCheck, m_bChecked);
    CDlgBase::OnOK();
}

BOOL CNoteDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == 50000) {
        ShowNoteHelp(L"#PointPhotoSheet");
        return TRUE;
    }
    return CDlgBase::OnCommand(wParam, lParam);
}

namespace {
UINT NotePageTemplate() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return ResDefSet(10013, 29002, 10012, 10014).GetResId();
}
} // namespace

CNotePage::CNotePage(CWnd*) : CPropertyPage(NotePageTemplate()) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_hPageResource = AfxGetResourceHandle();
}

CNotePage::~CNotePage() = default;

BOOL CNotePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ShowNoteControls(GetSafeHwnd(), m_strNote, m_bShowCheck, m_bChecked);
    return TRUE;
}

void CNotePage::ReadNote() {
    bool unused = false;
    ReadNoteControls(GetSafeHwnd(), m_strNote, false, unused);
}

BOOL CNotePage::OnKillActive() {
    ReadNoteControls(GetSafeHwnd(), m_strNote, m_bShowCheck, m_bChecked);
    return TRUE;
}

void CNotePage::PostToSheet(int command) {
    CPropertySheet* sheet = GetSheet();
    if (!sheet || !sheet->GetSafeHwnd()) return;
    HWND button = ::GetDlgItem(sheet->GetSafeHwnd(), command);
    sheet->PostMessage(WM_COMMAND, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(button));
}

BOOL CNotePage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == 50000) {
        ShowNoteHelp(L"#Note");
        return TRUE;
    }
    if (id == IDC_NOTE_TEXT && HIWORD(wParam) == EN_KILLFOCUS) {
        ReadNote();
        return TRUE;
    }
    if (id == IDCANCEL) {
        PostToSheet(IDCANCEL);
        return TRUE;
    }
    // Enter finishes the sheet only while the keyboard pops up for edit fields.
    if (id == IDOK && IsAutoKeyboardEnabled()) {
        ReadNote();
        PostToSheet(IDOK);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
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
