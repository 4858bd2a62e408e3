// The control-code button: a point's two linework control codes shown as one icon; only its
// own functions may enable it or change its caption.
#pragma once

#include "baseutil/zul_string.h"
#include "uikit/zulbutton.h"

class CCtrlCodeButton : public CZulButton {
public:
    struct TEntry {
        zul_text::CZulString text;
        int kind = 0;
    };

    CCtrlCodeButton();
    ~CCtrlCodeButton() override;

    static CCtrlCodeButton* FromHandle(HWND hwnd);
    static CCtrlCodeButton* FromWnd(CWnd* wnd);
    static bool SetCtrlCodes(CWnd* wnd, const zul_text::CZulString& first, const zul_text::CZulString& second);
    static bool GetCtrlCodes(CWnd* wnd, zul_text::CZulString& first, zul_text::CZulString& second);
    static bool GetCtrlCodeCommand(CWnd* wnd, int& command);
    static bool EnableButton(CWnd* wnd, bool enable);
    void SetCtrlCodesLocked(bool locked) { m_bCtrlCodesLocked = locked; }
    bool AreCtrlCodesLocked() const { return m_bCtrlCodesLocked; }
    bool IsDisabledRecorded() const { return m_bDisabled; }
    const TEntry& EntryAt(int index) const { return m_pEntries[index]; }

    // The command (2060-2071) the pair stands for; 0 for none.
    static int CommandOfPair(zul_text::CZulString first, zul_text::CZulString second);
    // The pair of texts a menu command stores; false for a command that is no control code.
    static bool PairOfCommand(int command, zul_text::CZulString& first, zul_text::CZulString& second);
    // The icon of a command (0: the fallback icon) for a display mode.
    static UINT IconIdFor(int command, int mode);

    void PreSubclassWindow() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void StorePair(const zul_text::CZulString& first, const zul_text::CZulString& second);

    bool m_bCtrlCodesLocked = false;
    bool m_bDisabled = false;
    TEntry* m_pEntries; // exactly two, owned
};
