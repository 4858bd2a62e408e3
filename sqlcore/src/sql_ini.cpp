// The layer's settings-file helpers, its module handle and the open and close lock.
#include <dlfcn.h>

#include "baseutil/zul_paths.h"
#include "sqlcore/sql_layer.h"
#include "sqlcore/sync.h"

zul_text::CZulString sqlIniPath() {
    const zul_text::CZulString folder = zul_util::GetProgramDataDir();
    if (folder.IsEmpty()) return folder;
    return folder + L"/sqlite.ini";
}

zul_text::CZulString sqlIniGetString(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key,
                                     const wchar_t* defaultText) {
    return zul_util::GetIniTextOr(tree, section, key, defaultText ? defaultText : L"");
}

int sqlIniGetInt(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, int defaultValue) {
    return zul_util::GetIniInt(tree, section, key, defaultValue);
}

bool sqlIniGetBool(const zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, bool defaultValue) {
    return zul_util::GetIniBool(tree, section, key, defaultValue);
}

void sqlIniSetString(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, const wchar_t* text) {
    zul_util::SetIniText(tree, section, key, text ? text : L"");
}

void sqlIniSetInt(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, int value) {
    zul_util::SetIniInt(tree, section, key, value);
}

void sqlIniSetBool(zul_util::IniTree& tree, const wchar_t* section, const wchar_t* key, bool value) {
    zul_util::SetIniBool(tree, section, key, value);
}

namespace {

void* g_moduleHandle = nullptr;

// The loader's handle of the library that holds this code.
void* own_module_handle() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&own_module_handle), &info) || !info.dli_fname) return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    // Only the value is kept: holding a reference would keep the library from unloading.
    if (handle) dlclose(handle);
    return handle;
}

// Stored when the library is loaded and cleared when it is unloaded, around the
// layer's own start-up and shutdown.
struct module_entry {
    module_entry() { g_moduleHandle = own_module_handle(); }
    ~module_entry() { g_moduleHandle = nullptr; }
};
module_entry g_moduleEntry __attribute__((init_priority(64000)));

} // namespace

void* sqlLayerModuleHandle() { return g_moduleHandle; }

sql_open_close_lock_t::sql_open_close_lock_t() : m_mutex(create_mutex()) {}

bool sql_open_close_lock_t::lock() { return m_mutex && m_mutex->lock() == 1; }

void sql_open_close_lock_t::unlock() {
    if (m_mutex) m_mutex->unlock();
}

sql_open_close_lock_t& sqlOpenCloseLock() {
    static auto* lock = new sql_open_close_lock_t(); // outlives every static user
    return *lock;
}
