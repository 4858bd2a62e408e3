// The point code library's resource library: station-type icons, code-type pictures and the
// control-code button's icons (simple drawings of our own), registered under this library's
// file name when it is opened.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mfcce/mfc_template.h"
#include "res_pictures.h"

namespace {
#ifndef PTCODEKITRES_NAME
#define PTCODEKITRES_NAME L"ptcodekitres.dll"
#endif

using zul_respic::Fill;

using zul_respic::Set;

void Line(TMfcBitmapRes& b, int x0, int y0, int x1, int y1, uint32_t rgb) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) Set(b, x0 + (x1 - x0) * i / (n ? n : 1), y0 + (y1 - y0) * i / (n ? n : 1), rgb);
}

// A framed tile in a colour that follows the id, with a diagonal so that tiles differ.
TMfcBitmapRes Tile(int size, unsigned id) {
    const uint32_t key = 0xFF00FF;
    const uint32_t face = 0x204060u + ((id * 2654435761u) & 0x7F7F7Fu);
    TMfcBitmapRes b = Fill(size, size, key);
    for (int y = 1; y < size - 1; ++y)
        for (int x = 1; x < size - 1; ++x) Set(b, x, y, (x == 1 || y == 1 || x == size - 2 || y == size - 2) ? 0x202020 : face);
    const int step = 2 + static_cast<int>(id % 5);
    for (int x = 3; x < size - 3; x += step) Line(b, x, size - 4, size - 4, x, 0xFFFFFF);
    return b;
}

// A line (type 1) or a closed area (type 2) on a light tile.
TMfcBitmapRes CodeType(int w, int h, bool area) {
    TMfcBitmapRes b = Fill(w, h, 0xF0F0F0);
    const uint32_t ink = area ? 0x2070C0 : 0xC03020;
    if (area)
        for (int y = h / 4; y < h * 3 / 4; ++y) Line(b, w / 4, y, w * 3 / 4, y, ink);
    else
        Line(b, 2, h - 3, w - 3, 2, ink);
    return b;
}

void Register() {
    const bool qvga = std::wstring(PTCODEKITRES_NAME).find(L"QVGA") != std::wstring::npos;
    const wchar_t* lib = PTCODEKITRES_NAME;
    // Station types: QVGA ids 102-194, VGA 4102-4194, 1024 x 600 2102-2194.
    for (unsigned x = 100; x < 200; ++x) {
        MfcRegisterBitmap(lib, static_cast<int>(x), Tile(qvga ? 12 : 16, x));
        MfcRegisterBitmap(lib, static_cast<int>(4000 + x), Tile(32, x));
        MfcRegisterBitmap(lib, static_cast<int>(2000 + x), Tile(24, x));
    }
    // Code-type pictures: line and area.
    MfcRegisterBitmap(lib, 3004, CodeType(24, 24, false));
    MfcRegisterBitmap(lib, 3003, CodeType(24, 24, true));
    MfcRegisterBitmap(lib, 1001, CodeType(12, 12, false));
    MfcRegisterBitmap(lib, 1000, CodeType(12, 12, true));
    MfcRegisterBitmap(lib, 1004, CodeType(20, 20, false));
    MfcRegisterBitmap(lib, 1003, CodeType(20, 20, true));
    // The note dialog and the note page: the text and the caller's check box.
    for (const bool page : {false, true}) {
        zul_mfc::CDialogDecl note(L"Note", 160, 120);
        if (page) note.Id(0, 10013).Id(3, 29002).Id(1, 10012).Id(2, 10014);
        else note.Id(0, 10010).Id(3, 29001).Id(1, 10009).Id(2, 10011);
        note.Size(3, 200, 110).Size(1, 150, 100).Size(2, 280, 120);
        note.Style(page ? WS_CHILD | DS_SETFONT : WS_POPUP | WS_VISIBLE | DS_SETFONT | WS_CAPTION);
        note.ControlAt(20022, zul_mfc::ECtlKind::Edit, L"", 6, 30, 140, 40)
            .ControlAt(20023, zul_mfc::ECtlKind::CheckBox, L"Use for all points", 6, 78, 140, 12);
        MfcRegisterDialog(lib, note);
    }
    // Control-code icons 10027-10081.
    for (int id = 10027; id <= 10081; ++id) MfcRegisterBitmap(lib, id, Tile(id >= 10063 && id <= 10070 ? 16 : 24, static_cast<unsigned>(id)));
}
} // namespace

extern "C" __attribute__((visibility("default"))) void ZulRegisterResources() { Register(); }
