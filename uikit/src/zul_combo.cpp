#include "uikit/zulcombo.h"

#include <algorithm>

#include "baseutil/zul_trace.h"
#include "uikit/dlgfonts.h"
#include "uikit/keyboard.h"
#include "uikit/wndfuncs.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcolors.h"

namespace {
constexpr const char* kSource = "ZulComboBox";
constexpr int kMeasuredItems = 100;
constexpr int kDropArrowMode = 3;
} // namespace

CZulComboBox::CZulComboBox() { m_brBack.CreateSolidBrush(ZulColors::GetColor(2)); }

CZulComboBox::~CZulComboBox() = default;

CZulComboEdit::CZulComboEdit(CZulButton* dropButton) : m_pDropButton(dropButton) {
    if (!dropButton) zul_AssertFailed(kSource, 17, L"no drop button");
}

CZulComboEdit::~CZulComboEdit() = default;

LRESULT CZulComboEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT r = CZulSuggestEdit::WindowProc(message, wParam, lParam);
    if (message == WM_SIZE && m_pDropButton && m_pDropButton->GetSafeHwnd()) {
        RECT edit{}, button{};
        GetWindowRect(&edit);
        ::GetWindowRect(m_pDropButton->GetSafeHwnd(), &button);
        if (edit.right != button.left)
            SetWindowPos(nullptr, 0, 0, LOWORD(lParam) + (button.left - edit.right), HIWORD(lParam),
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return r;
}

void CZulComboBox::PreSubclassWindow() {
    CreateDropButton();
    CreateEdit();
    // The platform's combo box draws its open list inside its own window: no list window
    // to take over.
    PositionEdit();
}

void CZulComboBox::CreateEdit() {
    if (!m_pDropButton) zul_AssertFailed(kSource, 388, L"no drop button");
    if (m_pEdit) zul_AssertFailed(kSource, 389, L"the edit field exists");
    const LONG type = ::GetWindowLong(m_hWnd, GWL_STYLE) & 0xF;
    if (!m_pDropButton || m_pEdit || (type != CBS_DROPDOWN && type != CBS_SIMPLE)) return;
    auto edit = std::make_unique<CZulComboEdit>(m_pDropButton.get());
    HWND child = ::GetDlgItem(m_hWnd, COMBO_EDIT_ID);
    if (!child || !edit->SubclassWindow(child)) return;
    m_pEdit = std::move(edit);
}

void CZulComboBox::PositionEdit() {
    if (!m_pEdit || !m_pDropButton || !m_pEdit->GetSafeHwnd() || !m_pDropButton->GetSafeHwnd()) return;
    RECT edit{}, button{};
    m_pEdit->GetWindowRect(&edit);
    m_pDropButton->GetWindowRect(&button);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&edit), 2);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&button), 2);
    if (edit.right != button.left)
        m_pEdit->MoveWindow(edit.left, edit.top, button.left - edit.left, edit.bottom - edit.top, TRUE);
}

ISuggestionDict* CZulComboBox::GetSuggestionTarget() const {
    if (!IsAutoKeyboardEnabled() || !m_pEdit) return nullptr;
    return m_pEdit->GetSuggestionDict();
}

RECT* CZulComboBox::GetDropButtonRect(RECT* out) const {
    ::GetClientRect(m_hWnd, out);
    // The field's height: an open list makes the platform's combo box taller.
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (SendMessage(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)))
        out->bottom = out->top + (info.rcButton.bottom - info.rcButton.top);
    const int side = std::max<int>(out->bottom - out->top, GetSystemMetrics(SM_CXVSCROLL));
    out->left = out->right - side;
    return out;
}

void CZulComboBox::CreateDropButton() {
    if (m_pDropButton) {
        zul_AssertFailed(kSource, 406, L"the drop button exists");
        return;
    }
    ::SetWindowLong(m_hWnd, GWL_STYLE, ::GetWindowLong(m_hWnd, GWL_STYLE) | WS_CLIPCHILDREN);
    auto button = std::make_unique<CZulButton>();
    button->SetButtonMode(kDropArrowMode);
    button->SetTextLayout(0);
    button->SetFocusStyle(0);
    RECT r{};
    GetDropButtonRect(&r);
    if (!button->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, r, this, ZUL_COMBO_DROP_BUTTON_ID)) {
        zul_AssertFailed(kSource, __LINE__, L"the drop button cannot be made");
        return;
    }
    m_pDropButton = std::move(button);
}

void CZulComboBox::RepositionChildren() {
    if (!m_pDropButton) return;
    RECT r{};
    GetDropButtonRect(&r);
    m_pDropButton->MoveWindow(r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    PositionEdit();
}

void CZulComboBox::RestoreSelection() {
    if (m_nSavedSel >= 0) SendMessage(CB_SETCURSEL, static_cast<WPARAM>(m_nSavedSel));
}

HWND CZulComboBox::GetDropButtonWnd() const { return m_pDropButton ? m_pDropButton->GetSafeHwnd() : nullptr; }

void CZulComboBox::OnDropButton() {
    if (IsDropped()) {
        ShowDropDown(FALSE);
        RestoreSelection();
    } else {
        ShowDropDown(TRUE);
    }
    SetFocus();
}

void CZulComboBox::OnDropDown() {
    PostPause3D(1);
    m_nSavedSel = GetCurSel();
    if (!m_bAutoWidth) return;
    int width = m_droppedWidth;
    const int pad = 3 * GetSystemMetrics(SM_CXVSCROLL) / 2;
    HDC dc = ::GetDC(m_hWnd);
    CFont* font = GetDialogFont();
    HGDIOBJ old = font ? ::SelectObject(dc, font->m_hObject) : nullptr;
    // Only the first hundred items count: a long list is not measured to its end.
    const int count = std::min(GetCount(), kMeasuredItems);
    for (int i = 0; i < count; ++i) {
        CString text;
        GetLBText(i, text);
        SIZE size{};
        ::GetTextExtentPoint32(dc, text.c_str(), text.GetLength(), &size);
        width = std::max<int>(width, size.cx + pad);
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // The list never shrinks here.
    m_droppedWidth = std::max(m_droppedWidth, width);
}

bool CZulComboBox::OnKeyDown(UINT key) {
    switch (key) {
    case VK_RETURN:
        if (IsDropped()) {
            ShowDropDown(FALSE);
            ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(m_hWnd));
        } else {
            ShowDropDown(TRUE);
        }
        return true;
    case VK_ESCAPE:
        if (!IsDropped()) return false;
        ShowDropDown(FALSE);
        RestoreSelection();
        return true;
    case VK_UP:
    case VK_DOWN:
        if (IsDropped()) return false;
        ShowDropDown(TRUE);
        return true;
    default: return false;
    }
}

BOOL CZulComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The list's opening and closing are the combo box's; the parent hears them too.
    if (message == WM_COMMAND) {
        if (HIWORD(wParam) == CBN_DROPDOWN) OnDropDown();
        else if (HIWORD(wParam) == CBN_CLOSEUP) PostResume3D();
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CZulComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == ZUL_COMBO_DROP_BUTTON_ID && HIWORD(wParam) == BN_CLICKED) {
            OnDropButton();
            return 0;
        }
        break;
    case WM_ENABLE: {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        if (m_pDropButton) m_pDropButton->EnableWindow(wParam != 0);
        return r;
    }
    case WM_SIZE: {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        RepositionChildren();
        return r;
    }
    case WM_ERASEBKGND:
        if (m_pDropButton) m_pDropButton->Invalidate(TRUE);
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        ::SetTextColor(reinterpret_cast<HDC>(wParam), ZulColors::GetColor(3));
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ZulColors::GetColor(2));
        ::SetBkMode(reinterpret_cast<HDC>(wParam), OPAQUE);
        return reinterpret_cast<LRESULT>(m_brBack.m_hObject);
    case WM_PAINT: {
        const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
        DrawWindowBorder(m_hWnd, ZulColors::GetColor(5));
        return r;
    }
    case WM_KEYDOWN:
        if (OnKeyDown(static_cast<UINT>(wParam))) return 0;
        break;
    default: break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
