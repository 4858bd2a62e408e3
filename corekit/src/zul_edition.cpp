#include "corekit/zul_edition.h"

#include <atomic>

#include "baseutil/zul_texts.h"
#include "win32ce/wce_api.h"

namespace {

// Plain words: written on the user-interface thread at start and on menu
// commands, only read elsewhere.
int g_edition = 0;
IHostResources* g_hostResources = nullptr;
int g_menuType = 0;
bool g_wordingBuilt = false;

bool EditionIsNot(std::initializer_list<int> editions) {
    const int e = GetProductEdition();
    for (int x : editions)
        if (x == e) return false;
    return true;
}

} // namespace

int GetProductEdition() { return g_edition; }

void SetProductEdition(int edition, IHostResources* hostResources) {
    g_edition = edition;
    g_hostResources = hostResources;
    if (g_wordingBuilt) return;
    g_wordingBuilt = true;
    try {
        BuildEditionTextProvider();
    } catch (...) {
        // Let a later call try again.
        g_wordingBuilt = false;
        throw;
    }
}

IHostResources* GetHostResources() { return g_hostResources; }

namespace {
std::atomic<bool> g_keyboardIndicator{false};
}
bool IsKeyboardIndicatorOn() { return g_keyboardIndicator; }
bool SetKeyboardIndicatorOn(bool on) {
    g_keyboardIndicator = on;
    return on;
}

int GetMenuType() { return g_menuType; }

int SetMenuType(int menuType) {
    g_menuType = menuType;
    return g_menuType;
}

int ToggleMenuType() {
    g_menuType = g_menuType != 0 ? 0 : 1;
    return g_menuType;
}

bool IsNotLayoutGisOrEdition8() { return EditionIsNot({2, 6, 8}); }
bool IsNotSiteOrLayoutEdition() { return EditionIsNot({1, 2}); }
bool IsNotLayoutEdition() { return EditionIsNot({2}); }
bool IsNotSiteGisOrEdition8() { return EditionIsNot({1, 6, 8}); }
bool IsNotGisOrExchangeEdition() { return EditionIsNot({3, 5, 6}); }
bool IsNotGisEdition() { return EditionIsNot({6}); }
bool IsNotLayoutOrGisEdition() { return EditionIsNot({2, 6}); }
bool IsLayoutEdition() { return GetProductEdition() == 2; }
bool IsNotEdition8() { return EditionIsNot({8}); }

bool UsesLayerTerminology() { return false; }
bool IsDesktopBuild() { return false; }
bool UsesPlainLayers() { return false; }

zul_text::CZulString GetSecondCopyLockName() { return L"ZUL_SECOND_COPY_LOCK_"; }
zul_text::CZulString GetLoaderSecondCopyLockName() { return L"ZUL_LOADER_SECOND_COPY_LOCK_"; }

std::pair<zul_text::CZulString, zul_text::CZulString> GetStatusAlarmServerWindowNames() {
    return {L"StatusAlarmServer", L"StatusAlarmServer"};
}

HWND FindStatusAlarmServerWindow() {
    const auto names = GetStatusAlarmServerWindowNames();
    // The server's window class carries the platform prefix; a bare name is someone else's.
    const zul_text::CZulString className = L"WCE_" + names.first;
    return FindWindow(className.c_str(), names.second.c_str());
}
