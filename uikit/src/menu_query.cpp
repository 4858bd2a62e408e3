#include "uikit/menuquery.h"

namespace zul_ui {

BOOL IsMenuHandle(HMENU menu) { return ::IsMenu(menu); }

int GetMenuItemCount(HMENU menu) {
    if (!IsMenuHandle(menu)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return ::GetMenuItemCount(menu);
}

int GetMenuItemCommand(HMENU menu, int position) {
    if (!IsMenuHandle(menu) || position < 0 || position >= ::GetMenuItemCount(menu)) return -1;
    if (::GetSubMenu(menu, position)) return -1;
    return static_cast<int>(::GetMenuItemID(menu, position));
}

} // namespace zul_ui
