// The keyboard services of the framework: the automatic-keyboard switch and the tap test.
#include "uikit/keyboard.h"

#include <atomic>
#include <cwctype>

#include "mfcce/mfc_consts.h"
#include "uikit_private.h"

namespace {
std::atomic<bool> g_autoKeyboard{false};
std::atomic<bool> g_qwerty{false};
// The editable window a button-down landed on, waiting for its button-up.
thread_local HWND g_pressed = nullptr;

bool ClassStartsWith(HWND h, const wchar_t* prefix) {
    wchar_t cls[64] = {};
    ::GetClassName(h, cls, 64);
    for (size_t i = 0; prefix[i]; ++i)
        if (std::towupper(static_cast<wint_t>(cls[i])) != std::towupper(static_cast<wint_t>(prefix[i]))) return false;
    return true;
}

bool IsEditable(HWND h, LPARAM point) {
    if (ClassStartsWith(h, L"Edit") || ClassStartsWith(h, L"WCE_EDIT"))
        return !(::GetWindowLong(h, GWL_STYLE) & ES_READONLY);
    if (!zul_ui_detail::ClassIs(h, L"ComboBox") || (::GetWindowLong(h, GWL_STYLE) & 3) != CBS_DROPDOWN) return false;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::SendMessage(h, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return false;
    POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
    return ::PtInRect(&info.rcItem, p) != FALSE;
}
} // namespace

bool IsAutoKeyboardEnabled() { return g_autoKeyboard; }
bool SetAutoKeyboardEnabled(bool enable) {
    g_autoKeyboard = enable;
    return enable;
}
bool SetQwertyKeyboard(bool qwerty) {
    g_qwerty = qwerty;
    return qwerty;
}
bool IsQwertyKeyboard() { return g_qwerty; }

bool IsEditTap(const MSG* msg) {
    if (!msg || !IsAutoKeyboardEnabled()) return false;
    if (msg->message != WM_LBUTTONDOWN && msg->message != WM_LBUTTONUP) return false;
    if (!msg->hwnd || !IsEditable(msg->hwnd, msg->lParam)) {
        g_pressed = nullptr;
        return false;
    }
    if (msg->message == WM_LBUTTONDOWN) {
        g_pressed = msg->hwnd;
        return false;
    }
    const bool tap = g_pressed == msg->hwnd;
    g_pressed = nullptr;
    return tap;
}

BOOL ShowKeyboardFor(HWND dialog, HWND control) {
    if (!::IsWindow(dialog) || !::IsWindow(control)) return FALSE;
    // The keyboard dialog belongs to the calculators and keyboard subsystem.
    ZUL_SUBSYSTEM_MISSING("Calculators and on-screen keyboard", "KeyInput");
    return FALSE;
}
