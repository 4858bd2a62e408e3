// Bounded waits of the tests: when time runs out they fail at once, and the failure
// carries the window tree, so a stuck test says where it stuck.
#include <gtest/gtest-spi.h>

#include "wce_test_support.h"

using namespace wcetest;

namespace {

class BoundedWaits : public WceTest {};

TEST_F(BoundedWaits, GiveUpInTimeAndPrintTheWindowTree) {
    HWND top = MakeTop(L"stuck-top");
    ASSERT_NE(top, nullptr);
    HWND child = MakeChild(top, 77);
    ASSERT_NE(child, nullptr);
    HANDLE never = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(never, nullptr);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(PumpUntil([] { return false; }, 50)), "bounded wait ran out");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(PumpUntil([] { return false; }, 50)), "\"stuck-top\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(WaitBounded(never, 50)), "wait ended with");
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(WaitBounded(never, 50)), "id=77");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));

    // The dump names every window with its class, text, id and thread.
    const std::string tree = TreeDump();
    EXPECT_NE(tree.find("[WceTestWnd] \"stuck-top\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("[WceTestWnd] \"child\""), std::string::npos) << tree;
    EXPECT_NE(tree.find("thread=" + std::to_string(GetCurrentThreadId())), std::string::npos) << tree;

    // Met conditions end the waits without a failure.
    SetEvent(never);
    EXPECT_TRUE(WaitBounded(never, 50));
    EXPECT_TRUE(PumpUntil([] { return true; }, 50));
    CloseHandle(never);
}

} // namespace
