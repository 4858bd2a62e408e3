// Popup menus drawn by the framework in the colour scheme: every item is owner-drawn, its
// text, flags and picture live in the object, and the item's data value is the index of its
// record.
#pragma once

#include <vector>

#include "baseutil/zul_string.h"
#include "mfcce/mfc_gdi.h"
#include "mfcce/mfc_menu.h"

// An item's picture at the right edge instead of before the text.
constexpr UINT ZUL_MENU_BITMAP_RIGHT = 0x20000000;
// Sent to the application around a tracked menu, and posted to the owner when it closes.
constexpr UINT ZUL_WM_MENU_PAUSE = 41838;
constexpr UINT ZUL_WM_MENU_RESUME = 41839;
constexpr UINT ZUL_WM_MENU_CLOSED = 41868;

struct MenuItemRecord {
    UINT flags = MF_OWNERDRAW;
    zul_text::CZulStringT<wchar_t> text;
    HBITMAP bitmap = nullptr; // not owned
};

class CZulMenu : public CMenu {
public:
    CZulMenu();
    ~CZulMenu() override;

    // A copy of `source` whose items are all owner-drawn, behind a zero-size first item.
    BOOL CreateCopyOf(HMENU source);
    BOOL AppendItem(UINT flags, UINT_PTR id, const wchar_t* text);
    BOOL AppendItemAt(UINT_PTR id, const wchar_t* text, UINT flags) { return AppendItem(flags, id, text); }
    BOOL InsertItem(UINT position, UINT flags, UINT_PTR id, const wchar_t* text);
    BOOL AppendItemWithBitmap(UINT flags, UINT_PTR id, const wchar_t* text, HBITMAP bitmap);
    BOOL InsertSeparatorAt(UINT position, UINT n);
    BOOL AppendSeparator(UINT n);
    // Pictures in place of text are not offered.
    BOOL AppendBitmapItem(UINT flags, UINT id, HBITMAP bitmap);
    BOOL InsertBitmapItem(UINT position, UINT flags, UINT id, HBITMAP bitmap);
    BOOL ModifyItem(UINT item, UINT flags, UINT_PTR newId, const wchar_t* text);
    BOOL SetItemBitmap(UINT item, UINT flags, HBITMAP bitmap);
    // Null outside the records.
    const wchar_t* GetItemText(int index) const;
    BOOL SetItemText(UINT item, const wchar_t* text, bool byPosition);
    BOOL IsItem(UINT command) const;
    int FindItemByCommand(UINT command) const;
    BOOL RemoveAllItems();
    BOOL DestroyKeepingSubMenus();
    BOOL TrackPopup(UINT flags, int x, int y, CWnd* owner, const RECT* rect);
    // Shows any menu as an owner-drawn popup through a temporary copy.
    static BOOL ShowOwnerDrawnPopup(HMENU source, UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr);

    void DrawItem(LPDRAWITEMSTRUCT di) override;
    void MeasureItem(LPMEASUREITEMSTRUCT mi) override;

    bool IsCopy() const { return m_isCopy; }
    size_t GetRecordCount() const { return m_items.size(); }
    const MenuItemRecord* GetRecord(int index) const;
    SIZE GetCheckSize() const { return SIZE{m_checkCx, m_checkCy}; }

private:
    BOOL AddItem(UINT position, bool append, UINT flags, UINT_PTR id, const wchar_t* text, HBITMAP bitmap);
    // The record behind an item (its data value), -1 when there is none.
    int RecordOf(UINT item, bool byPosition) const;

    CBitmap m_checkBitmap;
    int m_checkCx = 0;
    int m_checkCy = 0;
    bool m_isCopy = false;
    CFont m_font;
    std::vector<MenuItemRecord> m_items;
};
