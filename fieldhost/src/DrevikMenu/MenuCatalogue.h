// Every icon the menus can show: one fixed table, looked up by row or by the key that the
// menu files use.
#pragma once

#include "baseutil/zul_string.h"
#include "uikit/dlgdef.h"

constexpr int kCatalogueSize = 161;
constexpr int kCatalogueDummyItem = 154;
constexpr int kCatalogueMenuMain = 155;

// Groups select the availability rule and the menuSettings.ini section of an entry.
enum MenuGroup : int {
    MG_EDIT = 0,
    MG_VEZ_SURVEY = 1,
    MG_TS_SURVEY = 2,
    MG_STAKE = 3,
    MG_COGO = 4,
    MG_JOB = 5,
    MG_VIEW = 6,
    MG_HELP = 7,
    MG_CHAT = 8,
    MG_APPS = 9,
    MG_UPLOAD = 10,
    MG_DOWNLOAD = 11,
    MG_SUBMENU = 12
};

struct MenuCatalogueEntry {
    int index;
    const wchar_t* key;
    int command;
    ResDefSet icons;
    int group;
};

// The row at `index`; null (reported) outside 0..160.
const MenuCatalogueEntry* GetCatalogueEntry(int index);
zul_text::CZulString GetCatalogueKey(int index);
int GetCatalogueCommand(int index);
int GetCatalogueGroup(int index);
// The icon of a row for the current display mode.
int GetCatalogueBitmap(int index);
int GetCatalogueBitmapFor(int index, int displayMode);
// The row of a key; dummy_item for an empty or unknown key.
int FindCatalogueIndex(const zul_text::CZulString& key);
// The row whose command is `command`, -1 when none.
int FindCatalogueIndexByCommand(int command);
