// Reaching an entry point of another library by name. The field edition's
// modules library "fieldmodules.dll" is loaded once and kept; every other library
// is loaded for one use and freed by the caller.
#pragma once

#include "baseutil/zul_library.h"

// True when the entry point was found. `module` receives the library for the
// caller to free with zul_util::FreeLibraryHandle, or null for the kept library.
bool LoadExplicitFunction(zul_util::ZulModule& module, zul_util::ZulProc& proc, const wchar_t* functionName,
                          const wchar_t* libraryFile);
template <class F>
bool LoadExplicitFunction(zul_util::ZulModule& module, F*& function, const wchar_t* functionName,
                          const wchar_t* libraryFile) {
    zul_util::ZulProc proc = reinterpret_cast<zul_util::ZulProc>(function);
    const bool ok = LoadExplicitFunction(module, proc, functionName, libraryFile);
    function = reinterpret_cast<F*>(proc);
    return ok;
}

// Frees the kept library and forgets it: later requests load every library,
// "fieldmodules.dll" included, for one use.
void UnloadCachedLibraries();
