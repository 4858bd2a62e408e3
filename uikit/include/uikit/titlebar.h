// The strip at the top of every framework window: 18 item slots addressed by letter, 'A' to
// 'I' from the left edge and 'R' to 'Z' from the right edge ('Z' outermost).
#pragma once

#include <memory>

#include "mfcce/mfc_gdi.h"
#include "mfcce/mfc_menu.h"

class CZulButton;

struct TitleBarMetrics {
    int gap = 6;
    int buttonWidth = 54;
    int barHeight = 52;
    int buttonHeight = 50;
};

enum TitleBarOwnerKind { TITLEBAR_DIALOG = 0, TITLEBAR_SHEET = 2, TITLEBAR_FRAME = 3 };

class CTitleBar {
public:
    CTitleBar();
    virtual ~CTitleBar();
    CTitleBar(const CTitleBar&) = delete;
    CTitleBar& operator=(const CTitleBar&) = delete;

    void Attach(CWnd* owner, CFont* font, int kind);
    static int GetHeight();
    static const TitleBarMetrics& GetMetrics();
    static CFont* GetDefaultFont();

    char AddButton(char letter, const wchar_t* text, UINT command, HBITMAP normal, HBITMAP pressed,
                   const UINT* bitmapId, bool mode, HINSTANCE res);
    char AddImageButton(char letter, const wchar_t* text, UINT command, HBITMAP normal, HBITMAP pressed);
    char AddBitmapButton(char letter, const wchar_t* text, UINT command, const UINT* bitmapId, bool mode,
                         HINSTANCE res);
    int AddBitmapMenuButton(char letter, const wchar_t* text, UINT command, const UINT* bitmapId, HMENU menu, bool mode,
                            HINSTANCE res);
    char AddBitmapItem(char letter, HBITMAP bitmap);
    // A new bitmap for a bitmap item (owned by the bar from now on), repainted.
    bool SetItemBitmap(char letter, HBITMAP bitmap);
    HBITMAP GetItemBitmap(char letter) const;
    char AddTextItem(char letter, const wchar_t* text);
    char AddCaptionItem(char letter);

    void RemoveItem(char letter);
    void RemoveAllItems();
    void ShowItem(char letter, bool show);
    void SetButtonText(char letter, const wchar_t* text);
    int SetButtonMenu(char letter, HMENU menu);
    HMENU GetButtonMenu(char letter) const;
    UINT GetButtonBitmap(char letter) const;
    UINT GetButtonCommand(char letter) const;
    HWND GetButtonWindow(char letter) const;
    void InvalidateItem(char letter);

    bool HasItem(char letter) const;
    bool IsItemVisible(char letter) const;
    bool IsCaption(char letter) const;
    void GetItemRect(char letter, RECT* out) const;
    void GetInnerRect(RECT* out) const;
    bool IsCommandUsed(UINT command) const;
    int MeasureText(const wchar_t* text) const;
    static int SlotFromLetter(char letter);
    static char LetterFromSlot(int slot);
    int FirstFreeSlot() const;
    int LastFreeSlot() const;
    const RECT& GetRect() const { return m_rect; }

    int InsertMenuItem(char letter, const wchar_t* text, UINT command, int position, UINT flags);
    int InsertMenuSeparator(char letter, int position);
    int RemoveMenuItems(char letter, int first, int keepLast);
    int FindMenuItem(char letter, UINT command) const;
    void OpenMenu(char letter);

    void Layout();
    void Paint(CDC* dc, bool drawImageButtons);
    void DrawBackground(CDC* dc);
    static void LoadBackground();
    static void ReloadBackground();
    void Activate(bool active);
    static void MakeFullScreen(CWnd* owner, bool on);
    static void PrepareWindow(CWnd* owner, bool keepSize);

private:
    struct Item;
    Item* ItemAt(char letter) const;
    void DestroySlot(int slot);

    CWnd* m_owner = nullptr;
    bool m_active = true;
    bool m_attached = false;
    HFONT m_font = nullptr;
    bool m_frameKind = false;
    char m_keyboardLetter = 0;
    std::unique_ptr<Item> m_items[18];
    RECT m_rect{};
};
