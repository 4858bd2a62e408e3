// Top-level windows of another program of the same device: found by class and title,
// reached by posted messages, and gone with their process.
#include <gtest/gtest.h>

#include <signal.h>

#include "win32ce/win32ce.h"
#include "zultest/zultest.h"

namespace {

pid_t StartProbe(const char* title) { return zultest::SpawnFromBin("wce_window_helper", {title}); }

LRESULT CALLBACK Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(OtherProcessWindows, FoundByClassAndTitleAndReachedByPostedMessages) {
    // A window of our own makes this process listen too; it must not find itself twice.
    WNDCLASS wc{};
    wc.lpfnWndProc = Plain;
    wc.lpszClassName = L"WCE_Local";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND own = CreateWindowEx(0, L"WCE_Local", L"Here", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(FindWindow(L"WCE_Local", L"Here"), own);

    const pid_t probe = StartProbe("Status Probe");
    ASSERT_GT(probe, 0);
    HWND found = nullptr;
    ASSERT_TRUE(zultest::WaitUntil([&] { return (found = FindWindow(L"WCE_Probe", L"Status Probe")) != nullptr; }, 20))
        << "the other program's window was never found";
    // Class and title both count; case does not.
    EXPECT_EQ(FindWindow(L"wce_probe", L"status probe"), found);
    EXPECT_EQ(FindWindow(L"WCE_Probe", L"Other"), nullptr);
    EXPECT_EQ(FindWindow(L"WCE_Other", L"Status Probe"), nullptr);
    EXPECT_EQ(FindWindow(L"WCE_Probe", nullptr), found);
    // The handle is not one of ours.
    EXPECT_FALSE(IsWindow(found));

    EXPECT_TRUE(PostMessage(found, 0xA347, 42, -7));
    EXPECT_EQ(zultest::WaitChildExit(probe, 20), 42);

    // With its process gone, the window is neither found nor reached.
    EXPECT_EQ(FindWindow(L"WCE_Probe", L"Status Probe"), nullptr);
    EXPECT_FALSE(PostMessage(found, 0xA347, 1, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    DestroyWindow(own);
}

TEST(OtherProcessWindows, AProcessThatWasKilledIsPassedOver) {
    const pid_t probe = StartProbe("Doomed");
    ASSERT_GT(probe, 0);
    ASSERT_TRUE(zultest::WaitUntil([] { return FindWindow(L"WCE_Probe", L"Doomed") != nullptr; }, 20));
    HWND found = FindWindow(L"WCE_Probe", L"Doomed");
    kill(probe, SIGKILL);
    EXPECT_EQ(zultest::WaitChildExit(probe, 20), 128 + SIGKILL);
    EXPECT_EQ(FindWindow(L"WCE_Probe", L"Doomed"), nullptr);
    EXPECT_FALSE(PostMessage(found, 0xA347, 1, 0));
}

} // namespace
