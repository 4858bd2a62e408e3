// Bitmaps of the framework's own resource library, and the pictures of the owner-drawn check
// boxes and radio buttons by state and display mode.
#pragma once

#include "mfcce/mfc_gdi.h"

// State bits of a check or radio picture (with the kind: 0 check box, 4 radio button).
constexpr UINT ZUL_CHECK_DISABLED = 0x100;
constexpr UINT ZUL_CHECK_FOCUSED = 0x200;
constexpr UINT ZUL_CHECK_CHECKED = 0x400;

bool LoadFrameworkBitmap(CBitmap* out, UINT bitmapId);
// The resource id of the picture for a kind and state in a display mode.
UINT CheckBoxBitmapId(UINT kindAndState, int displayMode);
// `out` must be empty; the picture of the current display mode.
bool LoadCheckBoxBitmap(CBitmap* out, UINT kindAndState);
