#include "corekit/zul_loader.h"

#include <map>

#include "baseutil/zul_trace.h"

namespace {

struct TCachedLibrary {
    bool held = false;
    zul_util::ZulModule module = nullptr;
};

using LibraryCache = std::map<zul_text::CZulString, TCachedLibrary>;

// Built on first use with the one library we keep; used on the user-interface thread.
// Unloading corekit drops the map without freeing the kept library.
LibraryCache& Cache() {
    static LibraryCache cache{{L"fieldmodules.dll", TCachedLibrary{true, nullptr}}};
    return cache;
}

} // namespace

bool LoadExplicitFunction(zul_util::ZulModule& module, zul_util::ZulProc& proc, const wchar_t* functionName,
                          const wchar_t* libraryFile) {
    const zul_text::CZulString name(libraryFile);
    TCachedLibrary& entry = Cache()[name];
    if (!entry.held) return zul_util::GetLibraryFunction(module, proc, functionName, libraryFile);

    // The kept library is ours to free, never the caller's.
    module = nullptr;
    // A missing kept library is the caller's to report; the next call tries again.
    if (!entry.module) entry.module = zul_util::LoadLibraryHandle(libraryFile, false);
    if (!entry.module) return false;
    const zul_text::CZulStringA narrowName = zul_text::ToNarrow(functionName, zul_text::CP_UTF8);
    proc = zul_util::GetLibraryProc(entry.module, narrowName.c_str(), libraryFile, false);
    if (proc) return true;
    zul_text::CZulString line;
    line.Format(L"Missing function '%ls' in %ls. Error code: %d", functionName, libraryFile,
                zul_util::GetLastLoaderError());
    zul_LogLineW(line.c_str());
    return false;
}

void UnloadCachedLibraries() {
    LibraryCache& cache = Cache();
    for (auto& [name, entry] : cache)
        if (entry.held && entry.module) zul_util::FreeLibraryHandle(entry.module);
    cache.clear();
}
