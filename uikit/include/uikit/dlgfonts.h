// The shared normal and bold dialog fonts (Tahoma, height by display mode).
#pragma once

#include "mfcce/mfc_gdi.h"

BOOL CreateDialogFont(CFont* font, bool bold);
BOOL CreateNormalDialogFont(CFont* font);
BOOL CreateBoldDialogFont(CFont* font);
CFont* GetNormalDialogFont();
CFont* GetBoldDialogFont();
CFont* GetDialogFont();
void ApplyDialogFont(CWnd* dlg, bool bold);
// Marks both shared fonts for re-creation on their next use.
void MarkDialogFontsStale();
