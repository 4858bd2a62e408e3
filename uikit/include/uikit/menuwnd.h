// Pictures and window bookkeeping for the icon menus and the splash: the counter of open
// menu windows, pictures loaded from files, and drawing a bitmap stretched or copied.
#pragma once

#include "mfcce/mfc_wnd.h"

// Adds (true) or removes (false) one menu or map window; returns the new count.
int CountMenuWindow(bool add);

// A picture file (PNG, or a Windows bitmap file) as a bitmap; null when it cannot be read.
HBITMAP LoadImageFile(const wchar_t* path);

// Draws the bitmap scaled into the rectangle (a negative width or height takes the
// bitmap's own); `dimmed` draws it at half strength.
void DrawBitmapStretched(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, BOOL dimmed);

// Copies a bitmap or a device context into the destination; with `stretch` a bitmap is
// scaled from the given source size. 0 for a source of any other kind.
BOOL TransImageDraw(HDC dst, int x, int y, int width, int height, HGDIOBJ source, int xSrc, int ySrc, int wSrc,
                    int hSrc, BOOL stretch);

// Centres the bitmap in the area, scaled down (keeping its proportions) when it does not fit,
// after shrinking it by `inset` pixels on each side.
void DrawBitmapCentred(HDC dc, HBITMAP bitmap, const RECT& area, int inset);
