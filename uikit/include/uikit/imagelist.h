// Image lists filled from bitmaps so that pictures of any size sit centred in the list's
// cells, and three compositions of a bitmap resource with an existing bitmap.
#pragma once

#include "mfcce/mfc_gdi.h"

class CZulImageList : public CImageList {
public:
    // Cells of the bitmap's width / imageCount by its height.
    bool CreateForBitmap(CBitmap* bitmap, int imageCount, bool masked);
    // The whole strip of a resource of the framework's library, as imageCount cells.
    bool AddBitmapStrip(UINT bitmapId, int imageCount);
    // One picture centred in a cell on the mask colour (-1: colour role 2 of the scheme);
    // the first picture of an empty list decides the cell size. Index, -1 on failure.
    int AddBitmapCentered(CBitmap* bitmap, COLORREF mask, bool masked);
    // A bitmap resource of `res` (null: the framework's library); index, -1 on failure.
    int AddBitmapResource(UINT bitmapId, HINSTANCE res, COLORREF mask, bool masked);
    bool HasList() const { return GetImageSize().cx > 0; }
};

// ORs the framework's bitmap resource onto `target` at (0, 0).
void OrBitmapResource(CBitmap* target, UINT bitmapId, CDC* dc);
// `out` becomes a screen-compatible copy of the framework's bitmap resource.
void CopyBitmapResource(CBitmap* out, UINT bitmapId);
// Draws the framework's bitmap resource transparently onto `target` at (0, 0).
void DrawBitmapResourceOnto(CBitmap* target, UINT bitmapId);
