// The rotating JPEG banner below the main menu's icons. It needs the outside JPEG library;
// without it there is simply no banner.
#pragma once

#include "baseutil/zul_library.h"
#include "baseutil/zul_string.h"
#include "jpegcodec/jpeg_interface.h"
#include "win32ce/win32ce.h"

class CMenuBanner {
public:
    CMenuBanner();
    ~CMenuBanner();
    CMenuBanner(const CMenuBanner&) = delete;
    CMenuBanner& operator=(const CMenuBanner&) = delete;

    bool HasDecoder() const { return m_jpeg != nullptr; }
    // Next banner (1, 2, 3, 1, ...); true when its file loaded and the window must repaint.
    // A file that does not load leaves the previous banner.
    bool Step(int displayMode);
    // Draws the banner in the free area, decoded at the smallest of 1/1, 1/2, 1/4, 1/8 that
    // fits; centred across, centred down but not above the area's top.
    void Draw(HDC dc, const RECT& free);
    // Client y of the drawn banner, -1 when none is drawn.
    int GetTop() const { return m_top; }
    int GetNumber() const { return m_number; }
    HBITMAP GetBitmap() const { return m_bitmap; }
    // Decoded again at the next drawing (the size changed).
    void Drop();

    static zul_text::CZulString GetFileName(int number, int displayMode);
    // Replaces the data folder the banners come from; empty restores it.
    static void SetFolder(const zul_text::CZulString& folder);

private:
    zul_util::ZulModule m_library = nullptr;
    DestroyJpegInterfaceFn m_destroy = nullptr;
    IJpegInterface* m_jpeg = nullptr;
    HBITMAP m_bitmap = nullptr;
    int m_top = -1;
    int m_number = 0;
};
