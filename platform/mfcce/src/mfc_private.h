// Inside the library: the dialog font and small helpers the controls share.
#pragma once

#include "mfcce/mfc_dialog.h"

// The font every dialog hands its controls (NULL while the drawing layer is missing).
HFONT MfcDialogFont();
// Sends a control's notification to its parent in WM_COMMAND.
void MfcNotifyParent(HWND control, UINT code);
