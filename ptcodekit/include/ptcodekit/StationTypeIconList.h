// The icons of the 28 station types, in type order, and the library's start and exit, which
// load and free its resource library.
#pragma once

#include "mfcce/mfc_app.h"
#include "uikit/imagelist.h"

// The table position of a station type (0-27); -1 (reported) for another value.
int GetStationTypeIconIndex(int stationType);
// The icon's bitmap id of a station type in a display mode; 0 for an unknown type.
UINT GetStationTypeIconId(int stationType, int mode);
bool AddStationTypeIcons(CZulImageList& list);
bool CreateStationTypeImageList(CZulImageList& list, int width, int height, UINT flags);

// The library's application object: its start loads "ptcodekitres.dll" (the "_QVGA" variant
// in the QVGA layout) as the library's resources, its exit frees them.
class CPtCodeKitApp : public CWinApp {
public:
    CPtCodeKitApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};
CPtCodeKitApp& GetPtCodeKitApp();
// The resource module the library's start loaded; null before it or after the exit.
HINSTANCE GetPtCodeKitResources();
