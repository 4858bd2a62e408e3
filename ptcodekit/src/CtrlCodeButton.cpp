// The control-code button.
#include "ptcodekit/CtrlCodeButton.h"

#include "baseutil/zul_trace.h"
#include "jobstore/codes/DezDbxCtrlCode.h"
#include "ptcodekit/CodeMessages.h"
#include "uikit/dlgdef.h"

namespace {
const char kSource[] = "CtrlCodeButton";
const wchar_t kEnableProp[] = L"enable_WM_ENABLE";
const wchar_t kCaptionProp[] = L"8C583A2614A14082931385E30352C4E1";

// Command, then its icon in modes 0 and 3, mode 1 (QVGA) and mode 2 (1024 x 600).
struct TIcon {
    int command;
    UINT vga, qvga, wide;
};
const TIcon kIcons[] = {
    {2060, 10034, 10066, 10030}, {2061, 10035, 10063, 10029}, {2062, 10036, 10069, 10032},
    {2063, 10037, 10067, 10031}, {2064, 10038, 10064, 10027}, {2065, 10039, 10065, 10028},
    {2069, 10059, 10070, 10061}, {2070, 10076, 10080, 10072}, {2071, 10077, 10081, 10073},
    {0, 10040, 10068, 10033}, // no valid state
};
// Command of a single kind 0-6.
const int kKindCommand[] = {2069, 2060, 2061, 2062, 2063, 2070, 2071};

// Kind of a trimmed text; -1 for a text that is no control code.
int KindOf(const zul_text::CZulString& text) {
    int kind = -1;
    return CDezDbxCtrlCode::textToKind(text, kind) ? kind : -1;
}

// Sets a window property for the scope of one guarded change.
class CPropScope {
public:
    CPropScope(HWND hwnd, const wchar_t* name) : m_hwnd(hwnd), m_name(name) {
        ::SetProp(hwnd, name, reinterpret_cast<HANDLE>(1));
    }
    ~CPropScope() { ::RemoveProp(m_hwnd, m_name); }
    CPropScope(const CPropScope&) = delete;
    CPropScope& operator=(const CPropScope&) = delete;

private:
    HWND m_hwnd;
    const wchar_t* m_name;
};
} // namespace

CCtrlCodeButton::CCtrlCodeButton() : m_pEntries(new TEntry[2]) {}

CCtrlCodeButton::~CCtrlCodeButton() { delete[] m_pEntries; }

CCtrlCodeButton* CCtrlCodeButton::FromHandle(HWND hwnd) {
    return zul_ptcode::CastWindow<CCtrlCodeButton>(hwnd, WM_CAST_WND2CCtlrCodeButton);
}

CCtrlCodeButton* CCtrlCodeButton::FromWnd(CWnd* wnd) { return wnd ? FromHandle(wnd->GetSafeHwnd()) : nullptr; }

void CCtrlCodeButton::PreSubclassWindow() {
    CZulButton::PreSubclassWindow();
    m_bDisabled = (GetStyle() & WS_DISABLED) != 0;
}

int CCtrlCodeButton::CommandOfPair(zul_text::CZulString first, zul_text::CZulString second) {
    first.Trim();
    second.Trim();
    const int a = KindOf(first), b = KindOf(second);
    if (a < 0 || b < 0) return 0;
    if (a == 0) return kKindCommand[b];
    if (b == 0) return kKindCommand[a];
    if (a == 2 && b == 1) return 2064;
    if (a == 2 && b == 4) return 2065;
    return 0;
}

bool CCtrlCodeButton::PairOfCommand(int command, zul_text::CZulString& first, zul_text::CZulString& second) {
    first.Empty();
    second.Empty();
    if (command == 2064 || command == 2065) {
        CDezDbxCtrlCode::kindToText(2, first);
        CDezDbxCtrlCode::kindToText(command == 2064 ? 1 : 4, second);
        return true;
    }
    for (int kind = 0; kind < 7; ++kind)
        if (kKindCommand[kind] == command) return CDezDbxCtrlCode::kindToText(kind, first);
    return false;
}

UINT CCtrlCodeButton::IconIdFor(int command, int mode) {
    for (const TIcon& icon : kIcons)
        if (icon.command == command || icon.command == 0)
            return ResDefSet(icon.vga, icon.vga, icon.qvga, icon.wide).GetResIdFor(mode);
    return 0;
}

void CCtrlCodeButton::StorePair(const zul_text::CZulString& firstIn, const zul_text::CZulString& secondIn) {
    zul_text::CZulString first = firstIn, second = secondIn;
    first.Trim();
    second.Trim();
    if (first.IsEmpty() && !second.IsEmpty()) std::swap(first, second);
    int a = first.IsEmpty() ? 0 : KindOf(first);
    int b = second.IsEmpty() ? 0 : KindOf(second);
    // A known code always comes first.
    if (a < 0 && b > 0) {
        std::swap(first, second);
        std::swap(a, b);
    }
    m_pEntries[0] = TEntry{first, a};
    m_pEntries[1] = TEntry{second, b};
    const UINT icon = IconIdFor(CommandOfPair(first, second), GetDisplayMode());
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPropScope caption(m_hWnd, kCaptionProp);
    SetBitmap(icon, AfxGetResourceHandle(), -1);
}

bool CCtrlCodeButton::SetCtrlCodes(CWnd* wnd, const zul_text::CZulString& first, const zul_text::CZulString& second) {
    CCtrlCodeButton* button = FromWnd(wnd);
    if (!button) return false;
    button->StorePair(first, second);
    return true;
}

bool CCtrlCodeButton::GetCtrlCodes(CWnd* wnd, zul_text::CZulString& first, zul_text::CZulString& second) {
    CCtrlCodeButton* button = FromWnd(wnd);
    if (!button) return false;
    first = button->m_pEntries[0].text;
    second = button->m_pEntries[1].text;
    if (first.IsEmpty()) {
        first = second;
        second.Empty();
    }
    return true;
}

bool CCtrlCodeButton::GetCtrlCodeCommand(CWnd* wnd, int& command) {
    zul_text::CZulString first, second;
    if (!GetCtrlCodes(wnd, first, second)) return false;
    command = CommandOfPair(first, second);
    return command != 0;
}

bool CCtrlCodeButton::EnableButton(CWnd* wnd, bool enable) {
    CCtrlCodeButton* button = FromWnd(wnd);
    if (!button) return false;
    if (::GetProp(button->m_hWnd, kEnableProp)) {
        zul_AssertFailed(kSource, __LINE__, L"nested enable");
        return false;
    }
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CPropScope guard(button->m_hWnd, kEnableProp);
    button->EnableWindow(enable ? TRUE : FALSE);
    return true;
}

LRESULT CCtrlCodeButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CAST_WND2CCtlrCodeButton && message != 0) {
        zul_ptcode::AnswerCast(this, lParam);
        return 0;
    }
    switch (message) {
    case WM_ENABLE: {
        if (::GetProp(m_hWnd, kEnableProp)) {
            m_bDisabled = (GetStyle() & WS_DISABLED) != 0;
            return CZulButton::WindowProc(message, wParam, lParam);
        }
        const bool disabledNow = (GetStyle() & WS_DISABLED) != 0;
        if (disabledNow != m_bDisabled) {
            // Someone else (a parent enabling all its children) changed it: put it back.
            zul_AssertFailed(kSource, __LINE__, L"enabled state changed from outside");
            CPropScope guard(m_hWnd, kEnableProp);
            ::EnableWindow(m_hWnd, m_bDisabled ? FALSE : TRUE);
        }
        return 0;
    }
    case WM_SETTEXT:
        if (!::GetProp(m_hWnd, kCaptionProp)) return 1;
        break;
    case WM_COMMAND: {
        const int command = LOWORD(wParam);
        zul_text::CZulString first, second;
        if (HIWORD(wParam) == 0 && command >= 2060 && command <= 2071 && PairOfCommand(command, first, second)) {
            if (m_bCtrlCodesLocked) return 0;
            StorePair(first, second);
            return 0;
        }
        break;
    }
    default: break;
    }
    return CZulButton::WindowProc(message, wParam, lParam);
}
