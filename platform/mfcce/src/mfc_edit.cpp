// Edits: the text, its selection and limit, typing and the notifications it sends.
#include "mfc_controls.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace mfc_controls {

namespace {

struct TEdit {
    int limit = 30000;
    DWORD selStart = 0, selEnd = 0;
    bool modified = false;
    wchar_t password = L'*'; // shown for every character while the style has ES_PASSWORD
};

CStateTable<TEdit> g_edits;

void EditChanged(HWND h) {
    g_edits.Get(h).modified = true;
    MfcNotifyParent(h, EN_UPDATE);
    MfcNotifyParent(h, EN_CHANGE);
}

// Puts `insert` in place of the selection, within the limit; FALSE when nothing fits.
bool EditReplaceSel(HWND h, std::wstring insert) {
    TEdit& c = g_edits.Get(h);
    std::wstring text = Text(h);
    LONG style = StyleOf(h);
    if (style & ES_UPPERCASE)
        for (auto& ch : insert) ch = static_cast<wchar_t>(towupper(ch));
    if (style & ES_LOWERCASE)
        for (auto& ch : insert) ch = static_cast<wchar_t>(towlower(ch));
    size_t a = std::min<size_t>(std::min(c.selStart, c.selEnd), text.size());
    size_t b = std::min<size_t>(std::max(c.selStart, c.selEnd), text.size());
    size_t room = static_cast<size_t>(c.limit) > text.size() - (b - a)
                      ? static_cast<size_t>(c.limit) - (text.size() - (b - a))
                      : 0;
    bool cut = insert.size() > room;
    if (cut) {
        insert.resize(room);
        MfcNotifyParent(h, EN_MAXTEXT);
        if (insert.empty()) return false;
    }
    text.replace(a, b - a, insert);
    DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    c.selStart = c.selEnd = static_cast<DWORD>(a + insert.size());
    InvalidateRect(h, nullptr, TRUE);
    EditChanged(h);
    return true;
}

bool IsComboEdit(HWND h) {
    HWND parent = GetParent(h);
    wchar_t cls[16] = {};
    return parent && GetDlgCtrlID(h) == COMBO_EDIT_ID && GetClassName(parent, cls, 16) &&
           std::wstring(cls) == L"COMBOBOX";
}

} // namespace

LRESULT CALLBACK EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LONG style = StyleOf(h);
    switch (message) {
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, message, wParam, lParam);
        TEdit& c = g_edits.Get(h);
        c.selStart = c.selEnd = 0;
        c.modified = false;
        InvalidateRect(h, nullptr, TRUE);
        // Setting the text is a change like typing, for the parent.
        MfcNotifyParent(h, EN_UPDATE);
        MfcNotifyParent(h, EN_CHANGE);
        return r;
    }
    case WM_CHAR: {
        if (style & ES_READONLY) return 0;
        wchar_t ch = static_cast<wchar_t>(wParam);
        if (ch == VK_BACK) {
            TEdit& c = g_edits.Get(h);
            if (c.selStart == c.selEnd) {
                if (c.selStart == 0) return 0;
                c.selStart -= 1;
            }
            EditReplaceSel(h, L"");
            return 0;
        }
        if (ch == L'\r') {
            if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) EditReplaceSel(h, L"\r\n");
            return 0;
        }
        if (ch < 0x20 && ch != L'\t') return 0;
        if ((style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) return 0;
        EditReplaceSel(h, std::wstring(1, ch));
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (GetFocus() != h) SetFocus(h);
        return 0;
    case WM_KEYDOWN:
        // A combo box's edit leaves the list keys to its combo box.
        if (IsComboEdit(h) &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_F4 || wParam == VK_RETURN || wParam == VK_ESCAPE))
            return SendMessage(GetParent(h), message, wParam, lParam);
        return DefWindowProc(h, message, wParam, lParam);
    case EM_GETSEL: {
        TEdit& c = g_edits.Get(h);
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = c.selStart;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = c.selEnd;
        return MAKELRESULT(c.selStart, c.selEnd);
    }
    case EM_SETSEL: {
        TEdit& c = g_edits.Get(h);
        DWORD n = static_cast<DWORD>(GetWindowTextLength(h));
        auto clamp = [n](LONG_PTR v) { return v < 0 ? n : std::min<DWORD>(static_cast<DWORD>(v), n); };
        if (static_cast<LONG_PTR>(wParam) == -1) {
            c.selStart = c.selEnd = n;
            return 0;
        }
        c.selStart = clamp(static_cast<LONG_PTR>(wParam));
        c.selEnd = clamp(lParam);
        return 0;
    }
    case EM_REPLACESEL: EditReplaceSel(h, lParam ? reinterpret_cast<LPCWSTR>(lParam) : L""); return 0;
    // The whole field is drawn from its start, so the caret is always in view.
    case EM_SCROLLCARET: return TRUE;
    case WM_PASTE: {
        if (style & ES_READONLY) return 0;
        if (!OpenClipboard(h)) return 0;
        std::wstring text;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
            if (const auto* p = static_cast<const wchar_t*>(LocalLock(data))) {
                text = p;
                LocalUnlock(data);
            }
        CloseClipboard();
        if (!text.empty()) EditReplaceSel(h, text);
        return 0;
    }
    case EM_LIMITTEXT: g_edits.Get(h).limit = wParam ? static_cast<int>(wParam) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return g_edits.Get(h).limit;
    case EM_SETPASSWORDCHAR:
        // 0 shows the text itself again.
        if (wParam) g_edits.Get(h).password = static_cast<wchar_t>(wParam);
        SetWindowLong(h, GWL_STYLE, wParam ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD));
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case EM_GETPASSWORDCHAR: return (style & ES_PASSWORD) ? g_edits.Get(h).password : 0;
    case WM_CLEAR:
        if (!(style & ES_READONLY)) EditReplaceSel(h, L"");
        return 0;
    case EM_SETREADONLY:
        SetWindowLong(h, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
        return TRUE;
    case WM_PAINT: MfcPaintEdit(h); return 0;
    case WM_ERASEBKGND: return 1;
    case EM_GETMODIFY: return g_edits.Get(h).modified;
    case EM_SETMODIFY: g_edits.Get(h).modified = wParam != 0; return 0;
    case EM_GETLINECOUNT: {
        std::wstring t = Text(h);
        if (!(style & ES_MULTILINE)) return 1;
        return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), L'\n'));
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if ((style & ES_MULTILINE) && (style & ES_WANTRETURN) && wParam == VK_RETURN) code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS: {
        // Focus from the keyboard selects the whole text, as in a dialog.
        TEdit& c = g_edits.Get(h);
        c.selStart = 0;
        c.selEnd = static_cast<DWORD>(GetWindowTextLength(h));
        MfcNotifyParent(h, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS: MfcNotifyParent(h, EN_KILLFOCUS); return 0;
    case WM_NCDESTROY: g_edits.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace mfc_controls
