// Numbered resource-library slots, the scope guard that switches the resource handle, the
// framework's start and exit, and loading resource libraries by name.
#pragma once

#include "mfcce/mfc_wnd.h"

struct ResourceSlot {
    AFX_MODULE_STATE* moduleState = nullptr;
    HINSTANCE boundResources = nullptr;
};

void SetResourceSlotHandle(int slotId, HINSTANCE resources);
HINSTANCE GetResourceSlotHandle(int slotId);
// Binds the slot to the caller's module state; null (reported) for an unknown slot.
ResourceSlot* GetResourceSlot(int slotId, AFX_MODULE_STATE* state);

class CResourceSwitch {
public:
    explicit CResourceSwitch(ResourceSlot* slot);
    ~CResourceSwitch();
    CResourceSwitch(const CResourceSwitch&) = delete;
    CResourceSwitch& operator=(const CResourceSwitch&) = delete;

private:
    AFX_MODULE_STATE* m_target = nullptr;
    HINSTANCE m_saved = nullptr;
};

// Loads a resource library as a data file and makes it the current resource module of the
// module state in force; in QVGA "_QVGA" goes before the name's last dot.
bool LoadResourceLibrary(const wchar_t* fileName);
void FreeResourceLibrary();

// The framework's resource module (slot 8).
HINSTANCE GetFrameworkResources();
// The framework library's own module state.
AFX_MODULE_STATE* GetFrameworkModuleState();

namespace zul_ui {
// The framework's start: loads its resource library (normally "uikitres.dll") into slot 8
// and installs the message service. FALSE when the library is missing: no screen can run.
BOOL StartFramework(const wchar_t* resourceLibrary = L"uikitres.dll");
void StopFramework();
bool IsFrameworkStarted();
} // namespace zul_ui
