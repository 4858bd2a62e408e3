#include "last_used.h"

#include <cstdint>
#include <vector>

#include "baseutil/zul_registry.h"

using WString = zul_text::CZulStringT<wchar_t>;

namespace {
constexpr size_t kLastUsedUnits = 261;
constexpr size_t kLastUsedBytes = kLastUsedUnits * 2;
} // namespace

namespace mc_lastused {

WString Load(const WString& key) {
    if (key.IsEmpty()) return WString();
    uint8_t bytes[kLastUsedBytes] = {};
    size_t size = 0;
    if (!zul_util::ReadRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, key, L"Last used", bytes, sizeof bytes, size))
        return WString();
    // The stored value need not end in a terminator: the path ends at the first zero unit
    // or at the buffer's end, whichever comes first.
    std::vector<char16_t> units(kLastUsedUnits + 1, 0);
    for (size_t i = 0; i + 1 < size; i += 2) units[i / 2] = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    size_t length = 0;
    while (length < kLastUsedUnits && units[length]) ++length;
    WString path;
    if (length == 0 || !zul_text::FromUtf16(units.data(), length, path)) return WString();
    return path;
}

void Store(const WString& key, const WString& path) {
    if (key.IsEmpty()) return;
    const std::u16string units = zul_text::ToUtf16(path);
    if (units.size() >= kLastUsedUnits) return;
    uint8_t bytes[kLastUsedBytes] = {};
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
    zul_util::WriteRegistryBinary(zul_util::ZUL_HKEY_LOCAL_MACHINE, key, L"Last used", bytes, sizeof bytes);
}

} // namespace mc_lastused
