// The framework's owner-drawn button in its fifteen modes, and the buttons the framework
// attaches to plain push buttons on its own.
#pragma once

#include <climits>
#include <list>
#include <memory>

#include "mfcce/mfc_gdi.h"
#include "mfcce/mfc_menu.h"

constexpr UINT ZUL_WM_CHECK_CHANGED = 41872;

class CZulButton : public CButton {
public:
    using Group = std::list<CZulButton*>;

    CZulButton();
    ~CZulButton() override;

    void SetButtonMode(int mode);
    int GetButtonMode() const { return m_nMode; }
    void SetTextLayout(int layout);
    int GetTextLayout() const { return m_nTextLayout; }
    void SetFocusStyle(int style);
    int GetFocusStyle() const { return m_nFocusStyle; }
    void SetBitmap(UINT bitmapId, HINSTANCE resources, int bitmapKey);
    UINT GetBitmapId() const { return static_cast<UINT>(m_nBitmapId > 0 ? m_nBitmapId : 0); }
    HBITMAP GetBitmapHandle() const { return m_hBitmap; }
    bool GetBitmapExtent(SIZE* out) const;
    static void MeasureBitmapButton(const UINT* bitmapId, const void* ignored, const bool* exact, HINSTANCE resources,
                                    int* width, int* height);
    void SizeToBitmap(int extraHeight, int extraWidth);
    BOOL SubclassWithBitmap(UINT id, CWnd* parent, UINT bitmapId, HINSTANCE resources, int bitmapKey);
    void SetCheck(bool checked);
    bool GetCheck() const { return m_bChecked; }
    void SetCheckSilent(bool checked);
    void SetGroup(std::shared_ptr<Group> group);
    void SetTextColor(COLORREF c) { m_crText = c; }
    COLORREF GetTextColor() const { return m_crText; }
    void SetSkinned(bool on) { m_bSkinned = on; }
    bool IsSkinned() const { return m_bSkinned; }
    void SetGradient(bool on) { m_bGradient = on; }
    bool HasGradient() const { return m_bGradient; }
    void SetNoBackground(bool on) { m_bNoBackground = on; }
    bool IsShowingText() const { return m_bShowText; }
    bool IsDefaultButton() const { return m_bDefault; }

    // Attaches framework buttons to the plain push buttons of a window.
    static void SubclassPushButtons(HWND parent);
    // Frees the attached buttons whose windows are gone.
    static void FlushDeferredDeletes();
    static int s_styleFlags;
    static int s_liveCount;

    // Buttons of the given ids become one group of tab buttons (one checked at a time).
    static void MakeTabGroup(const UINT* ids, int count, CWnd* parent);
    struct TCheckMark {
        HBITMAP bitmap = nullptr;
        SIZE size{};
    };
    static TCheckMark s_checkMark;
    void SetActOnPress(bool on) { m_bActOnPress = on; }
    bool IsDropPartPressed() const { return m_bDropPressed; }
    void ReleaseDropPart();
    BOOL ShowDropMenu(CMenu* menu, CWnd* owner);
    const RECT& GetBitmapRect() const { return m_rcBitmap; }

    void DrawItem(LPDRAWITEMSTRUCT dis) override;
    static void DrawButtonEdge(CDC* dc, const RECT* rect, UINT edge, UINT flags, bool focused);
    static void DrawFaceFill(HDC dc, const RECT* rect, bool pressed, bool accent, bool disabled, COLORREF back,
                             const COLORREF* table, int tableRoles);
    // Nine pieces of one skin cell (row) over the rectangle.
    static void DrawSkin(CDC* dc, const RECT* rect, int row);
    static void DrawButtonBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                                 int bitmapKey, int ignored, bool disabled);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Draw(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawBackground(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawFace(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawSkinnedFace(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawFlatFace(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawDropPartPressed(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawBitmap(CDC* dc, LPDRAWITEMSTRUCT dis, int& x);
    void DrawCheckFrame(CDC* dc, LPDRAWITEMSTRUCT dis, int& x);
    void DrawDropArrow(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawTriangle(CDC* dc, int x, int y, int width, int height, COLORREF colour);
    void DrawTabCheckMark(CDC* dc, LPDRAWITEMSTRUCT dis);
    void DrawCaption(CDC* dc, LPDRAWITEMSTRUCT dis, int x, int& right);
    void DrawFocus(CDC* dc, LPDRAWITEMSTRUCT dis, int x, int right);
    void DrawDefaultFrame(CDC* dc, LPDRAWITEMSTRUCT dis);
    bool IsPressedLook(const DRAWITEMSTRUCT* dis) const;
    int PressedOffset(const DRAWITEMSTRUCT* dis) const;
    void Repaint();

    int m_nMode = 2;
    int m_nTextLayout = 2;
    int m_nFocusStyle = 0;
    bool m_bActOnPress = false;
    COLORREF m_crText = 0;
    bool m_bAccent = false;
    int m_nBitmapId = 0;
    HBITMAP m_hBitmap = nullptr;
    bool m_bSkinned = false;
    bool m_bCenterText = true;
    bool m_bWrapText = false;
    bool m_bChecked = false;
    bool m_bShowText = true;
    bool m_bDropArrow = false;
    bool m_bSplit = false;
    bool m_bDropPressed = false;
    bool m_bNoBackground = false;
    bool m_bFlat = true;
    bool m_bLink = false;
    bool m_bGradient = true;
    int m_nBitmapKey = -1;
    COLORREF m_crBack = static_cast<COLORREF>(-1);
    const COLORREF* m_pColorTable = nullptr;
    bool m_bDefault = false;
    int m_nArrowWidth = 18, m_nArrowHeight = 10, m_nDropWidth = 30;
    RECT m_rcBitmap{};
    std::shared_ptr<Group> m_group;
};

// The button the framework attaches by itself; freed through the deferred-deletion list.
class CZulAutoButton : public CZulButton {
public:
    CZulAutoButton();
    CZulAutoButton* m_pNextDeferred = nullptr;

protected:
    void PostNcDestroy() override;
};

// A button that drops down its own popup menu (mode 5); PrepareMenu fills or updates it first.
class CMenuButton : public CZulButton {
public:
    CMenuButton();
    ~CMenuButton() override;
    virtual void PrepareMenu() {}
    void ResetMenu();
    BOOL AppendMenu(UINT id, const wchar_t* text, UINT flags);
    BOOL AppendSeparator();
    BOOL RemoveMenu(UINT position, UINT flags);
    void CheckItem(UINT id, bool check);
    void CheckItemFlags(UINT id, UINT flags);
    void EnableItem(UINT id, UINT ignored, bool enable);
    BOOL SetItemText(UINT id, const wchar_t* text);
    CMenu& GetMenu() { return m_menu; }

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    CMenu m_menu;
};

// A toggle button that shows one of two bitmaps of the framework's library by its state.
class CZulToggleButton : public CZulButton {
public:
    CZulToggleButton();
    BOOL SubclassToggle(UINT id, CWnd* parent, UINT checkedBitmapId, UINT uncheckedBitmapId);
    void SetToggleCheck(bool checked);
    bool UpdateToggleBitmap();
    bool GetToggleCheck() const { return m_bChecked; }

private:
    UINT m_nCheckedBitmapId = 0;
    UINT m_nUncheckedBitmapId = 0;
};

BOOL FrameRectOnePixel(HDC dc, const RECT* rect, HBRUSH brush);
void DrawWindowEdge(HWND window, UINT edge);
void DrawWindowBorder(HWND window, COLORREF color);
