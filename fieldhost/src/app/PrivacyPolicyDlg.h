// The privacy policy of the About dialog: the text of "/OrvanePrivacyPolicy.txt" in the
// program folder, read-only.
#pragma once

#include "baseutil/zul_string.h"
#include "uikit/dlgbase.h"

constexpr UINT IDC_PRIVACY_TEXT = 15243;

class CPrivacyPolicyDlg : public CDlgBase {
public:
    // `path` empty: the file in the program folder.
    explicit CPrivacyPolicyDlg(CWnd* parent, zul_text::CZulString path = {});
    BOOL OnInitDialog() override;

private:
    zul_text::CZulString m_path;
};
