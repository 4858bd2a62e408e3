// Text helpers for tests of the deliverables built on the base utilities.
#pragma once

#include <filesystem>

#include "baseutil/zul_string.h"

namespace zultest {

// A path as the program's own wide text.
inline zul_text::CZulString W(const std::filesystem::path& p) { return zul_text::CZulString(p.wstring().c_str()); }

} // namespace zultest
