// A library with a module state of its own, built twice (names from MODULE_NAME / PREFIX).
#include "mfcce/mfc_wnd.h"

#define JOIN2(a, b) a##b
#define JOIN(a, b) JOIN2(a, b)

ZUL_DEFINE_MODULE_STATE(MODULE_NAME)

extern "C" AFX_MODULE_STATE* JOIN(PREFIX, State)() { return AfxGetStaticModuleState(); }

// Runs `inner` with this library's state in force, then tells which state was in force
// inside (before and after `inner`) through `seen`.
extern "C" void JOIN(PREFIX, Call)(void (*inner)(), std::wstring* before, std::wstring* after) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    *before = AfxGetModuleState()->m_name;
    if (inner) inner();
    *after = AfxGetModuleState()->m_name;
}
