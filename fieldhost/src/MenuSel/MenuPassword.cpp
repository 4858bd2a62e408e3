#include "MenuSel/MenuPassword.h"

#include <map>

#include "corekit/zul_settings_store.h"
#include "jobstore/serializer/SecretText.h"

using zul_text::CZulString;

namespace {

std::map<std::wstring, std::wstring>& Overrides() {
    static std::map<std::wstring, std::wstring> map;
    return map;
}

class CStoredPassword : public IPasswordAccessor {
public:
    explicit CStoredPassword(int slot) : m_slot(slot) {}
    bool IsSet() const override {
        CZulString stored;
        ISettingsStore* store = GetSettingsStore();
        return store && store->GetString(m_slot, &stored) && !stored.IsEmpty();
    }
    void Clear() override {
        if (!IsSet()) return;
        if (ISettingsStore* store = GetSettingsStore()) store->Remove(m_slot, true);
    }
    bool Set(const wchar_t* password) override {
        ISettingsStore* store = GetSettingsStore();
        CZulString stored;
        if (!store || !password || !*password || !zul_serializer::ProtectSecret(password, stored)) return false;
        return store->SetString(m_slot, stored, true);
    }
    bool Check(const wchar_t* password) const override {
        CZulString stored;
        ISettingsStore* store = GetSettingsStore();
        if (!store || !store->GetString(m_slot, &stored) || stored.IsEmpty() || !password) return false;
        return zul_serializer::UnprotectSecret(stored) == CZulString(password);
    }

private:
    int m_slot;
};

} // namespace

std::unique_ptr<IPasswordAccessor> GetPasswordAccessor(int slot) { return std::make_unique<CStoredPassword>(slot); }

void SetScreenLibraryOverride(const wchar_t* library, const wchar_t* replacement) {
    if (replacement) Overrides()[library] = replacement;
    else Overrides().erase(library);
}

CZulString ScreenLibrary(const wchar_t* library) {
    const auto it = Overrides().find(library);
    return it == Overrides().end() ? CZulString(library) : CZulString(it->second.c_str());
}

bool IsMenuPasswordSet() { return GetPasswordAccessor(kMenuPasswordSlot)->IsSet(); }

int AskMenuPassword(HWND parent, int mode) {
    const std::unique_ptr<IPasswordAccessor> accessor = GetPasswordAccessor(kMenuPasswordSlot);
    int result = 0;
    if (!CallScreenEntry<int>(L"appmodules.dll", L"ShowPasswordDialog_Explicit", &result, parent, accessor.get(), mode,
                              0))
        return 0;
    return result;
}

void ClearMenuPassword() { GetPasswordAccessor(kMenuPasswordSlot)->Clear(); }
