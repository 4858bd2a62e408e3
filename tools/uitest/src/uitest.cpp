// The scripted user: steps, the idle hook that runs them, and the watchdog.
#include "uitest/uitest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "baseutil/zul_string.h"
#include "win32ce/win32ce.h"


namespace zul_uitest {

namespace {

std::string Narrow(const std::wstring& s) {
    zul_text::CZulStringA a(s.c_str());
    return std::string(a.GetString());
}

std::wstring TextOf(HWND h) { return MfcWindowText(h); }

std::wstring ClassOf(HWND h) {
    wchar_t buf[64] = {};
    GetClassName(h, buf, 64);
    return buf;
}

HWND Control(HWND dialog, int id, std::string& why) {
    HWND c = dialog ? GetDlgItem(dialog, id) : nullptr;
    if (!c) why = "the dialog has no control " + std::to_string(id);
    return c;
}

void TapAt(int x, int y) {
    WcePostMouse(WM_LBUTTONDOWN, x, y);
    WcePostMouse(WM_LBUTTONUP, x, y);
}

bool TapControl(HWND c, int dx, int dy, std::string& why) {
    RECT r;
    GetWindowRect(c, &r);
    int x = dx >= 0 ? r.left + dx : (r.left + r.right) / 2;
    int y = dy >= 0 ? r.top + dy : (r.top + r.bottom) / 2;
    if (!IsWindowVisible(c) || !IsWindowEnabled(c)) {
        why = "control " + std::to_string(GetDlgCtrlID(c)) + " is hidden or disabled";
        return false;
    }
    TapAt(x, y);
    return true;
}

} // namespace

CUiScript& CUiScript::ExpectDialog(int templateId) {
    m_steps.push_back({"expect dialog " + std::to_string(templateId), [templateId](HWND dlg, std::string& why) {
                           if (dlg && MfcDialogTemplateId(dlg) == templateId) return true;
                           why = "the innermost dialog is " +
                                 (dlg ? "template " + std::to_string(MfcDialogTemplateId(dlg)) + " \"" +
                                            Narrow(TextOf(dlg)) + "\""
                                      : std::string("none"));
                           return false;
                       }});
    return *this;
}

CUiScript& CUiScript::ExpectDialogCaption(std::wstring caption) {
    m_steps.push_back({"expect dialog \"" + Narrow(caption) + "\"", [caption](HWND dlg, std::string& why) {
                           if (dlg && TextOf(dlg) == caption) return true;
                           why = "the innermost dialog is " +
                                 (dlg ? "\"" + Narrow(TextOf(dlg)) + "\"" : std::string("none"));
                           return false;
                       }});
    return *this;
}

CUiScript& CUiScript::AnswerMessageBox(int answer, std::wstring textPart) {
    m_steps.push_back(
        {"answer message box with " + std::to_string(answer), [answer, textPart](HWND dlg, std::string& why) {
             HWND text = dlg ? GetDlgItem(dlg, 0xFFFF) : nullptr;
             // The framework's own box: text 20095, buttons 20005 to 20009 that
             // carry their answers as user data.
             HWND frameworkText = dlg ? GetDlgItem(dlg, 20095) : nullptr;
             if (!text && frameworkText) text = frameworkText;
             if (!text || ClassOf(text) != L"STATIC") {
                 why = "no message box is up";
                 return false;
             }
             if (!textPart.empty() && TextOf(text).find(textPart) == std::wstring::npos) {
                 why = "the message box says \"" + Narrow(TextOf(text)) + "\"";
                 return false;
             }
             HWND b = nullptr;
             if (text == frameworkText) {
                 for (int id = 20005; id <= 20009 && !b; ++id)
                     if (HWND c = GetDlgItem(dlg, id);
                         c && IsWindowVisible(c) && GetWindowLong(c, GWL_USERDATA) == answer)
                         b = c;
                 if (!b) why = "the message box has no button answering " + std::to_string(answer);
             } else {
                 b = Control(dlg, answer, why);
             }
             return b && TapControl(b, -1, -1, why);
         }});
    return *this;
}

CUiScript& CUiScript::SetText(int id, std::wstring text) {
    m_steps.push_back({"set text of " + std::to_string(id), [id, text](HWND dlg, std::string& why) {
                           HWND c = Control(dlg, id, why);
                           if (!c) return false;
                           SetWindowText(c, text.c_str());
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::Type(int id, std::wstring text) {
    m_steps.push_back({"type into " + std::to_string(id), [id, text](HWND dlg, std::string& why) {
                           HWND c = Control(dlg, id, why);
                           if (!c || !TapControl(c, -1, -1, why)) return false;
                           for (wchar_t ch : text) WcePostInput(c, WM_CHAR, static_cast<WPARAM>(ch), 1);
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::Tap(int id) {
    m_steps.push_back({"tap " + std::to_string(id), [id](HWND dlg, std::string& why) {
                           HWND c = Control(dlg, id, why);
                           return c && TapControl(c, -1, -1, why);
                       }});
    return *this;
}

CUiScript& CUiScript::TapRow(int id, int row) {
    std::string what = "tap row " + std::to_string(row) + " of " + std::to_string(id);
    // A combo box opens with one tap; its row is tapped in the next step.
    m_steps.push_back({what, [id, row](HWND dlg, std::string& why) {
                           HWND c = Control(dlg, id, why);
                           if (!c) return false;
                           if (ClassOf(c) == L"COMBOBOX") {
                               if (SendMessage(c, CB_GETDROPPEDSTATE, 0, 0)) return true;
                               // A field with an edit takes the tap itself: the list opens from the button.
                               COMBOBOXINFO info{};
                               info.cbSize = sizeof info;
                               if (SendMessage(c, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) &&
                                   info.hwndItem && info.hwndItem != c)
                                   return TapControl(c, (info.rcButton.left + info.rcButton.right) / 2,
                                                     (info.rcButton.top + info.rcButton.bottom) / 2, why);
                               return TapControl(c, -1, WceDialogUnitsToPixelsY(6), why);
                           }
                           RECT r{};
                           if (SendMessage(c, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) ==
                               LB_ERR) {
                               why = "the list has no row " + std::to_string(row);
                               return false;
                           }
                           return TapControl(c, (r.left + r.right) / 2, (r.top + r.bottom) / 2, why);
                       }});
    m_steps.push_back({what, [id, row](HWND dlg, std::string& why) {
                           HWND c = Control(dlg, id, why);
                           if (!c) return false;
                           if (ClassOf(c) != L"COMBOBOX") return true;
                           int count = static_cast<int>(SendMessage(c, CB_GETCOUNT, 0, 0));
                           if (row < 0 || row >= count) {
                               why = "the combo box has no row " + std::to_string(row);
                               return false;
                           }
                           if (!SendMessage(c, CB_GETDROPPEDSTATE, 0, 0)) {
                               why = "the combo box did not open";
                               return false;
                           }
                           int h = static_cast<int>(SendMessage(c, CB_GETITEMHEIGHT, 0, 0));
                           int y = WceDialogUnitsToPixelsY(12) + row * h + h / 2;
                           RECT r;
                           GetWindowRect(c, &r);
                           if (r.top + y >= r.bottom) {
                               why = "row " + std::to_string(row) + " lies outside the dropped list";
                               return false;
                           }
                           TapAt((r.left + r.right) / 2, r.top + y);
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::TapTab(int id, int index) {
    m_steps.push_back(
        {"tap tab " + std::to_string(index) + " of " + std::to_string(id), [id, index](HWND dlg, std::string& why) {
             HWND c = Control(dlg, id, why);
             if (!c) return false;
             RECT r{};
             if (!SendMessage(c, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
                 why = "the tab control has no tab " + std::to_string(index);
                 return false;
             }
             return TapControl(c, (r.left + r.right) / 2, (r.top + r.bottom) / 2, why);
         }});
    return *this;
}

CUiScript& CUiScript::ChooseMenuItem(UINT id) {
    m_steps.push_back({"choose menu item " + std::to_string(id), [id](HWND, std::string& why) {
                           RECT r{};
                           if (!MfcTrackedMenuWindow()) {
                               why = "no popup menu is open";
                               return false;
                           }
                           if (!MfcMenuItemScreenRect(id, &r)) {
                               why = "the menu has no item " + std::to_string(id);
                               return false;
                           }
                           TapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::Key(UINT virtualKey) {
    m_steps.push_back({"key " + std::to_string(virtualKey), [virtualKey](HWND, std::string& why) {
                           if (!WcePostKey(virtualKey, TRUE) || !WcePostKey(virtualKey, FALSE)) {
                               why = "no window takes keys";
                               return false;
                           }
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::Advance(DWORD milliseconds) {
    m_steps.push_back(
        {"advance the clock " + std::to_string(milliseconds) + " ms", [milliseconds](HWND, std::string& why) {
             if (!WceIsVirtualClock()) {
                 why = "the clock is not virtual";
                 return false;
             }
             WceAdvanceClock(milliseconds);
             return true;
         }});
    return *this;
}

CUiScript& CUiScript::SavePng(std::wstring path) {
    m_steps.push_back({"save " + Narrow(path), [path](HWND dlg, std::string& why) {
                           if (!dlg || !RenderToPng(dlg, path.c_str())) {
                               why = "the picture could not be written (error " + std::to_string(GetLastError()) + ")";
                               return false;
                           }
                           return true;
                       }});
    return *this;
}

CUiScript& CUiScript::Check(std::string what, std::function<bool(HWND dialog)> check) {
    m_steps.push_back({what, [check](HWND dlg, std::string& why) {
                           if (check(dlg)) return true;
                           why = "the check does not hold";
                           return false;
                       }});
    return *this;
}

struct CUiRun::State {
    std::mutex mu;
    std::condition_variable cv;
    CUiScript script;
    size_t next = 0;
    int idleWithout = 0;
    int idleLimit = 0;
    bool failed = false;
    bool stop = false;
    std::string failure;
    MfcIdleHook oldHook = nullptr;
};

void CUiRun::Idle(void* self) {
    State& s = *static_cast<State*>(self);
    if (s.failed) {
        MfcAbortModalLoops();
        return;
    }
    HWND dlg = MfcTopModalDialog();
    if (s.next < s.script.m_steps.size()) {
        CUiScript::Step& step = s.script.m_steps[s.next];
        std::string why;
        if (step.run(dlg, why)) {
            ++s.next;
            s.idleWithout = 0;
            return;
        }
        // An expectation may hold a little later (a posted message not yet handled).
        if (++s.idleWithout < s.idleLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        std::lock_guard<std::mutex> g(s.mu);
        s.failed = true;
        s.failure = "step " + std::to_string(s.next + 1) + " (" + step.what + ") failed: " + why;
    } else {
        if (++s.idleWithout < s.idleLimit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return;
        }
        std::lock_guard<std::mutex> g(s.mu);
        s.failed = true;
        s.failure = "the script has ended but a modal loop makes no progress";
    }
    s.failure += "\n" + Narrow(WceDumpWindowTree());
    MfcAbortModalLoops();
}

CUiRun::CUiRun(CUiScript script, int idleLimit, int wallSeconds) : m_state(std::make_shared<State>()) {
    m_state->script = std::move(script);
    m_state->idleLimit = idleLimit;
    m_state->oldHook = MfcSetIdleHook(&CUiRun::Idle, m_state.get());
    std::shared_ptr<State> st = m_state;
    m_watchdog = std::thread([st, wallSeconds] {
        std::unique_lock<std::mutex> lk(st->mu);
        if (st->cv.wait_for(lk, std::chrono::seconds(wallSeconds), [&] { return st->stop; })) return;
        st->failed = true;
        st->failure = "the run took longer than " + std::to_string(wallSeconds) + " s\n" + Narrow(WceDumpWindowTree());
        lk.unlock();
        MfcAbortModalLoops();
    });
}

CUiRun::~CUiRun() {
    {
        std::lock_guard<std::mutex> g(m_state->mu);
        m_state->stop = true;
    }
    m_state->cv.notify_all();
    if (m_watchdog.joinable()) m_watchdog.join();
    MfcSetIdleHook(m_state->oldHook, nullptr);
}

bool CUiRun::Failed() const {
    std::lock_guard<std::mutex> g(m_state->mu);
    return m_state->failed;
}

std::string CUiRun::Failure() const {
    std::lock_guard<std::mutex> g(m_state->mu);
    return m_state->failure;
}

size_t CUiRun::StepsDone() const { return m_state->next; }

::testing::AssertionResult CUiRun::Finish() {
    std::lock_guard<std::mutex> g(m_state->mu);
    if (m_state->failed) return ::testing::AssertionFailure() << m_state->failure;
    if (m_state->next < m_state->script.m_steps.size())
        return ::testing::AssertionFailure() << "the dialogs closed before step " << (m_state->next + 1) << " ("
                                             << m_state->script.m_steps[m_state->next].what << ")";
    return ::testing::AssertionSuccess();
}

} // namespace zul_uitest
