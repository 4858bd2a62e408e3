#include "uikit/zulspin.h"

#include <cwchar>
#include <string>

#include "baseutil/zul_trace.h"

namespace {
constexpr const char* kSource = "ZulControls";
constexpr int kUpMode = 4, kDownMode = 3;
constexpr UINT kUpId = 1, kDownId = 2;
} // namespace

CZulSpinArrow::CZulSpinArrow() = default;
CZulSpinArrow::~CZulSpinArrow() = default;

void CZulSpinArrow::StartRepeat() {
    if (m_nTimer) {
        zul_AssertFailed(kSource, 1481, L"the repeat timer runs already");
        KillTimer(m_nTimer);
    }
    m_nTimer = static_cast<UINT>(SetTimer(ZUL_SPIN_TIMER, ZUL_SPIN_REPEAT_MS, nullptr));
}

void CZulSpinArrow::StopRepeat() {
    if (!m_nTimer) return;
    KillTimer(m_nTimer);
    m_nTimer = 0;
}

void CZulSpinArrow::Step() {
    HWND spin = ::GetParent(m_hWnd);
    if (!spin) return;
    int lo = 0, hi = 0;
    ::SendMessage(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    int value = 0;
    if (m_pBuddy && m_pBuddy->GetSafeHwnd()) {
        CString text;
        m_pBuddy->GetWindowText(text);
        value = static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
    } else {
        // The position's 16 bits are signed: a negative value is no large one.
        value = static_cast<short>(LOWORD(::SendMessage(spin, UDM_GETPOS, 0, 0)));
    }
    const int delta = GetButtonMode() == kUpMode ? 1 : -1;
    const int next = value + delta;
    if (next < std::min(lo, hi) || next > std::max(lo, hi)) return;
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = spin;
    nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(spin));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = value;
    nm.iDelta = delta;
    HWND parent = ::GetParent(spin);
    const LRESULT refused = parent ? ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
    if (!refused) ::SendMessage(spin, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(next), 0));
}

LRESULT CZulSpinArrow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        const LRESULT r = CZulButton::WindowProc(message, wParam, lParam);
        Step();
        StartRepeat();
        return r;
    }
    case WM_TIMER:
        if (wParam == ZUL_SPIN_TIMER) {
            Step();
            return 0;
        }
        break;
    case WM_LBUTTONUP: {
        const LRESULT r = CZulButton::WindowProc(message, wParam, lParam);
        StopRepeat();
        if (HWND spin = ::GetParent(m_hWnd)) ::SetFocus(spin);
        return r;
    }
    case WM_KILLFOCUS: StopRepeat(); break;
    case WM_DESTROY: StopRepeat(); break;
    default: break;
    }
    return CZulButton::WindowProc(message, wParam, lParam);
}

CZulSpinButtonCtrl::CZulSpinButtonCtrl() = default;
CZulSpinButtonCtrl::~CZulSpinButtonCtrl() = default;

void CZulSpinButtonCtrl::PreSubclassWindow() {
    CreateArrows();
    PositionBuddy();
}

void CZulSpinButtonCtrl::ComputeArrowRects(RECT* up, RECT* down) {
    RECT w{};
    GetWindowRect(&w);
    const int scroll = ::GetSystemMetrics(SM_CXVSCROLL);
    if (w.right - w.left < scroll)
        SetWindowPos(nullptr, 0, 0, scroll, w.bottom - w.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT c{};
    GetClientRect(&c);
    const int middle = c.top + (c.bottom - c.top) / 2;
    if (up) *up = RECT{c.left, c.top, c.right, middle};
    if (down) *down = RECT{c.left, middle, c.right, c.bottom};
}

void CZulSpinButtonCtrl::CreateArrows() {
    RECT up{}, down{};
    ComputeArrowRects(&up, &down);
    const struct {
        CZulSpinArrow& arrow;
        int mode;
        UINT id;
        const RECT& rect;
    } arrows[] = {{m_btnUp, kUpMode, kUpId, up}, {m_btnDown, kDownMode, kDownId, down}};
    for (const auto& a : arrows) {
        a.arrow.SetButtonMode(a.mode);
        a.arrow.SetTextLayout(0);
        a.arrow.SetFocusStyle(0);
        a.arrow.SetActOnPress(true);
        if (!a.arrow.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, a.rect, this, a.id))
            zul_AssertFailed(kSource, __LINE__, L"a spin arrow cannot be made");
    }
}

void CZulSpinButtonCtrl::RepositionArrows() {
    RECT up{}, down{};
    ComputeArrowRects(&up, &down);
    if (m_btnUp.GetSafeHwnd()) m_btnUp.MoveWindow(up.left, up.top, up.right - up.left, up.bottom - up.top, TRUE);
    if (m_btnDown.GetSafeHwnd())
        m_btnDown.MoveWindow(down.left, down.top, down.right - down.left, down.bottom - down.top, TRUE);
    PositionBuddy();
}

void CZulSpinButtonCtrl::PositionBuddy() {
    if (!m_pBuddy || !m_pBuddy->GetSafeHwnd() || !m_btnUp.GetSafeHwnd()) return;
    RECT buddy{}, up{};
    m_pBuddy->GetWindowRect(&buddy);
    m_btnUp.GetWindowRect(&up);
    if (buddy.right != up.left)
        m_pBuddy->SetWindowPos(nullptr, 0, 0, up.left - buddy.left, buddy.bottom - buddy.top,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CZulSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    m_pBuddy = buddy;
    m_btnUp.SetBuddy(buddy);
    m_btnDown.SetBuddy(buddy);
    // The platform shows the stepped position in it.
    CSpinButtonCtrl::SetBuddy(buddy);
    PositionBuddy();
}

LRESULT CZulSpinButtonCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ENABLE: {
        const LRESULT r = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        for (CZulSpinArrow* a : {&m_btnUp, &m_btnDown})
            if (a->GetSafeHwnd()) a->EnableWindow(wParam != 0);
        return r;
    }
    case WM_SIZE: {
        const LRESULT r = CSpinButtonCtrl::WindowProc(message, wParam, lParam);
        RepositionArrows();
        return r;
    }
    default: break;
    }
    return CSpinButtonCtrl::WindowProc(message, wParam, lParam);
}
