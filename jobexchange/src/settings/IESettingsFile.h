// Whole-file access to the driver's settings files: read into a tree, change, write back.
#pragma once

#include <functional>

#include "baseutil/zul_ini.h"

namespace zul_ie_settings {

// "IESettings.ini" in the file-settings folder.
zul_text::CZulString IESettingsPath();

// Reads the file and hands the tree to `apply`; false (and `apply` not called) when the
// file cannot be read.
bool LoadSettingsFile(const zul_text::CZulString& path, const std::function<void(const zul_util::IniTree&)>& apply);

// Reads what the file holds (a missing file gives an empty tree), lets `change` set its
// keys and writes the whole tree back. The old file is replaced only once the new content
// is complete on disk, so a failed write leaves the last stored settings in place.
bool UpdateSettingsFile(const zul_text::CZulString& path, const std::function<void(zul_util::IniTree&)>& change);

} // namespace zul_ie_settings
