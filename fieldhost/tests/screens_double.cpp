// Stands in for the screen libraries that fieldhost opens by name (cloud screens, news,
// settings screens): every entry records its call as one line "Entry(arguments)" and
// answers with the result the test set. The password dialog checks or defines the
// password it is given through the accessor, as the user would type it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "MenuSel/MenuPassword.h"

namespace {
std::string g_calls;
int g_result = 1;
std::wstring g_typed;

void Record(const char* entry, HWND parent, const std::string& more = {}) {
    char line[160];
    std::snprintf(line, sizeof line, "%s(%p%s)\n", entry, static_cast<void*>(parent), more.c_str());
    g_calls += line;
}
} // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* ScreensDoubleCalls() { return g_calls.c_str(); }
EXPORT void ScreensDoubleReset(int result, const wchar_t* typed) {
    g_calls.clear();
    g_result = result;
    g_typed = typed ? typed : L"";
}

EXPORT int DisplayGlobalSettings_Explicit(HWND parent) {
    Record("DisplayGlobalSettings_Explicit", parent);
    return g_result;
}
EXPORT int ShowNimbrelConnectionOptions_ExplicitLoading(HWND parent, int a, int b) {
    Record("ShowNimbrelConnectionOptions_ExplicitLoading", parent, ", " + std::to_string(a) + ", " + std::to_string(b));
    return g_result;
}
EXPORT void ShowNimbrelExport_ExplicitLoading(HWND parent) { Record("ShowNimbrelExport_ExplicitLoading", parent); }
EXPORT void ShowNimbrelImport_ExplicitLoading(HWND parent) { Record("ShowNimbrelImport_ExplicitLoading", parent); }
EXPORT void ShowQuilmarExport_ExplicitLoading(HWND parent) { Record("ShowQuilmarExport_ExplicitLoading", parent); }
EXPORT void ShowNimbrelConnectionChat_ExplicitLoading(HWND parent) {
    Record("ShowNimbrelConnectionChat_ExplicitLoading", parent);
}
EXPORT void ShowNimbrelTasks_ExplicitLoading(HWND parent) { Record("ShowNimbrelTasks_ExplicitLoading", parent); }
EXPORT void ShowNimbrelTimecard_ExplicitLoading(HWND parent, void* extra) {
    Record("ShowNimbrelTimecard_ExplicitLoading", parent, extra ? ", extra" : ", 0");
}
EXPORT void ShowNews_Explicit(HWND parent) { Record("ShowNews_Explicit", parent); }
EXPORT void RefreshNews_Explicit(HWND parent) { Record("RefreshNews_Explicit", parent); }

EXPORT int ShowPasswordDialog_Explicit(HWND parent, IPasswordAccessor* accessor, int mode, int reserved) {
    Record("ShowPasswordDialog_Explicit", parent, ", mode " + std::to_string(mode) + ", " + std::to_string(reserved));
    if (!accessor || g_result != 1) return 0;
    if (mode == kPasswordDefine) return accessor->Set(g_typed.c_str()) ? 1 : 0;
    return accessor->Check(g_typed.c_str()) ? 1 : 0;
}
