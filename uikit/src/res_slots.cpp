// Resource-library slots, the resource switch, loading resource libraries by name and the
// framework's start and exit.
#include <map>
#include <mutex>
#include <string>

#include "baseutil/zul_library.h"
#include "uikit/dlgdef.h"
#include "uikit/resslots.h"
#include "uikit_private.h"

ZUL_DEFINE_MODULE_STATE(L"uikit")

namespace {
const char* const kSource = "uikit";

struct SlotEntry {
    int slotId;
    HINSTANCE resources;
    ResourceSlot bound;
};
// Searched in this order; the table ends with id 0.
SlotEntry g_slots[] = {{1, nullptr, {}}, {2, nullptr, {}}, {3, nullptr, {}}, {4, nullptr, {}}, {5, nullptr, {}},
                       {6, nullptr, {}}, {8, nullptr, {}}, {7, nullptr, {}}, {0, nullptr, {}}};

SlotEntry* FindSlot(int slotId) {
    for (SlotEntry* e = g_slots; e->slotId != 0; ++e)
        if (e->slotId == slotId) return e;
    zul_AssertFailed(kSource, __LINE__);
    return nullptr;
}

// Resource libraries carry their declarations in code: registered once per file name.
void RegisterDeclarations(const std::wstring& fileName) {
    static std::mutex mu;
    static std::map<std::wstring, zul_util::ZulModule> done;
    std::lock_guard<std::mutex> g(mu);
    if (done.count(fileName)) return;
    using RegisterFn = void();
    zul_util::ZulModule module = nullptr;
    RegisterFn* fn = nullptr;
    if (zul_util::GetLibraryFunction(module, fn, L"ZulRegisterResources", fileName.c_str())) {
        fn();
        done[fileName] = module; // kept: its declarations live in it
    }
}

bool g_started = false;
} // namespace

void SetResourceSlotHandle(int slotId, HINSTANCE resources) {
    if (SlotEntry* e = FindSlot(slotId)) e->resources = resources;
}

HINSTANCE GetResourceSlotHandle(int slotId) {
    SlotEntry* e = FindSlot(slotId);
    if (!e) return nullptr;
    if (!e->resources) zul_AssertFailed(kSource, __LINE__);
    return e->resources;
}

ResourceSlot* GetResourceSlot(int slotId, AFX_MODULE_STATE* state) {
    SlotEntry* e = FindSlot(slotId);
    if (!e) return nullptr;
    e->bound.moduleState = state;
    e->bound.boundResources = e->resources;
    return &e->bound;
}

CResourceSwitch::CResourceSwitch(ResourceSlot* slot) {
    if (!slot) {
        zul_AssertFailed(kSource, __LINE__);
        return;
    }
    m_saved = AfxGetModuleState()->m_hCurrentResourceHandle;
    m_target = slot->moduleState;
    if (m_target) m_target->m_hCurrentResourceHandle = slot->boundResources;
}

CResourceSwitch::~CResourceSwitch() {
    if (m_target) m_target->m_hCurrentResourceHandle = m_saved;
}

bool LoadResourceLibrary(const wchar_t* fileName) {
    if (!fileName || !*fileName) return false;
    DWORD start = GetTickCount();
    std::wstring name = fileName;
    if (GetDisplayMode() == DISPLAY_QVGA) {
        size_t dot = name.rfind(L'.');
        if (dot != std::wstring::npos && dot > 0) name.insert(dot, L"_QVGA");
    }
    HMODULE module = LoadLibraryEx(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        zul_LogLineW(L"Could not load %ls. Error 0x%08X", name.c_str(), static_cast<unsigned>(GetLastError()));
        return false;
    }
    RegisterDeclarations(name);
    AfxGetModuleState()->m_hCurrentResourceHandle = module;
    zul_LogLine("loading %S %ums", fileName, static_cast<unsigned>(GetTickCount() - start));
    return true;
}

void FreeResourceLibrary() {
    HINSTANCE current = AfxGetModuleState()->m_hCurrentResourceHandle;
    if (current) FreeLibrary(current);
}

HINSTANCE GetFrameworkResources() { return g_slots[6].resources; }
AFX_MODULE_STATE* GetFrameworkModuleState() { return AfxGetStaticModuleState(); }

void InstallFrameworkMessageService(bool install);

BOOL zul_ui::StartFramework(const wchar_t* resourceLibrary) {
    if (g_started) return TRUE;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!LoadResourceLibrary(resourceLibrary)) return FALSE;
    SetResourceSlotHandle(8, AfxGetModuleState()->m_hCurrentResourceHandle);
    InstallFrameworkMessageService(true);
    g_started = true;
    return TRUE;
}

void zul_ui::StopFramework() {
    if (!g_started) return;
    InstallFrameworkMessageService(false);
    {
        CResourceSwitch sw(GetResourceSlot(8, AfxGetStaticModuleState()));
        AFX_MANAGE_STATE(GetResourceSlot(8, AfxGetStaticModuleState())->moduleState);
        FreeResourceLibrary();
    }
    SetResourceSlotHandle(8, nullptr);
    g_started = false;
}

bool zul_ui::IsFrameworkStarted() { return g_started; }
