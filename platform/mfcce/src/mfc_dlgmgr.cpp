// The dialog manager: dialogs from template bytes, dialog keys, modal loops, message boxes.
#include <algorithm>
#include <atomic>
#include <cwchar>
#include <map>
#include <mutex>
#include <vector>

#include "baseutil/zul_trace.h"
#include "mfcce/mfc_dialog.h"
#include "mfc_private.h"

const wchar_t kMfcDialogClass[] = L"Dialog";

namespace {

struct TDlgState {
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    int templateId = 0;
    HFONT font = nullptr;
};

struct TDlgTable {
    std::mutex mu;
    std::map<HWND, TDlgState> dialogs;
    std::vector<HWND> modalStack;
    MfcIdleHook idle = nullptr;
    void* idleContext = nullptr;
};

TDlgTable& D() {
    static TDlgTable t;
    return t;
}

thread_local int t_pendingTemplateId = 0;

bool IsTabStop(HWND h) {
    LONG s = GetWindowLong(h, GWL_STYLE);
    return (s & WS_TABSTOP) && IsWindowVisible(h) && IsWindowEnabled(h);
}

std::vector<HWND> Children(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

} // namespace

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* tmpl, HWND parent, DLGPROC proc, LPARAM init) {
    MfcRegisterControlClasses();
    TMfcDlgTemplate t;
    if (!tmpl || !MfcParseDialogTemplate(static_cast<const uint8_t*>(tmpl), 1u << 20, t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    int templateId = t_pendingTemplateId;
    t_pendingTemplateId = 0;
    int cx = WceDialogUnitsToPixelsX(t.cx), cy = WceDialogUnitsToPixelsY(t.cy);
    DWORD style = t.style & ~WS_VISIBLE;
    bool child = (style & WS_CHILD) != 0;
    // The window is sized so that its client area has the template's size.
    int frameY = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
    int border = (style & (WS_BORDER | WS_DLGFRAME | DS_MODALFRAME)) ? GetSystemMetrics(SM_CXDLGFRAME) : 0;
    int w = cx + 2 * border, h = cy + frameY + 2 * border;
    int x = WceDialogUnitsToPixelsX(t.x), y = WceDialogUnitsToPixelsY(t.y);
    if (!child) {
        x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - w) / 2);
        y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - h) / 2);
    }
    HWND dlg = CreateWindowEx(t.exStyle, kMfcDialogClass, t.caption.c_str(), style, x, y, w, h, parent, nullptr,
                              instance, nullptr);
    if (!dlg) return nullptr;
    HFONT font = MfcDialogFont();
    {
        std::lock_guard<std::mutex> g(D().mu);
        D().dialogs[dlg].templateId = templateId;
        D().dialogs[dlg].font = font;
    }
    SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    for (const TMfcDlgItem& it : t.items) {
        int ix = WceDialogUnitsToPixelsX(it.x), iy = WceDialogUnitsToPixelsY(it.y);
        int iw = WceDialogUnitsToPixelsX(it.cx), ih = WceDialogUnitsToPixelsY(it.cy);
        LPCWSTR title = it.titleOrdinal ? MAKEINTRESOURCE(it.titleOrdinal) : it.title.c_str();
        HWND c = CreateWindowEx(it.exStyle, it.className.c_str(), title, it.style | WS_CHILD, ix, iy, iw, ih, dlg,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(it.id)), instance, nullptr);
        if (!c) {
            zul_TraceW(L"CreateDialogIndirectParam: control %d of class %ls could not be made", it.id,
                       it.className.c_str());
            DestroyWindow(dlg);
            return nullptr;
        }
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    if (!IsWindow(dlg)) return nullptr;
    LRESULT focus = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init);
    if (!IsWindow(dlg)) return nullptr;
    if (focus && first) SetFocus(first);
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

HWND CreateDialogParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
    std::vector<uint8_t> bytes;
    if (!MfcFindDialogTemplate(instance, name, bytes)) return nullptr;
    t_pendingTemplateId = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
    return CreateDialogIndirectParam(instance, bytes.data(), parent, proc, init);
}

INT_PTR MfcRunModalLoop(HWND dialog, MfcContinueModal keepGoing, void* context) {
    {
        std::lock_guard<std::mutex> g(D().mu);
        auto it = D().dialogs.find(dialog);
        if (it == D().dialogs.end()) return -1;
        it->second.modal = true;
        D().modalStack.push_back(dialog);
    }
    HWND owner = GetParent(dialog);
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    INT_PTR result = -1;
    for (;;) {
        {
            std::lock_guard<std::mutex> g(D().mu);
            auto it = D().dialogs.find(dialog);
            if (it == D().dialogs.end()) break; // destroyed without EndDialog
            if (it->second.ended) {
                result = it->second.result;
                break;
            }
        }
        if (keepGoing && !keepGoing(context)) break;
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            if (!MfcPreTranslateChain(&msg) && !IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (!MfcRunIdleHook()) WaitMessage();
    }
    {
        std::lock_guard<std::mutex> g(D().mu);
        auto& st = D().modalStack;
        st.erase(std::remove(st.begin(), st.end(), dialog), st.end());
    }
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const void* tmpl, HWND parent, DLGPROC proc, LPARAM init) {
    HWND dlg = CreateDialogIndirectParam(instance, tmpl, parent, proc, init);
    if (!dlg) return -1;
    INT_PTR r = MfcRunModalLoop(dlg, nullptr, nullptr);
    if (IsWindow(dlg)) DestroyWindow(dlg);
    return r;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM init) {
    std::vector<uint8_t> bytes;
    if (!MfcFindDialogTemplate(instance, name, bytes)) return -1;
    t_pendingTemplateId = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
    return DialogBoxIndirectParam(instance, bytes.data(), parent, proc, init);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    bool modal = false;
    {
        std::lock_guard<std::mutex> g(D().mu);
        auto it = D().dialogs.find(dialog);
        if (it == D().dialogs.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        it->second.ended = true;
        it->second.result = result;
        modal = it->second.modal;
    }
    if (modal) {
        ShowWindow(dialog, SW_HIDE);
        PostMessage(dialog, WM_NULL, 0, 0); // wakes the loop
    }
    return TRUE;
}

BOOL MfcRunIdleHook() {
    MfcIdleHook idle;
    void* idleContext;
    {
        std::lock_guard<std::mutex> g(D().mu);
        idle = D().idle;
        idleContext = D().idleContext;
    }
    if (!idle) return FALSE;
    idle(idleContext);
    return TRUE;
}

MfcIdleHook MfcSetIdleHook(MfcIdleHook hook, void* context) {
    std::lock_guard<std::mutex> g(D().mu);
    MfcIdleHook old = D().idle;
    D().idle = hook;
    D().idleContext = context;
    return old;
}

namespace {
std::atomic<int> g_aborts{0};
}

int MfcAbortGeneration() { return g_aborts.load(); }

void MfcAbortModalLoops() {
    ++g_aborts;
    std::vector<HWND> stack;
    {
        std::lock_guard<std::mutex> g(D().mu);
        stack = D().modalStack;
        for (HWND h : stack) {
            D().dialogs[h].ended = true;
            D().dialogs[h].result = -1;
        }
    }
    for (HWND h : stack) PostMessage(h, WM_NULL, 0, 0);
}

int MfcModalDepth() {
    std::lock_guard<std::mutex> g(D().mu);
    return static_cast<int>(D().modalStack.size());
}

HWND MfcTopModalDialog() {
    std::lock_guard<std::mutex> g(D().mu);
    return D().modalStack.empty() ? nullptr : D().modalStack.back();
}

int MfcDialogTemplateId(HWND dialog) {
    std::lock_guard<std::mutex> g(D().mu);
    auto it = D().dialogs.find(dialog);
    return it == D().dialogs.end() ? 0 : it->second.templateId;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc) {
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR r = proc(dialog, message, wParam, lParam);
        switch (message) {
        case WM_INITDIALOG:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORMSGBOX:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
            if (r || message == WM_INITDIALOG) return r;
            break;
        default:
            if (r) return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
    }
    switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_CLOSE:
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case DM_GETDEFID:
        for (HWND c : Children(dialog)) {
            wchar_t cls[32];
            GetClassName(c, cls, 32);
            if (wcscmp(cls, L"BUTTON") == 0 && (GetWindowLong(c, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                return MAKELRESULT(GetDlgCtrlID(c), DC_HASDEFID);
        }
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target =
            LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_NCDESTROY: {
        LRESULT r = DefWindowProc(dialog, message, wParam, lParam);
        std::lock_guard<std::mutex> g(D().mu);
        D().dialogs.erase(dialog);
        return r;
    }
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

namespace {

// The controls in tab order; a child dialog made with DS_CONTROL (a property page) lends its
// own controls to the order, in its place.
void TabOrder(HWND parent, std::vector<HWND>& out) {
    for (HWND c : Children(parent)) {
        wchar_t cls[32] = {};
        GetClassName(c, cls, 32);
        if (wcscmp(cls, kMfcDialogClass) == 0 && (GetWindowLong(c, GWL_STYLE) & DS_CONTROL)) {
            if (IsWindowVisible(c) && IsWindowEnabled(c)) TabOrder(c, out);
        } else {
            out.push_back(c);
        }
    }
}

} // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all;
    TabOrder(dialog, all);
    std::vector<HWND> stops;
    for (HWND h : all)
        if (IsTabStop(h) || h == control) stops.push_back(h);
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), control);
    if (it == stops.end()) return previous ? stops.back() : stops.front();
    size_t n = stops.size(), i = static_cast<size_t>(it - stops.begin());
    for (size_t k = 1; k <= n; ++k) {
        HWND h = stops[(previous ? i + n - k : i + k) % n];
        if (IsTabStop(h)) return h;
    }
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all = Children(dialog);
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end()) return nullptr;
    // The group: from the last WS_GROUP at or before the control to the next WS_GROUP.
    size_t i = static_cast<size_t>(it - all.begin()), first = i;
    while (first > 0 && !(GetWindowLong(all[first], GWL_STYLE) & WS_GROUP)) --first;
    size_t last = i + 1;
    while (last < all.size() && !(GetWindowLong(all[last], GWL_STYLE) & WS_GROUP)) ++last;
    size_t n = last - first;
    for (size_t k = 1; k < n; ++k) {
        HWND h = all[first + (previous ? (i - first + n - k) : (i - first + k)) % n];
        if (IsWindowVisible(h) && IsWindowEnabled(h)) return h;
    }
    return control;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND b = GetDlgItem(dialog, id);
    if (!b) return FALSE;
    SendMessage(b, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND b = GetDlgItem(dialog, id);
    return b ? static_cast<UINT>(SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    for (int id = first; id <= last; ++id)
        if (HWND b = GetDlgItem(dialog, id)) SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
    if (!msg || !dialog || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR) {
        TranslateMessage(msg);
        DispatchMessage(msg);
        return TRUE;
    }
    LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (msg->message == WM_KEYDOWN && !(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
        switch (msg->wParam) {
        case VK_TAB:
            if (!(code & DLGC_WANTTAB)) {
                bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
                if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), back)) SetFocus(next);
                return TRUE;
            }
            break;
        case VK_ESCAPE:
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        case VK_RETURN: {
            HWND focus = GetFocus();
            int id = IDOK;
            LRESULT fc = focus ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
            if (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) id = GetDlgCtrlID(focus);
            else if (LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0); HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
            HWND button = GetDlgItem(dialog, id);
            if (button && !IsWindowEnabled(button)) return TRUE;
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        default: break;
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

namespace {

struct TBoxButton {
    int id;
    const wchar_t* label;
};

INT_PTR CALLBACK MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        int id = LOWORD(wParam);
        // Esc on a box without a cancel button answers its only choice.
        if (id == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
            if (GetDlgItem(dialog, IDYES) || GetDlgItem(dialog, IDABORT)) return TRUE;
            id = IDOK;
        }
        EndDialog(dialog, id);
        return TRUE;
    }
    return FALSE;
}

} // namespace

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    std::vector<TBoxButton> buttons;
    switch (type & MB_TYPEMASK) {
    case MB_OK: buttons = {{IDOK, L"OK"}}; break;
    case MB_OKCANCEL: buttons = {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, L"Abort"}, {IDRETRY, L"Retry"}, {IDIGNORE, L"Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, L"Yes"}, {IDNO, L"No"}, {IDCANCEL, L"Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, L"Yes"}, {IDNO, L"No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, L"Retry"}, {IDCANCEL, L"Cancel"}}; break;
    default:
        zul_Trace("MessageBox: button set %u is not offered", type & MB_TYPEMASK);
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return 0;
    }
    size_t def = ((type & MB_DEFMASK) >> 8);
    if (def >= buttons.size()) def = 0;
    zul_mfc::CDialogDecl decl(caption ? caption : L"Error", 140, 70);
    decl.Id(0);
    decl.Control(0xFFFF, zul_mfc::ECtlKind::Static, text ? text : L"", 0, zul_mfc::ERow::Fill);
    for (size_t i = 0; i < buttons.size(); ++i)
        decl.Control(buttons[i].id, i == def ? zul_mfc::ECtlKind::DefPushButton : zul_mfc::ECtlKind::PushButton,
                     buttons[i].label, 0, zul_mfc::ERow::Bottom);
    std::vector<uint8_t> bytes = decl.Build(MfcDisplayMode());
    return static_cast<int>(DialogBoxIndirectParam(nullptr, bytes.data(), owner, MessageBoxProc, 0));
}
