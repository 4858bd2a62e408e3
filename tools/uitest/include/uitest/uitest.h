// A scripted user for tests of modal dialogs. The script runs whenever the UI thread waits
// for messages inside a modal loop: each step runs once the input of the step before has
// been handled. A step that does not match, or a loop that makes no progress, fails the run
// with a dump of the window tree and ends every modal loop, so no test hangs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "mfcce/mfc_dialog.h"
#include "mfcce/mfc_menu.h"

namespace zul_uitest {

class CUiScript {
public:
    // The innermost modal dialog is the one of this template id / caption.
    CUiScript& ExpectDialog(int templateId);
    CUiScript& ExpectDialogCaption(std::wstring caption);
    // A message box is up (its text contains `textPart`); taps its button `answer` (IDOK, IDYES...).
    CUiScript& AnswerMessageBox(int answer, std::wstring textPart = {});
    // Sets a control's text as WM_SETTEXT does.
    CUiScript& SetText(int id, std::wstring text);
    // Types into a control: focus by a tap, then one character message per character.
    CUiScript& Type(int id, std::wstring text);
    // Presses and releases inside the control's middle.
    CUiScript& Tap(int id);
    // Taps a row of a list box, or opens a combo box and taps its row.
    CUiScript& TapRow(int id, int row);
    // Taps a tab of a tab control (a property sheet's tabs: AFX_IDC_TAB_CONTROL).
    CUiScript& TapTab(int id, int index);
    // Taps an item of the popup menu being tracked.
    CUiScript& ChooseMenuItem(UINT id);
    // A key pressed and released on the focus window.
    CUiScript& Key(UINT virtualKey);
    // Advances the virtual clock.
    CUiScript& Advance(DWORD milliseconds);
    // Saves the innermost dialog as a PNG.
    CUiScript& SavePng(std::wstring path);
    // Any check or action on the innermost dialog; a false answer fails the step with `what`.
    CUiScript& Check(std::string what, std::function<bool(HWND dialog)> check);

    struct Step {
        std::string what;
        std::function<bool(HWND dialog, std::string& why)> run;
    };
    std::vector<Step> m_steps;
};

class CUiRun {
public:
    // Installs the script as the modal loops' idle hook. `idleLimit`: idle calls without a
    // step done before the run fails; `wallSeconds`: real time before a watchdog ends it.
    explicit CUiRun(CUiScript script, int idleLimit = 200, int wallSeconds = 20);
    ~CUiRun();
    CUiRun(const CUiRun&) = delete;
    CUiRun& operator=(const CUiRun&) = delete;

    // Success when every step ran and nothing failed; otherwise the reason and the window tree.
    ::testing::AssertionResult Finish();
    bool Failed() const;
    std::string Failure() const;
    size_t StepsDone() const;

private:
    struct State;
    static void Idle(void* self);
    std::shared_ptr<State> m_state;
    std::thread m_watchdog;
};

} // namespace zul_uitest
