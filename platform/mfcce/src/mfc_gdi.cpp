// Drawing wrappers: fonts by points, bitmaps from resource libraries, temporary device
// contexts, image lists.
#include "mfcce/mfc_gdi.h"

#include <map>
#include <memory>

#include "baseutil/zul_trace.h"

BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCWSTR face) {
    LOGFONT lf{};
    WceDisplayProfile p{};
    WceGetDisplayProfile(&p);
    lf.lfHeight = -MulDiv(tenthsOfPoint, p.dpi, 720);
    lf.lfWeight = 400;
    if (face) wcsncpy(lf.lfFaceName, face, 31);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

BOOL CBitmap::LoadBitmap(UINT id, HINSTANCE module) { return LoadBitmap(MAKEINTRESOURCE(id), module); }

BOOL CBitmap::LoadBitmap(LPCWSTR name, HINSTANCE module) {
    const TMfcBitmapRes* res = MfcFindBitmap(module ? module : AfxGetResourceHandle(), name);
    if (!res) {
        if (IS_INTRESOURCE(name))
            zul_Trace("CBitmap::LoadBitmap: no bitmap %u in the resource library",
                      static_cast<unsigned>(reinterpret_cast<uintptr_t>(name)));
        else
            zul_Trace("CBitmap::LoadBitmap: no bitmap named %s in the resource library",
                      zul_text::ToUtf8(zul_text::CZulString(name)).c_str());
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // 32-bit pixels, blue first, rows from the top.
    std::vector<uint8_t> bits(static_cast<size_t>(res->width) * static_cast<size_t>(res->height) * 4);
    for (size_t i = 0; i < res->rgb.size(); ++i) {
        uint32_t c = res->rgb[i];
        bits[4 * i] = static_cast<uint8_t>(c & 0xFF);
        bits[4 * i + 1] = static_cast<uint8_t>((c >> 8) & 0xFF);
        bits[4 * i + 2] = static_cast<uint8_t>((c >> 16) & 0xFF);
        bits[4 * i + 3] = 0xFF;
    }
    return CreateBitmap(res->width, res->height, 1, 32, bits.data());
}

CSize CBitmap::GetSize() const {
    BITMAP bm{};
    GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

CDC* CDC::FromHandle(HDC hdc) {
    thread_local std::map<HDC, std::unique_ptr<CDC>> temporary;
    if (!hdc) return nullptr;
    auto& slot = temporary[hdc];
    if (!slot) slot = std::make_unique<CDC>();
    slot->m_hDC = hdc;
    return slot.get();
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
    HBRUSH b = ::CreateSolidBrush(color);
    ::FillRect(m_hDC, rect, b);
    ::DeleteObject(b);
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int) {
    if (cx <= 0 || cy <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DeleteImageList();
    m_cx = cx;
    m_cy = cy;
    m_flags = flags;
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
    if (!m_cx || !bitmap || !bitmap->m_hObject) return -1;
    CSize size = bitmap->GetSize();
    int count = size.cx / m_cx;
    if (count <= 0 || size.cy < m_cy) return -1;
    HDC screen = ::GetDC(nullptr);
    HDC src = ::CreateCompatibleDC(screen);
    HDC dst = ::CreateCompatibleDC(screen);
    HGDIOBJ oldSrc = ::SelectObject(src, bitmap->m_hObject);
    int first = GetImageCount();
    for (int i = 0; i < count; ++i) {
        HBITMAP img = ::CreateCompatibleBitmap(screen, m_cx, m_cy);
        HGDIOBJ oldDst = ::SelectObject(dst, img);
        ::BitBlt(dst, 0, 0, m_cx, m_cy, src, i * m_cx, 0, SRCCOPY);
        ::SelectObject(dst, oldDst);
        m_images.push_back(img);
        m_masks.push_back(mask);
    }
    ::SelectObject(src, oldSrc);
    ::DeleteDC(src);
    ::DeleteDC(dst);
    ::ReleaseDC(nullptr, screen);
    return first;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
    if (!dc || index < 0 || index >= GetImageCount()) return FALSE;
    HDC src = ::CreateCompatibleDC(dc->m_hDC);
    HGDIOBJ old = ::SelectObject(src, m_images[static_cast<size_t>(index)]);
    BOOL ok = ((m_flags & ILC_MASK) || (style & ILD_TRANSPARENT))
                  ? ::TransparentBlt(dc->m_hDC, at.x, at.y, m_cx, m_cy, src, 0, 0, m_cx, m_cy,
                                     m_masks[static_cast<size_t>(index)])
                  : ::BitBlt(dc->m_hDC, at.x, at.y, m_cx, m_cy, src, 0, 0, SRCCOPY);
    ::SelectObject(src, old);
    ::DeleteDC(src);
    return ok;
}

BOOL CImageList::Remove(int index) {
    if (index < 0) return DeleteImageList();
    if (index >= GetImageCount()) return FALSE;
    ::DeleteObject(m_images[static_cast<size_t>(index)]);
    m_images.erase(m_images.begin() + index);
    m_masks.erase(m_masks.begin() + index);
    return TRUE;
}

BOOL CImageList::DeleteImageList() {
    for (HBITMAP b : m_images) ::DeleteObject(b);
    m_images.clear();
    m_masks.clear();
    return TRUE;
}
