// Drawing helpers of the framework's controls: the colour scheme handed to the system
// colours, the background pattern tile, and text with an outline.
#pragma once

#include "mfcce/mfc_gdi.h"

// Sets the system colours the platform's own controls draw with to the scheme's (scroll
// bars, button faces, selection, grey and window text); no change when they already match.
BOOL ApplySystemColors();
// The current scheme again: system colours, the dialog background picture, title-bar images.
void ApplyColorScheme();

// Tiles the framework's background pattern over the rectangle (clipped to it); FALSE when
// the pattern bitmap cannot be loaded.
BOOL TileBackgroundPattern(HDC dc, const RECT* rect);

// Text drawn once in the outline colour at each diagonal neighbour, then in the text colour;
// clipped to `clip` when given. A length of -1 means the whole text.
void DrawOutlinedText(HDC dc, int x, int y, const wchar_t* text, int length, const RECT* clip, COLORREF colour,
                      COLORREF outlineColour);

struct TOutlinedTextStyle {
    UINT flags = DT_LEFT; // DT_CENTER, DT_RIGHT, DT_VCENTER place the text in the rectangle
    COLORREF colour = RGB(255, 255, 255);
    COLORREF outlineColour = RGB(0, 0, 0);
};
// The text placed in the rectangle by the style's alignment, clipped to it.
void DrawOutlinedTextInRect(HDC dc, const wchar_t* text, int length, const RECT* rect, const TOutlinedTextStyle& style);
