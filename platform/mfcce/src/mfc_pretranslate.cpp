// The pre-translation walk shared by the thread loops and the modal loops.
#include "mfcce/mfc_wnd.h"

BOOL MfcPreTranslateChain(MSG* msg) {
    // The window's own framework object first, then its parents.
    for (HWND h = msg ? msg->hwnd : nullptr; h; h = ::GetParent(h))
        if (CWnd* w = CWnd::FromHandlePermanent(h); w && w->PreTranslateMessage(msg)) return TRUE;
    return FALSE;
}
