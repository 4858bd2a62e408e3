// The note dialog: one text of at most 128 characters and an optional check box whose
// meaning the caller gives.
#pragma once

#include "baseutil/zul_string.h"
#include "uikit/dlgbase.h"

constexpr int IDC_NOTE_TEXT = 20022;
constexpr int IDC_NOTE_CHECK = 20023;
constexpr int kNoteMaxLength = 128;

class CNoteDlg : public CDlgBase {
public:
    explicit CNoteDlg(CWnd* parent);
    ~CNoteDlg() override;

    void SetShowCheck(bool show) { m_bShowCheck = show; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    bool GetChecked() const { return m_bChecked; }
    void SetNote(const zul_text::CZulString& note) { m_strNote = note; }
    zul_text::CZulString GetNote() const { return m_strNote; }

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool m_bShowCheck = false;
    bool m_bChecked = false;
    zul_text::CZulString m_strNote;
};

// Runs the note dialog over the note; on OK the note and the check state are taken back.
// The dialog's result.
int ShowNoteDialog(CWnd* parent, zul_text::CZulString& note, bool showCheck, bool& checkState);
