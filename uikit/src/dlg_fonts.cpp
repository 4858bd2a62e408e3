// The shared dialog fonts and applying them to a dialog and its children.
#include <cstring>

#include "corekit/zul_controller.h"
#include "corekit/zul_settings_values.h"
#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit_private.h"

namespace {
struct SharedFont {
    CFont font;
    bool created = false;
};
SharedFont& Normal() {
    static SharedFont f;
    return f;
}
SharedFont& Bold() {
    static SharedFont f;
    return f;
}

int FontHeight() {
    int mode = GetDisplayMode();
    if (mode == DISPLAY_VGA || mode == DISPLAY_VGA_WIDE) return -24;
    if (GetControllerType() == 10 && IsScaledVga()) {
        HDC dc = GetDC(nullptr);
        int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
        if (dc) ReleaseDC(nullptr, dc);
        int h = -(28 * dpi / 96);
        return h > -28 ? -28 : h;
    }
    return mode == DISPLAY_QVGA ? -12 : -28;
}

CFont* Shared(SharedFont& f, bool bold) {
    if (!f.created) f.created = CreateDialogFont(&f.font, bold) != FALSE;
    return &f.font;
}
} // namespace

BOOL CreateDialogFont(CFont* font, bool bold) {
    if (!font) return FALSE;
    font->DeleteObject();
    LOGFONT lf{};
    lf.lfHeight = FontHeight();
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    wcsncpy(lf.lfFaceName, L"Tahoma", LF_FACESIZE - 1);
    return font->CreateFontIndirect(&lf);
}

BOOL CreateNormalDialogFont(CFont* font) { return CreateDialogFont(font, false); }
BOOL CreateBoldDialogFont(CFont* font) { return CreateDialogFont(font, true); }
CFont* GetNormalDialogFont() { return Shared(Normal(), false); }
CFont* GetBoldDialogFont() { return Shared(Bold(), true); }
CFont* GetDialogFont() { return GetBoldFont() ? GetBoldDialogFont() : GetNormalDialogFont(); }

void MarkDialogFontsStale() {
    Normal().created = false;
    Bold().created = false;
}

void ApplyDialogFont(CWnd* dlg, bool bold) {
    CFont* font = bold ? GetBoldDialogFont() : GetNormalDialogFont();
    if (dlg && dlg->m_hWnd) {
        dlg->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), TRUE);
        LOGFONT lf{};
        if (font->m_hObject && font->GetLogFont(&lf)) {
            bool visible = dlg->IsWindowVisible();
            int served = 0;
            for (HWND c = GetWindow(dlg->m_hWnd, GW_CHILD); c && IsWindow(c); c = GetWindow(c, GW_HWNDNEXT)) {
                // A nested dialog keeps its own font.
                if (zul_ui_detail::IsDialogClass(c)) continue;
                SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font->m_hObject), FALSE);
                ++served;
            }
            if (visible && served) RedrawWindow(dlg->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
    }
    SetBoldFont(bold ? 1 : 0);
}
