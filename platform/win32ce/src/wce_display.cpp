// Display profiles: screen size, orientation, system metrics and dialog units.
#include "wce_state.h"

#include <cstdlib>

#include "baseutil/zul_string.h"

namespace wce {

namespace {

struct ProfileRow {
    WceProfileId id;
    const wchar_t* name;
    int width, height, dpi, mode;
    int dluX, pxX, dluY, pxY;
};

// 183 x 137 dialog units fill a QVGA screen; VGA layouts are the same dialogs at twice
// the pixels, and the wider screens keep the VGA conversion (their layouts are scaled).
const ProfileRow kProfiles[WCE_PROFILE_COUNT] = {
    {WCE_PROFILE_QVGA, L"qvga", 320, 240, 96, 1, 183, 320, 137, 240},
    {WCE_PROFILE_VGA_PORTRAIT, L"vga-portrait", 480, 640, 192, 0, 137, 480, 183, 640},
    {WCE_PROFILE_VGA_WIDE, L"vga-wide", 640, 480, 192, 3, 183, 640, 137, 480},
    {WCE_PROFILE_WVGA, L"800x480", 800, 480, 192, 3, 183, 640, 137, 480},
    {WCE_PROFILE_WSVGA, L"1024x600", 1024, 600, 192, 2, 183, 640, 137, 480},
};

int ModeForWidth(int width) {
    switch (width) {
    case 320: return 1;
    case 480:
    case 600: return 0;
    case 640:
    case 800: return 3;
    case 1024: return 2;
    default: return 0;
    }
}

void ApplyProfileLocked(const ProfileRow& r) {
    WceDisplayProfile& p = S().profile;
    p.id = r.id;
    p.name = r.name;
    p.width = r.width;
    p.height = r.height;
    p.bitsPerPixel = 16;
    p.dpi = r.dpi;
    p.displayMode = r.mode;
    p.orientation = DMDO_0;
    p.dluX = r.dluX;
    p.pxX = r.pxX;
    p.dluY = r.dluY;
    p.pxY = r.pxY;
    if (Window* d = FindAnyWindowLocked(S().desktop)) d->rect = RECT{0, 0, p.width, p.height};
}

const ProfileRow* RowByName(const std::wstring& name) {
    std::wstring want = Lower(name);
    for (auto& r : kProfiles)
        if (want == r.name) return &r;
    return nullptr;
}

bool Swapped(DWORD o) { return o == DMDO_90 || o == DMDO_270; }

} // namespace

void EnsureProfileLocked() {
    if (S().profile.width != 0) return;
    const ProfileRow* row = &kProfiles[WCE_PROFILE_VGA_PORTRAIT];
    if (const char* env = std::getenv("ZUL_DISPLAY_PROFILE"); env && *env) {
        const ProfileRow* named = RowByName(zul_text::FromUtf8(env).str());
        if (named) row = named;
        else Trace(0, "display profile", "unknown ZUL_DISPLAY_PROFILE; using vga-portrait");
    }
    ApplyProfileLocked(*row);
}

int MetricLocked(int index, bool* known) {
    EnsureProfileLocked();
    const WceDisplayProfile& p = S().profile;
    const int s = p.dpi / 96;
    *known = true;
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXFULLSCREEN: return p.width;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN: return p.height;
    case SM_CYFULLSCREEN: return p.height - 26 * s;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 13 * s;
    case SM_CYCAPTION:
    case SM_CYMENU: return 26 * s;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32 * s;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16 * s;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 64 * s;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4 * s;
    case SM_DEBUG: return 0;
    case SM_CMONITORS: return 1;
    default: *known = false; return 0;
    }
}

} // namespace wce

using namespace wce;

extern "C" {

BOOL WceSelectDisplayProfile(WceProfileId id) {
    if (id < 0 || id >= WCE_PROFILE_COUNT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lk(S().mu);
    if (S().windows.size() > (S().desktop ? 1u : 0u)) {
        lk.unlock();
        Trace(0, "WceSelectDisplayProfile", "refused: the profile is chosen before the first window");
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    ApplyProfileLocked(kProfiles[id]);
    return TRUE;
}

BOOL WceSelectDisplayProfileByName(const wchar_t* name) {
    const ProfileRow* row = name ? RowByName(name) : nullptr;
    if (!row) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return WceSelectDisplayProfile(row->id);
}

void WceGetDisplayProfile(WceDisplayProfile* out) {
    if (!out) return;
    Lock lk(S().mu);
    EnsureProfileLocked();
    *out = S().profile;
}

int WceDialogUnitsToPixelsX(int dlu) {
    Lock lk(S().mu);
    EnsureProfileLocked();
    return MulDiv(dlu, S().profile.pxX, S().profile.dluX);
}

int WceDialogUnitsToPixelsY(int dlu) {
    Lock lk(S().mu);
    EnsureProfileLocked();
    return MulDiv(dlu, S().profile.pxY, S().profile.dluY);
}

int GetSystemMetrics(int index) {
    bool known = false;
    int v;
    {
        Lock lk(S().mu);
        v = MetricLocked(index, &known);
    }
    if (!known) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "metric %d", index);
        NotOffered("GetSystemMetrics", detail);
    }
    return v;
}

LONG GetDialogBaseUnits() {
    Lock lk(S().mu);
    EnsureProfileLocked();
    const WceDisplayProfile& p = S().profile;
    return MAKELONG(MulDiv(p.pxX, 4, p.dluX), MulDiv(p.pxY, 8, p.dluY));
}

BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!IsWindow(dialog) || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rect->left = WceDialogUnitsToPixelsX(rect->left);
    rect->right = WceDialogUnitsToPixelsX(rect->right);
    rect->top = WceDialogUnitsToPixelsY(rect->top);
    rect->bottom = WceDialogUnitsToPixelsY(rect->bottom);
    return TRUE;
}

LONG ChangeDisplaySettingsEx(LPCWSTR deviceName, LPDEVMODE mode, HWND hwnd, DWORD flags, LPVOID param) {
    if (deviceName || hwnd || param || (flags & ~static_cast<DWORD>(CDS_TEST | CDS_RESET | CDS_UPDATEREGISTRY))) {
        NotOffered("ChangeDisplaySettingsEx", "a device, window, parameter or these flags");
        return DISP_CHANGE_BADPARAM;
    }
    RECT oldScreen{}, newScreen{};
    {
        Lock lk(S().mu);
        EnsureProfileLocked();
        WceDisplayProfile& p = S().profile;
        DWORD fields = mode ? mode->dmFields : static_cast<DWORD>(DM_DISPLAYORIENTATION);
        if (flags & CDS_TEST) {
            if (!mode) return DISP_CHANGE_BADPARAM;
            if (fields & DM_DISPLAYORIENTATION) mode->dmDisplayOrientation = p.orientation;
            if (fields & DM_DISPLAYQUERYORIENTATION) mode->dmDisplayOrientation = DMDO_90 | DMDO_180 | DMDO_270;
            if (fields & DM_BITSPERPEL) mode->dmBitsPerPel = static_cast<DWORD>(p.bitsPerPixel);
            if (fields & DM_PELSWIDTH) mode->dmPelsWidth = static_cast<DWORD>(p.width);
            if (fields & DM_PELSHEIGHT) mode->dmPelsHeight = static_cast<DWORD>(p.height);
            return DISP_CHANGE_SUCCESSFUL;
        }
        if ((fields & DM_BITSPERPEL) && mode->dmBitsPerPel != static_cast<DWORD>(p.bitsPerPixel)) {
            lk.unlock();
            NotOffered("ChangeDisplaySettingsEx", "another colour depth");
            return DISP_CHANGE_BADMODE;
        }
        if (((fields & DM_PELSWIDTH) && mode->dmPelsWidth != static_cast<DWORD>(p.width)) ||
            ((fields & DM_PELSHEIGHT) && mode->dmPelsHeight != static_cast<DWORD>(p.height))) {
            lk.unlock();
            NotOffered("ChangeDisplaySettingsEx", "another resolution");
            return DISP_CHANGE_BADMODE;
        }
        if (!(fields & DM_DISPLAYORIENTATION)) return DISP_CHANGE_SUCCESSFUL;
        DWORD o = mode ? mode->dmDisplayOrientation : static_cast<DWORD>(DMDO_0);
        if (o != DMDO_0 && o != DMDO_90 && o != DMDO_180 && o != DMDO_270) return DISP_CHANGE_BADMODE;
        if (o == p.orientation) return DISP_CHANGE_SUCCESSFUL;
        oldScreen = RECT{0, 0, p.width, p.height};
        if (Swapped(o) != Swapped(p.orientation)) std::swap(p.width, p.height);
        p.orientation = o;
        p.displayMode = ModeForWidth(p.width);
        newScreen = RECT{0, 0, p.width, p.height};
        if (Window* d = FindAnyWindowLocked(S().desktop)) d->rect = newScreen;
    }
    // Full-screen windows follow the screen; every top-level window hears of the new size.
    std::vector<uint32_t> tops;
    {
        Lock lk(S().mu);
        tops = S().topLevel;
    }
    for (uint32_t id : tops) {
        HWND h = ToHwnd(id);
        RECT r{};
        if (!GetWindowRect(h, &r)) continue;
        if (EqualRect(&r, &oldScreen) && !EqualRect(&oldScreen, &newScreen)) {
            SetWindowPos(h, nullptr, 0, 0, newScreen.right, newScreen.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            RECT c{};
            GetClientRect(h, &c);
            SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        }
    }
    for (uint32_t id : tops)
        if (IsWindow(ToHwnd(id))) SendMessage(ToHwnd(id), WM_SETTINGCHANGE, SETTINGCHANGE_RESET, 0);
    return DISP_CHANGE_SUCCESSFUL;
}

} // extern "C"
