// Shaping a dialog after its template is loaded: scaling its controls to another screen size,
// taking the layout of another display mode's template, enabling lists of controls and
// fitting texts to controls.
#pragma once

#include "baseutil/zul_string.h"
#include "mfcce/mfc_wnd.h"

class CTitleBar;

constexpr UINT ZUL_WM_LAYOUT_CHANGED = 41827;

RECT* ScaleRect(RECT* out, const RECT* in, int numX, int denX, int numY, int denY);
void ScaleChildWindows(HWND parent, const SIZE* from, const SIZE* to);
// On a scaled VGA screen: fits the dialog and its controls to the rectangle (the screen when
// null), from its own size or `from`, keeping `bottomReserve` pixels free at the bottom.
void AdjustLayoutToScreen(CWnd* dlg, const RECT* target, const SIZE* from, int bottomReserve);
SIZE* GetDialogTemplateSize(SIZE* out, HWND dlg, HINSTANCE res, UINT templateId);
// Gives the target's controls the rectangles of the controls with the same ids in source (the
// same dialog built from another display mode's template).
void CopyControlLayout(CWnd* target, CWnd* source, CTitleBar* bar, bool quiet);
// Plain check boxes and radio buttons of the window become the framework's; the other kinds
// (bitmap statics, group boxes, edits) keep the platform's controls for now.
void SubclassDialogControls(CWnd* dlg);
// Mode 0 enable, 1 disable, 2 enable and hide, 3 enable and show.
bool EnableDlgItems(CWnd* dlg, const int* ids, int count, int mode);
// The text, or its longest prefix with "..." that fits the control's width.
zul_text::CZulStringT<wchar_t>& FitTextToControl(zul_text::CZulStringT<wchar_t>& out, CWnd* ctrl,
                                                 const zul_text::CZulStringT<wchar_t>& text);
// The platform's open-file dialog started in folder/fileName ('\\' read as '/'); on IDOK both
// take the chosen file. The dialog's result.
int ShowFileDialog(CWnd* parent, const zul_text::CZulStringT<wchar_t>& title, zul_text::CZulStringT<wchar_t>& folder,
                   zul_text::CZulStringT<wchar_t>& fileName, const wchar_t* defExt, const wchar_t* filter);
// Enter for a dropped-down combo box with the focus: closes the list; true when it did.
bool CloseDroppedComboBox();
