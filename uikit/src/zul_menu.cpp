// Owner-drawn popup menus in the colour scheme.
#include "uikit/zulmenu.h"

#include <algorithm>

#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit/frameworkbitmaps.h"
#include "uikit/sounds.h"
#include "uikit/wndfuncs.h"
#include "uikit/zulcolors.h"
#include "uikit_private.h"

namespace {
constexpr const char* kSource = "ZulMenu";
constexpr UINT kSeparatorFlags = MF_SEPARATOR | MF_OWNERDRAW;

ULONG_PTR DataOf(HMENU menu, UINT item, bool byPosition) {
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    if (!::GetMenuItemInfo(menu, item, byPosition, &info)) return static_cast<ULONG_PTR>(-1);
    return info.dwItemData;
}

void FillRole(HDC dc, const RECT& r, int role) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    HBRUSH brush = CreateSolidBrush(ZulColors::GetColor(role));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}
} // namespace

CZulMenu::CZulMenu() {
    CBitmap check;
    if (LoadFrameworkBitmap(&check, ResDefSet(15675, 15675, 13676, 13675).GetResId())) {
        m_checkBitmap.Attach(check.Detach());
        BITMAP bm{};
        if (m_checkBitmap.GetBitmap(&bm)) {
            m_checkCx = bm.bmWidth;
            m_checkCy = bm.bmHeight;
        }
    }
    LOGFONT lf{};
    if (CFont* font = GetDialogFont(); font && font->GetLogFont(&lf)) m_font.CreateFontIndirect(&lf);
}

CZulMenu::~CZulMenu() {
    // Items go by position first, so that a submenu shared with another menu survives.
    if (IsMenu(m_hMenu))
        while (GetMenuItemCount() > 0) RemoveMenu(0, MF_BYPOSITION);
    m_items.clear();
}

const MenuItemRecord* CZulMenu::GetRecord(int index) const {
    return index >= 0 && static_cast<size_t>(index) < m_items.size() ? &m_items[static_cast<size_t>(index)] : nullptr;
}

BOOL CZulMenu::AddItem(UINT position, bool append, UINT flags, UINT_PTR id, const wchar_t* text, HBITMAP bitmap) {
    MenuItemRecord record;
    record.flags = (flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
    record.text = text ? text : L"";
    record.bitmap = bitmap;
    const auto data = reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(m_items.size()));
    const UINT systemFlags = (flags | MF_OWNERDRAW) & ~ZUL_MENU_BITMAP_RIGHT;
    const BOOL ok = append ? CMenu::AppendMenu(systemFlags & ~MF_BYPOSITION, id, data)
                           : CMenu::InsertMenu(position, systemFlags, id, data);
    if (ok) m_items.push_back(std::move(record));
    return ok;
}

BOOL CZulMenu::CreateCopyOf(HMENU source) {
    if (m_isCopy) UI_CHECK_FAILED(kSource);
    if (m_hMenu) UI_CHECK_FAILED(kSource);
    if (!IsMenu(source)) UI_CHECK_FAILED(kSource);
    if (!IsMenu(source) || m_hMenu) return FALSE;
    m_isCopy = true;
    if (!CreatePopupMenu()) return FALSE;
    const int count = ::GetMenuItemCount(source);
    m_items.reserve(static_cast<size_t>(std::max(count, 0)));
    // A zero-size first item: the first visible item is then record 0.
    BOOL ok = CMenu::AppendMenu(MF_OWNERDRAW, static_cast<UINT>(-1),
                                reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(-1)));
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 256;
        if (!::GetMenuItemInfo(source, static_cast<UINT>(position), TRUE, &info)) continue;
        UINT flags = MF_OWNERDRAW;
        UINT_PTR id = info.wID;
        if (info.fType & MFT_SEPARATOR) {
            flags = kSeparatorFlags;
            id = 0;
        } else {
            if (info.fState & MFS_CHECKED) flags |= MF_CHECKED;
            if (info.fState & (MF_GRAYED | MF_DISABLED)) flags |= MF_GRAYED;
            if (info.hSubMenu) {
                flags |= MF_POPUP;
                id = reinterpret_cast<UINT_PTR>(info.hSubMenu);
            }
        }
        if (!AddItem(0, true, flags, id, text, nullptr)) ok = FALSE;
    }
    return ok;
}

BOOL CZulMenu::AppendItem(UINT flags, UINT_PTR id, const wchar_t* text) {
    if (!text && !(flags & MF_SEPARATOR)) return FALSE;
    return AddItem(0, true, flags, id, text, nullptr);
}

BOOL CZulMenu::InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text) {
    if (!text && !(flags & MF_SEPARATOR)) return FALSE;
    return AddItem(position, false, flags, id, text, nullptr);
}

BOOL CZulMenu::AppendItemWithBitmap(UINT flags, UINT_PTR id, const wchar_t* text, HBITMAP bitmap) {
    if (!text) return FALSE;
    return AddItem(0, true, flags, id, text, bitmap);
}

BOOL CZulMenu::InsertSeparatorAt(UINT position, UINT n) {
    return AddItem(position, false, kSeparatorFlags | MF_BYPOSITION, 0xFFFF - n, nullptr, nullptr);
}

BOOL CZulMenu::AppendSeparator(UINT n) {
    const int count = GetMenuItemCount();
    if (count <= 0) return FALSE;
    return InsertSeparatorAt(static_cast<UINT>(count), n);
}

BOOL CZulMenu::AppendBitmapItem(UINT, UINT, HBITMAP) {
    zul_AssertFailed(kSource, 592);
    return FALSE;
}

BOOL CZulMenu::InsertBitmapItem(UINT, UINT, UINT, HBITMAP) {
    zul_AssertFailed(kSource, 614);
    return FALSE;
}

int CZulMenu::RecordOf(UINT item, bool byPosition) const {
    if (!IsMenu(m_hMenu)) return -1;
    UINT position = item;
    if (!byPosition) {
        const int found = FindItemByCommand(item);
        if (found < 0) return -1;
        position = static_cast<UINT>(found);
    }
    const auto data = static_cast<long long>(static_cast<LONG_PTR>(DataOf(m_hMenu, position, true)));
    return data >= 0 && data < static_cast<long long>(m_items.size()) ? static_cast<int>(data) : -1;
}

BOOL CZulMenu::ModifyItem(UINT item, UINT flags, UINT_PTR newId, const wchar_t* text) {
    if (!text && !(flags & MF_SEPARATOR)) return FALSE;
    const bool byPosition = flags & MF_BYPOSITION;
    const int record = RecordOf(item, byPosition);
    const int position = byPosition ? static_cast<int>(item) : FindItemByCommand(item);
    if (record < 0 || position < 0) {
        zul_AssertFailed(kSource, 686);
        return FALSE;
    }
    MenuItemRecord& r = m_items[static_cast<size_t>(record)];
    r.flags = (flags & ~MF_BYPOSITION) | MF_OWNERDRAW;
    return CMenu::ModifyMenu(static_cast<UINT>(position), (r.flags & ~ZUL_MENU_BITMAP_RIGHT) | MF_BYPOSITION, newId,
                             reinterpret_cast<LPCWSTR>(static_cast<ULONG_PTR>(record)));
}

BOOL CZulMenu::SetItemBitmap(UINT item, UINT flags, HBITMAP bitmap) {
    if (!bitmap) zul_AssertFailed(kSource, 740);
    const int record = RecordOf(item, flags & MF_BYPOSITION);
    if (record < 0) {
        zul_AssertFailed(kSource, 749);
        return FALSE;
    }
    MenuItemRecord& r = m_items[static_cast<size_t>(record)];
    r.bitmap = bitmap;
    if (flags & ZUL_MENU_BITMAP_RIGHT) r.flags |= ZUL_MENU_BITMAP_RIGHT;
    return TRUE;
}

const wchar_t* CZulMenu::GetItemText(int index) const {
    const MenuItemRecord* r = GetRecord(index);
    return r ? r->text.c_str() : nullptr;
}

BOOL CZulMenu::SetItemText(UINT item, const wchar_t* text, bool byPosition) {
    if (!m_hMenu || m_items.empty()) return FALSE;
    const int record = RecordOf(item, byPosition);
    if (record < 0) return FALSE;
    m_items[static_cast<size_t>(record)].text = text ? text : L"";
    return TRUE;
}

BOOL CZulMenu::IsItem(UINT command) const { return FindItemByCommand(command) >= 0; }

int CZulMenu::FindItemByCommand(UINT command) const {
    // Every position: a copy's items sit one below their records behind the placeholder.
    const int count = IsMenu(m_hMenu) ? ::GetMenuItemCount(m_hMenu) : 0;
    for (int position = 0; position < count; ++position)
        if (!::GetSubMenu(m_hMenu, position) && ::GetMenuItemID(m_hMenu, position) == command) return position;
    return -1;
}

BOOL CZulMenu::RemoveAllItems() {
    m_items.clear();
    while (GetMenuItemCount() > 0)
        if (!RemoveMenu(0, MF_BYPOSITION)) break;
    return GetMenuItemCount() == 0;
}

BOOL CZulMenu::DestroyKeepingSubMenus() {
    for (int position = GetMenuItemCount() - 1; position >= 0; --position)
        if (::GetSubMenu(m_hMenu, position)) RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
    m_items.clear();
    return DestroyMenu();
}

BOOL CZulMenu::TrackPopup(UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    if (GetMenuItemCount() <= 0) return FALSE;
    SendAppMessage(ZUL_WM_MENU_PAUSE, 0, 0);
    const BOOL result = TrackPopupMenu(flags, x, y, owner, rect);
    SendAppMessage(ZUL_WM_MENU_RESUME, 0, 0);
    if (owner && owner->m_hWnd) ::PostMessage(owner->m_hWnd, ZUL_WM_MENU_CLOSED, 0, 0);
    if (result) PlayClickSound();
    return result;
}

BOOL CZulMenu::ShowOwnerDrawnPopup(HMENU source, UINT flags, int x, int y, CWnd* owner, const RECT* rect) {
    if (!source || ::GetMenuItemCount(source) <= 0) return FALSE;
    if (!owner) zul_AssertFailed(kSource, 841);
    CZulMenu copy;
    copy.CreateCopyOf(source);
    const BOOL result = copy.TrackPopup(flags, x, y, owner, rect);
    copy.DestroyKeepingSubMenus();
    return result;
}

void CZulMenu::MeasureItem(LPMEASUREITEMSTRUCT mi) {
    if (!mi) return;
    mi->itemWidth = mi->itemHeight = 0;
    const int index = static_cast<int>(static_cast<LONG_PTR>(mi->itemData));
    if (index < 0) return; // the placeholder
    if (static_cast<size_t>(index) >= m_items.size()) {
        zul_AssertFailed(kSource, 209);
        return;
    }
    const MenuItemRecord& r = m_items[static_cast<size_t>(index)];
    int width = 0, height = 0;
    if (r.flags & MF_SEPARATOR) {
        height = 4;
    } else {
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ old = m_font.m_hObject ? ::SelectObject(dc, m_font.m_hObject) : nullptr;
        SIZE text{};
        ::GetTextExtentPoint32(dc, r.text.c_str(), static_cast<int>(r.text.GetLength()), &text);
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(nullptr, dc);
        width = static_cast<int>(text.cx) + 8;
        height = std::max(static_cast<int>(text.cy) * 170 / 100, m_checkCy + 2);
        if ((height - m_checkCy) % 2 != 0) ++height; // the check mark centres exactly
        BITMAP bm{};
        if (r.bitmap && ::GetObject(r.bitmap, sizeof(bm), &bm)) width += bm.bmWidth;
        if (r.flags & MF_POPUP) width += 8;
    }
    width += m_checkCx + 4;
    if (index == 0) height += 2;
    if (static_cast<size_t>(index) + 1 == m_items.size()) height += 2;
    mi->itemWidth = static_cast<UINT>(width);
    mi->itemHeight = static_cast<UINT>(height);
}

void CZulMenu::DrawItem(LPDRAWITEMSTRUCT di) {
    if (!di) return;
    const int index = static_cast<int>(static_cast<LONG_PTR>(di->itemData));
    if (index < 0) return;
    if (static_cast<size_t>(index) >= m_items.size()) {
        zul_AssertFailed(kSource, 288);
        return;
    }
    const MenuItemRecord& r = m_items[static_cast<size_t>(index)];
    const bool first = index == 0, last = static_cast<size_t>(index) + 1 == m_items.size();
    HDC dc = di->hDC;
    const RECT item = di->rcItem;
    FillRole(dc, item, (di->itemState & ODS_SELECTED) ? 11 : (di->itemState & ODS_FOCUS) ? 20 : 9);
    RECT content{item.left + 2, item.top + (first ? 2 : 0), item.right - 2, item.bottom - (last ? 2 : 0)};
    const int contentHeight = content.bottom - content.top;
    if (r.flags & MF_SEPARATOR) {
        const int half = contentHeight / 2;
        FillRole(dc, RECT{content.left + m_checkCx, content.top, content.right - m_checkCx, content.top + half}, 26);
        FillRole(dc, RECT{content.left + m_checkCx, content.top + half, content.right - m_checkCx, content.bottom},
                 24);
    } else {
        int textLeft = content.left + m_checkCx + 8;
        BITMAP bm{};
        if (r.bitmap && ::GetObject(r.bitmap, sizeof(bm), &bm)) {
            const bool right = r.flags & ZUL_MENU_BITMAP_RIGHT;
            const int x = right ? content.right - bm.bmWidth : content.left + m_checkCx;
            const int y = std::max(content.top, content.top + (contentHeight - bm.bmHeight) / 2);
            DrawTransparentBitmap(dc, x, y, bm.bmWidth, std::min<int>(bm.bmHeight, contentHeight), r.bitmap, false);
            if (!right) textLeft += bm.bmWidth;
        }
        if (r.flags & MF_POPUP) {
            // A triangle pointing right: vertical lines, each a pixel shorter at both ends.
            HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
            const int d = contentHeight / 4, middle = content.top + contentHeight / 2;
            for (int x = content.right - d - 4, h = d; h >= 0; ++x, --h) {
                ::MoveToEx(dc, x, middle - h, nullptr);
                ::LineTo(dc, x, middle + h + 1);
            }
            ::SelectObject(dc, oldPen);
        }
        HGDIOBJ oldFont = m_font.m_hObject ? ::SelectObject(dc, m_font.m_hObject) : nullptr;
        ::SetBkMode(dc, TRANSPARENT);
        const bool grey = di->itemState & (ODS_GRAYED | ODS_DISABLED);
        ::SetTextColor(dc, grey ? ::GetSysColor(COLOR_GRAYTEXT) : ZulColors::GetColor(10));
        RECT text{textLeft, content.top, content.right, content.bottom};
        ::DrawText(dc, r.text.c_str(), static_cast<int>(r.text.GetLength()), &text,
                   DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        if (oldFont) ::SelectObject(dc, oldFont);
    }
    if ((di->itemState & ODS_CHECKED) && m_checkBitmap.m_hObject)
        DrawTransparentBitmap(dc, content.left + 4, content.top + (contentHeight - m_checkCy) / 2, m_checkCx,
                              m_checkCy, m_checkBitmap, false);
    // The frame: consecutive items make one framed panel.
    FillRole(dc, RECT{item.left, item.top, item.left + 1, item.bottom}, 23);
    FillRole(dc, RECT{item.left + 1, item.top, item.left + 2, item.bottom}, 24);
    FillRole(dc, RECT{item.right - 1, item.top, item.right, item.bottom}, 25);
    FillRole(dc, RECT{item.right - 2, item.top, item.right - 1, item.bottom}, 26);
    if (first) {
        FillRole(dc, RECT{item.left, item.top, item.right, item.top + 1}, 23);
        FillRole(dc, RECT{item.left + 1, item.top + 1, item.right - 1, item.top + 2}, 24);
    }
    if (last) {
        FillRole(dc, RECT{item.left, item.bottom - 1, item.right, item.bottom}, 25);
        FillRole(dc, RECT{item.left + 1, item.bottom - 2, item.right - 1, item.bottom - 1}, 26);
    }
}
