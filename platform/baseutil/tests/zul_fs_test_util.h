// Small helpers shared by the file, path and INI tests.
#pragma once

#include <filesystem>

#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"

namespace zultest_fs {

// A file-system path as the wide text the base utilities take.
inline zul_text::CZulString W(const std::filesystem::path& p) { return zul_text::FromUtf8(p.string()); }

// Removes the atomic-write hook when the test ends, whatever happened.
struct HookGuard {
    ~HookGuard() { zul_util::SetAtomicWriteHook(nullptr); }
};

} // namespace zultest_fs
