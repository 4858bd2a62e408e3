// Station-type icons and the library's start and exit.
#include "ptcodekit/StationTypeIconList.h"

#include "baseutil/zul_trace.h"
#include "uikit/dlgdef.h"
#include "uikit/resslots.h"

ZUL_DEFINE_MODULE_STATE(L"ptcodekit")

namespace {
const char kSource[] = "StationTypeIconList";

// x of each station type in type order: QVGA x, VGA 4000 + x, 1024 x 600 2000 + x.
const UINT kIconBase[28] = {175, 150, 149, 148, 153, 155, 161, 151, 172, 166, 168, 170, 163, 160,
                            193, 192, 159, 194, 175, 171, 102, 105, 104, 103, 106, 175, 108, 107};
} // namespace

int GetStationTypeIconIndex(int stationType) {
    if (stationType < 0 || stationType >= 28) {
        zul_AssertFailed(kSource, __LINE__, L"unknown station type");
        return -1;
    }
    return stationType;
}

UINT GetStationTypeIconId(int stationType, int mode) {
    if (stationType < 0 || stationType >= 28) return 0;
    const UINT x = kIconBase[stationType];
    return ResDefSet(4000 + x, 4000 + x, x, 2000 + x).GetResIdFor(mode);
}

bool AddStationTypeIcons(CZulImageList& list) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const int mode = GetDisplayMode();
    for (int row = 0; row < 28; ++row) {
        const int index = list.AddBitmapResource(GetStationTypeIconId(row, mode), AfxGetResourceHandle(),
                                                 static_cast<COLORREF>(-1), false);
        if (index == -1) {
            zul_AssertFailed(kSource, __LINE__, L"station-type icon missing");
            return false;
        }
        if (index != row) {
            zul_AssertFailed(kSource, __LINE__, L"station-type icon out of place");
            return false;
        }
    }
    return true;
}

bool CreateStationTypeImageList(CZulImageList& list, int width, int height, UINT flags) {
    if (!list.Create(width, height, flags, 28, 0)) return false;
    return AddStationTypeIcons(list);
}

CPtCodeKitApp::CPtCodeKitApp() : CWinApp(L"ptcodekit") {}

BOOL CPtCodeKitApp::InitInstance() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!LoadResourceLibrary(L"ptcodekitres.dll")) return FALSE;
    return TRUE;
}

int CPtCodeKitApp::ExitInstance() {
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        FreeResourceLibrary();
        AfxGetModuleState()->m_hCurrentResourceHandle = nullptr;
    }
    return CWinApp::ExitInstance();
}

CPtCodeKitApp& GetPtCodeKitApp() {
    // Made under the library's own module state, so it becomes that state's program object.
    static CPtCodeKitApp* app = [] {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return new CPtCodeKitApp;
    }();
    return *app;
}

HINSTANCE GetPtCodeKitResources() {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return AfxGetResourceHandle();
}
