// The title bar: item slots, layout, painting, the background picture and full screen.
#include <string>

#include "uikit/dlgdef.h"
#include "uikit/dlgfonts.h"
#include "uikit/resslots.h"
#include "uikit/titlebar.h"
#include "uikit/zulbutton.h"
#include "uikit/zulcolors.h"
#include "uikit/zulmenu.h"
#include "uikit_private.h"

namespace {
const char* const kSource = "Titlebar";

struct Background {
    CBitmap bitmap;
    UINT id = 0;
    int width = 0, height = 0;
};
Background& Bg() {
    static Background b;
    return b;
}
TitleBarMetrics& Metrics() {
    static TitleBarMetrics m;
    return m;
}
void SetMetricsForMode() {
    TitleBarMetrics& m = Metrics();
    if (GetDisplayMode() == DISPLAY_QVGA) m = TitleBarMetrics{2, 28, 25, 23};
    else m = TitleBarMetrics{6, 54, 52, 50};
}
} // namespace

struct CTitleBar::Item {
    bool visible = true;
    RECT rect{};
    enum Kind { Image, Button, Caption, Text } kind = Text;
    // image item and image button
    HBITMAP image = nullptr;
    HBITMAP pressed = nullptr;
    // button
    int width = 0, height = 0;
    HWND window = nullptr;
    UINT command = static_cast<UINT>(-1);
    std::unique_ptr<CZulButton> button;
    UINT bitmapId = 0;
    bool mode = false;
    HINSTANCE res = nullptr;
    HMENU menu = nullptr;
    std::wstring text;

    ~Item() {
        if (window && IsWindow(window)) DestroyWindow(window);
        if (image) DeleteObject(image);
        if (pressed) DeleteObject(pressed);
        if (menu) {
            // Sub-menus stay with whoever inserted them.
            for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
                if (GetSubMenu(menu, i)) RemoveMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
            DestroyMenu(menu);
        }
    }
};

void ReloadTitleBarBackground() { CTitleBar::ReloadBackground(); }

CTitleBar::CTitleBar() { LoadBackground(); }
CTitleBar::~CTitleBar() = default;

int CTitleBar::SlotFromLetter(char letter) {
    if (letter >= 'A' && letter <= 'I') return letter - 'A';
    if (letter >= 'R' && letter <= 'Z') return 9 + (letter - 'R');
    return -1;
}

char CTitleBar::LetterFromSlot(int slot) {
    if (slot < 0 || slot > 17) return 0;
    return slot < 9 ? static_cast<char>('A' + slot) : static_cast<char>('R' + slot - 9);
}

int CTitleBar::FirstFreeSlot() const {
    for (int i = 0; i < 18; ++i)
        if (!m_items[i]) return i;
    return -1;
}

int CTitleBar::LastFreeSlot() const {
    for (int i = 17; i >= 0; --i)
        if (!m_items[i]) return i;
    return -1;
}

CTitleBar::Item* CTitleBar::ItemAt(char letter) const {
    int s = SlotFromLetter(letter);
    return s < 0 ? nullptr : m_items[s].get();
}

void CTitleBar::DestroySlot(int slot) {
    if (slot < 0) return;
    if (m_keyboardLetter && SlotFromLetter(m_keyboardLetter) == slot) m_keyboardLetter = 0;
    m_items[slot].reset();
}

int CTitleBar::GetHeight() { return Bg().height > 0 ? Bg().height : Metrics().barHeight; }
const TitleBarMetrics& CTitleBar::GetMetrics() { return Metrics(); }
CFont* CTitleBar::GetDefaultFont() { return GetNormalDialogFont(); }

void CTitleBar::LoadBackground() {
    int s = GetColorScheme();
    if (s < 1 || s > 4) s = 0;
    int mode = GetDisplayMode();
    UINT id = static_cast<UINT>((mode == DISPLAY_QVGA ? 13020 : mode == DISPLAY_WIDE1024 ? 13030 : 13040) + s);
    Background& b = Bg();
    if (id == b.id && b.bitmap.m_hObject) return;
    CBitmap fresh;
    if (!fresh.LoadBitmap(id, GetFrameworkResources())) {
        // No picture until a later load succeeds; the metrics follow the display mode.
        if (!b.bitmap.m_hObject) SetMetricsForMode();
        return;
    }
    b.bitmap.DeleteObject();
    b.bitmap.Attach(fresh.Detach());
    BITMAP bm{};
    b.bitmap.GetBitmap(&bm);
    b.id = id;
    b.width = bm.bmWidth;
    b.height = bm.bmHeight;
    SetMetricsForMode();
}

void CTitleBar::ReloadBackground() {
    Background& b = Bg();
    b.id = 0;
    b.bitmap.DeleteObject();
    b.width = b.height = 0;
    LoadBackground();
}

void CTitleBar::Attach(CWnd* owner, CFont* font, int kind) {
    if (!owner) return;
    LoadBackground();
    m_owner = owner;
    RECT wr;
    ::GetWindowRect(owner->m_hWnd, &wr);
    m_rect = RECT{0, 0, wr.right - wr.left, GetHeight()};
    if (kind == TITLEBAR_DIALOG || kind == TITLEBAR_FRAME)
        m_font = font ? static_cast<HFONT>(font->m_hObject) : nullptr;
    if (kind == TITLEBAR_FRAME) m_frameKind = true;
    if (kind == TITLEBAR_DIALOG || kind == TITLEBAR_SHEET || kind == TITLEBAR_FRAME) {
        m_attached = true;
        Layout();
    }
}

char CTitleBar::AddButton(char letter, const wchar_t* text, UINT command, HBITMAP normal, HBITMAP pressed,
                          const UINT* bitmapId, bool mode, HINSTANCE res) {
    int slot = letter == 0 ? LastFreeSlot() : SlotFromLetter(letter);
    if (slot < 0 && letter != 0) return 0;
    if (slot >= 0 && m_items[slot]) slot = LastFreeSlot();
    if (slot < 0) return 0;
    auto item = std::make_unique<Item>();
    item->kind = Item::Button;
    item->button = std::make_unique<CZulButton>();
    item->command = command;
    item->text = text ? text : L"";
    item->width = Metrics().buttonWidth;
    item->height = Metrics().buttonHeight;
    if (bitmapId && *bitmapId) {
        item->bitmapId = *bitmapId;
        item->mode = mode;
        item->res = res ? res : GetFrameworkResources();
    } else {
        item->image = normal;
        item->pressed = pressed;
    }
    m_items[slot] = std::move(item);
    return LetterFromSlot(slot);
}

char CTitleBar::AddImageButton(char letter, const wchar_t* text, UINT command, HBITMAP normal, HBITMAP pressed) {
    return AddButton(letter, text, command, normal, pressed, nullptr, false, nullptr);
}

char CTitleBar::AddBitmapButton(char letter, const wchar_t* text, UINT command, const UINT* bitmapId, bool mode,
                                HINSTANCE res) {
    return AddButton(letter, text, command, nullptr, nullptr, bitmapId, mode, res);
}

int CTitleBar::AddBitmapMenuButton(char letter, const wchar_t* text, UINT command, const UINT* bitmapId, HMENU menu,
                                   bool mode, HINSTANCE res) {
    char used = AddBitmapButton(letter, text, command, bitmapId, mode, res);
    return SetButtonMenu(used, menu ? menu : CreatePopupMenu());
}

namespace {
int ReplaceSlot(CTitleBar* bar, char letter, bool firstFree) {
    int slot =
        letter == 0 ? (firstFree ? bar->FirstFreeSlot() : bar->LastFreeSlot()) : CTitleBar::SlotFromLetter(letter);
    return slot;
}
} // namespace

char CTitleBar::AddBitmapItem(char letter, HBITMAP bitmap) {
    int slot = ReplaceSlot(this, letter, false);
    if (slot < 0) return 0;
    DestroySlot(slot);
    auto item = std::make_unique<Item>();
    item->kind = Item::Image;
    item->image = bitmap;
    m_items[slot] = std::move(item);
    return LetterFromSlot(slot);
}

char CTitleBar::AddTextItem(char letter, const wchar_t* text) {
    int slot = ReplaceSlot(this, letter, false);
    if (slot < 0) return 0;
    DestroySlot(slot);
    auto item = std::make_unique<Item>();
    item->kind = Item::Text;
    item->text = text ? text : L"";
    item->width = Metrics().buttonWidth;
    item->height = Metrics().buttonHeight;
    m_items[slot] = std::move(item);
    return LetterFromSlot(slot);
}

char CTitleBar::AddCaptionItem(char letter) {
    int slot = ReplaceSlot(this, letter, true);
    if (slot < 0) return 0;
    DestroySlot(slot);
    auto item = std::make_unique<Item>();
    item->kind = Item::Caption;
    m_items[slot] = std::move(item);
    return LetterFromSlot(slot);
}

void CTitleBar::RemoveItem(char letter) { DestroySlot(SlotFromLetter(letter)); }

void CTitleBar::RemoveAllItems() {
    for (auto& i : m_items) i.reset();
    m_keyboardLetter = 0;
}

void CTitleBar::ShowItem(char letter, bool show) {
    Item* it = ItemAt(letter);
    if (!it) return;
    it->visible = show;
    if (it->window) ::ShowWindow(it->window, show ? SW_SHOW : SW_HIDE);
}

void CTitleBar::SetButtonText(char letter, const wchar_t* text) {
    Item* it = ItemAt(letter);
    if (!it || it->kind != Item::Button) return;
    it->text = text ? text : L"";
    it->width = Metrics().buttonWidth;
    it->height = Metrics().buttonHeight;
    if (m_attached && it->window) {
        ::SetWindowText(it->window, it->text.c_str());
        // The button draws its own face: a new text needs its repaint too.
        ::InvalidateRect(it->window, nullptr, TRUE);
        InvalidateItem(letter);
    }
}

int CTitleBar::SetButtonMenu(char letter, HMENU menu) {
    Item* it = ItemAt(letter);
    if (!it || it->kind != Item::Button) return -1;
    if (it->menu && it->menu != menu) DestroyMenu(it->menu);
    it->menu = menu;
    return menu ? 1 : 0;
}

HMENU CTitleBar::GetButtonMenu(char letter) const {
    Item* it = ItemAt(letter);
    return it ? it->menu : nullptr;
}

UINT CTitleBar::GetButtonBitmap(char letter) const {
    Item* it = ItemAt(letter);
    return it && it->kind == Item::Button ? it->bitmapId : 0;
}

UINT CTitleBar::GetButtonCommand(char letter) const {
    Item* it = ItemAt(letter);
    return it && it->kind == Item::Button ? it->command : 0;
}

HWND CTitleBar::GetButtonWindow(char letter) const {
    Item* it = ItemAt(letter);
    return it ? it->window : nullptr;
}

void CTitleBar::InvalidateItem(char letter) {
    if (SlotFromLetter(letter) < 0 || !m_owner || !m_owner->m_hWnd) return;
    ::InvalidateRect(m_owner->m_hWnd, &m_rect, FALSE);
}

bool CTitleBar::SetItemBitmap(char letter, HBITMAP bitmap) {
    Item* it = ItemAt(letter);
    if (!it || it->kind != Item::Image || !bitmap) return false;
    if (it->image && it->image != bitmap) DeleteObject(it->image);
    it->image = bitmap;
    InvalidateItem(letter);
    return true;
}

HBITMAP CTitleBar::GetItemBitmap(char letter) const {
    Item* it = ItemAt(letter);
    return it && it->kind == Item::Image ? it->image : nullptr;
}

bool CTitleBar::HasItem(char letter) const { return ItemAt(letter) != nullptr; }

bool CTitleBar::IsItemVisible(char letter) const {
    Item* it = ItemAt(letter);
    return it && it->visible;
}

bool CTitleBar::IsCaption(char letter) const {
    Item* it = ItemAt(letter);
    return it && it->kind == Item::Caption;
}

void CTitleBar::GetItemRect(char letter, RECT* out) const {
    if (!out) return;
    int s = SlotFromLetter(letter);
    if (s < 0) {
        *out = RECT{};
        return;
    }
    if (m_items[s]) *out = m_items[s]->rect;
}

void CTitleBar::GetInnerRect(RECT* out) const {
    if (!out) return;
    *out = m_rect;
    InflateRect(out, -1, -1);
}

bool CTitleBar::IsCommandUsed(UINT command) const {
    for (int i = 17; i >= 0; --i)
        if (m_items[i] && m_items[i]->kind == Item::Button && m_items[i]->command == command) return true;
    return false;
}

int CTitleBar::MeasureText(const wchar_t* text) const {
    if (!text || !m_owner || !m_owner->m_hWnd) return 0;
    HDC dc = GetWindowDC(m_owner->m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_font ? m_font : GetNormalDialogFont()->m_hObject);
    RECT r{0, 0, 0, 0};
    DrawText(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    SelectObject(dc, old);
    ReleaseDC(m_owner->m_hWnd, dc);
    return r.right - r.left + 10;
}

int CTitleBar::InsertMenuItem(char letter, const wchar_t* text, UINT command, int position, UINT flags) {
    Item* it = ItemAt(letter);
    if (SlotFromLetter(letter) < 0) {
        zul_AssertFailed(kSource, 1557);
        return -1;
    }
    if (!it || it->kind != Item::Button) {
        zul_AssertFailed(kSource, 1578);
        return -1;
    }
    if (!it->menu) it->menu = CreatePopupMenu();
    if (!::InsertMenu(it->menu, static_cast<UINT>(position), flags | MF_STRING, command, text))
        zul_AssertFailed(kSource, 1573);
    return SlotFromLetter(letter);
}

int CTitleBar::InsertMenuSeparator(char letter, int position) {
    Item* it = ItemAt(letter);
    if (!it || !it->menu) return SlotFromLetter(letter);
    int count = GetMenuItemCount(it->menu);
    if (position < 0) position = count;
    if (count == 0 || position == 0) return SlotFromLetter(letter);
    if (GetMenuItemID(it->menu, position - 1) == 0) return SlotFromLetter(letter);
    if (!::InsertMenu(it->menu, static_cast<UINT>(position), MF_BYPOSITION | MF_SEPARATOR, 0, nullptr))
        zul_AssertFailed(kSource, 1725);
    return SlotFromLetter(letter);
}

int CTitleBar::RemoveMenuItems(char letter, int first, int keepLast) {
    Item* it = ItemAt(letter);
    if (!it || !it->menu) return SlotFromLetter(letter);
    for (int i = GetMenuItemCount(it->menu) - 1 - keepLast; i >= first; --i)
        ::RemoveMenu(it->menu, static_cast<UINT>(i), MF_BYPOSITION);
    return SlotFromLetter(letter);
}

int CTitleBar::FindMenuItem(char letter, UINT command) const {
    Item* it = ItemAt(letter);
    if (!it || !it->menu) return -1;
    for (int i = GetMenuItemCount(it->menu) - 1; i >= 0; --i)
        if (GetMenuItemID(it->menu, i) == command) return i;
    return -1;
}

void CTitleBar::OpenMenu(char letter) {
    Item* it = ItemAt(letter);
    if (!m_attached || !it || !it->menu || !m_owner) return;
    RECT r = it->rect;
    POINT p{r.left, r.bottom};
    ::ClientToScreen(m_owner->m_hWnd, &p);
    ::SetForegroundWindow(m_owner->m_hWnd);
    CZulMenu::ShowOwnerDrawnPopup(it->menu, 0, p.x, p.y, m_owner);
    ::PostMessage(m_owner->m_hWnd, WM_NULL, 0, 0);
}

void CTitleBar::Layout() {
    if (!m_attached || !m_owner || !m_owner->m_hWnd) return;
    const TitleBarMetrics& m = Metrics();
    RECT inner;
    GetInnerRect(&inner);
    auto sizeOf = [this](Item& it, int& w, int& h) {
        w = h = 0;
        BITMAP bm{};
        if (it.kind == Item::Image || (it.kind == Item::Button && it.image)) {
            if (it.image && GetObject(it.image, sizeof(bm), &bm)) {
                w = bm.bmWidth;
                h = bm.bmHeight;
            }
        } else if (it.kind == Item::Button && it.bitmapId) {
            bool exact = it.mode;
            CZulButton::MeasureBitmapButton(&it.bitmapId, nullptr, &exact, it.res, &w, &h);
        } else if (it.kind == Item::Button) {
            it.width = std::max(it.width, MeasureText(it.text.c_str()));
            w = it.width;
            h = it.height;
        } else if (it.kind == Item::Text) {
            w = it.width;
            h = it.height;
        }
    };
    int x = inner.left;
    const int y = inner.top;
    Item* caption = nullptr;
    for (int s = 0; s < 9; ++s) {
        Item* it = m_items[s].get();
        if (!it || !it->visible) continue;
        if (it->kind == Item::Caption) {
            it->rect = RECT{x, y, x, y + m.buttonHeight};
            caption = it;
            break;
        }
        int w, h;
        sizeOf(*it, w, h);
        it->rect = RECT{x, y, x + w, y + h};
        x += w + m.gap;
    }
    int rx = inner.right;
    for (int s = 17; s >= 9; --s) {
        Item* it = m_items[s].get();
        if (!it || !it->visible) continue;
        int w, h;
        sizeOf(*it, w, h);
        it->rect = RECT{rx - w, y, rx, y + h};
        rx -= w + m.gap;
    }
    if (caption) caption->rect.right = rx;
    for (int s = 0; s < 18; ++s) {
        Item* it = m_items[s].get();
        if (!it || it->kind != Item::Button) continue;
        const RECT& r = it->rect;
        if (it->window && IsWindow(it->window)) {
            ::MoveWindow(it->window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
            ::ShowWindow(it->window, it->visible ? SW_SHOW : SW_HIDE);
            continue;
        }
        if (it->image) {
            it->window = CreateWindowEx(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_NOTIFY | SS_BITMAP,
                                        r.left, r.top, r.right - r.left, r.bottom - r.top, m_owner->m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it->command)), nullptr, nullptr);
            if (it->window) SendMessage(it->window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(it->image));
        } else {
            it->window = CreateWindowEx(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, r.left,
                                        r.top, r.right - r.left, r.bottom - r.top, m_owner->m_hWnd,
                                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it->command)), nullptr, nullptr);
            if (it->window && !it->button->SubclassWindow(it->window)) zul_AssertFailed(kSource, 899);
            if (it->bitmapId) {
                if (it->mode) it->button->SetButtonMode(0);
                it->button->SetBitmap(it->bitmapId, it->res, -1);
                if (!it->mode) it->button->SizeToBitmap(0, 0);
            } else if (it->window) {
                ::SetWindowText(it->window, it->text.c_str());
                SendMessage(it->window, WM_SETFONT, reinterpret_cast<WPARAM>(GetNormalDialogFont()->m_hObject), TRUE);
            }
        }
        if (it->window && !it->visible) ::ShowWindow(it->window, SW_HIDE);
    }
    ::InvalidateRect(m_owner->m_hWnd, &m_rect, FALSE);
}

void CTitleBar::DrawBackground(CDC* dc) {
    Background& b = Bg();
    if (!b.bitmap.m_hObject) {
        dc->FillSolidRect(&m_rect, ZulColors::GetColor(0));
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(dc);
    HGDIOBJ old = mem.SelectObject(&b.bitmap);
    int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    if (w > b.width || h > b.height) dc->StretchBlt(0, 0, w, h, &mem, 0, 0, b.width, b.height, SRCCOPY);
    else dc->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CTitleBar::Paint(CDC* dc, bool drawImageButtons) {
    if (!m_owner || !dc) return;
    DrawBackground(dc);
    dc->SetTextColor(ZulColors::GetColor(10));
    dc->SetBkMode(TRANSPARENT);
    HGDIOBJ oldFont = dc->SelectObject(m_font ? static_cast<HGDIOBJ>(m_font) : GetDialogFont()->m_hObject);
    for (int s = 0; s < 18; ++s) {
        Item* it = m_items[s].get();
        if (!it || !it->visible) continue;
        RECT r = it->rect;
        if (it->kind == Item::Caption) {
            CString text;
            m_owner->GetWindowText(text);
            if (text.GetLength() > 99) text = text.Left(99);
            if (GetDisplayMode() == DISPLAY_WIDE1024) r.left += 10;
            dc->DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        } else if (it->kind == Item::Text) {
            dc->DrawText(it->text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        } else if (it->kind == Item::Image && it->image) {
            DrawTransparentBitmap(*dc, r.left, r.top, -1, -1, it->image, false);
        } else if (it->kind == Item::Button && it->image && drawImageButtons) {
            DrawTransparentBitmap(*dc, r.left, r.top, -1, -1, it->image, false);
        }
    }
    dc->SelectObject(oldFont);
}

void CTitleBar::Activate(bool active) {
    if (!m_owner) return;
    m_active = active;
    MakeFullScreen(m_owner, active);
}

bool DialogWantsFullScreen(CWnd* owner);

void CTitleBar::MakeFullScreen(CWnd* owner, bool on) {
    if (!owner) {
        zul_AssertFailed(kSource, 286);
        return;
    }
    if (!on || !owner->m_hWnd || !DialogWantsFullScreen(owner)) return;
    ::SetForegroundWindow(owner->m_hWnd);
    owner->ModifyStyle(WS_CAPTION | WS_SYSMENU, DS_CENTER);
    LONG ex = ::GetWindowLong(owner->m_hWnd, GWL_EXSTYLE);
    ::SetWindowLong(owner->m_hWnd, GWL_EXSTYLE, ex & ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE));
    ::MoveWindow(owner->m_hWnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
}

void CTitleBar::PrepareWindow(CWnd* owner, bool keepSize) {
    if (!owner) return;
    (void)keepSize;
    MakeFullScreen(owner, true);
}
