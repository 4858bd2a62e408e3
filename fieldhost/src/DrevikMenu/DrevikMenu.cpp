#include "DrevikMenu/DrevikMenu.h"

#include <algorithm>

#include "DrevikMenu/MenuCatalogue.h"
#include "MenuSel/MenuRules.h"
#include "baseutil/zul_texts.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_controller.h"
#include "corekit/zul_folders.h"
#include "uikit/dlgdef.h"
#include "uikit/menuwnd.h"
#include "uikit/msgbox.h"
#include "uikit/sounds.h"
#include "uikit/zulcolors.h"

using zul_text::CZulString;

namespace {

constexpr const char* kSource = ".\\DrevikMenu";
constexpr UINT_PTR kBannerTimer = 1;
constexpr UINT kBannerPeriodMs = 6666;
// Opened by a tap on the banner.
constexpr const wchar_t* kMakerInfoPage = L"https://www.veltra.example/info";

struct MenuKind {
    const wchar_t* key;
    const wchar_t* help;
};
const MenuKind kMenus[] = {
    {L"menu_main", L"Veltra.htm#Main_Contents"},
    {L"menu_job", L"vdhJobMenu.htm#JobMenu"},
    {L"menu_config", L"vdhConfigureMenu.htm#ConfigureMenu"},
    {L"menu_exchange", L"vdhExchangeMenu.htm#ExchangeMenu"},
    {L"menu_messages", L"vdhMessageMenu.htm#MessagesMenu"},
    {L"menu_edit", L"vdhEditJobMenu.htm#EditJobMenu"},
    {L"menu_edit_roads", L"vdhEditRoadsMenu.htm#EditRoads"},
    {L"menu_cogo", L"vdhCogoMenu.htm#COGOMenu"},
    {L"menu_setup", L"vdhSetupMenu.htm#Setup"},
    {L"menu_survey", L"vdhSurveyMenu.htm#SurveyMenu"},
    {L"menu_stake", L"vdhStakeMenu.htm#StakeMenu"},
    {L"menu_apps", L"vdhAppsMenu.htm#AppsMenu"},
    {L"menu_stake_offsets", L"vdhStakeOffsets.htm#StakeOffsets"},
    {L"menu_cogo_area", L"vdhCogoAreaMenu.htm#CogoAreaMenu"},
    {L"menu_cogo_offsets", L"vdhCogoOffsetsMenu.htm#CogoOffsetsMenu"},
    {L"menu_cogo_curves", L"vdhCogoCurvesMenu.htm#InversePtToCurve"},
    {L"menu_cogo_inverse", L"vdhCogoInverseMenu.htm#CogoInverseMenu"},
    {L"menu_cogo_adjust", L"vdhCogoAdjustMenu.htm#CogoAdjustMenu"},
    {L"menu_cogo_traverse", L"vdhCogoTraverseMenu.htm#CogoTraverseMenu"},
    {L"menu_cogo_dtm", L"vdhCogoDTMMenu.htm#CogoDTMMenu"},
    {L"menu_vlx_upload", L"vlxUploadMenu.htm#UploadMenu"},
    {L"menu_vlx_download", L"vlxDownloadMenu.htm#DownloadMenu"},
};

int Row(const wchar_t* key) { return FindCatalogueIndex(key); }

constexpr int kMaxCells = 12;

} // namespace

// ---- manager ----

DrevikMenuManager::DrevikMenuManager(int titleBarHeight, DrevikMenu* holder)
    : m_titleBarHeight(titleBarHeight), m_entries(kCatalogueSize), m_holder(holder) {
    OfferByRules();
}

void DrevikMenuManager::Offer(int index) {
    if (index < 0 || index >= kCatalogueSize) return;
    MenuEntry& e = m_entries[static_cast<size_t>(index)];
    e.available = 1;
    e.command = GetCatalogueCommand(index);
    e.bitmap = GetCatalogueBitmap(index);
    e.handler = e.command != 0 ? &DrevikMenuManager::PostCommand : &DrevikMenuManager::OpenSubmenu;
    e.catalogueIndex = index;
}

void DrevikMenuManager::OfferByRules() {
    const MenuRuleState s = CurrentMenuRuleState();
    auto offer = [this](std::initializer_list<const wchar_t*> keys, bool when) {
        if (!when) return;
        for (const wchar_t* k : keys) Offer(Row(k));
    };
    const bool pp = s.VezPostProcessingKind();
    const bool notLgo = s.EditionNot({2, 6, 8});
    const int k = s.vezKind;
    offer({L"menu_job", L"menu_config", L"menu_exchange", L"menu_vlx_upload", L"menu_vlx_download", L"menu_edit"},
          true);
    offer({L"menu_edit_roads"}, notLgo && s.jobOpen && !(s.Gnss() && pp));
    offer({L"menu_setup"}, !(s.Ts() && s.tsKind == 3) && SubmenuHasPermittedItem(Row(L"menu_setup")));
    offer({L"menu_survey", L"menu_stake"}, !s.baseReceiver);
    offer({L"menu_cogo", L"show_map", L"connect", L"chat", L"menu_apps"}, true);
    offer({L"job_new", L"job_open", L"job_edit", L"job_delete", L"job_info", L"job_save_as"}, true);
    offer({L"config_survey", L"config_coord_system", L"config_global", L"config_backup", L"config_units",
           L"ts_config_temper_pressure", L"config_display", L"config_alarms", L"config_menus", L"config_codes",
           L"config_stake_reports", L"config_nimbrel"},
          true);
    offer({L"edit_points", L"edit_codes", L"edit_layers", L"edit_linework", L"edit_areas", L"edit_point_lists",
           L"edit_raw_data", L"edit_images", L"edit_stake_reports"},
          true);
    offer({L"vez_edit_sessions", L"vez_setup_session"}, s.Gnss() && s.VezUsesPostProcessing());
    offer({L"edit_simulator"}, s.Gnss() && s.vezReceiver == 2);
    offer({L"edit_roads", L"edit_road_horizontal", L"edit_road_vertical", L"edit_road_templates",
           L"edit_road_xsections", L"edit_road_string_set"},
          true);
    offer({L"export_to_job", L"export_to_file", L"export_to_tarvo", L"export_to_nimbrel", L"import_from_job",
           L"import_from_file", L"import_from_tarvo", L"import_from_nimbrel", L"dummy_item"},
          true);
    offer({L"vez_setup_start_base"},
          s.baseReceiver && ((k != 2 && k != 4 && k != 6 && k != 10) || (k == 2 && s.vezSubKind == 0)));
    offer({L"vez_setup_static_occup"}, k == 4);
    offer({L"vez_setup_status"}, true);
    offer({L"vez_setup_lumora"}, k != 4 && s.vezLumora);
    offer({L"vez_setup_known_pt_init"}, !pp && k != 2 && k != 10);
    offer({L"vez_survey_topo", L"vez_survey_autotopo"}, k != 4);
    offer({L"vez_survey_surface_topo"}, notLgo && k != 4);
    offer({L"vez_survey_xsection", L"vez_survey_find_station"}, notLgo && !pp);
    offer({L"vez_survey_tape_dim"}, !pp);
    offer({L"vez_setup_localization"}, !(s.Gnss() && k == 4) && !(s.Ts() && s.tsKind == 3));
    offer({L"ts_setup_backsight", L"ts_survey_topo", L"ts_setup_resection", L"ts_setup_remote_bm",
           L"ts_survey_tape_dim", L"ts_survey_missing_line"},
          true);
    offer({L"ts_survey_xsection", L"ts_survey_find_station", L"ts_survey_surface_topo"}, notLgo);
    offer({L"ts_survey_autotopo", L"ts_survey_monitor", L"ts_setup_remote_ctrl"}, s.tsKind == 2);
    offer({L"ts_survey_scanning"}, s.tsKind == 2 || s.tsScanningSupported);
    offer({L"ts_level_run", L"ts_two_peg_test"}, s.Ts() && s.tsKind == 3);
    offer({L"stake_points", L"stake_pt_in_dir", L"stake_point_list"}, true);
    const bool stakeLines = s.Ts() || !pp;
    offer({L"stake_lines", L"stake_curve", L"menu_stake_offsets", L"stake_offset_line", L"stake_offset_intersection",
           L"stake_offset_3pt_curve", L"stake_offset_curve", L"stake_offset_spiral", L"stake_linework"},
          stakeLines);
    offer({L"stake_real_time_road", L"stake_road", L"stake_slope", L"stake_surface"}, stakeLines && notLgo);
    offer({L"ts_stake_points", L"ts_stake_point_list", L"ts_stake_elevation"}, s.Ts() && s.tsKind == 3);
    for (int i = Row(L"menu_cogo_area"); i <= Row(L"cogo_dtm_contour"); ++i) Offer(i);
    offer(
        {L"take_photo", L"web_browser", L"photo_viewer", L"files_explorer", L"rss_news", L"task_schedule", L"timecard"},
        true);
    offer({L"nimbrl_job", L"export_to_quilmar", L"tarvo_inbox"}, true);
}

bool DrevikMenuManager::OpenSubmenu(int catalogueIndex) {
    if (!m_current) return false;
    std::unique_ptr<DrevikAbstractMenu> menu =
        MakeMenuWindow(catalogueIndex, m_current, this, m_current->GetSafeHwnd());
    if (!menu) return false;
    if (menu->GetCellCount() == 0) {
        // Nothing to show: the user stays where he is.
        menu->DestroyWindow();
        return false;
    }
    DrevikAbstractMenu* raw = menu.get();
    m_current->SetChildMenu(std::move(menu));
    m_current = raw;
    Layout();
    return true;
}

bool DrevikMenuManager::PostCommand(int command) {
    CWnd* frame = m_holder ? m_holder->GetFrame() : nullptr;
    if (frame && frame->GetSafeHwnd())
        ::PostMessage(frame->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(command & 0xFFFF), 0);
    return true;
}

bool DrevikMenuManager::PostMenuChanged() { return PostCommand(static_cast<int>(kCmdMenuChanged)); }

bool DrevikMenuManager::GoBack() {
    if (!m_current) return true;
    if (m_current == m_main) {
        AskExit();
        return true;
    }
    DrevikAbstractMenu* parent = m_current->GetParentMenu();
    if (!parent) return true;
    m_current = parent;
    parent->CloseChildMenu();
    parent->DropDrawingCache();
    Layout();
    PostMenuChanged();
    return true;
}

void DrevikMenuManager::AskExit() {
    CZulString caption;
    GetProductName(caption);
    const int answer =
        ShowMessageBox(m_current ? m_current->GetSafeHwnd() : nullptr, zul_text::Translate(L"Exit now?").c_str(),
                       caption.c_str(), MB_YESNO | MB_ICONQUESTION, MsgBoxOptions());
    if (answer == IDYES) PostCommand(static_cast<int>(kCmdAppExit));
}

void DrevikMenuManager::Layout() {
    if (!m_current || !m_main) return;
    SIZE size{};
    GetDisplaySize(size);
    m_main->MoveWindow(0, m_titleBarHeight, size.cx, size.cy - m_titleBarHeight, TRUE);
    RECT client{};
    m_main->GetClientRect(&client);
    for (DrevikAbstractMenu* m = m_current; m && m != m_main; m = m->GetParentMenu())
        m->MoveWindow(0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

// ---- menu window ----

std::unique_ptr<DrevikAbstractMenu> MakeMenuWindow(int keyIndex, DrevikAbstractMenu* parent, DrevikMenuManager* manager,
                                                   HWND parentWindow) {
    const CZulString key = GetCatalogueKey(keyIndex);
    for (const MenuKind& m : kMenus)
        if (key == m.key) {
            auto w = std::make_unique<DrevikAbstractMenu>(parent, manager, m.help, keyIndex, parentWindow);
            w->BuildItems(keyIndex);
            return w;
        }
    return nullptr;
}

void DrevikAbstractMenu::GridFor(int mode, int& columns, int& rows, RECT& margins) {
    switch (mode) {
    case DISPLAY_VGA:
        columns = 3;
        rows = 4;
        margins = RECT{2, 2, 2, 2};
        break;
    case DISPLAY_WIDE1024:
        columns = 6;
        rows = 2;
        margins = RECT{5, 35, 5, 25};
        break;
    default:
        columns = 4;
        rows = 3;
        margins = RECT{2, 2, 2, 2};
        break;
    }
}

DrevikAbstractMenu::DrevikAbstractMenu(DrevikAbstractMenu* parentMenu, DrevikMenuManager* manager,
                                       const wchar_t* helpTopic, int key, HWND parentWindow)
    : m_parentMenu(parentMenu), m_manager(manager), m_helpTopic(helpTopic), m_key(key) {
    RECT r{};
    if (parentWindow) ::GetClientRect(parentWindow, &r);
    static const wchar_t kMenuClass[] = L"DrevikMenu";
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = kMenuClass;
        return ::RegisterClass(&wc) != 0;
    }();
    (void)registered;
    CreateEx(0, kMenuClass, L"SPECIAL_WINDOW", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, r,
             CWnd::FromHandle(parentWindow), 1000);
    m_depth = CountMenuWindow(true);
    m_counted = true;
    CBitmap highlight;
    const UINT hid = GetDisplayMode() == DISPLAY_QVGA ? 3355 : GetDisplayMode() == DISPLAY_WIDE1024 ? 3356 : 3357;
    if (highlight.LoadBitmap(hid)) {
        BITMAP bm{};
        highlight.GetBitmap(&bm);
        m_highlightSize = SIZE{bm.bmWidth, bm.bmHeight};
        m_highlight = static_cast<HBITMAP>(highlight.Detach());
    }
    ComputeGrid();
    // Without the picture library the menu has no banner and its timer has nothing to do.
    m_banner = std::make_unique<CMenuBanner>();
    if (m_banner->HasDecoder()) {
        BannerStep();
        ::SetTimer(m_hWnd, kBannerTimer, kBannerPeriodMs, nullptr);
    }
}

RECT DrevikAbstractMenu::GetBannerArea() const {
    RECT client{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    const int rows = m_columns > 0 ? (GetCellCount() + m_columns - 1) / m_columns : 0;
    client.top = std::min(client.bottom, static_cast<LONG>(m_content.top + rows * m_cellHeight));
    return client;
}

void DrevikAbstractMenu::BannerStep() {
    if (m_banner && m_banner->Step(GetDisplayMode()) && m_hWnd) Invalidate(FALSE);
}

DrevikAbstractMenu::~DrevikAbstractMenu() {
    m_child.reset();
    if (GetSafeHwnd()) {
        ::KillTimer(m_hWnd, kBannerTimer);
        DestroyWindow();
    }
    if (m_counted) CountMenuWindow(false);
    if (m_font) DeleteObject(m_font);
    if (m_highlight) DeleteObject(m_highlight);
}

void DrevikAbstractMenu::ComputeGrid() {
    RECT margins{};
    GridFor(GetDisplayMode(), m_columns, m_rows, margins);
    RECT c{};
    if (GetSafeHwnd()) GetClientRect(&c);
    m_content = RECT{c.left + margins.left, c.top + margins.top, c.right - margins.right, c.bottom - margins.bottom};
    m_cellWidth = std::max(0, static_cast<int>((m_content.right - m_content.left) / m_columns));
    m_cellHeight = std::max(0, static_cast<int>((m_content.bottom - m_content.top) / m_rows));
}

bool DrevikAbstractMenu::BuildItems(int keyIndex) {
    DrevikMenu* holder = m_manager ? m_manager->GetHolder() : nullptr;
    XmlMenu* menu = holder ? FindMenu(holder->GetMenuFile(), keyIndex) : nullptr;
    if (!menu) {
        zul_AssertFailed(kSource, __LINE__, L"no menu to build the cells from");
        return false;
    }
    m_cells.clear();
    const int platform = GetMenuPlatform();
    for (int i = 0; i < menu->GetChildCount(); ++i) {
        const XmlMenuNode* node = menu->GetChild(i);
        if (platform <= 1 && IsNodeVisible(node, false)) AddItem(node->GetId(platform), node->GetDisplayName());
    }
    if (!m_cells.empty()) SelectItem(0, true);
    return true;
}

void DrevikAbstractMenu::AddItem(int index, const CZulString& caption) {
    if (GetCellCount() >= kMaxCells) {
        zul_AssertFailed(kSource, __LINE__, L"a menu shows at most twelve icons");
        return;
    }
    if (index < 0 || index >= kCatalogueSize || !m_manager) return;
    const MenuEntry& e = m_manager->GetEntry(index);
    if (!e.available) return;
    MenuEntry cell = e;
    cell.caption = zul_text::Translate(caption);
    m_cells.push_back(cell);
}

int DrevikAbstractMenu::HitTest(int x, int y) const {
    if (m_cellWidth <= 0 || m_cellHeight <= 0) return -1;
    const int cx = x - m_content.left, cy = y - m_content.top;
    if (cx < 0 || cy < 0) return -1;
    const int column = cx / m_cellWidth, row = cy / m_cellHeight;
    if (column >= m_columns) return -1;
    const int i = column + row * m_columns;
    if (i >= GetCellCount() || m_cells[static_cast<size_t>(i)].catalogueIndex == kCatalogueDummyItem) return -1;
    return i;
}

RECT DrevikAbstractMenu::GetCellScreenRect(int cell) const {
    RECT r{m_content.left + (cell % m_columns) * m_cellWidth, m_content.top + (cell / m_columns) * m_cellHeight, 0, 0};
    r.right = r.left + m_cellWidth;
    r.bottom = r.top + m_cellHeight;
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(&a);
    ClientToScreen(&b);
    return RECT{a.x, a.y, b.x, b.y};
}

void DrevikAbstractMenu::SelectItem(int cell, bool repaint) {
    m_selected = cell;
    if (repaint && GetSafeHwnd()) Invalidate(FALSE);
}

void DrevikAbstractMenu::PressItem(int cell) {
    if (cell >= 0 && cell < GetCellCount()) {
        m_pressed = m_pointer = cell;
        SelectItem(cell, true);
    }
}

bool DrevikAbstractMenu::ActivateItem(int cell) {
    bool done = false;
    if (cell >= 0 && cell == m_pressed && cell < GetCellCount()) {
        const MenuEntry e = m_cells[static_cast<size_t>(cell)];
        if (e.catalogueIndex != kCatalogueDummyItem && e.bitmap != 0 && e.handler && m_manager) {
            SelectItem(cell, true);
            m_pressed = m_pointer = -1;
            if (e.command != 0) {
                (m_manager->*e.handler)(e.command);
            } else {
                (m_manager->*e.handler)(e.catalogueIndex);
                m_manager->PostMenuChanged();
            }
            return true;
        }
    }
    m_pressed = m_pointer = -1;
    if (GetSafeHwnd()) Invalidate(FALSE);
    return done;
}

void DrevikAbstractMenu::SetChildMenu(std::unique_ptr<DrevikAbstractMenu> child) { m_child = std::move(child); }

void DrevikAbstractMenu::CloseChildMenu() {
    if (m_child && m_child->GetSafeHwnd()) m_child->DestroyWindow();
    m_child.reset();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void DrevikAbstractMenu::DropDrawingCache() {
    if (m_font) DeleteObject(m_font);
    m_font = nullptr;
    m_lineHeight = 0;
    ComputeGrid();
    SelectItem(m_selected, true);
}

void DrevikAbstractMenu::Move(int key) {
    const int n = GetCellCount(), c = m_columns, s = m_selected;
    if (n == 0) return;
    int t = s;
    switch (key) {
    case VK_UP:
        t = s - c;
        if (t < 0) t = ((c + s - 1) % c) + n - c;
        break;
    case VK_DOWN:
        t = s + c;
        if (t >= n) t = (s + c - n + 1) % c;
        break;
    case VK_LEFT: t = s == 0 ? n - 1 : s - 1; break;
    case VK_RIGHT: t = (s + 1) % n; break;
    default: return;
    }
    if (t < 0 || t >= n) t = 0;
    m_pointer = t;
    SelectItem(t, true);
}

void DrevikAbstractMenu::OnKey(UINT key, bool down) {
    if (m_child && m_child->GetSafeHwnd()) {
        m_child->OnKey(key, down);
        return;
    }
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        if (down) PressItem(m_selected);
        else if (key == VK_RETURN) ActivateItem(m_selected);
        else ActivateItem(m_selected);
        break;
    case VK_ESCAPE:
    case VK_BACK:
        if (down && m_manager) m_manager->GoBack();
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        if (down) Move(static_cast<int>(key));
        break;
    default: break;
    }
}

LRESULT DrevikAbstractMenu::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        Paint(dc);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
        ComputeGrid();
        if (m_banner) m_banner->Drop();
        break;
    case WM_TIMER:
        if (wParam == kBannerTimer) {
            BannerStep();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        PressItem(HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        SetCapture(m_hWnd);
        return 0;
    case WM_MOUSEMOVE: {
        const int hit = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_pressed >= 0 && hit != m_pointer) {
            m_pointer = hit;
            Invalidate(FALSE);
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        ReleaseCapture();
        const int hit = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (hit >= 0) {
            PlayClickSound();
        } else if (m_banner && m_banner->GetTop() >= 0 && GET_Y_LPARAM(lParam) >= m_banner->GetTop()) {
            PlayClickSound();
            m_pressed = m_pointer = -1;
            if (!LaunchBrowser(kMakerInfoPage, false)) zul_LogW(1, L"the browser could not be started");
            return 0;
        }
        ActivateItem(hit);
        return 0;
    }
    case WM_KEYDOWN: OnKey(static_cast<UINT>(wParam), true); return 0;
    case WM_KEYUP: OnKey(static_cast<UINT>(wParam), false); return 0;
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void DrevikAbstractMenu::Paint(HDC dc) {
    if (m_child && m_child->GetSafeHwnd()) return;
    RECT client{};
    GetClientRect(&client);
    HBRUSH back = CreateSolidBrush(ZulColors::GetColor(0));
    FillRect(dc, &client, back);
    DeleteObject(back);
    if (!m_font) {
        LOGFONT lf{};
        const int mode = GetDisplayMode();
        const int d = mode == DISPLAY_QVGA ? 7 : mode == DISPLAY_WIDE1024 ? 8 : 14;
        lf.lfHeight = -std::max(8, (std::min(m_cellWidth, m_cellHeight) / d) * 96 / 72);
        lf.lfWeight = mode == DISPLAY_QVGA ? FW_NORMAL : FW_BOLD;
        wcscpy(lf.lfFaceName, mode == DISPLAY_QVGA ? L"Arial" : L"Arial Bold");
        m_font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(dc, m_font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        m_lineHeight = tm.tmHeight + tm.tmExternalLeading;
        SelectObject(dc, old);
    }
    for (int i = 0; i < GetCellCount(); ++i)
        if (m_cells[static_cast<size_t>(i)].catalogueIndex != kCatalogueDummyItem) DrawCell(dc, i);
    // Only the main menu shows the banner.
    if (m_banner && m_depth == 1) m_banner->Draw(dc, GetBannerArea());
}

void DrevikAbstractMenu::DrawCell(HDC dc, int i) {
    const MenuEntry& e = m_cells[static_cast<size_t>(i)];
    const bool wide = GetDisplayMode() == DISPLAY_WIDE1024;
    RECT cell{m_content.left + (i % m_columns) * m_cellWidth, m_content.top + (i / m_columns) * m_cellHeight, 0, 0};
    cell.right = cell.left + m_cellWidth - 2;
    cell.bottom = cell.top + m_cellHeight - (wide ? 20 : 0);
    if (wide) cell.left += 2;
    const bool pressed = i == m_pressed && i == m_pointer;
    if (!pressed && i == m_selected) {
        HPEN pen = CreatePen(PS_SOLID, wide ? 3 : 2, ZulColors::GetColor(11));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, cell.left, cell.top, cell.right, cell.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    const int lines = GetDisplayMode() == DISPLAY_QVGA ? 1 : 2;
    RECT text{cell.left, cell.bottom - lines * m_lineHeight, cell.right, cell.bottom};
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ZulColors::GetColor(1));
    const bool hasSpace = e.caption.str().find_first_of(L" \r\n\t") != std::wstring::npos;
    SIZE extent{};
    GetTextExtentPoint32(dc, e.caption.c_str(), e.caption.GetLength(), &extent);
    if (hasSpace && extent.cx > text.right - text.left) {
        if (text.bottom - text.top < 2 * m_lineHeight) text.top = text.bottom - 2 * m_lineHeight;
        DrawText(dc, e.caption.c_str(), -1, &text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    } else {
        DrawText(dc, e.caption.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, oldFont);
    const int top = cell.top + (wide ? 5 : 3);
    const RECT iconArea{cell.left, top, cell.right, text.top};
    if (pressed && m_highlight) DrawBitmapCentred(dc, m_highlight, iconArea, 0);
    CBitmap icon;
    if (e.bitmap == 0) {
        zul_AssertFailed(kSource, __LINE__, L"menu cell without a bitmap");
    } else if (icon.LoadBitmap(static_cast<UINT>(e.bitmap))) {
        DrawBitmapCentred(dc, static_cast<HBITMAP>(icon.GetSafeHandle()), iconArea, pressed ? (wide ? 5 : 3) : 0);
    }
}

// ---- holder ----

DrevikMenu::DrevikMenu(CWnd* frame) : m_frame(frame), m_file(std::make_unique<XmlMenuFile>()) {
    // The user's own arrangement when there is one, else the edition's default.
    if (!LoadUserOrDefaultMenu(*m_file)) zul_AssertFailed(kSource, __LINE__, L"no menu file could be loaded");
}

DrevikMenu::~DrevikMenu() {
    m_mainMenu.reset();
    m_manager.reset();
}

void DrevikMenu::Rebuild() {
    m_mainMenu.reset();
    m_manager = std::make_unique<DrevikMenuManager>(m_titleBarHeight, this);
    m_mainMenu =
        MakeMenuWindow(kCatalogueMenuMain, nullptr, m_manager.get(), m_frame ? m_frame->GetSafeHwnd() : nullptr);
    m_manager->SetMainMenu(m_mainMenu.get());
    m_manager->Layout();
}

void DrevikMenu::Refresh(bool keep) {
    if (keep && m_manager) {
        m_manager->Layout();
        if (DrevikAbstractMenu* cur = m_manager->GetCurrentMenu()) cur->DropDrawingCache();
        return;
    }
    Rebuild();
}

void DrevikMenu::RebuildCells() {
    if (!m_manager) return;
    for (DrevikAbstractMenu* m = m_manager->GetCurrentMenu(); m; m = m->GetParentMenu()) m->BuildItems(m->GetKey());
}

bool DrevikMenu::IsAtMainMenu() const { return m_manager && m_manager->GetCurrentMenu() == m_manager->GetMainMenu(); }

int DrevikMenu::GetCurrentDepth() const {
    DrevikAbstractMenu* cur = m_manager ? m_manager->GetCurrentMenu() : nullptr;
    return cur ? cur->GetDepth() : 0;
}

void DrevikMenu::OnKey(UINT virtualKey, bool down) {
    if (m_mainMenu) m_mainMenu->OnKey(virtualKey, down);
}
