// The plug-ins the loader may open. Library names come from the format settings file,
// which a person can edit, so only these names are ever loaded.
#pragma once

#include "baseutil/zul_string.h"

namespace IEPluginAllowList {

bool Contains(const zul_text::CZulString& libraryName);
// Tests add the names of their fake plug-ins.
void AddForTests(const zul_text::CZulString& libraryName);

} // namespace IEPluginAllowList
