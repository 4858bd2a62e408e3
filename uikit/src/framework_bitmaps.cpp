// Loading bitmaps from the framework's resource library.
#include "uikit/dlgdef.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/resslots.h"
#include "uikit_private.h"

bool LoadFrameworkBitmap(CBitmap* out, UINT bitmapId) {
    if (out && out->LoadBitmap(bitmapId, GetFrameworkResources())) return true;
    zul_AssertFailed("DlgUtils", 720);
    return false;
}

UINT CheckBoxBitmapId(UINT kindAndState, int displayMode) {
    const bool disabled = kindAndState & ZUL_CHECK_DISABLED, focused = kindAndState & ZUL_CHECK_FOCUSED,
               checked = kindAndState & ZUL_CHECK_CHECKED;
    // Rows from the top: disabled checked, focused checked, checked, disabled, focused, plain.
    const UINT row = checked ? (disabled ? 0 : focused ? 1 : 2) : (disabled ? 3 : focused ? 4 : 5);
    const bool radio = kindAndState & 4;
    switch (displayMode) {
    case DISPLAY_QVGA: return (radio ? 15712 : 15700) + 2 * row;
    case DISPLAY_WIDE1024: return (radio ? 15730 : 15724) + row;
    default: return (radio ? 15713 : 15701) + 2 * row;
    }
}

bool LoadCheckBoxBitmap(CBitmap* out, UINT kindAndState) {
    if (!out || out->m_hObject) {
        zul_AssertFailed("DlgUtils", 761);
        return false;
    }
    return LoadFrameworkBitmap(out, CheckBoxBitmapId(kindAndState, GetDisplayMode()));
}
