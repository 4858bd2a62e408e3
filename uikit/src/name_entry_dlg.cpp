// The one-field name dialog the file dialog renames and creates folders with.
#include "uikit/nameentrydlg.h"

#include "uikit/resslots.h"
#include "uikit_private.h"

namespace {
constexpr int kNameField = 20085;
}

zul_ui_detail::CFrameworkResourceScope::CFrameworkResourceScope() : m_old(AfxGetResourceHandle()) {
    AfxSetResourceHandle(GetFrameworkResources());
}

zul_ui_detail::CFrameworkResourceScope::~CFrameworkResourceScope() { AfxSetResourceHandle(m_old); }

CNameEntryDlg::CNameEntryDlg(CWnd* parent, zul_text::CZulString* text, const zul_text::CZulString& title)
    : CDlgBase(ResDefSet(13646, 29002, 13644, 13645), parent, true), m_text(text), m_title(title) {
    UseOkButton();
    UseCancelButton();
}

INT_PTR CNameEntryDlg::DoModal() {
    zul_ui_detail::CFrameworkResourceScope resources;
    return CDlgBase::DoModal();
}

BOOL CNameEntryDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    if (m_text) SetDlgItemText(kNameField, m_text->c_str());
    if (!m_title.IsEmpty()) SetWindowText(m_title.c_str());
    return TRUE;
}

void CNameEntryDlg::OnOK() {
    if (m_text) GetDlgItemText(kNameField, *m_text);
    CDlgBase::OnOK();
}
