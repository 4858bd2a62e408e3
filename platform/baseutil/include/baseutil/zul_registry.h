// Registry look-ups of the base utilities, kept in a small INI file.
//
// The file is "registry.ini" under the device root. Each key path is a section named
// root + "\" + sub-key ("[HKEY_LOCAL_MACHINE\Software\X]"); each value is a key of it
// ("@" for the key's default value). Key paths and value names match without case, as
// in a registry. Numbers are kept as "dword:" + 8 hex digits; a text that would read
// as such a number (or as binary) is kept behind "sz:".
#pragma once

#include <cstddef>
#include <cstdint>

#include "baseutil/zul_string.h"

namespace zul_util {

using zul_text::CZulString;

using ZulRegRoot = uintptr_t;
constexpr ZulRegRoot ZUL_HKEY_CLASSES_ROOT = 0x80000000u;
constexpr ZulRegRoot ZUL_HKEY_CURRENT_USER = 0x80000001u;
constexpr ZulRegRoot ZUL_HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr ZulRegRoot ZUL_HKEY_USERS = 0x80000003u;

// "HKEY_LOCAL_MACHINE" etc.; null for an unknown root.
const wchar_t* GetRegistryRootName(ZulRegRoot root);
// Device root + "/registry.ini".
CZulString GetRegistryFile();

// True and the text when the value exists and holds a text (an empty value name reads
// the key's default value); false, with `text` unchanged, otherwise.
bool ReadRegistryString(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, CZulString& text);
// Creates the key when missing and sets the value. False when the file cannot be
// written or is unreadable (a broken file is never overwritten).
bool WriteRegistryString(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName,
                         const CZulString& text);
bool ReadRegistryDword(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint32_t& value);
bool WriteRegistryDword(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint32_t value);
// Binary values (REG_BINARY), kept as "hex:" + two hex digits per byte, comma-separated.
// The read gives at most `capacity` bytes and their number; false, with `data` unchanged,
// when the value is missing or not binary.
bool ReadRegistryBinary(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, uint8_t* data,
                        size_t capacity, size_t& size);
bool WriteRegistryBinary(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName, const uint8_t* data,
                         size_t size);
// Whether the key exists: the file has its section or a section of one of its sub-keys
// (without case).
bool RegistryKeyExists(ZulRegRoot root, const CZulString& subKey);
// Removes a value; true when it is gone afterwards.
bool DeleteRegistryValue(ZulRegRoot root, const CZulString& subKey, const CZulString& valueName);

} // namespace zul_util
