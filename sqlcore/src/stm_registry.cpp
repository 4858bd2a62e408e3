// The registry of serial types that other libraries add, found by their type ids.
#include <map>
#include <new>

#include "sqlcore/stm/stm_serial.h"

namespace STM {

namespace {

using RegistryMap = std::map<int, SerialTypeFactory>;
RegistryMap* g_registry = nullptr;

// Frees what is left at unload.
struct RegistryExit {
    ~RegistryExit() {
        delete g_registry;
        g_registry = nullptr;
    }
} g_registryExit;

} // namespace

bool SerialType_Impl_Register(int typeId, SerialTypeFactory factory) {
    if (!g_registry) {
        g_registry = new (std::nothrow) RegistryMap();
        if (!g_registry) return false;
    }
    if (!factory) return false;
    try {
        return g_registry->emplace(typeId, factory).second;
    } catch (const std::exception&) {
        return false;
    }
}

bool SerialType_Impl_UnRegister(int typeId) {
    if (!g_registry) return false;
    const bool erased = g_registry->erase(typeId) > 0;
    if (g_registry->empty()) {
        delete g_registry;
        g_registry = nullptr;
    }
    return erased;
}

SerialTypeFactory SerialType_Impl_Find(int typeId) {
    if (!g_registry) return nullptr;
    auto it = g_registry->find(typeId);
    return it == g_registry->end() ? nullptr : it->second;
}

} // namespace STM
