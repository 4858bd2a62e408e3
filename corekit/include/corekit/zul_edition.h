// Which edition of the product runs, the menu type, and the yes/no questions
// that hang on the edition or on the build.
#pragma once

#include <initializer_list>
#include <utility>

#include "baseutil/zul_string.h"
#include "win32ce/wce_types.h"

// The host program's resource object; corekit only keeps the pointer for it.
struct IHostResources;

// Edition ids: 0 field, 1 site, 2 layout, 3 data exchange, 5 data exchange for
// agriculture, 6 GIS, 7 installer, 8 the further edition. 4 is not used.
int GetProductEdition();
// Stores the edition and the host's resource object; the first call also
// installs the edition's wording of user texts.
void SetProductEdition(int edition, IHostResources* hostResources);
IHostResources* GetHostResources();

// While on, dialogs keep their title-bar keyboard indicator up to date; off at start.
bool IsKeyboardIndicatorOn();
bool SetKeyboardIndicatorOn(bool on);

int GetMenuType();
int SetMenuType(int menuType);
int ToggleMenuType();

bool IsNotLayoutGisOrEdition8();
bool IsNotSiteOrLayoutEdition();
bool IsNotLayoutEdition();
bool IsNotSiteGisOrEdition8();
bool IsNotGisOrExchangeEdition();
bool IsNotGisEdition();
bool IsNotLayoutOrGisEdition();
bool IsLayoutEdition();
bool IsNotEdition8();

// Fixed for this system: always false.
bool UsesLayerTerminology();
bool IsDesktopBuild();
bool UsesPlainLayers();

zul_text::CZulString GetSecondCopyLockName();
zul_text::CZulString GetLoaderSecondCopyLockName();
// Class name and window title of the status alarm server window.
std::pair<zul_text::CZulString, zul_text::CZulString> GetStatusAlarmServerWindowNames();
// The running status alarm server's top-level window (class "WCE_" + name), or null.
HWND FindStatusAlarmServerWindow();

// Replaces the installed edition wording by the current edition's; an edition
// without its own wording installs none.
void BuildEditionTextProvider();
