// Module states per library, the state in force per thread, and resource-library slots.
#include <map>
#include <mutex>
#include <vector>

#include "mfcce/mfc_wnd.h"

namespace {

AFX_MODULE_STATE& ProgramState() {
    static AFX_MODULE_STATE state(L"");
    return state;
}

thread_local AFX_MODULE_STATE* t_state = nullptr;

std::mutex g_slotMu;
std::map<int, HINSTANCE> g_slots;

bool HasTemplate(HINSTANCE module, LPCWSTR name) {
    std::vector<uint8_t> bytes;
    if (MfcFindDialogTemplate(module, name, bytes)) return true;
    return GetLastError() == ERROR_NOT_SUPPORTED; // known, only absent in this mode
}

} // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return t_state ? t_state : &ProgramState(); }

AFX_MODULE_STATE* AfxSetModuleState(AFX_MODULE_STATE* state) {
    AFX_MODULE_STATE* old = AfxGetModuleState();
    t_state = state;
    return old;
}

HINSTANCE AfxGetResourceHandle() {
    AFX_MODULE_STATE* s = AfxGetModuleState();
    return s->m_hCurrentResourceHandle ? s->m_hCurrentResourceHandle : s->m_hCurrentInstanceHandle;
}

void AfxSetResourceHandle(HINSTANCE module) { AfxGetModuleState()->m_hCurrentResourceHandle = module; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR) {
    HINSTANCE own = AfxGetResourceHandle();
    if (own && HasTemplate(own, name)) return own;
    std::map<int, HINSTANCE> slots;
    {
        std::lock_guard<std::mutex> g(g_slotMu);
        slots = g_slots;
    }
    for (auto& [n, h] : slots)
        if (h && HasTemplate(h, name)) return h;
    HINSTANCE program = ProgramState().m_hCurrentResourceHandle;
    if (program && HasTemplate(program, name)) return program;
    return own;
}

BOOL MfcSetResourceSlot(int slot, HINSTANCE module) {
    if (slot < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_slotMu);
    if (module) g_slots[slot] = module;
    else g_slots.erase(slot);
    return TRUE;
}

HINSTANCE MfcGetResourceSlot(int slot) {
    std::lock_guard<std::mutex> g(g_slotMu);
    auto it = g_slots.find(slot);
    return it == g_slots.end() ? nullptr : it->second;
}
