// Inside the library: the dialog font and small helpers the controls share.
#pragma once

#include "mfcce/mfc_dialog.h"

// The font every dialog hands its controls (NULL while the drawing layer is missing).
HFONT MfcDialogFont();
// Sends a control's notification to its parent in WM_COMMAND.
void MfcNotifyParent(HWND control, UINT code);

#include <vector>

// Painting of the controls (in mfc_paint.cpp).
void MfcPaintButton(HWND h, UINT state);
void MfcPaintEdit(HWND h);
void MfcPaintStatic(HWND h, HANDLE image);
void MfcPaintList(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current, int rowHeight);
void MfcPaintCombo(HWND h, const std::vector<std::wstring>& rows, const std::vector<LPARAM>& data, int top, int current, int rowHeight,
                   int fieldHeight, bool dropped);
void MfcRegisterTabClass();
void MfcRegisterCommonControls();
void MfcRegisterTreeClass();
