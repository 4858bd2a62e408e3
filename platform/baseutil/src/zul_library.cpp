#include "baseutil/zul_library.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <new>
#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_util {

namespace {

thread_local int t_lastError = 0;

bool IsRegularFile(const std::string& fsPath) {
    struct stat st {};
    return ::stat(fsPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void LogLine(const CZulString& line) { zul_LogLineW(line); }

CZulString Describe(const wchar_t* libraryFile) { return CZulString(libraryFile ? libraryFile : L"(null)"); }

} // namespace

int GetLastLoaderError() { return t_lastError; }

CZulString ResolveLibraryPath(const wchar_t* libraryFile) {
    if (!libraryFile) return CZulString();
    CZulString name(libraryFile);
    // Only the file name counts: libraries come from the program folder and nowhere else.
    const int sep = name.FindOneOf(L"/\\");
    if (sep >= 0) {
        int last = sep;
        for (int i = sep; i < name.GetLength(); ++i) {
            if (name[i] == L'/' || name[i] == L'\\') last = i;
        }
        name = name.Mid(last + 1);
    }
    if (name.IsEmpty() || name == L"." || name == L".." || name.FindOneOf(L"*?") >= 0) return CZulString();
    const CZulString ext = GetExtension(name);
    if (ext.IsEmpty()) {
        name += L".so";
    } else if (ext.CompareNoCase(L"dll") == 0) {
        name = name.Left(name.GetLength() - ext.GetLength()) + L"so";
    }
    return JoinPath(GetExeDir(), name);
}

ZulModule LoadLibraryHandle(const wchar_t* libraryFile, bool logFailure) {
    const CZulString path = ResolveLibraryPath(libraryFile);
    if (path.IsEmpty()) {
        t_lastError = ZUL_ERROR_BAD_NAME;
        CZulString line(L"Cannot load library ");
        line += Describe(libraryFile);
        line += L": not a library name. Error code: ";
        line += std::to_wstring(t_lastError).c_str();
        if (logFailure) LogLine(line);
        return nullptr;
    }
    std::string fsPath = zul_text::ToUtf8(path).str();
    if (!IsRegularFile(fsPath)) {
        // The device matches file names without case; so do we, inside the program folder only.
        const std::vector<TZulFileEntry> found = GetFileList(GetExeDir(), GetFileName(path), ZUL_LIST_FILES);
        if (found.size() == 1) fsPath = zul_text::ToUtf8(JoinPath(GetExeDir(), found.front().name)).str();
    }
    // An absolute path: dlopen never looks anywhere else.
    const bool exists = IsRegularFile(fsPath);
    ::dlerror();
    void* module = exists ? ::dlopen(fsPath.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!module) {
        t_lastError = ZUL_ERROR_MOD_NOT_FOUND;
        CZulString line(L"Cannot load library ");
        line += Describe(libraryFile);
        line += L" (";
        const char* why = exists ? ::dlerror() : nullptr;
        line += why ? zul_text::FromUtf8(why) : zul_text::FromUtf8(fsPath) + L": no such file";
        line += L"). Error code: ";
        line += std::to_wstring(t_lastError).c_str();
        if (logFailure) LogLine(line);
        return nullptr;
    }
    // A library that keeps an attach check refuses to be handed out when the check fails,
    // as a failed process attach does on the device.
    if (auto attach = reinterpret_cast<int (*)()>(::dlsym(module, "ZulLibraryAttach")); attach && !attach()) {
        ::dlclose(module);
        t_lastError = ZUL_ERROR_DLL_INIT_FAILED;
        CZulString line(L"Cannot load library ");
        line += Describe(libraryFile);
        line += L" (its initialisation failed). Error code: ";
        line += std::to_wstring(t_lastError).c_str();
        if (logFailure) LogLine(line);
        return nullptr;
    }
    t_lastError = 0;
    return module;
}

ZulProc GetLibraryProc(ZulModule module, const char* functionName, const wchar_t* libraryFile, bool logFailure) {
    void* address = (module && functionName) ? ::dlsym(module, functionName) : nullptr;
    if (!address) {
        t_lastError = ZUL_ERROR_PROC_NOT_FOUND;
        CZulString line(L"Missing function '");
        line += zul_text::FromUtf8(functionName ? functionName : "(null)");
        line += L"' in ";
        line += Describe(libraryFile);
        line += L". Error code: ";
        line += std::to_wstring(t_lastError).c_str();
        if (logFailure) LogLine(line);
        return nullptr;
    }
    t_lastError = 0;
    return reinterpret_cast<ZulProc>(address);
}

void FreeLibraryHandle(ZulModule module) {
    if (module) ::dlclose(module);
}

bool GetLibraryFunction(ZulModule& module, ZulProc& proc, const wchar_t* functionName, const wchar_t* libraryFile) {
    module = nullptr;
    proc = nullptr;
    ZulModule loaded = LoadLibraryHandle(libraryFile);
    if (!loaded) return false;
    const std::string narrowName = zul_text::ToUtf8(CZulString(functionName)).str();
    ZulProc found = GetLibraryProc(loaded, narrowName.c_str(), libraryFile);
    if (!found) {
        FreeLibraryHandle(loaded);
        return false;
    }
    module = loaded;
    proc = found;
    return true;
}

CZulLibrary::CZulLibrary(const wchar_t* libraryFile) : m_name(libraryFile) {
    m_module = LoadLibraryHandle(libraryFile);
    m_status = m_module ? 0 : GetLastLoaderError();
}

CZulLibrary::~CZulLibrary() { FreeLibraryHandle(m_module); }

ZulProc CZulLibrary::GetFunction(const char* functionName) const {
    if (!m_module) {
        t_lastError = static_cast<int>(m_status);
        return nullptr;
    }
    return GetLibraryProc(m_module, functionName, m_name);
}

CZulLibrary* LoadLibrary(const wchar_t* libraryFile) { return new (std::nothrow) CZulLibrary(libraryFile); }

ZulProc GetFunction(const CZulLibrary* library, const char* functionName) {
    return library ? library->GetFunction(functionName) : nullptr;
}

void ReleaseLibrary(CZulLibrary*& library) {
    delete library;
    library = nullptr;
}

} // namespace zul_util
