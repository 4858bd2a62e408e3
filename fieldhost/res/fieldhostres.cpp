// The main program's resource library: the menu icons (read from the PNG pictures of the
// install data) and the highlight behind a pressed icon, registered when it is opened.
#include <cairo.h>

#include <iterator>
#include <utility>
#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_string.h"
#include "mfcce/mfc_commctrl.h"
#include "mfcce/mfc_template.h"
#include "mfcce/mfc_tree.h"

namespace {
#ifndef FIELDHOSTRES_NAME
#define FIELDHOSTRES_NAME L"fieldhostres.dll"
#endif

// The picture scaled to size x size (nearest pixel); empty when the file cannot be read.
TMfcBitmapRes ReadPicture(const std::string& path, int size) {
    TMfcBitmapRes b;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        b.width = b.height = size;
        b.rgb.resize(static_cast<size_t>(size) * static_cast<size_t>(size));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const auto* px = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y * h / size) *
                                                                              static_cast<size_t>(stride));
                b.rgb[static_cast<size_t>(y * size + x)] = px[x * w / size] & 0xFFFFFF;
            }
    }
    cairo_surface_destroy(s);
    return b;
}

// The menu configuration: the list of the main menu's submenus, the tree of the selected
// one's items, and the six buttons below them; one layout per display mode, below the
// title bar.
void RegisterMenuConfiguration(const wchar_t* lib) {
    const struct {
        int mode, id, cx, cy, top;
    } layouts[] = {
        {0, 14908, 137, 183, 16}, {1, 14906, 183, 137, 16}, {2, 14910, 292, 171, 16}, {3, 29003, 183, 137, 16}};
    const struct {
        int id;
        const wchar_t* label;
    } buttons[] = {{34660, L"Up"},    {34661, L"Down"}, {34658, L"Cut"},
                   {34659, L"Paste"}, {34662, L"Edit"}, {20018, L"Lock"}};
    for (const auto& l : layouts) {
        zul_mfc::CDialogDecl d(L"Configure Menus", l.cx, l.cy);
        d.Id(l.mode, l.id);
        d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        const int margin = 4, buttonHeight = 14, width = l.cx - 2 * margin;
        const int area = l.cy - l.top - buttonHeight - 3 * margin;
        const int listHeight = area * 2 / 5;
        d.CustomControlAt(20012, L"SysListView32", margin, l.top, width, listHeight,
                          LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER);
        d.CustomControlAt(34655, L"SysTreeView32", margin, l.top + listHeight + margin, width, area - listHeight,
                          TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER);
        const int n = static_cast<int>(std::size(buttons)), gap = 2;
        const int w = (width - (n - 1) * gap) / n;
        for (int k = 0; k < n; ++k)
            d.ControlAt(buttons[k].id, zul_mfc::ECtlKind::PushButton, buttons[k].label, margin + k * (w + gap),
                        l.cy - margin - buttonHeight, w, buttonHeight);
        MfcRegisterDialog(lib, d);
    }
}

// A menu node's own caption: its icon, its name and the edit box.
void RegisterMenuItemEdit(const wchar_t* lib) {
    const struct {
        int mode, id, cx, cy;
    } layouts[] = {{0, 29019, 137, 183}, {1, 29018, 183, 137}, {2, 29021, 292, 171}, {3, 29020, 183, 137}};
    for (const auto& l : layouts) {
        zul_mfc::CDialogDecl d(L"Edit Menu Item", l.cx, l.cy);
        d.Id(l.mode, l.id);
        d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        const int top = 18, icon = 20, width = l.cx - 8;
        d.ControlAt(30800, zul_mfc::ECtlKind::Static, L"", 4, top, icon, icon);
        d.ControlAt(30802, zul_mfc::ECtlKind::Static, L"", 4, top + icon + 2, width, 10);
        d.ControlAt(34732, zul_mfc::ECtlKind::Edit, L"", 4, top + icon + 16, width, 14);
        MfcRegisterDialog(lib, d);
    }
}

// The privacy policy: one read-only text.
void RegisterPrivacyPolicy(const wchar_t* lib) {
    zul_mfc::CDialogDecl d(L"Privacy Policy", 137, 183);
    d.Id(0, 14918).Id(1, 14917).Id(3, 14919).Id(2, 14920);
    d.Size(0, 137, 183).Size(1, 183, 137).Size(3, 183, 137).Size(2, 292, 171);
    d.Style(WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
    d.Control(15243, zul_mfc::ECtlKind::MultiLineEdit, L"", ES_READONLY | WS_VSCROLL, zul_mfc::ERow::Fill);
    MfcRegisterDialog(lib, d);
}

// The battery pictures of the title bar, empty (3317) to full (3321), for each display mode:
// level + 2000 in VGA, level - 5 in QVGA, the level itself in the 1024 x 600 layout.
void RegisterBatteryPictures(const wchar_t* lib) {
    for (int level = 3317; level <= 3321; ++level) {
        const int steps = level - 3317;
        for (const auto& [id, scale] : {std::pair{level + 2000, 2}, std::pair{level - 5, 1}, std::pair{level, 2}}) {
            TMfcBitmapRes b;
            b.width = 22 * scale;
            b.height = 12 * scale;
            b.rgb.assign(static_cast<size_t>(b.width * b.height), 0x202020);
            const int body = 20 * scale, fillRight = scale + (body - 2 * scale) * steps / 4;
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    const bool outline =
                        x < body && (x < scale || x >= body - scale || y < scale || y >= b.height - scale);
                    const bool tip = x >= body && y >= 3 * scale && y < b.height - 3 * scale;
                    const bool fill = x >= 2 * scale && x < fillRight && y >= 2 * scale && y < b.height - 2 * scale;
                    uint32_t& px = b.rgb[static_cast<size_t>(y * b.width + x)];
                    if (outline || tip) px = 0xF0F0F0;
                    else if (fill) px = steps <= 1 ? 0xE04020 : 0x40C040;
                }
            MfcRegisterBitmap(lib, id, b);
        }
    }
}

void Register() {
    const bool qvga = std::wstring(FIELDHOSTRES_NAME).find(L"QVGA") != std::wstring::npos;
    const std::string folder = zul_text::ToUtf8(zul_util::GetExeDir()).str() + "/zuldata/icons/fieldhost/";
    const wchar_t* lib = FIELDHOSTRES_NAME;
    const int big = qvga ? 32 : 64, small = 32;
    for (int n = 0; n < 200; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "icon%03d.png", n);
        TMfcBitmapRes vga = ReadPicture(folder + name, big);
        if (vga.rgb.empty()) continue;
        MfcRegisterBitmap(lib, 4000 + 3 * n, vga);
        MfcRegisterBitmap(lib, 4001 + 3 * n, vga);
        MfcRegisterBitmap(lib, 4002 + 3 * n, ReadPicture(folder + name, small));
    }
    RegisterMenuConfiguration(lib);
    RegisterMenuItemEdit(lib);
    RegisterBatteryPictures(lib);
    RegisterPrivacyPolicy(lib);
    TMfcBitmapRes hl = ReadPicture(folder + "highlight.png", big);
    if (!hl.rgb.empty()) {
        MfcRegisterBitmap(lib, 3357, hl);
        MfcRegisterBitmap(lib, 3356, hl);
        MfcRegisterBitmap(lib, 3355, ReadPicture(folder + "highlight.png", small));
    }
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ZulRegisterResources() { Register(); }
