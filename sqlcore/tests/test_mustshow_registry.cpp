// Registry numbers of a process begin at 1: checked in a child process of this test
// program, where nothing has opened a database before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_process.h"
#include "sqlcore/sql_layer.h"
#include "test_support.h"

using sqltest::W;

namespace {
const char* const kOutVar = "ZULTEST_REGISTRY_NUMBERS_OUT";
}

// Run only by the test below, in a process of its own.
TEST(RegistryFreshProcess, DISABLED_FirstNumbers) {
    const char* out = std::getenv(kOutVar);
    ASSERT_NE(nullptr, out);
    const auto dir = zultest::FreshDir();
    const int a = db_open(W(dir / "a.db").c_str(), false, true);
    const int b = db_open(W(dir / "b.db").c_str(), false, true);
    EXPECT_TRUE(db_close(a));
    const int c = db_open(W(dir / "a.db").c_str(), false, true);
    db_close(b);
    db_close(c);
    zultest::WriteFileBytes(out, std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}

TEST(Registry, NumbersStartAtOneInAFreshProcess) {
    const auto out = zultest::FreshDir() / "numbers.txt";
    ASSERT_EQ(0, ::setenv(kOutVar, out.c_str(), 1));
    zul_util::TRunOptions options;
    options.timeoutMs = 60000;
    int code = -99;
    const bool ran = zul_util::RunProcess(
        options, zul_util::GetProgramPath(),
        std::vector<zul_text::CZulString>{L"--gtest_also_run_disabled_tests",
                                          L"--gtest_filter=RegistryFreshProcess.DISABLED_FirstNumbers"},
        &code);
    ::unsetenv(kOutVar);
    ASSERT_TRUE(ran);
    EXPECT_EQ(0, code);
    EXPECT_EQ("1 2 3", zultest::ReadFileBytes(out));
}
