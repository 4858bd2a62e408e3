// The menu password (password slot 2022) and the library names of the screens that the
// main program opens by name.
#pragma once

#include <memory>
#include <type_traits>

#include "baseutil/zul_string.h"
#include "corekit/zul_loader.h"
#include "win32ce/win32ce.h"

// One stored password, as the password dialog of the settings screens sees it. Plain
// virtual calls only, so a screen library reaches it without linking fieldhost.
class IPasswordAccessor {
public:
    virtual ~IPasswordAccessor() = default;
    virtual bool IsSet() const = 0;
    virtual void Clear() = 0;
    // Stores a new password (protected, never in the clear); false when it cannot be kept.
    virtual bool Set(const wchar_t* password) = 0;
    virtual bool Check(const wchar_t* password) const = 0;
};

// The accessor of a password slot of the settings store.
std::unique_ptr<IPasswordAccessor> GetPasswordAccessor(int slot);

constexpr int kMenuPasswordSlot = 2022;
// Modes of the password dialog: check the stored password, or define a new one.
constexpr int kPasswordCheck = 0;
constexpr int kPasswordDefine = 1;

// The exported entry of the password dialog.
using ShowPasswordDialogFn = int (*)(HWND parent, IPasswordAccessor* accessor, int mode, int reserved);

bool IsMenuPasswordSet();
// 1 when the password dialog ended with OK; 0 when refused or when its library is missing.
int AskMenuPassword(HWND parent, int mode);
void ClearMenuPassword();

// The library that really serves a library name (tests put a double of their own in
// place of a screen library); null `replacement` removes the entry.
void SetScreenLibraryOverride(const wchar_t* library, const wchar_t* replacement);
zul_text::CZulString ScreenLibrary(const wchar_t* library);

// Looks up an exported entry of a screen library and calls it with `args`; false when the
// library or the entry is missing (the loader logs which). The library is freed after the
// call. `R` is the entry's result type (void for none); `result` receives it.
template <class R, class... A>
bool CallScreenEntry(const wchar_t* library, const wchar_t* entry, R* result, A... args) {
    zul_util::ZulModule module = nullptr;
    R (*function)(A...) = nullptr;
    const zul_text::CZulString name = ScreenLibrary(library);
    const bool found = LoadExplicitFunction(module, function, entry, name.c_str());
    if (found) {
        if constexpr (std::is_void_v<R>) {
            (void)result;
            function(args...);
        } else {
            const R r = function(args...);
            if (result) *result = r;
        }
    }
    if (module) zul_util::FreeLibraryHandle(module);
    return found;
}
