// Dialog utilities: scaling layouts, alternative layouts, lists of controls, fitted texts.
#include "uikit/dlgutils.h"

#include <algorithm>

#include "mfcce/mfc_consts.h"
#include "mfcce/mfc_template.h"
#include "uikit/dlgdef.h"
#include "uikit/titlebar.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "DlgUtils";

RECT ChildRect(HWND parent, HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(parent, &tl);
    ::ScreenToClient(parent, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

bool IsImageStatic(HWND h) {
    const LONG type = ::GetWindowLong(h, GWL_STYLE) & 0x1F;
    return zul_ui_detail::ClassIs(h, L"static") && (type == SS_BITMAP || type == SS_ICON);
}

// The height a combo box's list adds below its field; 200 when it cannot be asked.
int DropHeight(HWND combo) {
    RECT r{};
    if (!::SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r))) return 200;
    return r.bottom - r.top;
}

SIZE OwnSize(HWND h) {
    RECT r;
    ::GetWindowRect(h, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}
} // namespace

RECT* ScaleRect(RECT* out, const RECT* in, int numX, int denX, int numY, int denY) {
    if (!out || !in) return out;
    const RECT r = *in;
    out->left = MulDiv(r.left, numX, denX);
    out->right = MulDiv(r.right, numX, denX);
    out->top = MulDiv(r.top, numY, denY);
    out->bottom = MulDiv(r.bottom, numY, denY);
    return out;
}

void ScaleChildWindows(HWND parent, const SIZE* from, const SIZE* to) {
    if (!parent || !from || !to || from->cx <= 0 || from->cy <= 0) return;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        RECT r = ChildRect(parent, c), s;
        ScaleRect(&s, &r, to->cx, from->cx, to->cy, from->cy);
        if (IsImageStatic(c)) {
            const SIZE own = OwnSize(c);
            const int left = std::max<LONG>(0, s.left + (s.right - s.left - own.cx) / 2);
            const int top = std::max<LONG>(0, s.top + (s.bottom - s.top - own.cy) / 2);
            s = RECT{left, top, left + own.cx, top + own.cy};
        } else if (zul_ui_detail::ClassIs(c, L"ComboBox")) {
            s.bottom += DropHeight(c);
        } else if (zul_ui_detail::ClassIs(c, L"WCE_CZulToolbar")) {
            const SIZE own = OwnSize(c);
            s.right = s.left + own.cx;
            s.bottom = s.top + own.cy;
        } else if (zul_ui_detail::ClassIs(c, L"Edit") && !(::GetWindowLong(c, GWL_STYLE) & ES_MULTILINE)) {
            s.bottom = s.top + OwnSize(c).cy;
        }
        ::MoveWindow(c, s.left, s.top, s.right - s.left, s.bottom - s.top, FALSE);
    }
}

void AdjustLayoutToScreen(CWnd* dlg, const RECT* target, const SIZE* from, int bottomReserve) {
    if (!dlg || !dlg->m_hWnd || !IsScaledVga()) return;
    RECT t{};
    if (target) t = *target;
    else GetScreenRect(t);
    SIZE f{};
    if (from) {
        f = *from;
    } else {
        RECT w;
        ::GetWindowRect(dlg->m_hWnd, &w);
        f = SIZE{w.right - w.left, w.bottom - w.top};
    }
    if (f.cx == t.right - t.left && f.cy == t.bottom - t.top) return;
    const SIZE to{t.right - t.left, t.bottom - t.top - bottomReserve};
    ScaleChildWindows(dlg->m_hWnd, &f, &to);
    ::MoveWindow(dlg->m_hWnd, t.left, t.top, t.right - t.left, t.bottom - t.top, FALSE);
    ::SendMessage(dlg->m_hWnd, ZUL_WM_LAYOUT_CHANGED, 0, 0);
}

SIZE* GetDialogTemplateSize(SIZE* out, HWND dlg, HINSTANCE res, UINT templateId) {
    if (!out) return out;
    *out = SIZE{0, 0};
    std::vector<uint8_t> bytes;
    TMfcDlgTemplate t;
    if (!MfcFindDialogTemplate(res, MAKEINTRESOURCE(templateId), bytes) ||
        !MfcParseDialogTemplate(bytes.data(), bytes.size(), t))
        return out;
    RECT r{0, 0, t.cx, t.cy};
    if (dlg) ::MapDialogRect(dlg, &r);
    *out = SIZE{r.right, r.bottom};
    return out;
}

void CopyControlLayout(CWnd* target, CWnd* source, CTitleBar* bar, bool quiet) {
    if (!target || !target->m_hWnd) zul_AssertFailed(kSource, 645);
    if (!source || !source->m_hWnd) zul_AssertFailed(kSource, 646);
    if (!target || !target->m_hWnd || !source || !source->m_hWnd) return;
    for (HWND c = ::GetWindow(target->m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        const int id = ::GetDlgCtrlID(c);
        if (bar && bar->IsCommandUsed(static_cast<UINT>(id))) continue;
        if (id == -1 || id == 0xFFFF) {
            zul_AssertFailed(kSource, 657, L"Control ID is IDC_STATIC.");
            continue;
        }
        HWND from = ::GetDlgItem(source->m_hWnd, id);
        if (!from) {
            if (id >= 100 && !quiet) {
                zul_text::CZulString line;
                line.Format(L"VGA and VGA Wide resources mismatch. Control %d is missed.", id);
                zul_AssertFailed(kSource, 662, line.c_str());
            }
            continue;
        }
        RECT r = ChildRect(source->m_hWnd, from);
        if (zul_ui_detail::ClassIs(c, L"ComboBox")) {
            r.bottom += DropHeight(from);
        } else if (IsImageStatic(c)) {
            const SIZE own = OwnSize(c);
            r.right = r.left + own.cx;
            r.bottom = r.top + own.cy;
        }
        ::MoveWindow(c, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        if (zul_ui_detail::ClassIs(c, L"ComboBox") && !::IsWindowEnabled(c))
            ::SendMessage(c, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

bool EnableDlgItems(CWnd* dlg, const int* ids, int count, int mode) {
    if (!dlg) zul_AssertFailed(kSource, 198);
    if (!ids) zul_AssertFailed(kSource, 199);
    if (count < 1 || count > 99) zul_AssertFailed(kSource, 200);
    if (!dlg || !ids || count < 1) return false;
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        if (ids[i] == 0) {
            zul_AssertFailed(kSource, 208);
            continue;
        }
        HWND c = ::GetDlgItem(dlg->m_hWnd, ids[i]);
        if (!c) {
            ok = false;
            continue;
        }
        switch (mode) {
        case 0: ::EnableWindow(c, TRUE); break;
        case 1: ::EnableWindow(c, FALSE); break;
        case 2:
            ::EnableWindow(c, TRUE);
            ::ShowWindow(c, SW_HIDE);
            break;
        case 3:
            ::EnableWindow(c, TRUE);
            ::ShowWindow(c, SW_SHOW);
            break;
        default: zul_AssertFailed(kSource, 220); ok = false;
        }
    }
    return ok;
}

zul_text::CZulStringT<wchar_t>& FitTextToControl(zul_text::CZulStringT<wchar_t>& out, CWnd* ctrl,
                                                 const zul_text::CZulStringT<wchar_t>& text) {
    out = text;
    if (!ctrl || !ctrl->m_hWnd) return out;
    HDC dc = ::GetDC(ctrl->m_hWnd);
    if (!dc) return out;
    HGDIOBJ oldFont = nullptr;
    if (HFONT f = reinterpret_cast<HFONT>(::SendMessage(ctrl->m_hWnd, WM_GETFONT, 0, 0)))
        oldFont = ::SelectObject(dc, f);
    RECT client;
    ::GetClientRect(ctrl->m_hWnd, &client);
    auto width = [dc](const zul_text::CZulStringT<wchar_t>& s) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, s.c_str(), s.GetLength(), &size);
        return size.cx;
    };
    int n = text.GetLength();
    while (width(out) > client.right && n > 1) {
        --n;
        out = text.Left(n) + L"...";
    }
    if (n <= 1 && width(out) > client.right) zul_AssertFailed(kSource, 1015);
    if (oldFont) ::SelectObject(dc, oldFont);
    ::ReleaseDC(ctrl->m_hWnd, dc);
    return out;
}

bool CloseDroppedComboBox() {
    HWND focus = ::GetFocus();
    if (!focus || !zul_ui_detail::ClassIs(focus, L"ComboBox")) return false;
    if (!::SendMessage(focus, CB_GETDROPPEDSTATE, 0, 0)) return false;
    ::SendMessage(focus, WM_KEYDOWN, VK_RETURN, 0);
    return true;
}
