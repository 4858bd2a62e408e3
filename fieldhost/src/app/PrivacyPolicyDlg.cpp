#include "app/PrivacyPolicyDlg.h"

#include "app/AppCommands.h"
#include "baseutil/zul_paths.h"

CPrivacyPolicyDlg::CPrivacyPolicyDlg(CWnd* parent, zul_text::CZulString path)
    : CDlgBase(ResDefSet(14918, 14919, 14917, 14920), parent, true),
      m_path(path.IsEmpty() ? zul_util::GetExeDir() + L"/OrvanePrivacyPolicy.txt" : path) {}

BOOL CPrivacyPolicyDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    UseOkButton();
    // A file that cannot be read in full leaves the text empty.
    SetDlgItemText(IDC_PRIVACY_TEXT, ReadPrivacyPolicy(m_path).c_str());
    return TRUE;
}
