#include "settings/IESettingsFile.h"

#include "baseutil/zul_paths.h"
#include "corekit/zul_folders.h"

namespace zul_ie_settings {

zul_text::CZulString IESettingsPath() {
    zul_text::CZulString path;
    return GetIESettingsIniPath(path);
}

bool LoadSettingsFile(const zul_text::CZulString& path, const std::function<void(const zul_util::IniTree&)>& apply) {
    zul_util::IniTree tree;
    if (!zul_util::ReadIniFile(path, tree, 2)) return false;
    apply(tree);
    return true;
}

bool UpdateSettingsFile(const zul_text::CZulString& path, const std::function<void(zul_util::IniTree&)>& change) {
    zul_util::IniTree tree;
    // Other sections and keys of the file are written back unchanged; a missing or unreadable
    // file simply starts empty.
    if (zul_util::FileExists(path)) zul_util::ReadIniFile(path, tree, 2);
    const zul_text::CZulString folder = zul_util::GetParentFolder(path);
    if (!folder.IsEmpty() && !zul_util::IsDirectory(folder)) zul_util::CreateDirectory(folder);
    change(tree);
    // The writer puts the new content into a temporary file and renames it over the old one.
    return zul_util::WriteIniFile(path, tree, 2);
}

} // namespace zul_ie_settings
