// Image lists and bitmap compositions of the framework.
#include "baseutil/zul_trace.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/imagelist.h"
#include "uikit/resslots.h"
#include "uikit/zulcolors.h"

namespace {

constexpr const char* kSource = "DlgUtils";

void GuardError(int line, const wchar_t* what) {
    zul_text::CZulString text;
    text.Format(L"[%ls @ %d] GUARD ERROR: (%ls) should be true.", L"DlgUtils", line, what);
    zul_LogLineW(text);
    zul_GuardFailed(kSource, line, what);
}

// A memory DC of the screen with one bitmap selected; the selection is undone first.
class CSelected {
public:
    explicit CSelected(HGDIOBJ bitmap) {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, bitmap);
    }
    ~CSelected() {
        ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

} // namespace

bool CZulImageList::CreateForBitmap(CBitmap* bitmap, int imageCount, bool masked) {
    if (!bitmap || !bitmap->m_hObject || imageCount <= 0) {
        zul_AssertFailed(kSource, 816);
        return false;
    }
    const CSize size = bitmap->GetSize();
    if (!Create(size.cx / imageCount, size.cy, ILC_COLOR16 | (masked ? ILC_MASK : 0), 1, 1)) {
        zul_AssertFailed(kSource, 825);
        return false;
    }
    return true;
}

bool CZulImageList::AddBitmapStrip(UINT bitmapId, int imageCount) {
    CBitmap bitmap;
    if (!LoadFrameworkBitmap(&bitmap, bitmapId) || !CreateForBitmap(&bitmap, imageCount, false)) return false;
    return Add(&bitmap, 0) >= 0;
}

int CZulImageList::AddBitmapCentered(CBitmap* bitmap, COLORREF mask, bool masked) {
    if (!HasList() && !CreateForBitmap(bitmap, 1, masked)) {
        zul_AssertFailed(kSource, 873);
        return -1;
    }
    if (!bitmap || !bitmap->m_hObject) {
        zul_AssertFailed(kSource, 911);
        return -1;
    }
    const CSize picture = bitmap->GetSize(), cell = GetImageSize();
    HDC screen = ::GetDC(nullptr);
    HBITMAP cellBitmap = ::CreateCompatibleBitmap(screen, cell.cx, cell.cy);
    ::ReleaseDC(nullptr, screen);
    if (!cellBitmap) {
        zul_AssertFailed(kSource, 907);
        return -1;
    }
    if (mask == static_cast<COLORREF>(-1)) mask = ZulColors::GetColor(2);
    {
        CSelected target(cellBitmap);
        HBRUSH brush = ::CreateSolidBrush(mask);
        const RECT all{0, 0, cell.cx, cell.cy};
        ::FillRect(target.Dc(), &all, brush);
        ::DeleteObject(brush);
        // Halves truncate toward zero: a picture larger than the cell starts at 0 and is clipped.
        DrawTransparentBitmap(target.Dc(), (cell.cx - picture.cx) / 2, (cell.cy - picture.cy) / 2, picture.cx,
                              picture.cy, static_cast<HBITMAP>(bitmap->m_hObject), false);
    }
    CBitmap cellPicture;
    cellPicture.Attach(cellBitmap);
    return Add(&cellPicture, mask);
}

int CZulImageList::AddBitmapResource(UINT bitmapId, HINSTANCE res, COLORREF mask, bool masked) {
    HINSTANCE module = res ? res : GetFrameworkResources();
    if (!module) {
        zul_AssertFailed(kSource, 852);
        return -1;
    }
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(bitmapId, module)) {
        zul_AssertFailed(kSource, 855);
        return -1;
    }
    return AddBitmapCentered(&bitmap, mask, masked);
}

void OrBitmapResource(CBitmap* target, UINT bitmapId, CDC* dc) {
    CBitmap resource;
    if (!target || !target->m_hObject || !resource.LoadBitmap(bitmapId, GetFrameworkResources())) {
        GuardError(919, L"bitmap_loaded");
        return;
    }
    const CSize size = resource.GetSize();
    HDC reference = dc ? dc->m_hDC : nullptr;
    HBITMAP copy = ::CreateCompatibleBitmap(reference, size.cx, size.cy);
    {
        CSelected from(resource.m_hObject), to(copy);
        ::BitBlt(to.Dc(), 0, 0, size.cx, size.cy, from.Dc(), 0, 0, SRCCOPY);
    }
    {
        CSelected from(copy), onto(target->m_hObject);
        ::SetBkMode(onto.Dc(), TRANSPARENT);
        ::BitBlt(onto.Dc(), 0, 0, size.cx, size.cy, from.Dc(), 0, 0, SRCPAINT);
    }
    ::DeleteObject(copy);
}

void CopyBitmapResource(CBitmap* out, UINT bitmapId) {
    CBitmap resource;
    if (!out || !resource.LoadBitmap(bitmapId, GetFrameworkResources())) {
        GuardError(975, L"bit_blt_succeed");
        return;
    }
    const CSize size = resource.GetSize();
    HDC screen = ::GetDC(nullptr);
    HBITMAP copy = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    ::ReleaseDC(nullptr, screen);
    bool copied = false;
    {
        CSelected from(resource.m_hObject), to(copy);
        copied = ::BitBlt(to.Dc(), 0, 0, size.cx, size.cy, from.Dc(), 0, 0, SRCCOPY);
    }
    if (!copied) {
        ::DeleteObject(copy);
        GuardError(975, L"bit_blt_succeed");
        return;
    }
    out->DeleteObject();
    out->Attach(copy);
}

void DrawBitmapResourceOnto(CBitmap* target, UINT bitmapId) {
    CBitmap resource;
    if (!target || !target->m_hObject || !resource.LoadBitmap(bitmapId, GetFrameworkResources())) {
        GuardError(982, L"bitmap_loaded");
        return;
    }
    const CSize size = resource.GetSize();
    CSelected onto(target->m_hObject);
    if (!DrawTransparentBitmap(onto.Dc(), 0, 0, size.cx, size.cy, static_cast<HBITMAP>(resource.m_hObject), false))
        GuardError(992, L"alpha_blt_succeed");
}
