// Owner-drawn menus: copies of ordinary menus, records behind items, sizes, the scheme-coloured
// picture of an item, and a popup tracked on a screen.
#include "uikit/dlgfonts.h"
#include "uikit/zulcolors.h"
#include "uikit/zulmenu.h"
#include "uikit_test_support.h"

using namespace uitestsupport;

namespace {
constexpr int kMenuTemplate = 7140;
constexpr int kShow = 401;
enum { kCmdOpen = 501, kCmdRename, kCmdDelete, kCmdInfo };

// Open, Rename (greyed), a separator, Delete (checked), More -> Info.
struct TSource {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    TSource() {
        AppendMenu(sub, MF_STRING, kCmdInfo, L"Info");
        AppendMenu(menu, MF_STRING, kCmdOpen, L"Open");
        AppendMenu(menu, MF_STRING | MF_GRAYED, kCmdRename, L"Rename");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING | MF_CHECKED, kCmdDelete, L"Delete");
        AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
    }
    ~TSource() { DestroyMenu(menu); }
};

ULONG_PTR DataAt(HMENU menu, UINT position) {
    MENUITEMINFO info{};
    info.fMask = MIIM_DATA;
    EXPECT_TRUE(GetMenuItemInfo(menu, position, TRUE, &info));
    return info.dwItemData;
}

class CMenuScreen : public CDlgBase {
public:
    CMenuScreen()
        : CDlgBase(ResDefSet(kMenuTemplate, kMenuTemplate, kMenuTemplate, kMenuTemplate), nullptr, true) {}
    static void Register() {
        static bool done = [] {
            TestLibrary();
            zul_mfc::CDialogDecl d(L"Files", 160, 150);
            d.Id(kMenuTemplate).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
            d.ControlAt(kShow, zul_mfc::ECtlKind::PushButton, L"Menu", 4, 40, 70, 18);
            MfcRegisterDialog(L"uikittestres.dll", d);
            return true;
        }();
        (void)done;
    }
    HMENU source = nullptr;
    std::vector<UINT> results, commands;
    int closed = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == kShow && HIWORD(wParam) == BN_CLICKED) {
            RECT r;
            ::GetWindowRect(::GetDlgItem(m_hWnd, kShow), &r);
            results.push_back(static_cast<UINT>(
                CZulMenu::ShowOwnerDrawnPopup(source, TPM_RETURNCMD, r.left, r.bottom, this)));
            return TRUE;
        }
        if (LOWORD(wParam) >= kCmdOpen && LOWORD(wParam) <= kCmdInfo) commands.push_back(LOWORD(wParam));
        return CDlgBase::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == ZUL_WM_MENU_CLOSED) ++closed;
        return CDlgBase::WindowProc(message, wParam, lParam);
    }
};

class ZulMenu : public UiTest {};
} // namespace

TEST_F(ZulMenu, CopyPutsAZeroSizeItemFirstAndKeepsStatesAndSubmenus) {
    TSource src;
    {
        CZulMenu copy;
        ASSERT_TRUE(copy.CreateCopyOf(src.menu));
        EXPECT_TRUE(copy.IsCopy());
        ASSERT_EQ(copy.GetMenuItemCount(), 6);
        EXPECT_EQ(copy.GetMenuItemID(0), 0xFFFFFFFFu);
        EXPECT_EQ(DataAt(copy.m_hMenu, 0), static_cast<ULONG_PTR>(-1));
        struct TRecord {
            UINT flags;
            const wchar_t* text;
            UINT id; // of the system item one position further down
        } want[] = {
            {MF_OWNERDRAW, L"Open", kCmdOpen},
            {MF_OWNERDRAW | MF_GRAYED, L"Rename", kCmdRename},
            {MF_OWNERDRAW | MF_SEPARATOR, L"", 0},
            {MF_OWNERDRAW | MF_CHECKED, L"Delete", kCmdDelete},
            {MF_OWNERDRAW | MF_POPUP, L"More", 0xFFFFFFFFu},
        };
        ASSERT_EQ(copy.GetRecordCount(), std::size(want));
        for (size_t i = 0; i < std::size(want); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(copy.GetRecord(static_cast<int>(i))->flags, want[i].flags);
            EXPECT_STREQ(copy.GetItemText(static_cast<int>(i)), want[i].text);
            EXPECT_EQ(copy.GetMenuItemID(static_cast<int>(i) + 1), want[i].id);
            EXPECT_EQ(DataAt(copy.m_hMenu, static_cast<UINT>(i) + 1), i);
        }
        EXPECT_EQ(GetSubMenu(copy.m_hMenu, 5), src.sub);
        EXPECT_EQ(copy.GetItemText(5), nullptr);
        EXPECT_FALSE(copy.CreateCopyOf(src.menu)) << "a copy is made once";
    }
    EXPECT_TRUE(IsMenu(src.sub)) << "the copy's end leaves the shared submenu alone";
    CZulMenu copy;
    ASSERT_TRUE(copy.CreateCopyOf(src.menu));
    HMENU handle = copy.m_hMenu;
    EXPECT_TRUE(copy.DestroyKeepingSubMenus());
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_TRUE(IsMenu(src.sub));
    EXPECT_EQ(GetMenuItemCount(src.menu), 5);
    CZulMenu none;
    EXPECT_FALSE(none.CreateCopyOf(nullptr));
    EXPECT_FALSE(IsMenu(none.m_hMenu));
}

// A copy's items sit one position below their records: lookups by command go through the
// item's data, so the last item is found and the right record changes.
TEST_F(ZulMenu, CommandLookupsOnACopyReachTheRightRecord) {
    TSource src;
    CZulMenu copy;
    ASSERT_TRUE(copy.CreateCopyOf(src.menu));
    EXPECT_EQ(copy.FindItemByCommand(kCmdDelete), 4);
    EXPECT_EQ(copy.FindItemByCommand(kCmdOpen), 1);
    EXPECT_EQ(copy.FindItemByCommand(kCmdInfo), -1) << "a submenu's own items are not the menu's";
    EXPECT_TRUE(copy.IsItem(kCmdDelete));
    ASSERT_TRUE(copy.ModifyItem(kCmdDelete, MF_BYCOMMAND | MF_GRAYED, 777, L"ignored"));
    EXPECT_EQ(copy.GetRecord(3)->flags, static_cast<UINT>(MF_OWNERDRAW | MF_GRAYED));
    EXPECT_STREQ(copy.GetItemText(3), L"Delete") << "the record keeps its text";
    EXPECT_EQ(copy.GetRecord(2)->flags, static_cast<UINT>(MF_OWNERDRAW | MF_SEPARATOR)) << "the neighbour stays";
    EXPECT_EQ(copy.GetMenuItemID(4), 777u);
    EXPECT_EQ(DataAt(copy.m_hMenu, 4), 3u);
    EXPECT_EQ(GetMenuState(copy.m_hMenu, 777, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    ASSERT_TRUE(copy.SetItemText(kCmdOpen, L"Open job", false));
    EXPECT_STREQ(copy.GetItemText(0), L"Open job");
    ASSERT_TRUE(copy.SetItemText(2, L"Rename job", true));
    EXPECT_STREQ(copy.GetItemText(1), L"Rename job");
    EXPECT_FALSE(copy.SetItemText(0, L"placeholder", true)) << "the zero-size item has no record";
    EXPECT_FALSE(copy.ModifyItem(9999, MF_BYCOMMAND, 1, L"x"));
    EXPECT_FALSE(copy.ModifyItem(kCmdOpen, MF_BYCOMMAND, 1, nullptr)) << "no text without the separator flag";
}

TEST_F(ZulMenu, AppendsAndInsertsRefuseWhatCannotBeDrawn) {
    CZulMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_FALSE(menu.AppendSeparator(1)) << "an empty menu";
    EXPECT_FALSE(menu.AppendItem(MF_STRING, 1, nullptr));
    EXPECT_TRUE(menu.AppendItem(MF_STRING, 1, L"Store"));
    EXPECT_TRUE(menu.AppendItem(MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(menu.AppendItemAt(3, L"Stake", MF_CHECKED));
    EXPECT_TRUE(menu.InsertItem(0, MF_BYPOSITION, 4, L"Measure"));
    EXPECT_FALSE(menu.AppendItemWithBitmap(0, 5, nullptr, nullptr));
    EXPECT_TRUE(menu.AppendSeparator(2));
    EXPECT_FALSE(menu.AppendBitmapItem(0, 6, nullptr));
    EXPECT_FALSE(menu.InsertBitmapItem(0, 0, 6, nullptr));
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    // Position: command, data (record index).
    const std::vector<std::pair<UINT, ULONG_PTR>> want{{4, 3}, {1, 0}, {0, 1}, {3, 2}, {0xFFFF - 2, 4}};
    for (UINT i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu.GetMenuItemID(static_cast<int>(i)), want[i].first);
        EXPECT_EQ(DataAt(menu.m_hMenu, i), want[i].second);
    }
    EXPECT_EQ(menu.GetRecord(4)->flags, static_cast<UINT>(MF_OWNERDRAW | MF_SEPARATOR));
    EXPECT_EQ(menu.FindItemByCommand(3), 3);
    EXPECT_EQ(menu.FindItemByCommand(0xFFFF - 2), 4) << "the last position counts as well";
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(8, 8, 1, 32, nullptr));
    EXPECT_TRUE(menu.SetItemBitmap(3, MF_BYCOMMAND | ZUL_MENU_BITMAP_RIGHT, picture));
    EXPECT_EQ(menu.GetRecord(2)->bitmap, static_cast<HBITMAP>(picture));
    EXPECT_EQ(menu.GetRecord(2)->flags, static_cast<UINT>(MF_OWNERDRAW | MF_CHECKED | ZUL_MENU_BITMAP_RIGHT));
    EXPECT_FALSE(menu.SetItemBitmap(42, MF_BYCOMMAND, picture));
    EXPECT_TRUE(menu.RemoveAllItems());
    EXPECT_EQ(menu.GetMenuItemCount(), 0);
    EXPECT_EQ(menu.GetRecordCount(), 0u);
}

TEST_F(ZulMenu, ItemsMeasureTheirTextCheckMarkAndPicture) {
    CZulMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    const SIZE check = menu.GetCheckSize();
    ASSERT_EQ(check.cx, 16) << "the check mark of the VGA screens";
    ASSERT_EQ(check.cy, 16);
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(12, 12, 1, 32, nullptr));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 1, L"Open"));
    ASSERT_TRUE(menu.AppendItem(MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"More"));
    ASSERT_TRUE(menu.AppendItem(MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(menu.AppendItemWithBitmap(MF_STRING, 4, L"Delete", picture));
    HDC dc = GetDC(nullptr);
    LOGFONT lf{};
    ASSERT_TRUE(GetDialogFont()->GetLogFont(&lf));
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    auto text = [dc](const wchar_t* s) {
        SIZE sz{};
        GetTextExtentPoint32(dc, s, static_cast<int>(wcslen(s)), &sz);
        return sz;
    };
    auto rowHeight = [&](SIZE t) {
        int h = std::max<int>(t.cy * 170 / 100, check.cy + 2);
        return h + (h - check.cy) % 2;
    };
    const SIZE open = text(L"Open"), more = text(L"More"), del = text(L"Delete");
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    ASSERT_GT(open.cy, 0);
    struct TCase {
        LONG_PTR data;
        int width, height;
    } cases[] = {
        {-1, 0, 0},                                                                       // the placeholder
        {0, open.cx + 8 + 16 + 4, rowHeight(open) + 2},                                   // first: 2 higher
        {1, more.cx + 8 + 8 + 16 + 4, rowHeight(more)},                                   // submenu arrow
        {2, 16 + 4, 4},                                                                   // separator
        {3, del.cx + 8 + 12 + 16 + 4, rowHeight(del) + 2},                                // picture, last
        {4, 0, 0},                                                                        // past the records
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.data);
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_MENU;
        mi.itemWidth = mi.itemHeight = 99;
        mi.itemData = static_cast<ULONG_PTR>(c.data);
        menu.MeasureItem(&mi);
        EXPECT_EQ(static_cast<int>(mi.itemWidth), c.width);
        EXPECT_EQ(static_cast<int>(mi.itemHeight), c.height);
        if (c.data >= 0 && c.data != 2 && c.data < 4) {
            EXPECT_EQ((c.height - check.cy) % 2, 0) << "the mark centres";
        }
    }
}

namespace {
// One item drawn into a picture of 120 x 30 on a neutral ground.
struct TDrawn {
    static constexpr int kW = 120, kH = 30;
    TCanvas canvas{kW, kH, RGB(1, 2, 3)};
    TDrawn(CZulMenu& menu, LONG_PTR record, UINT state) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_MENU;
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = state;
        di.hDC = canvas.dc;
        di.rcItem = RECT{0, 0, kW, kH};
        di.itemData = static_cast<ULONG_PTR>(record);
        menu.DrawItem(&di);
    }
    COLORREF At(int x, int y) const { return GetPixel(canvas.dc, x, y); }
    int Count(COLORREF c, RECT r) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
        return n;
    }
};
} // namespace

TEST_F(ZulMenu, ItemsDrawInTheSchemeAsOneFramedPanel) {
    using ZulColors::GetColor;
    CZulMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 1, L"Open"));
    ASSERT_TRUE(menu.AppendItem(MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 3, L"Rename"));
    ASSERT_TRUE(menu.AppendItem(MF_STRING, 4, L"Delete"));
    const COLORREF ground = RGB(1, 2, 3), mark = RGB(0x10, 0xA0, 0x40);
    const RECT markArea{6, 0, 6 + 16, TDrawn::kH}, textArea{26, 2, 110, 28};
    {
        SCOPED_TRACE("first, checked");
        TDrawn d(menu, 0, ODS_CHECKED);
        EXPECT_EQ(d.At(0, 15), GetColor(23));
        EXPECT_EQ(d.At(1, 15), GetColor(24));
        EXPECT_EQ(d.At(119, 15), GetColor(25));
        EXPECT_EQ(d.At(118, 15), GetColor(26));
        EXPECT_EQ(d.At(60, 0), GetColor(23)) << "the first record's top line";
        EXPECT_EQ(d.At(60, 1), GetColor(24));
        EXPECT_EQ(d.At(112, 20), GetColor(9));
        EXPECT_EQ(d.At(60, 29), GetColor(9)) << "no bottom line above the last record";
        EXPECT_GT(d.Count(mark, markArea), 0) << "the check mark at left + 4";
        EXPECT_GT(d.Count(GetColor(10), textArea), 0);
        EXPECT_EQ(d.Count(ground, RECT{0, 0, TDrawn::kW, TDrawn::kH}), 0);
    }
    {
        SCOPED_TRACE("separator");
        TDrawn d(menu, 1, 0);
        EXPECT_EQ(d.At(60, 5), GetColor(26)) << "upper half";
        EXPECT_EQ(d.At(60, 20), GetColor(24)) << "lower half";
        EXPECT_EQ(d.At(10, 5), GetColor(9)) << "the line keeps clear of the check column";
    }
    {
        SCOPED_TRACE("middle, selected and greyed");
        TDrawn d(menu, 2, ODS_SELECTED | ODS_GRAYED);
        EXPECT_EQ(d.At(60, 0), GetColor(11));
        EXPECT_EQ(d.At(112, 20), GetColor(11));
        EXPECT_EQ(d.Count(mark, markArea), 0);
        EXPECT_GT(d.Count(GetSysColor(COLOR_GRAYTEXT), textArea), 0);
        EXPECT_EQ(d.Count(GetColor(10), textArea), 0);
    }
    {
        SCOPED_TRACE("last, focused");
        TDrawn d(menu, 3, ODS_FOCUS);
        EXPECT_EQ(d.At(60, 29), GetColor(25)) << "the last record's bottom line";
        EXPECT_EQ(d.At(60, 28), GetColor(26));
        EXPECT_EQ(d.At(112, 10), GetColor(20));
    }
    {
        SCOPED_TRACE("placeholder and past the records");
        TDrawn none(menu, -1, 0), past(menu, 4, 0);
        EXPECT_EQ(none.Count(ground, RECT{0, 0, TDrawn::kW, TDrawn::kH}), TDrawn::kW * TDrawn::kH);
        EXPECT_EQ(past.Count(ground, RECT{0, 0, TDrawn::kW, TDrawn::kH}), TDrawn::kW * TDrawn::kH);
    }
}

TEST_F(ZulMenu, APopupShownOnAScreenSendsTheChosenCommandAndTellsItClosed) {
    CMenuScreen::Register();
    TSource src;
    CMenuScreen screen;
    screen.source = src.menu;
    RECT open{}, del{};
    const std::wstring png = (PictureDir() / "owner-drawn-menu.png").wstring();
    RunScreen(screen, kMenuTemplate, [&](zul_uitest::CUiScript& s) {
        s.Tap(kShow)
            .Check("rows measured by the menu",
                   [&](HWND) { return MfcMenuItemScreenRect(kCmdOpen, &open) && MfcMenuItemScreenRect(kCmdDelete, &del); })
            .Check("picture", [&](HWND) { return RenderToPng(MfcTrackedMenuWindow(), png.c_str()) != FALSE; })
            .ChooseMenuItem(kCmdRename) // greyed: nothing happens
            .Check("still open", [](HWND) { return MfcTrackedMenuWindow() != nullptr; })
            .ChooseMenuItem(kCmdDelete)
            .Check("closed", [&](HWND) { return MfcTrackedMenuWindow() == nullptr && screen.closed == 1; })
            .Tap(kShow)
            .Key(VK_ESCAPE)
            .Check("closed again", [&](HWND) { return MfcTrackedMenuWindow() == nullptr && screen.closed == 2; });
    });
    EXPECT_EQ(screen.results, (std::vector<UINT>{kCmdDelete, 0}));
    EXPECT_TRUE(screen.commands.empty()) << "TPM_RETURNCMD posts nothing";
    EXPECT_EQ(open.bottom - open.top, 0 + [] {
        CZulMenu m;
        m.CreatePopupMenu();
        m.AppendItem(0, 1, L"Open");
        m.AppendItem(0, 2, L"x");
        MEASUREITEMSTRUCT mi{};
        mi.itemData = 0;
        m.MeasureItem(&mi);
        return static_cast<int>(mi.itemHeight);
    }()) << "the first row is the menu's own measure";
    EXPECT_GT(open.bottom - open.top, 0);
    EXPECT_TRUE(std::filesystem::exists(png));
    EXPECT_TRUE(IsMenu(src.sub)) << "the temporary copy leaves the source's submenu";
    EXPECT_EQ(GetMenuItemCount(src.menu), 5);
    EXPECT_FALSE(CZulMenu::ShowOwnerDrawnPopup(nullptr, 0, 0, 0, &screen));
}
