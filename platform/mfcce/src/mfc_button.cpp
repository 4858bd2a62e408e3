// Buttons: push buttons, check boxes, radio buttons and group boxes; a click counts only
// when released inside.
#include "mfc_controls.h"

#include <cwchar>

namespace mfc_controls {

namespace {

struct TButton {
    UINT check = BST_UNCHECKED;
    bool pressed = false;
    bool tracking = false;
};

CStateTable<TButton> g_buttons;

void UncheckGroupOthers(HWND button) {
    HWND parent = GetParent(button);
    if (!parent) return;
    for (HWND h = GetNextDlgGroupItem(parent, button, FALSE); h && h != button;
         h = GetNextDlgGroupItem(parent, h, FALSE)) {
        wchar_t cls[16];
        GetClassName(h, cls, 16);
        LONG t = StyleOf(h) & BS_TYPEMASK;
        if (wcscmp(cls, L"BUTTON") == 0 && (t == BS_AUTORADIOBUTTON || t == BS_RADIOBUTTON))
            SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// What a click does before the parent hears of it.
void ButtonClicked(HWND h) {
    LONG type = StyleOf(h) & BS_TYPEMASK;
    TButton& c = g_buttons.Get(h);
    if (type == BS_AUTOCHECKBOX) SendMessage(h, BM_SETCHECK, c.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
    else if (type == BS_AUTO3STATE) SendMessage(h, BM_SETCHECK, (c.check + 1) % 3, 0);
    else if (type == BS_AUTORADIOBUTTON) {
        SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupOthers(h);
    }
    MfcNotifyParent(h, BN_CLICKED);
}

} // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LONG type = StyleOf(h) & BS_TYPEMASK;
    switch (message) {
    case WM_LBUTTONDOWN:
        if (type == BS_GROUPBOX) return 0;
        g_buttons.Get(h).tracking = true;
        SetCapture(h);
        SendMessage(h, BM_SETSTATE, TRUE, 0);
        if (GetFocus() != h) SetFocus(h);
        return 0;
    case WM_MOUSEMOVE:
        if (g_buttons.Get(h).tracking) SendMessage(h, BM_SETSTATE, InClient(h, lParam), 0);
        return 0;
    case WM_LBUTTONUP: {
        TButton& c = g_buttons.Get(h);
        if (!c.tracking) return 0;
        c.tracking = false;
        bool inside = InClient(h, lParam);
        SendMessage(h, BM_SETSTATE, FALSE, 0);
        ReleaseCapture();
        // Only a release inside the button clicks it.
        if (inside) ButtonClicked(h);
        return 0;
    }
    case WM_CAPTURECHANGED: g_buttons.Get(h).tracking = false; return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE) SendMessage(h, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && g_buttons.Get(h).pressed) {
            SendMessage(h, BM_SETSTATE, FALSE, 0);
            ButtonClicked(h);
        }
        return 0;
    case BM_CLICK: ButtonClicked(h); return 0;
    case WM_PAINT: MfcPaintButton(h, static_cast<UINT>(SendMessage(h, BM_GETSTATE, 0, 0))); return 0;
    case WM_ERASEBKGND: return 1;
    case BM_GETCHECK: return g_buttons.Get(h).check;
    case BM_SETCHECK:
        if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
            type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
            g_buttons.Get(h).check = static_cast<UINT>(wParam) & 3;
            InvalidateRect(h, nullptr, TRUE);
            // The checked radio button of a group is its tab stop.
            if (type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON) {
                LONG s = StyleOf(h);
                SetWindowLong(h, GWL_STYLE, wParam == BST_CHECKED ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP));
            }
        }
        return 0;
    case BM_GETSTATE: {
        TButton& c = g_buttons.Get(h);
        return c.check | (c.pressed ? BST_PUSHED : 0) | (GetFocus() == h ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        if (g_buttons.Get(h).pressed != (wParam != 0)) {
            g_buttons.Get(h).pressed = wParam != 0;
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case BM_SETSTYLE:
        SetWindowLong(h, GWL_STYLE, static_cast<LONG>((StyleOf(h) & ~0xFFFF) | (wParam & 0xFFFF)));
        if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        switch (type) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
        }
    case WM_SETFOCUS:
        if (StyleOf(h) & BS_NOTIFY) MfcNotifyParent(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (g_buttons.Get(h).tracking) {
            g_buttons.Get(h).tracking = false;
            ReleaseCapture();
            SendMessage(h, BM_SETSTATE, FALSE, 0);
        }
        if (StyleOf(h) & BS_NOTIFY) MfcNotifyParent(h, BN_KILLFOCUS);
        return 0;
    case WM_NCDESTROY: g_buttons.Forget(h); return DefWindowProc(h, message, wParam, lParam);
    default: return DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace mfc_controls
