#include "DrevikMenu/MenuCatalogue.h"

#include <map>

#include "baseutil/zul_trace.h"

namespace {

struct Row {
    int index;
    const wchar_t* key;
    int command;
    UINT vga, wide1024, qvga;
    int group;
};

// Rows that show the same picture share their three bitmap ids.
const Row kRows[kCatalogueSize] = {
    {0, L"menu_job", 0, 4000, 4001, 4002, 12},
    {1, L"menu_config", 0, 4003, 4004, 4005, 12},
    {2, L"menu_exchange", 0, 4006, 4007, 4008, 12},
    {3, L"menu_messages", 0, 4009, 4010, 4011, 12},
    {4, L"menu_edit", 0, 4012, 4013, 4014, 12},
    {5, L"menu_edit_roads", 0, 4015, 4016, 4017, 12},
    {6, L"menu_cogo", 0, 4018, 4019, 4020, 12},
    {7, L"show_map", 34537, 4021, 4022, 4023, 6},
    {8, L"connect", 34458, 4024, 4025, 4026, 5},
    {9, L"menu_setup", 0, 4027, 4028, 4029, 12},
    {10, L"menu_survey", 0, 4030, 4031, 4032, 12},
    {11, L"menu_stake", 0, 4033, 4034, 4035, 12},
    {12, L"menu_apps", 0, 4036, 4037, 4038, 12},
    {13, L"job_new", 34451, 4039, 4040, 4041, 5},
    {14, L"job_open", 34452, 4042, 4043, 4044, 5},
    {15, L"job_edit", 34450, 4045, 4046, 4047, 5},
    {16, L"job_delete", 34447, 4048, 4049, 4050, 5},
    {17, L"job_info", 34449, 4051, 4052, 4053, 5},
    {18, L"job_save_as", 40043, 4045, 4046, 4047, 5},
    {19, L"edit_points", 34425, 4054, 4055, 4056, 0},
    {20, L"edit_codes", 34406, 4057, 4058, 4059, 0},
    {21, L"edit_layers", 34563, 4060, 4061, 4062, 0},
    {22, L"edit_linework", 34561, 4063, 4064, 4065, 0},
    {23, L"edit_areas", 34611, 4066, 4067, 4068, 0},
    {24, L"edit_point_lists", 34502, 4069, 4070, 4071, 0},
    {25, L"edit_raw_data", 34414, 4072, 4073, 4074, 0},
    {26, L"edit_images", 34562, 4075, 4076, 4077, 0},
    {27, L"vez_edit_sessions", 34471, 4078, 4079, 4080, 0},
    {28, L"edit_simulator", 34574, 4081, 4082, 4083, 5},
    {29, L"edit_stake_reports", 34632, 4084, 4085, 4086, 0},
    {30, L"export_to_job", 34418, 4087, 4088, 4089, 5},
    {31, L"export_to_file", 34421, 4090, 4091, 4092, 5},
    {32, L"export_to_tarvo", 40037, 4093, 4094, 4095, 5},
    {33, L"export_to_civil3d", 34569, 4096, 4097, 4098, 5},
    {34, L"vez_setup_session", 34431, 4078, 4079, 4080, 5},
    {35, L"export_to_nimbrel", 34657, 4099, 4100, 4101, 10},
    {36, L"import_from_job", 34439, 4102, 4103, 4104, 5},
    {37, L"import_from_file", 34442, 4105, 4106, 4107, 5},
    {38, L"import_from_tarvo", 40038, 4108, 4109, 4110, 5},
    {39, L"import_from_nimbrel", 34688, 4111, 4112, 4113, 11},
    {40, L"config_survey", 34453, 4114, 4115, 4116, 5},
    {41, L"config_coord_system", 34445, 4117, 4118, 4119, 5},
    {42, L"config_global", 34566, 4120, 4121, 4122, 5},
    {43, L"config_backup", 27504, 4123, 4124, 4125, 5},
    {44, L"config_units", 34454, 4126, 4127, 4128, 5},
    {45, L"config_display", 34448, 4129, 4130, 4131, 5},
    {46, L"config_alarms", 34443, 4132, 4133, 4134, 5},
    {47, L"config_menus", 34519, 4135, 4136, 4137, 5},
    {48, L"config_codes", 34631, 4057, 4058, 4059, 5},
    {49, L"config_stake_reports", 34612, 4084, 4085, 4086, 5},
    {50, L"config_nimbrel", 34656, 4138, 4139, 4140, 5},
    {51, L"edit_roads", 34402, 4141, 4142, 4143, 0},
    {52, L"edit_road_horizontal", 34603, 4144, 4145, 4146, 0},
    {53, L"edit_road_vertical", 34605, 4147, 4148, 4149, 0},
    {54, L"edit_road_templates", 34508, 4150, 4151, 4152, 0},
    {55, L"edit_road_xsections", 34602, 4153, 4154, 4155, 0},
    {56, L"edit_road_string_set", 27508, 4156, 4157, 4158, 0},
    {57, L"ts_setup_backsight", 34404, 4159, 4160, 4161, 2},
    {58, L"ts_survey_topo", 34472, 4162, 4163, 4164, 2},
    {59, L"ts_setup_resection", 34553, 4165, 4166, 4167, 2},
    {60, L"ts_setup_remote_bm", 34487, 4168, 4169, 4170, 2},
    {61, L"ts_survey_xsection", 34500, 4171, 4172, 4173, 2},
    {62, L"ts_survey_find_station", 34515, 4174, 4175, 4176, 2},
    {63, L"ts_survey_tape_dim", 34497, 4177, 4178, 4179, 2},
    {64, L"ts_survey_missing_line", 34517, 4180, 4181, 4182, 2},
    {65, L"ts_survey_surface_topo", 50024, 4183, 4184, 4185, 2},
    {66, L"ts_survey_autotopo", 50022, 4186, 4187, 4188, 2},
    {67, L"ts_survey_scanning", 34536, 4189, 4190, 4191, 2},
    {68, L"ts_survey_monitor", 34560, 4192, 4193, 4194, 2},
    {69, L"ts_setup_remote_ctrl", 34492, 4195, 4196, 4197, 2},
    {70, L"ts_level_run", 34564, 4198, 4199, 4200, 2},
    {71, L"ts_two_peg_test", 34565, 4201, 4202, 4203, 2},
    {72, L"vez_setup_start_base", 34432, 4204, 4205, 4206, 1},
    {73, L"vez_setup_static_occup", 40007, 4207, 4208, 4209, 1},
    {74, L"vez_setup_status", 34435, 4210, 4211, 4212, 1},
    {75, L"vez_setup_lumora", 34558, 4213, 4214, 4215, 1},
    {76, L"vez_setup_known_pt_init", 34469, 4216, 4217, 4218, 1},
    {77, L"vez_survey_topo", 34483, 4219, 4220, 4221, 1},
    {78, L"vez_survey_autotopo", 50021, 4222, 4223, 4224, 1},
    {79, L"vez_survey_xsection", 34499, 4225, 4226, 4227, 1},
    {80, L"vez_survey_find_station", 34516, 4228, 4229, 4230, 1},
    {81, L"vez_survey_tape_dim", 34496, 4231, 4232, 4233, 1},
    {82, L"vez_setup_localization", 34405, 4234, 4235, 4236, 1},
    {83, L"vez_survey_surface_topo", 50023, 4237, 4238, 4239, 1},
    {84, L"stake_surface", 34555, 4240, 4241, 4242, 3},
    {85, L"stake_lines", 34480, 4243, 4244, 4245, 3},
    {86, L"stake_points", 34479, 4246, 4247, 4248, 3},
    {87, L"stake_pt_in_dir", 34505, 4249, 4250, 4251, 3},
    {88, L"stake_point_list", 34504, 4252, 4253, 4254, 3},
    {89, L"stake_curve", 34606, 4255, 4256, 4257, 3},
    {90, L"ts_stake_points", 34570, 4246, 4247, 4248, 3},
    {91, L"ts_stake_point_list", 34571, 4252, 4253, 4254, 3},
    {92, L"ts_stake_elevation", 34572, 4258, 4259, 4260, 3},
    {93, L"menu_stake_offsets", 0, 4261, 4262, 4263, 12},
    {94, L"stake_offset_line", 34512, 4264, 4265, 4266, 3},
    {95, L"stake_offset_intersection", 34531, 4267, 4268, 4269, 3},
    {96, L"stake_offset_3pt_curve", 34568, 4270, 4271, 4272, 3},
    {97, L"stake_offset_curve", 34513, 4273, 4274, 4275, 3},
    {98, L"stake_offset_spiral", 34514, 4276, 4277, 4278, 3},
    {99, L"stake_real_time_road", 34556, 4279, 4280, 4281, 3},
    {100, L"stake_road", 34498, 4282, 4283, 4284, 3},
    {101, L"stake_slope", 34510, 4285, 4286, 4287, 3},
    {102, L"stake_linework", 34535, 4288, 4289, 4290, 3},
    {103, L"menu_cogo_area", 0, 4066, 4067, 4068, 12},
    {104, L"cogo_area_by_pts", 34503, 4291, 4292, 4293, 4},
    {105, L"cogo_area_hinge", 34529, 4294, 4295, 4296, 4},
    {106, L"cogo_area_line", 34530, 4297, 4298, 4299, 4},
    {107, L"calculator", 34600, 4300, 4301, 4302, 4},
    {108, L"cogo_corner_angle", 34578, 4303, 4304, 4305, 4},
    {109, L"menu_cogo_offsets", 0, 4261, 4262, 4263, 12},
    {110, L"cogo_offset_line", 34575, 4264, 4265, 4266, 4},
    {111, L"cogo_offset_corner", 34582, 4306, 4307, 4308, 4},
    {112, L"cogo_offset_curve", 34608, 4273, 4274, 4275, 4},
    {113, L"cogo_offset_linework", 34735, 4288, 4289, 4290, 4},
    {114, L"cogo_points_offset", 34736, 4309, 4310, 4311, 4},
    {115, L"cogo_offset_road", 34609, 4282, 4283, 4284, 4},
    {116, L"menu_cogo_curves", 0, 4312, 4313, 4314, 12},
    {117, L"cogo_curve", 34520, 4315, 4316, 4317, 4},
    {118, L"cogo_curve_3pt", 34522, 4318, 4319, 4320, 4},
    {119, L"cogo_curve_pi_and_tan", 34521, 4321, 4322, 4323, 4},
    {120, L"cogo_curve_radius_and_pts", 34523, 4324, 4325, 4326, 4},
    {121, L"cogo_intersection", 34400, 4327, 4328, 4329, 4},
    {122, L"menu_cogo_inverse", 0, 4330, 4331, 4332, 12},
    {123, L"cogo_inverse_pt_to_pt", 34401, 4333, 4334, 4335, 4},
    {124, L"cogo_inverse_pt_to_line", 34501, 4336, 4337, 4338, 4},
    {125, L"cogo_inverse_pt_to_list", 34507, 4339, 4340, 4341, 4},
    {126, L"cogo_inverse_pt_to_curve", 40015, 4342, 4343, 4344, 4},
    {127, L"cogo_pt_in_dir", 34506, 4345, 4346, 4347, 4},
    {128, L"menu_cogo_adjust", 0, 4348, 4349, 4350, 12},
    {129, L"cogo_adjust_rotate", 34468, 4351, 4352, 4353, 4},
    {130, L"cogo_adjust_translate", 34485, 4354, 4355, 4356, 4},
    {131, L"cogo_adjust_scale", 34470, 4357, 4358, 4359, 4},
    {132, L"cogo_adjust_2d_transform", 34576, 4360, 4361, 4362, 4},
    {133, L"menu_cogo_traverse", 0, 4363, 4364, 4365, 12},
    {134, L"cogo_traverse_calc", 34518, 4366, 4367, 4368, 4},
    {135, L"cogo_adjust_traverse", 34621, 4369, 4370, 4371, 4},
    {136, L"cogo_traverse_misclosure", 34624, 4372, 4373, 4374, 4},
    {137, L"menu_cogo_dtm", 0, 4375, 4376, 4377, 12},
    {138, L"cogo_dtm_volumes", 40019, 4378, 4379, 4380, 4},
    {139, L"cogo_dtm_create", 40017, 4381, 4382, 4383, 4},
    {140, L"cogo_dtm_contour", 40020, 4384, 4385, 4386, 4},
    {141, L"", 0, 4387, 4388, 4389, 12},
    {142, L"", 0, 4387, 4388, 4389, 12},
    {143, L"ts_edit_thumbnail", 34559, 4390, 4391, 4392, 0},
    {144, L"ts_survey_bs_fs", 27500, 4393, 4394, 4395, 2},
    {145, L"ts_config_temper_pressure", 34533, 4396, 4397, 4398, 5},
    {146, L"chat", 40022, 4399, 4400, 4401, 8},
    {147, L"take_photo", 40030, 4402, 4403, 4404, 9},
    {148, L"web_browser", 40031, 4405, 4406, 4407, 9},
    {149, L"photo_viewer", 40032, 4408, 4409, 4410, 9},
    {150, L"files_explorer", 40033, 4411, 4412, 4413, 9},
    {151, L"rss_news", 40102, 4414, 4415, 4416, 9},
    {152, L"task_schedule", 40109, 4417, 4418, 4419, 9},
    {153, L"timecard", 40110, 4420, 4421, 4422, 9},
    {154, L"dummy_item", 0, 0, 0, 0, 12},
    {155, L"menu_main", 0, 0, 0, 0, 12},
    {156, L"menu_vlx_upload", 0, 4423, 4424, 4425, 12},
    {157, L"menu_vlx_download", 0, 4426, 4427, 4428, 12},
    {158, L"export_to_quilmar", 34743, 4429, 4430, 4431, 10},
    {159, L"tarvo_inbox", 40034, 4432, 4433, 4434, 11},
    {160, L"nimbrl_job", 40048, 4435, 4436, 4437, 10},
};

const MenuCatalogueEntry* Entries() {
    static const auto* table = [] {
        auto* t = new MenuCatalogueEntry[kCatalogueSize];
        for (int i = 0; i < kCatalogueSize; ++i) {
            const Row& r = kRows[i];
            // 0xFFFF in the VGA or 1024 column falls back to the QVGA picture.
            const UINT vga = r.vga == 0xFFFF ? r.qvga : r.vga;
            const UINT wide = r.wide1024 == 0xFFFF ? r.qvga : r.wide1024;
            t[i] = MenuCatalogueEntry{r.index, r.key, r.command, ResDefSet(vga, r.vga, r.qvga, wide), r.group};
        }
        return t;
    }();
    return table;
}

const std::map<std::wstring, int>& KeyMap() {
    static const std::map<std::wstring, int> keys = [] {
        std::map<std::wstring, int> m;
        for (int i = 0; i < kCatalogueSize; ++i)
            if (kRows[i].key[0] != 0) m.emplace(kRows[i].key, i);
        return m;
    }();
    return keys;
}

} // namespace

const MenuCatalogueEntry* GetCatalogueEntry(int index) {
    if (index < 0 || index >= kCatalogueSize) {
        zul_AssertFailed(".\\MenuCatalogue", __LINE__, L"catalogue index out of range");
        return nullptr;
    }
    const MenuCatalogueEntry* e = &Entries()[index];
    if (e->index != index) zul_AssertFailed(".\\MenuCatalogue", __LINE__, L"catalogue row out of place");
    return e;
}

zul_text::CZulString GetCatalogueKey(int index) {
    const MenuCatalogueEntry* e = GetCatalogueEntry(index);
    return e ? zul_text::CZulString(e->key) : zul_text::CZulString();
}

int GetCatalogueCommand(int index) {
    const MenuCatalogueEntry* e = GetCatalogueEntry(index);
    return e ? e->command : 0;
}

int GetCatalogueGroup(int index) {
    const MenuCatalogueEntry* e = GetCatalogueEntry(index);
    return e ? e->group : MG_SUBMENU;
}

int GetCatalogueBitmapFor(int index, int displayMode) {
    const MenuCatalogueEntry* e = GetCatalogueEntry(index);
    return e ? static_cast<int>(e->icons.GetResIdFor(displayMode)) : 0;
}

int GetCatalogueBitmap(int index) { return GetCatalogueBitmapFor(index, GetDisplayMode()); }

int FindCatalogueIndex(const zul_text::CZulString& key) {
    if (key.IsEmpty()) return kCatalogueDummyItem;
    auto it = KeyMap().find(std::wstring(key.c_str()));
    return it == KeyMap().end() ? kCatalogueDummyItem : it->second;
}

int FindCatalogueIndexByCommand(int command) {
    if (command == 0) return -1;
    for (int i = 0; i < kCatalogueSize; ++i)
        if (kRows[i].command == command) return i;
    return -1;
}
