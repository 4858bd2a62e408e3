#include "MenuSel/MenuRules.h"

#include <algorithm>
#include <initializer_list>

#include "DrevikMenu/MenuCatalogue.h"
#include "DrevikMenu/XmlMenu.h"
#include "app/AppState.h"
#include "baseutil/zul_format.h"
#include "baseutil/zul_ini.h"
#include "baseutil/zul_trace.h"
#include "corekit/zul_edition.h"
#include "corekit/zul_folders.h"

namespace {

constexpr const char* kSource = ".\\MenuRules";
const MenuRuleState* g_override = nullptr;
std::unique_ptr<MenuSettings> g_settings;

int Cmd(const wchar_t* key) { return GetCatalogueCommand(FindCatalogueIndex(key)); }

bool IsOneOf(int command, std::initializer_list<const wchar_t*> keys) {
    return std::any_of(keys.begin(), keys.end(), [command](const wchar_t* k) { return Cmd(k) == command; });
}

bool VezSurveyAvailable(const MenuRuleState& s, int c) {
    if (!s.jobOpen) return false;
    const int k = s.vezKind;
    const bool pp = s.VezPostProcessingKind();
    if (c == Cmd(L"vez_setup_status")) return true;
    if (c == Cmd(L"vez_setup_localization")) return !(s.Gnss() && k == 4) && !(s.Ts() && s.tsKind == 3);
    if (c == Cmd(L"vez_setup_start_base"))
        return !((k == 2 && s.vezSubKind != 0) || k == 4 || ((k == 6 || k == 10) && s.vezSubKind != 14));
    if (IsOneOf(c, {L"vez_survey_topo", L"vez_survey_autotopo"})) return k != 4;
    if (c == Cmd(L"vez_setup_static_occup")) return k == 4;
    if (c == Cmd(L"vez_survey_surface_topo")) return k != 4 && s.edition != 6;
    if (c == Cmd(L"vez_survey_find_station")) return s.EditionNot({2, 6, 8}) && !pp;
    if (s.Gnss() && s.edition == 6) return false;
    if (c == Cmd(L"vez_setup_known_pt_init")) return !pp && k != 2 && k != 10;
    if (IsOneOf(c, {L"vez_survey_tape_dim", L"vez_survey_xsection"})) return !pp;
    if (c == Cmd(L"vez_setup_lumora")) return k != 4 && s.vezLumora;
    return false;
}

bool TsSurveyAvailable(const MenuRuleState& s, int c) {
    if (s.tsKind == 3) return IsOneOf(c, {L"ts_level_run", L"ts_two_peg_test"});
    const bool robotic = s.tsKind == 2;
    if (IsOneOf(c,
                {L"ts_setup_backsight", L"ts_survey_topo", L"ts_setup_resection", L"ts_setup_remote_bm",
                 L"ts_survey_tape_dim", L"ts_survey_xsection", L"ts_survey_missing_line", L"ts_survey_surface_topo"}))
        return true;
    if (c == Cmd(L"ts_setup_remote_ctrl")) return robotic;
    if (c == Cmd(L"ts_survey_find_station")) return s.EditionNot({2, 6, 8});
    if (c == Cmd(L"ts_survey_scanning"))
        return (robotic && !s.tsLayoutNavigator) || (!robotic && s.tsScanningSupported);
    if (IsOneOf(c, {L"ts_survey_monitor", L"ts_survey_autotopo"})) return robotic && !s.tsLayoutNavigator;
    if (c == Cmd(L"ts_survey_bs_fs")) zul_AssertFailed(kSource, __LINE__, L"backsight/foresight is not offered");
    return false;
}

bool StakeAvailable(const MenuRuleState& s, int c) {
    if (s.Ts() && s.tsKind == 3) return IsOneOf(c, {L"ts_stake_points", L"ts_stake_point_list", L"ts_stake_elevation"});
    if (IsOneOf(c, {L"stake_points", L"stake_point_list", L"stake_pt_in_dir"})) return true;
    if (s.Gnss() && s.VezPostProcessingKind()) return false;
    if (IsOneOf(c, {L"stake_lines", L"stake_linework"})) return true;
    if (IsOneOf(c, {L"stake_road", L"stake_slope", L"stake_real_time_road"})) return s.EditionNot({2, 6, 8});
    if (IsOneOf(c, {L"stake_offset_line", L"stake_offset_curve", L"stake_offset_spiral", L"stake_offset_intersection",
                    L"stake_offset_3pt_curve", L"stake_curve", L"stake_surface"}))
        return s.Ts() || s.edition != 6;
    return false;
}

bool CogoAvailable(const MenuRuleState& s, int c) {
    if (IsOneOf(c, {L"cogo_intersection", L"cogo_inverse_pt_to_pt", L"cogo_inverse_pt_to_line", L"cogo_area_by_pts",
                    L"cogo_pt_in_dir", L"calculator", L"cogo_inverse_pt_to_curve"}))
        return true;
    if (c == Cmd(L"cogo_offset_road")) return s.EditionNot({2, 6, 8});
    const int row = FindCatalogueIndexByCommand(c);
    if (row < 0 || GetCatalogueGroup(row) != MG_COGO) return false;
    return !(s.Gnss() && s.edition == 6);
}

bool JobAvailable(const MenuRuleState& s, int c) {
    if (IsOneOf(c, {L"config_backup",
                    L"export_to_job",
                    L"export_to_file",
                    L"import_from_job",
                    L"import_from_file",
                    L"config_alarms",
                    L"config_coord_system",
                    L"job_delete",
                    L"config_display",
                    L"job_info",
                    L"job_edit",
                    L"job_new",
                    L"job_open",
                    L"config_survey",
                    L"config_units",
                    L"connect",
                    L"config_menus",
                    L"config_global",
                    L"config_stake_reports",
                    L"config_codes",
                    L"config_nimbrel",
                    L"export_to_nimbrel",
                    L"import_from_nimbrel",
                    L"export_to_tarvo",
                    L"import_from_tarvo",
                    L"job_save_as"}))
        return true;
    if (c == Cmd(L"vez_setup_session")) return s.Gnss() && s.VezUsesPostProcessing();
    if (c == Cmd(L"ts_config_temper_pressure")) return s.Ts();
    if (c == Cmd(L"edit_simulator")) return s.Gnss() && s.vezReceiver == 2;
    return false;
}

bool EditAvailable(const MenuRuleState& s, int c) {
    if (IsOneOf(c, {L"edit_codes", L"edit_raw_data", L"edit_points", L"edit_point_lists", L"edit_linework",
                    L"edit_images", L"edit_layers", L"edit_areas", L"edit_stake_reports"}))
        return true;
    if (c == Cmd(L"vez_edit_sessions")) return s.Gnss() && s.VezUsesPostProcessing();
    if (IsOneOf(c, {L"edit_roads", L"edit_road_horizontal", L"edit_road_vertical", L"edit_road_templates",
                    L"edit_road_xsections", L"edit_road_string_set"}))
        return s.EditionNot({2, 6, 8}) && s.jobOpen && !(s.Gnss() && s.VezPostProcessingKind());
    return false;
}

// Menu settings defaults, per group 0..7.
struct Default {
    int command;
    int value;
};
const std::initializer_list<Default> kDefaults[8] = {
    {{34425, 2},
     {34406, 1},
     {34502, 1},
     {34563, 1},
     {34508, 1},
     {34402, 1},
     {34603, 1},
     {34605, 1},
     {34602, 1},
     {34561, 1},
     {34611, 1},
     {34562, 1},
     {34414, 1},
     {34559, 1},
     {34471, 1},
     {27501, 1}},
    {{34435, 1},
     {34432, 2},
     {34558, 1},
     {34483, 2},
     {50021, 1},
     {34469, 1},
     {34499, 1},
     {34516, 1},
     {34496, 1},
     {34405, 1}},
    {{34564, 2},
     {34565, 2},
     {34404, 2},
     {27500, 2},
     {34472, 2},
     {34553, 1},
     {34487, 1},
     {34500, 1},
     {34515, 1},
     {34497, 1},
     {34517, 1},
     {50022, 1},
     {34536, 1},
     {34560, 1},
     {34492, 1}},
    {{34570, 2},
     {34571, 2},
     {34572, 2},
     {34479, 2},
     {34505, 1},
     {34504, 1},
     {34480, 1},
     {34606, 1},
     {34512, 2},
     {34531, 1},
     {34568, 1},
     {34513, 1},
     {34514, 1},
     {34498, 1},
     {34510, 1},
     {34556, 1},
     {34555, 1},
     {34535, 1}},
    {{34401, 2}, {34507, 1}, {34400, 1}, {34501, 1}, {34506, 1}, {34518, 1}, {34520, 1}, {34521, 1}, {34522, 1},
     {34523, 1}, {34503, 1}, {34529, 1}, {34530, 1}, {34600, 1}, {34575, 1}, {34582, 1}, {34608, 1}, {34609, 1},
     {34468, 1}, {34485, 1}, {34470, 1}, {34576, 1}, {34621, 1}, {34624, 1}, {34578, 1}},
    {{34452, 2}, {34451, 2}, {34447, 1}, {34453, 1}, {34445, 1}, {34566, 1}, {34454, 1},
     {34533, 1}, {34448, 1}, {34443, 1}, {34519, 2}, {34574, 2}, {34439, 1}, {34442, 2},
     {34418, 1}, {34421, 2}, {34569, 1}, {34431, 1}, {34449, 2}, {34458, 2}, {34417, 2}},
    {{34537, 2},
     {34573, 1},
     {34538, 1},
     {34539, 1},
     {34540, 1},
     {34541, 1},
     {34542, 1},
     {34545, 2},
     {34562, 1},
     {34544, 2}},
    {{50000, 2}, {34534, 1}, {34746, 2}, {57664, 2}},
};
// Sections in reading order, with their group.
const std::pair<const wchar_t*, int> kSections[] = {{L"EditVez", 0},  {L"SurveyVez", 1}, {L"SurveyTs", 2},
                                                    {L"Stakeout", 3}, {L"Cogo", 4},      {L"JobMenu", 5},
                                                    {L"ViewMenu", 6}, {L"HelpMenu", 7}};

} // namespace

MenuRuleState CurrentMenuRuleState() {
    if (g_override) return *g_override;
    return CollectMenuRuleState();
}

void SetMenuRuleStateOverride(const MenuRuleState* state) { g_override = state; }

bool IsMenuCommandAvailable(int group, int command) {
    return IsMenuCommandAvailable(CurrentMenuRuleState(), group, command);
}

bool IsMenuCommandAvailable(const MenuRuleState& s, int group, int c) {
    switch (group) {
    case MG_EDIT: return EditAvailable(s, c);
    case MG_VEZ_SURVEY: return VezSurveyAvailable(s, c);
    case MG_TS_SURVEY: return TsSurveyAvailable(s, c);
    case MG_STAKE: return StakeAvailable(s, c);
    case MG_COGO: return CogoAvailable(s, c);
    case MG_JOB: return JobAvailable(s, c);
    case MG_VIEW: return c == Cmd(L"show_map") || (c >= 34538 && c <= 34542) || c == 34544 || c == 34545;
    case MG_HELP: return c == 50000 || c == 34534 || c == 34629 || c == 34746 || c == 57664;
    case MG_CHAT: return c == 40022;
    case MG_APPS:
        return IsOneOf(c, {L"take_photo", L"web_browser", L"photo_viewer", L"files_explorer", L"rss_news",
                           L"task_schedule", L"timecard"});
    case MG_UPLOAD: return IsOneOf(c, {L"export_to_nimbrel", L"export_to_quilmar", L"nimbrl_job"});
    case MG_DOWNLOAD: return IsOneOf(c, {L"import_from_nimbrel", L"tarvo_inbox"});
    default: zul_AssertFailed(kSource, __LINE__, L"no availability rule for the group"); return false;
    }
}

bool IsNodeVisible(const XmlMenuNode* node, bool includeDisabled) {
    return IsNodeVisible(CurrentMenuRuleState(), node, includeDisabled);
}

bool IsNodeVisible(const MenuRuleState& s, const XmlMenuNode* node, bool includeDisabled) {
    if (!node) return false;
    if (!node->HasPlatform(L"controller")) return false;
    const int state = node->GetState();
    if (state == MENU_STATE_HIDDEN) return false;
    if (state == MENU_STATE_DISABLED && !includeDisabled) return false;
    const int platform = s.menuType == 1 ? 0 : s.menuType == 0 ? 1 : 2;
    if (platform > 1 || !node->HasId(platform)) return false;
    const int i = node->GetId(platform);
    // The survey and stake menus and the stake reports need a rover.
    if (s.Gnss() && (s.baseReceiver || s.vezKind == 4)) {
        const zul_text::CZulString key = GetCatalogueKey(i);
        if (key == L"menu_survey" || key == L"menu_stake" || key == L"edit_stake_reports" ||
            key == L"config_stake_reports")
            return false;
    }
    if (node->GetChildCount() == 0) return IsMenuCommandAvailable(s, GetCatalogueGroup(i), GetCatalogueCommand(i));
    if (includeDisabled) return true;
    for (int n = 0; n < node->GetChildCount(); ++n)
        if (IsNodeVisible(s, node->GetChild(n), false)) return true;
    return false;
}

bool IsCataloguePermitted(int index) {
    const int group = GetCatalogueGroup(index), command = GetCatalogueCommand(index);
    return MenuSettings::Instance().IsPermitted(group, command) && IsMenuCommandAvailable(group, command);
}

bool SubmenuHasPermittedItem(int) {
    for (const wchar_t* key : {L"vez_setup_start_base", L"vez_setup_static_occup", L"vez_setup_status",
                               L"vez_setup_known_pt_init", L"vez_setup_localization", L"ts_setup_backsight",
                               L"ts_setup_resection", L"ts_setup_remote_bm", L"ts_setup_remote_ctrl"})
        if (IsCataloguePermitted(FindCatalogueIndex(key))) return true;
    return false;
}

MenuSettings& MenuSettings::Instance() {
    if (!g_settings) {
        g_settings = std::make_unique<MenuSettings>();
        zul_text::CZulString folder;
        GetFieldSettingsFolder(folder);
        g_settings->Load(folder + L"/menuSettings.ini");
    }
    return *g_settings;
}

void MenuSettings::Release() { g_settings.reset(); }

bool MenuSettings::Load(const zul_text::CZulString& iniPath) {
    for (int g = 0; g < 8; ++g) {
        m_maps[g].clear();
        for (const Default& d : kDefaults[g]) m_maps[g][d.command] = d.value;
    }
    m_showIcons = false;
    zul_util::IniTree tree;
    if (!zul_util::ReadIniFile(iniPath, tree)) return false;
    for (const auto& [section, group] : kSections) {
        for (auto& [command, value] : m_maps[group]) {
            // Fixed commands cannot be switched off.
            if (value == 2) continue;
            zul_text::CZulString text;
            if (!zul_util::GetIniText(tree, section, zul_text::FormatString(L"%u", static_cast<unsigned>(command)),
                                      text))
                continue;
            const std::wstring t = text.c_str();
            if (t.empty() || t.find_first_not_of(L"0123456789") != std::wstring::npos) continue;
            value = static_cast<int>(std::stoul(t));
        }
    }
    zul_text::CZulString show;
    if (zul_util::GetIniText(tree, L"Icons", L"Show", show)) {
        if (show == L"1" || show == L"true" || show == L"yes") m_showIcons = true;
    }
    return true;
}

bool MenuSettings::IsPermitted(int group, int command) const {
    if (group < 0 || group > 7) return false;
    auto it = m_maps[group].find(command);
    return it != m_maps[group].end() && it->second != 0;
}

int MenuSettings::GetValue(int group, int command) const {
    if (group < 0 || group > 7) return -1;
    auto it = m_maps[group].find(command);
    return it == m_maps[group].end() ? -1 : it->second;
}
