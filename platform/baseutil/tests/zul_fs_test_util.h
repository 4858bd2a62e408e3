// Small helpers shared by the file, path and INI tests.
#pragma once

#include <filesystem>

#include "baseutil/zul_file.h"
#include "baseutil/zul_string.h"
#include "zultest/zultext.h"

namespace zultest_fs {

// A file-system path as the wide text the base utilities take.
using zultest::W;

// Removes the atomic-write hook when the test ends, whatever happened.
struct HookGuard {
    ~HookGuard() { zul_util::SetAtomicWriteHook(nullptr); }
};

} // namespace zultest_fs
