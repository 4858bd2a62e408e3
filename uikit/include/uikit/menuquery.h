// Questions about menus built on the item-information query: whether a handle is a menu,
// how many items it has, and an item's command.
#pragma once

#include "mfcce/mfc_menu.h"

namespace zul_ui {
BOOL IsMenuHandle(HMENU menu);
// -1 (last error 6) when the handle is not a menu.
int GetMenuItemCount(HMENU menu);
// -1 for an item that opens a submenu and for a position without an item.
int GetMenuItemCommand(HMENU menu, int position);
} // namespace zul_ui
