// The note dialog: one text of at most 128 characters and an optional check box whose
// meaning the caller gives.
#pragma once

#include "baseutil/zul_string.h"
#include "mfcce/mfc_sheet.h"
#include "uikit/dlgbase.h"

constexpr int IDC_NOTE_TEXT = 20022;
constexpr int IDC_NOTE_CHECK = 20023;
constexpr int kNoteMaxLength = 128;

// What the note dialog and the note page show and give back.
class CNoteFields {
public:
    void SetShowCheck(bool show) { m_bShowCheck = show; }
    void SetChecked(bool checked) { m_bChecked = checked; }
    bool GetChecked() const { return m_bChecked; }
    void SetNote(const zul_text::CZulString& note) { m_strNote = note; }
    zul_text::CZulString GetNote() const { return m_strNote; }

protected:
    bool m_bShowCheck = false;
    bool m_bChecked = false;
    zul_text::CZulString m_strNote;
};

class CNoteDlg : public CDlgBase, public CNoteFields {
public:
    explicit CNoteDlg(CWnd* parent);
    ~CNoteDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The note as a page of another screen's property sheet. Its template comes from this
// library's resource library, whoever makes the page.
class CNotePage : public CPropertyPage, public CNoteFields {
public:
    explicit CNotePage(CWnd* parent);
    ~CNotePage() override;

    static constexpr UINT kPageId = 29002;

    BOOL OnInitDialog() override;
    // Leaving the page always keeps what was typed.
    BOOL OnKillActive() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ReadNote();
    // The command posted to the sheet as if its own button had been pressed.
    void PostToSheet(int command);
};

// Runs the note dialog over the note; on OK the note and the check state are taken back.
// The dialog's result.
int ShowNoteDialog(CWnd* parent, zul_text::CZulString& note, bool showCheck, bool& checkState);
