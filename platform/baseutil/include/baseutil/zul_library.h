// Run-time loading of the program's own libraries.
//
// A request for "name.dll" (any letter case of ".dll") or "name" opens "name.so" from the
// program folder, never through a search path. Other names ("x.so", "x.plg") are taken as
// they are, again only from the program folder. A missing library or entry point gives a
// null result and exactly one log line; GetLastLoaderError tells the caller why.
#pragma once

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

using ZulModule = void*;
using ZulProc = void (*)();

// Error codes of the last failed request on this thread (0 when it succeeded).
constexpr int ZUL_ERROR_MOD_NOT_FOUND = 126;
constexpr int ZUL_ERROR_PROC_NOT_FOUND = 127;
constexpr int ZUL_ERROR_BAD_NAME = 123;
// The library's `extern "C" int ZulLibraryAttach()` answered 0.
constexpr int ZUL_ERROR_DLL_INIT_FAILED = 1114;
int GetLastLoaderError();

// Full path of the file a library name resolves to ("" for an unusable name such as one
// with a folder part).
CZulString ResolveLibraryPath(const wchar_t* libraryFile);

// Opens a library for one use; null (one log line unless logFailure is false) when it cannot
// be loaded. Free it with FreeLibraryHandle.
ZulModule LoadLibraryHandle(const wchar_t* libraryFile, bool logFailure = true);
// Looks an entry point up in an open library; null (one log line naming the library as
// `libraryFile`, unless logFailure is false) when missing. Callers that write their own
// line pass false and take the code from GetLastLoaderError.
ZulProc GetLibraryProc(ZulModule module, const char* functionName, const wchar_t* libraryFile = nullptr,
                       bool logFailure = true);
void FreeLibraryHandle(ZulModule module);

// Loads the library and looks the entry point up. True with both set; false with both null
// when the library or the entry point is missing (the library is then already freed).
// The caller frees `module` with FreeLibraryHandle after the call.
bool GetLibraryFunction(ZulModule& module, ZulProc& proc, const wchar_t* functionName, const wchar_t* libraryFile);
template <class F>
bool GetLibraryFunction(ZulModule& module, F*& function, const wchar_t* functionName, const wchar_t* libraryFile) {
    ZulProc proc = nullptr;
    const bool ok = GetLibraryFunction(module, proc, functionName, libraryFile);
    function = reinterpret_cast<F*>(proc);
    return ok;
}

// A loaded library held by an object; LoadLibrary always hands one out (null only when
// out of memory): its module is null and its status non-zero when loading failed.
class CZulLibrary {
public:
    explicit CZulLibrary(const wchar_t* libraryFile);
    ~CZulLibrary();
    CZulLibrary(const CZulLibrary&) = delete;
    CZulLibrary& operator=(const CZulLibrary&) = delete;

    ZulModule GetModule() const { return m_module; }
    bool IsLoaded() const { return m_module != nullptr; }
    // 0 when loaded, else the loader error code.
    long GetStatus() const { return m_status; }
    const CZulString& GetName() const { return m_name; }
    ZulProc GetFunction(const char* functionName) const;

private:
    CZulString m_name;
    ZulModule m_module = nullptr;
    long m_status = 0;
};

CZulLibrary* LoadLibrary(const wchar_t* libraryFile);
// Entry point of a loader made by LoadLibrary; null (one log line) when missing or when the
// library is not loaded (then without a line: its loading was already logged).
ZulProc GetFunction(const CZulLibrary* library, const char* functionName);
template <class F>
F* GetFunction(const CZulLibrary* library, const char* functionName) {
    return reinterpret_cast<F*>(GetFunction(library, functionName));
}
// Frees the library and the loader object and sets the pointer to null.
void ReleaseLibrary(CZulLibrary*& library);

} // namespace zul_util
