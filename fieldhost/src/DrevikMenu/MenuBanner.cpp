#include "DrevikMenu/MenuBanner.h"

#include "baseutil/zul_format.h"
#include "corekit/zul_folders.h"
#include "uikit/menuwnd.h"

#include <algorithm>

using zul_text::CZulString;

namespace {
CZulString g_folder;

const wchar_t* ScreenWord(int displayMode) {
    switch (displayMode) {
    case 0: return L"ppcV";
    case 1: return L"QVGA";
    case 2: return L"pc";
    default: return L"ppcH";
    }
}
} // namespace

void CMenuBanner::SetFolder(const CZulString& folder) { g_folder = folder; }

CZulString CMenuBanner::GetFileName(int number, int displayMode) {
    CZulString folder = g_folder;
    if (folder.IsEmpty()) GetInstallDataFolder(folder);
    return zul_text::FormatString(L"%ls/banners/vlxBanner%d_%ls.jpeg", folder.c_str(), number, ScreenWord(displayMode));
}

CMenuBanner::CMenuBanner() {
    CreateJpegInterfaceFn create = nullptr;
    // Both entries or no banners at all.
    if (!zul_util::GetLibraryFunction(m_library, create, L"Create_JpegInterface_ExplicitLoading", L"jpegcodec.dll"))
        return;
    m_destroy = reinterpret_cast<DestroyJpegInterfaceFn>(
        zul_util::GetLibraryProc(m_library, kDestroyJpegInterfaceEntry, L"jpegcodec.dll"));
    if (m_destroy) m_jpeg = create();
}

CMenuBanner::~CMenuBanner() {
    Drop();
    if (m_jpeg && m_destroy) m_destroy(m_jpeg);
    if (m_library) zul_util::FreeLibraryHandle(m_library);
}

bool CMenuBanner::Step(int displayMode) {
    if (!m_jpeg) return false;
    m_number = m_number % 3 + 1;
    if (!m_jpeg->LoadFile(GetFileName(m_number, displayMode).c_str())) return false;
    Drop();
    return true;
}

void CMenuBanner::Drop() {
    if (m_bitmap) DeleteObject(m_bitmap);
    m_bitmap = nullptr;
}

void CMenuBanner::Draw(HDC dc, const RECT& free) {
    m_top = -1;
    const int freeW = free.right - free.left, freeH = free.bottom - free.top;
    if (!m_bitmap && m_jpeg && m_jpeg->GetWidth() > 0 && freeW > 0 && freeH > 0) {
        const int w = m_jpeg->GetWidth(), h = m_jpeg->GetHeight();
        int f = 1;
        while (f < 8 && ((w + f - 1) / f > freeW || (h + f - 1) / f > freeH)) f *= 2;
        m_bitmap = m_jpeg->Decode(f, freeW, freeH); // null when even 1/8 does not fit
    }
    if (!m_bitmap) return;
    BITMAP bm{};
    GetObject(m_bitmap, sizeof bm, &bm);
    const int x = free.left + (freeW - bm.bmWidth) / 2;
    const int y = free.top + std::max(0, (freeH - bm.bmHeight) / 2);
    DrawBitmapStretched(dc, x, y, -1, -1, m_bitmap, FALSE);
    m_top = y;
}
