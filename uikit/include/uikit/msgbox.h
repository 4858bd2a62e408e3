// The framework's message box and the base utilities' message service built on it.
#pragma once

#include "uikit/dlgbase.h"

constexpr UINT ZUL_WM_MSGBOX_STATUS = 0x8DAD;
constexpr int ZUL_MSGBOX_TIMER = 4;

struct MsgBoxOptions {
    int timeoutMs = 0;
    bool yesToAll = false;
    bool noToAll = false;
    bool modeless = false;
    bool lockButtons = false;
    bool* checkState = nullptr;
    int sound = -1;
    zul_text::CZulString helpTopic;
    MsgBoxOptions() = default;
    MsgBoxOptions(int timeout, bool yesAll, bool noAll, int snd, bool modelessBox, bool lock, bool* check,
                  const wchar_t* topic)
        : timeoutMs(timeout),
          yesToAll(yesAll),
          noToAll(noAll),
          modeless(modelessBox),
          lockButtons(lock),
          checkState(check),
          sound(snd),
          helpTopic(topic ? topic : L"") {}
};

int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, UINT type, const MsgBoxOptions& options);
int ShowWndMessageBox(CWnd* parent, const zul_text::CZulString& text, const zul_text::CZulString& caption, UINT type,
                      const MsgBoxOptions& options);
int ShowSimpleMessageBox(const wchar_t* text, const wchar_t* caption, UINT type);

class CMessageBoxDlg : public CDlgBase {
public:
    struct ButtonSlot {
        HWND control = nullptr;
        int result = 0;
        int showCommand = SW_HIDE;
        int isDefault = 0;
        zul_text::CZulString text;
    };
    static constexpr int kFirstButton = 20005;
    static constexpr int kCheckBox = 20079;
    static constexpr int kText = 20095;
    static constexpr int kStatus = 20110;

    explicit CMessageBoxDlg(CWnd* parent);
    CMessageBoxDlg();

    CMessageBoxDlg& SetType(UINT type) {
        m_type = type;
        return *this;
    }
    CMessageBoxDlg& SetCaption(const wchar_t* caption) {
        m_caption = caption ? caption : L"";
        return *this;
    }
    CMessageBoxDlg& SetText(const wchar_t* text) {
        m_text = text ? text : L"";
        return *this;
    }
    CMessageBoxDlg& SetTimeout(int ms) {
        m_timeoutMs = ms;
        return *this;
    }
    CMessageBoxDlg& SetAllButtons(bool yesToAll, bool noToAll) {
        m_yesToAll = yesToAll;
        m_noToAll = noToAll;
        return *this;
    }
    CMessageBoxDlg& SetCheckState(bool wanted) {
        m_checkState = wanted;
        return *this;
    }
    CMessageBoxDlg& SetHelpTopic(const wchar_t* topic) {
        m_helpTopic = topic ? topic : L"";
        return *this;
    }
    CMessageBoxDlg& LockButtons(bool lock) {
        m_lockButtons = lock;
        return *this;
    }
    bool GetCheckState() const { return m_checkState; }
    const ButtonSlot& Slot(int i) const { return m_slots[i]; }
    // The box's answer once it ended (0 while it runs).
    int GetResult() const { return m_result; }
    // Ends the box with a result (inside a modal loop, or by destroying a modeless one).
    void EndWith(int result);
    // Makes the box as a modeless window from the template of the current display mode.
    BOOL CreateModeless(CWnd* parent);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnKeyEnter() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void LayOutButtons();

    zul_text::CZulString m_helpTopic, m_text, m_caption;
    int m_timeoutMs = 0;
    UINT m_type = 0;
    bool m_yesToAll = false, m_noToAll = false, m_checkState = false, m_lockButtons = false;
    ButtonSlot m_slots[5];
    int m_result = 0;
    bool m_modal = false;
};

class CModelessMessageBoxDlg : public CMessageBoxDlg {
public:
    using CMessageBoxDlg::CMessageBoxDlg;
    bool deleteWhenDestroyed = false;

protected:
    void PostNcDestroy() override {
        if (deleteWhenDestroyed) delete this;
    }
};

// The templates of the message box by display mode.
const ResDefSet& MessageBoxTemplates();
