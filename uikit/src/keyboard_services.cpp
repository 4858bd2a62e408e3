// The keyboard services of the framework: the automatic-keyboard switch, the tap test and
// running the keyboard dialog for a field or a text.
#include "uikit/keyboard.h"

#include <cwctype>
#include <memory>
#include <optional>

#include "corekit/zul_controller.h"
#include "mfcce/mfc_consts.h"
#include "uikit/keyinputdlg.h"
#include "uikit_private.h"

namespace {
// Unset until the settings or a caller decide: then the controller type does.
std::optional<bool> g_autoKeyboard;
bool g_qwerty = true;
bool g_running = false;
// The editable window a button-down landed on, waiting for its button-up.
HWND g_tapWindow = nullptr;

bool ClassStartsWith(const wchar_t* cls, const wchar_t* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (std::towupper(static_cast<wint_t>(cls[i])) != std::towupper(static_cast<wint_t>(prefix[i]))) return false;
    return true;
}

bool IsEditable(HWND h, const wchar_t* cls, LPARAM point) {
    if (ClassStartsWith(cls, L"Edit") || ClassStartsWith(cls, L"WCE_EDIT"))
        return !(::GetWindowLong(h, GWL_STYLE) & ES_READONLY);
    if (!ClassStartsWith(cls, L"ComboBox") || (::GetWindowLong(h, GWL_STYLE) & 3) != CBS_DROPDOWN) return false;
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    if (!::SendMessage(h, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info))) return false;
    POINT p{static_cast<LONG>(LOWORD(point)), static_cast<LONG>(HIWORD(point))};
    return ::PtInRect(&info.rcItem, p) != FALSE;
}

// Runs the keyboard with the framework's resources current; the dialog's result.
int RunKeyboard(CKeyInputMFCDlg& dialog) {
    zul_ui_detail::CFrameworkResourceScope resources;
    g_running = true;
    const auto result = static_cast<int>(dialog.DoModal());
    g_running = false;
    return result;
}

bool RunKeyboardForEdit(HWND owner, HWND edit) {
    auto dialog = std::make_shared<CKeyInputMFCDlg>(CWnd::FromHandle(owner), owner, edit, IsQwertyKeyboard());
    return RunKeyboard(*dialog) == IDOK;
}
} // namespace

bool IsAutoKeyboardEnabled() {
    if (!g_autoKeyboard) g_autoKeyboard = !IsAutoKeyboardOffByDefault();
    return *g_autoKeyboard;
}

bool SetAutoKeyboardEnabled(bool enable) {
    g_autoKeyboard = enable;
    return enable;
}

// The controller type is detected once and kept by the common services.
bool IsAutoKeyboardOffByDefault() { return GetControllerType() == 0; }

bool IsKeyboardRunning() { return g_running; }

bool SetQwertyKeyboard(bool qwerty) {
    g_qwerty = qwerty;
    return qwerty;
}

bool IsQwertyKeyboard() { return g_qwerty; }

bool IsEditTapMessage(const MSG* msg) {
    if (!msg || !IsAutoKeyboardEnabled()) return false;
    if (msg->message != WM_LBUTTONDOWN && msg->message != WM_LBUTTONUP) return false;
    wchar_t cls[16] = {};
    if (!msg->hwnd || ::GetClassName(msg->hwnd, cls, 16) <= 0) return false;
    if (!IsEditable(msg->hwnd, cls, msg->lParam)) return false;
    if (msg->message == WM_LBUTTONDOWN) {
        g_tapWindow = msg->hwnd;
        return false;
    }
    const bool tap = g_tapWindow == msg->hwnd;
    g_tapWindow = nullptr;
    return tap;
}

void HandleAutoKeyboard(HWND owner, const MSG* msg) {
    if (IsAutoKeyboardEnabled() && !IsKeyboardOpen() && IsEditTapMessage(msg)) OpenKeyboardForEdit(owner, msg->hwnd);
}

void OpenKeyboardForEdit(HWND owner, HWND edit) {
    if (!::IsWindow(owner) || !::IsWindow(edit)) return;
    RunKeyboardForEdit(owner, edit);
}

int ShowKeyboardForText(HWND parent, zul_text::CZulString& text) {
    CKeyInputMFCDlg dialog(parent ? CWnd::FromHandle(parent) : nullptr, nullptr, nullptr, true);
    dialog.SetText(text);
    const int result = RunKeyboard(dialog);
    if (result == IDOK) text = *dialog.GetText();
    return result;
}

void SetFullScreen(HWND window, bool showSipButton) {
    // The device shell's task bar and input panel have no counterpart here.
    (void)window;
    (void)showSipButton;
}
