// Registry values in "registry.ini" under the device root.
#include "baseutil/zul_registry.h"

#include <cstring>
#include <cwchar>
#include <vector>
#include <mutex>

#include "baseutil/zul_ini.h"
#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"

namespace zul_util {

namespace {

std::mutex g_registryMutex; // one read-modify-write at a time in this process

const wchar_t kDwordPrefix[] = L"dword:";
const wchar_t kTextPrefix[] = L"sz:";
const wchar_t kBinaryPrefix[] = L"hex:";

int HexDigit(wchar_t ch) {
    return (ch >= L'0' && ch <= L'9')   ? ch - L'0'
           : (ch >= L'a' && ch <= L'f') ? ch - L'a' + 10
           : (ch >= L'A' && ch <= L'F') ? ch - L'A' + 10
                                        : -1;
}

bool StartsWithNoCase(const CZulString& text, const wchar_t* prefix) {
    int n = static_cast<int>(std::wcslen(prefix));
    return text.GetLength() >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

// Section name of a key: root name, "\" and the sub-key with "/" read as "\" and no
// separators at either end. Empty when the root is unknown.
CZulString SectionOf(ZulRegRoot root, const CZulString& subKey) {
    const wchar_t* rootName = GetRegistryRootName(root);
    if (!rootName) return CZulString();
    CZulString sub = subKey;
    sub.Replace(L'/', L'\\');
    sub.Trim(L'\\');
    CZulString section(rootName);
    if (!sub.IsEmpty()) section += CZulString(L"\\") + sub;
    return section;
}

CZulString ValueKey(const CZulString& valueName) { return valueName.IsEmpty() ? CZulString(L"@") : valueName; }

// Finds the section and key without case.
const CZulString* FindValue(const IniTree& tree, const CZulString& section, const CZulString& key) {
    for (const auto& [name, sec] : tree) {
        if (name.CompareNoCase(section) != 0) continue;
        for (const auto& [k, v] : sec.keys)
            if (k.CompareNoCase(key) == 0) return &v;
    }
    return nullptr;
}

// Reads the file; a missing file is an empty registry, an unreadable one an error.
bool LoadRegistry(IniTree& tree) {
    CZulString file = GetRegistryFile();
    if (!IsFileExists(file)) return true;
    if (ReadIniFile(file, tree, 2)) return true;
    zul_LogLineW(L"registry file %ls cannot be read", file.c_str());
    return false;
}

bool ReadRaw(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, CZulString& raw) {
    CZulString section = SectionOf(root, subKey);
    if (section.IsEmpty()) return false;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    IniTree tree;
    if (!LoadRegistry(tree)) return false;
    const CZulString* v = FindValue(tree, section, ValueKey(valueName));
    if (!v) return false;
    raw = *v;
    return true;
}

// Sets (or, with a null raw text, removes) a value and writes the file.
bool WriteRaw(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, const CZulString* raw) {
    CZulString section = SectionOf(root, subKey);
    if (section.IsEmpty()) return false;
    CZulString key = ValueKey(valueName);
    std::lock_guard<std::mutex> lock(g_registryMutex);
    IniTree tree;
    if (!LoadRegistry(tree)) return false;
    // Keep the spelling already in the file for the key and the value name.
    CZulString sectionName = section;
    CZulString keyName = key;
    for (const auto& [name, sec] : tree) {
        if (name.CompareNoCase(section) != 0) continue;
        sectionName = name;
        for (const auto& [k, v] : sec.keys)
            if (k.CompareNoCase(key) == 0) keyName = k;
    }
    if (raw) {
        SetIniText(tree, sectionName, keyName, *raw);
    } else {
        auto s = tree.find(sectionName);
        if (s == tree.end() || !s->second.keys.erase(keyName)) return true;
    }
    CZulString file = GetRegistryFile();
    CreateDirectory(GetParentFolder(file));
    return WriteIniFile(file, tree, 2);
}

} // namespace

const wchar_t* GetRegistryRootName(ZulRegRoot root) {
    switch (root) {
    case ZUL_HKEY_CLASSES_ROOT: return L"HKEY_CLASSES_ROOT";
    case ZUL_HKEY_CURRENT_USER: return L"HKEY_CURRENT_USER";
    case ZUL_HKEY_LOCAL_MACHINE: return L"HKEY_LOCAL_MACHINE";
    case ZUL_HKEY_USERS: return L"HKEY_USERS";
    default: return nullptr;
    }
}

CZulString GetRegistryFile() { return JoinPath(GetDeviceRoot(), L"registry.ini"); }

bool ReadRegistryString(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, CZulString& text) {
    CZulString raw;
    if (!ReadRaw(root, subKey, valueName, raw) || StartsWithNoCase(raw, kDwordPrefix) ||
        StartsWithNoCase(raw, kBinaryPrefix))
        return false;
    text = StartsWithNoCase(raw, kTextPrefix) ? raw.Mid(static_cast<int>(std::wcslen(kTextPrefix))) : raw;
    return true;
}

bool WriteRegistryString(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName,
                         const CZulString& text) {
    CZulString raw = text;
    if (StartsWithNoCase(text, kDwordPrefix) || StartsWithNoCase(text, kTextPrefix) ||
        StartsWithNoCase(text, kBinaryPrefix))
        raw = CZulString(kTextPrefix) + text;
    return WriteRaw(root, subKey, valueName, &raw);
}

bool ReadRegistryDword(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint32_t& value) {
    CZulString raw;
    if (!ReadRaw(root, subKey, valueName, raw) || !StartsWithNoCase(raw, kDwordPrefix)) return false;
    CZulString hex = raw.Mid(static_cast<int>(std::wcslen(kDwordPrefix)));
    if (hex.IsEmpty() || hex.GetLength() > 8) return false;
    uint32_t v = 0;
    for (wchar_t ch : hex.str()) {
        const int d = HexDigit(ch);
        if (d < 0) return false;
        v = (v << 4) | static_cast<uint32_t>(d);
    }
    value = v;
    return true;
}

bool WriteRegistryDword(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint32_t value) {
    CZulString raw;
    raw.Format(L"%ls%08x", kDwordPrefix, value);
    return WriteRaw(root, subKey, valueName, &raw);
}

bool ReadRegistryBinary(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint8_t* data,
                        size_t capacity, size_t& size) {
    CZulString raw;
    if (!ReadRaw(root, subKey, valueName, raw) || !StartsWithNoCase(raw, kBinaryPrefix)) return false;
    const std::wstring& hex = raw.str();
    size_t n = 0;
    std::vector<uint8_t> bytes;
    for (size_t i = std::wcslen(kBinaryPrefix); i < hex.size(); i += 3, ++n) {
        const int hi = HexDigit(hex[i]), lo = i + 1 < hex.size() ? HexDigit(hex[i + 1]) : -1;
        if (hi < 0 || lo < 0 || (i + 2 < hex.size() && hex[i + 2] != L',')) return false;
        if (n < capacity) bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    size = bytes.size();
    return true;
}

bool WriteRegistryBinary(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, const uint8_t* data,
                         size_t size) {
    static const wchar_t kDigits[] = L"0123456789abcdef";
    std::wstring raw = kBinaryPrefix;
    for (size_t i = 0; i < size; ++i) {
        if (i) raw += L',';
        raw += kDigits[data[i] >> 4];
        raw += kDigits[data[i] & 15];
    }
    const CZulString text(raw.c_str());
    return WriteRaw(root, subKey, valueName, &text);
}

bool RegistryKeyExists(ZulRegRoot root, const CZulString& subKey) {
    CZulString section = SectionOf(root, subKey);
    if (section.IsEmpty()) return false;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    IniTree tree;
    if (!LoadRegistry(tree)) return false;
    // A key with sub-keys exists even when it holds no value itself.
    CZulString prefix = section + L"\\";
    for (const auto& entry : tree) {
        const CZulString& name = entry.first;
        if (name.CompareNoCase(section) == 0 || name.Left(prefix.GetLength()).CompareNoCase(prefix) == 0) return true;
    }
    return false;
}

bool DeleteRegistryValue(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName) {
    return WriteRaw(root, subKey, valueName, nullptr);
}

} // namespace zul_util
