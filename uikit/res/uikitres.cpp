// The framework's resource library: the message-box templates and the title-bar and button
// bitmaps (simple drawings of our own), declared in code and registered under this library's
// file name when it is opened.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_template.h"
#include "res_pictures.h"
#include "../src/keyinput_keys.h"

using namespace zul_mfc;

namespace {
#ifndef UIKITRES_NAME
#define UIKITRES_NAME L"uikitres.dll"
#endif

using zul_respic::Fill;

// A vertical gradient from `top` to `bottom` with a light line along the lower edge.
TMfcBitmapRes Gradient(int w, int h, uint32_t top, uint32_t bottom) {
    TMfcBitmapRes b = Fill(w, h, 0);
    for (int y = 0; y < h; ++y) {
        auto mix = [y, h](uint32_t a, uint32_t c, int shift) {
            int va = static_cast<int>((a >> shift) & 0xFF), vc = static_cast<int>((c >> shift) & 0xFF);
            return static_cast<uint32_t>(va + (vc - va) * y / (h > 1 ? h - 1 : 1)) << shift;
        };
        uint32_t row = y == h - 1 ? 0xC8C8C8 : (mix(top, bottom, 16) | mix(top, bottom, 8) | mix(top, bottom, 0));
        for (int x = 0; x < w; ++x) b.rgb[static_cast<size_t>(y * w + x)] = row;
    }
    return b;
}

using zul_respic::Set;

enum class Glyph { Ok, Cancel, Close, CloseAll, OkCloseAll, Keyboard };

// A round-cornered key with a glyph; the corner pixel (magenta) is the transparent colour.
TMfcBitmapRes Key(int w, int h, Glyph g) {
    const uint32_t key = 0xFF00FF, face = 0x2F5F8F, edge = 0xD0D8E0, ink = 0xFFFFFF;
    TMfcBitmapRes b = Fill(w, h, key);
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) Set(b, x, y, (x == 1 || y == 1 || x == w - 2 || y == h - 2) ? edge : face);
    const int t = w > 30 ? 3 : 1;
    auto line = [&](int x0, int y0, int x1, int y1) {
        int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) {
            int x = x0 + (x1 - x0) * i / (n ? n : 1), y = y0 + (y1 - y0) * i / (n ? n : 1);
            for (int d = 0; d < t; ++d) Set(b, x + d, y, ink);
        }
    };
    const int l = w / 4, r = w - w / 4, u = h / 4, d = h - h / 4, mx = w / 2, my = h / 2;
    switch (g) {
    case Glyph::Ok:
        line(l, my, mx - t, d);
        line(mx - t, d, r, u);
        break;
    case Glyph::Cancel:
        line(l, u, r, d);
        line(l, d, r, u);
        break;
    case Glyph::Close:
        line(l, my, r, my);
        line(l, my, mx, u);
        line(l, my, mx, d);
        break;
    case Glyph::CloseAll:
        line(l, u, r, d);
        line(l, d, r, u);
        line(l, d + t, r, d + t);
        break;
    case Glyph::OkCloseAll:
        line(l, my, mx - t, d);
        line(mx - t, d, r, u);
        line(l, d + t, r, d + t);
        break;
    case Glyph::Keyboard:
        for (int row = 0; row < 3; ++row) line(l, u + row * (d - u) / 2, r, u + row * (d - u) / 2);
        break;
    }
    return b;
}

// The wait cursor's twelve pictures: a ring of dots with one lit dot going round, on the
// magenta of the top-left pixel that drawing leaves out. 13693 + k for modes 0 and 3,
// 13705 + k for QVGA, 13681 + k for the 1024 x 600 layout.
void RegisterWaitCursorFrames(const wchar_t* lib) {
    const double kPi = 3.14159265358979323846;
    for (const auto& [first, size] : {std::pair{13693, 48}, std::pair{13705, 24}, std::pair{13681, 48}}) {
        for (int k = 0; k < 12; ++k) {
            TMfcBitmapRes b = Fill(size, size, 0xFF00FF);
            const double ring = size * 0.36, dot = size * 0.08;
            for (int d = 0; d < 12; ++d) {
                const double cx = size / 2.0 + ring * std::sin(d * kPi / 6), cy = size / 2.0 - ring * std::cos(d * kPi / 6);
                // The lit dot and a fading tail behind it.
                const int age = (k - d + 12) % 12;
                const uint32_t level = static_cast<uint32_t>(age < 4 ? 255 - age * 50 : 70);
                const uint32_t ink = (level << 16) | (level << 8) | level;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= dot * dot)
                            b.rgb[static_cast<size_t>(y * size + x)] = ink;
            }
            MfcRegisterBitmap(lib, first + k, b);
        }
    }
}

void Register() {
    const bool qvga = std::wstring(UIKITRES_NAME).find(L"QVGA") != std::wstring::npos;
    const wchar_t* lib = UIKITRES_NAME;
    // Message box: five buttons in a row, icons, text, a check box and a status line.
    CDialogDecl box(L"Message", 136, 110);
    box.Id(0, 13638).Id(3, 29004).Id(1, 13636).Id(2, 13640).Size(3, 180, 100).Size(1, 136, 100).Size(2, 220, 110);
    box.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | WS_CAPTION);
    for (int id : {20089, 20090, 20091, 20092}) box.ControlAt(id, ECtlKind::Static, L"!", 4, 34, 16, 16);
    box.ControlAt(20095, ECtlKind::Static, L"", 24, 34, 108, 36)
        .ControlAt(20079, ECtlKind::CheckBox, L"Do not ask again", 24, 72, 108, 10)
        .ControlAt(20110, ECtlKind::Static, L"", 24, 83, 108, 8);
    for (int i = 0; i < 5; ++i) box.ControlAt(20005 + i, ECtlKind::PushButton, L"", 2 + i * 26, 92, 25, 14);
    MfcRegisterDialog(lib, box);
    RegisterWaitCursorFrames(lib);

    // File dialog: places, view, new folder and up buttons over the file list, the folder
    // label, the filter and the name field.
    CDialogDecl files(L"Open File", 160, 200);
    files.Id(0, 13642).Id(3, 29001).Id(1, 13641).Id(2, 13643).Size(3, 220, 140).Size(1, 160, 190).Size(2, 300, 150);
    files.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
    files.ControlAt(20000, ECtlKind::PushButton, L"", 2, 32, 24, 20)
        .ControlAt(20001, ECtlKind::PushButton, L"", 28, 32, 24, 20)
        .ControlAt(20002, ECtlKind::PushButton, L"", 54, 32, 24, 20)
        .ControlAt(20003, ECtlKind::PushButton, L"", 80, 32, 24, 20)
        .ControlAt(20077, ECtlKind::Static, L"", 2, 54, 156, 10)
        .CustomControlAt(20094, L"SysListView32", 2, 66, 156, 86,
                         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_LIST | LVS_SINGLESEL)
        .ControlAt(20111, ECtlKind::Static, L"Name", 2, 156, 30, 10)
        .ControlAt(20085, ECtlKind::Edit, L"", 34, 154, 124, 14)
        .ControlAt(20096, ECtlKind::Static, L"Type", 2, 174, 30, 10)
        .ControlAt(20076, ECtlKind::ComboDropList, L"", 34, 172, 124, 60);
    MfcRegisterDialog(lib, files);
    // Name entry: one edit field.
    CDialogDecl name(L"Name", 136, 70);
    name.Id(0, 13646).Id(3, 29002).Id(1, 13644).Id(2, 13645).Size(3, 180, 70).Size(2, 220, 70);
    name.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | WS_CAPTION);
    name.ControlAt(20085, ECtlKind::Edit, L"", 4, 36, 128, 14);
    MfcRegisterDialog(lib, name);

    // On-screen keyboard: its edit, four suggestion buttons and the keys in rows of ten. The
    // 1024 x 600 template serves both layouts and so holds the keys of both.
    auto keyboard = [&](int templateId, std::vector<zul_keyinput::TKeyRow> rows) {
        CDialogDecl k(L"Keyboard", 160, 64 + static_cast<int>((rows.size() + 9) / 10) * 15);
        k.Id(templateId).Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        k.ControlAt(static_cast<int>(zul_keyinput::kEditId), ECtlKind::Edit, L"", 2, 28, 156, 16);
        for (int i = 0; i < zul_keyinput::kSuggestionCount; ++i)
            k.ControlAt(static_cast<int>(zul_keyinput::kFirstSuggestion) + i, ECtlKind::PushButton, L"", 2 + i * 39, 46,
                        38, 12);
        for (size_t i = 0; i < rows.size(); ++i)
            k.ControlAt(static_cast<int>(rows[i].id), ECtlKind::PushButton, rows[i].label,
                        1 + static_cast<int>(i % 10) * 16, 60 + static_cast<int>(i / 10) * 15, 15, 14);
        MfcRegisterDialog(lib, k);
    };
    for (int i = 0; i < 3; ++i) {
        keyboard(zul_keyinput::kQwertyTemplates[i], zul_keyinput::KeyTable(true, false));
        keyboard(zul_keyinput::kCompactTemplates[i], zul_keyinput::KeyTable(false, false));
    }
    {
        std::vector<zul_keyinput::TKeyRow> both = zul_keyinput::KeyTable(true, false);
        for (const auto& row : zul_keyinput::KeyTable(false, false))
            if (std::none_of(both.begin(), both.end(), [&](const auto& r) { return r.id == row.id; })) both.push_back(row);
        keyboard(zul_keyinput::kQwertyTemplates[3], both);
    }
    MfcRegisterBitmap(lib, 15670, Key(48, 44, Glyph::Keyboard));
    MfcRegisterBitmap(lib, 13669, Key(22, 19, Glyph::Keyboard));
    MfcRegisterBitmap(lib, 13670, Key(40, 36, Glyph::Keyboard));

    // Title-bar backgrounds: one per colour scheme and display-mode group.
    static const uint32_t kSchemeTop[] = {0x3A3A3A, 0x2080C0, 0xC08040, 0x707070, 0x308060};
    static const uint32_t kSchemeBottom[] = {0x000000, 0x10508A, 0x804010, 0x303030, 0x105030};
    for (int s = 0; s < 5; ++s) {
        MfcRegisterBitmap(lib, 13040 + s, Gradient(480, 52, kSchemeTop[s], kSchemeBottom[s]));
        MfcRegisterBitmap(lib, 13020 + s, Gradient(320, 25, kSchemeTop[s], kSchemeBottom[s]));
        MfcRegisterBitmap(lib, 13030 + s, Gradient(1024, 52, kSchemeTop[s], kSchemeBottom[s]));
    }
    // Title-bar buttons: VGA set (13003 to 13012) and the QVGA / 1024 sets (11002 to 11025).
    const int bw = qvga ? 22 : 48, bh = qvga ? 19 : 44;
    struct {
        int id;
        Glyph g;
    } vga[] = {{13003, Glyph::Cancel},   {13005, Glyph::Close},    {13007, Glyph::Ok},
               {13009, Glyph::Keyboard}, {13011, Glyph::CloseAll}, {13012, Glyph::OkCloseAll}};
    for (auto& v : vga) MfcRegisterBitmap(lib, v.id, Key(bw, bh, v.g));
    for (int id = 13004; id <= 13010; id += 2) MfcRegisterBitmap(lib, id, Key(bw, bh, Glyph::Keyboard));
    struct {
        int id;
        Glyph g;
    } small[] = {{11002, Glyph::Cancel},   {11003, Glyph::Cancel},     {11004, Glyph::Close},
                 {11005, Glyph::Close},    {11006, Glyph::Ok},         {11007, Glyph::Ok},
                 {11008, Glyph::Keyboard}, {11009, Glyph::Keyboard},   {11010, Glyph::CloseAll},
                 {11011, Glyph::CloseAll}, {11012, Glyph::OkCloseAll}, {11013, Glyph::OkCloseAll}};
    // Mode 1 keys are small; the 1024 x 600 keys have the VGA size.
    for (auto& v : small) MfcRegisterBitmap(lib, v.id, v.id % 2 == 0 ? Key(22, 19, v.g) : Key(48, 44, v.g));
    // Button skin: one square cell per state, top to bottom (normal, flat accent, focused,
    // pressed, disabled, checked, checked accent, checked focused).
    {
        const int cell = 16;
        static const uint32_t kFace[8] = {0xE8E8E8, 0xF4F4F4, 0xE8E8E8, 0x9AC4E8,
                                          0xC8C8C8, 0xB8D8F0, 0xD0E4F4, 0xB8D8F0};
        static const uint32_t kRim[8] = {0x707070, 0x909090, 0x1070C0, 0x104880,
                                         0xA0A0A0, 0x205890, 0x4080B0, 0x1070C0};
        TMfcBitmapRes skin = Fill(cell, cell * 8, 0);
        for (int row = 0; row < 8; ++row)
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x) {
                    const bool rim = x == 0 || y == 0 || x == cell - 1 || y == cell - 1;
                    const bool light = !rim && (x == 1 || y == 1) && row != 3;
                    Set(skin, x, row * cell + y, rim ? kRim[row] : light ? 0xFFFFFF : kFace[row]);
                }
        MfcRegisterBitmap(lib, 13533, skin);
    }
    // Keyboard indicator: letters on, or an empty cell of the bar's size.
    {
        const int w = qvga ? 22 : 48, h = qvga ? 19 : 44;
        MfcRegisterNamedBitmap(lib, L"IDB_ALPHAKEY", Key(w, h, Glyph::Keyboard));
        MfcRegisterNamedBitmap(lib, L"IDB_TITLEBAR_EMPTY", Fill(w, h, 0xFF00FF));
    }
    // File dialog buttons (places, up, new folder, list view, details view) per display mode.
    for (int id : {15664, 15665, 15666, 15667, 15668}) MfcRegisterBitmap(lib, id, Key(48, 44, Glyph::Keyboard));
    for (int id = 13659; id <= 13668; ++id)
        MfcRegisterBitmap(lib, id, id <= 13663 ? Key(22, 19, Glyph::Keyboard) : Key(40, 36, Glyph::Keyboard));
    // Check marks of tab buttons and of menu items: modes 0 and 3, mode 1, mode 2.
    for (auto [id, size] : {std::pair{15676, 24}, std::pair{13678, 12}, std::pair{13677, 20}, std::pair{15675, 16},
                            std::pair{13676, 10}, std::pair{13675, 14}}) {
        TMfcBitmapRes mark = Fill(size, size, 0xFF00FF);
        const int t = size > 12 ? 3 : 2;
        for (int i = 0; i <= size / 3; ++i)
            for (int d = 0; d < t; ++d) Set(mark, size / 6 + i, size / 2 + i - d, 0x10A040);
        for (int i = 0; i <= size / 2; ++i)
            for (int d = 0; d < t; ++d) Set(mark, size / 6 + size / 3 + i, size / 2 + size / 3 - i - d, 0x10A040);
        MfcRegisterBitmap(lib, id, mark);
    }
    // Background pattern tile: a sparse diagonal grid on the transparent key colour.
    {
        TMfcBitmapRes tile = Fill(16, 16, 0xFF00FF);
        for (int i = 1; i < 16; i += 2) {
            Set(tile, i, i, 0x606060);
            Set(tile, 15 - i, i, 0x606060);
        }
        MfcRegisterBitmap(lib, 13599, tile);
    }
    // Check box and radio button pictures: for each kind six states (disabled checked, focused
    // checked, checked, disabled, focused, plain) in the sizes of modes 0 and 3, 1 and 2.
    for (int radio = 0; radio < 2; ++radio)
        for (int row = 0; row < 6; ++row) {
            const bool checked = row < 3, disabled = row == 0 || row == 3, focused = row == 1 || row == 4;
            const uint32_t rim = disabled ? 0xA0A0A0 : focused ? 0x1070C0 : 0x404040;
            const uint32_t face = disabled ? 0xE0E0E0 : 0xFFFFFF, mark = disabled ? 0x909090 : 0x10A040;
            auto picture = [&](int size) {
                TMfcBitmapRes b = Fill(size, size, 0xFF00FF);
                const double c = (size - 1) / 2.0, r = size / 2.0 - 0.5;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const double d = std::hypot(x - c, y - c);
                        const bool edge =
                            radio ? (d <= r && d > r - 1.5) : (x == 0 || y == 0 || x == size - 1 || y == size - 1);
                        const bool inside = radio ? d <= r - 1.5 : !edge;
                        if (edge) Set(b, x, y, rim);
                        else if (inside) Set(b, x, y, face);
                        if (checked && inside && radio && d <= r / 2) Set(b, x, y, mark);
                    }
                if (checked && !radio)
                    for (int i = 0; i <= size / 2; ++i) {
                        Set(b, size / 5 + i / 2, size / 2 + i / 2, mark);
                        Set(b, size / 5 + i / 2, size / 2 + i / 2 - 1, mark);
                        Set(b, size / 2 - 1 + i * 2 / 3, size - size / 4 - 1 - i, mark);
                        Set(b, size / 2 - 1 + i * 2 / 3, size - size / 4 - 2 - i, mark);
                    }
                return b;
            };
            const int base = radio ? 15712 : 15700;
            MfcRegisterBitmap(lib, base + 2 * row, picture(13));
            MfcRegisterBitmap(lib, base + 1 + 2 * row, picture(26));
            MfcRegisterBitmap(lib, (radio ? 15730 : 15724) + row, picture(20));
        }
    for (int id = 11014; id <= 11025; ++id)
        MfcRegisterBitmap(
            lib, id, Key(id == 11020 || id == 11023 ? 22 : 48, id == 11020 || id == 11023 ? 19 : 44, Glyph::Keyboard));
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ZulRegisterResources() { Register(); }
