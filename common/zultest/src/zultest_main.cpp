// Every test process gets its own base folders under a fresh temporary root,
// so no test reads or writes the user's real data.
#include "zultest/zultest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const auto& root = zultest::ProcessRoot();
    zultest::PointBaseFoldersAt(root / "base");
    setenv("ZUL_LOG_FILE", (root / "zul.log").c_str(), 1);
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("ZUL_KEEP_TEST_DIR")) {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    return rc;
}
