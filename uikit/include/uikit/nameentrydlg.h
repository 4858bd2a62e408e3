// A framework dialog with one edit field that edits a caller's text in place.
#pragma once

#include "uikit/dlgbase.h"

class CNameEntryDlg : public CDlgBase {
public:
    // An empty title keeps the template's caption.
    CNameEntryDlg(CWnd* parent, zul_text::CZulString* text, const zul_text::CZulString& title);
    INT_PTR DoModal() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    zul_text::CZulString* m_text;
    zul_text::CZulString m_title;
};
