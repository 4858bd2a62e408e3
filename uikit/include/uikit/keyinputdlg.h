// The on-screen keyboard: a modal framework dialog that edits a copy of a field's text with
// a grid of key buttons, completion suggestions and a Calc key, in a compact and a QWERTY
// layout, each with two key sets the Shift key switches.
#pragma once

#include <memory>
#include <vector>

#include "corekit/zul_suggestion_dict.h"
#include "uikit/dlgbase.h"
#include "uikit/zulbutton.h"
#include "uikit/zuledit.h"

// Messages between the keyboard, its owner and the field's parent.
constexpr UINT ZUL_WM_KEYBOARD_CLOSED = 41779;  // to the owner: wParam target edit, lParam text (Calc)
constexpr UINT ZUL_WM_KEYBOARD_CREATED = 41780; // to the owner
constexpr UINT ZUL_WM_KEYBOARD_ACCEPTED = 41913; // posted to the field's parent: wParam 1 when changed
constexpr UINT ZUL_WM_KEYBOARD_CANCELLED = 41914;

struct TKeyDef {
    UINT id = 0;
    zul_text::CZulString label;
    int show = 0; // 5 shows the key
};

class CKeyInputMFCDlg : public CDlgBase {
public:
    static constexpr int kKeyCount = 57;
    // Behind the table rows: the keys ExtraKeys.ini may define.
    static constexpr int kExtraKeys = 6;

    CKeyInputMFCDlg(CWnd* parent, HWND owner, HWND targetEdit, bool qwerty);
    ~CKeyInputMFCDlg() override;

    // The starting text of a keyboard without a target edit; call before DoModal.
    void SetText(const zul_text::CZulString& text) { m_text = text; }
    // The current text, copied into a process-wide string that outlives the dialog.
    virtual zul_text::CZulString* GetText();

    // State the tests and the services look at.
    bool IsQwerty() const { return m_qwerty; }
    int GetShiftState() const { return m_shift; }
    int GetCapsState() const { return m_caps; }
    const std::vector<TKeyDef>& GetKeySet(bool setA) const { return setA ? m_setA : m_setB; }
    // Beeps of refused caret moves and deletions since the process started.
    static int GetBeepCount();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void BuildKeyTables();
    void LoadExtraKeys();
    void ApplyKeyLabels();
    // True when the key closed the dialog.
    bool OnKey(UINT id);
    void InsertKeyText(UINT id);
    void ToggleShift();
    void ToggleCaps();
    void RefreshSuggestions();
    void ChooseSuggestion(int index);
    void Accept();
    void Cancel();
    void RequestCalculator();
    void OnDestroyKeyboard();
    void CaretLeft();
    void CaretRight();
    void DeleteBackward();
    void DeleteForward();
    void ClearText();
    void CaretTo(int position);
    void ReadEditText();
    void FocusEdit();
    void FitEditFont();
    static void Beep();

    bool m_qwerty;
    bool m_calcRequest = false;
    HWND m_target;
    HWND m_owner;
    ISuggestionDict* m_dict = nullptr;
    CZulEdit m_edit;
    zul_text::CZulString m_text;
    zul_text::CZulString m_opening;
    CZulButton m_calcButton;
    CZulButton m_capsButton;
    CZulButton m_shiftButton;
    int m_shift = 0;
    int m_caps = 0;
    std::vector<TKeyDef> m_setA;
    std::vector<TKeyDef> m_setB;
    std::vector<TKeyDef>* m_current = nullptr;
    int m_keyCount = 0;
    std::unique_ptr<CFont> m_editFont;
    bool m_ending = false;
};

// Whether a keyboard dialog exists (from its construction to its destruction).
bool IsKeyboardOpen();
