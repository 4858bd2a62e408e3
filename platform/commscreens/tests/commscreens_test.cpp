#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "commscreens_private.h"
#include "zultest/zultest.h"

using namespace zul_comm_screens;
using zul_text::CZulString;

namespace {

TEST(UpdateVersions, NumbersAreComparedInOrder) {
    const struct Case {
        const wchar_t* offered;
        const wchar_t* installed;
        bool newer;
    } cases[] = {
        {L"3.2.1", L"3.2 (build 140)", false}, // 1 < 140 at the third place
        {L"3.2.141", L"3.2 (build 140)", true},
        {L"3.10", L"3.9.9", true},             // numbers, not text
        {L"3.2", L"3.2", false},
        {L"3.2.0", L"3.2", true},              // goes on where the other ends
        {L"3.2", L"3.2.0", false},
        {L"2.9", L"3.0", false},
        {L"1", L"", true},
        {L"", L"1", false},
        {L"1234567890", L"123456789", true},   // a tenth digit starts the next number
    };
    for (const Case& c : cases) EXPECT_EQ(IsNewerVersion(c.offered, c.installed), c.newer) << c.offered << " " << c.installed;
    EXPECT_EQ(VersionNumbers(L"V 3.2 (build 140)"), (std::vector<long>{3, 2, 140}));
    EXPECT_EQ(VersionNumbers(L"1234567890"), (std::vector<long>{123456789, 0}));
}

TEST(UpdateVersions, TheOfferIsReadFromTheUpdateFolder) {
    const std::filesystem::path folder = zultest::FreshDir("offer");
    setenv("ZUL_UPDATE_FOLDER", folder.string().c_str(), 1);
    EXPECT_EQ(UpdateFolder().str(), zul_text::FromUtf8(folder.string()).str());
    const struct Case {
        const char* bytes; // null: no file
        bool found;
        const wchar_t* version;
        const wchar_t* notes;
    } cases[] = {
        {nullptr, false, L"", L""},
        {"4.1\nFaster.\nSafer.", true, L"4.1", L"Faster.\nSafer."},
        {"\xEF\xBB\xBF 4.2 \r\nNotes \xC3\xA9", true, L"4.2", L"Notes \u00E9"},
        {"4.3", true, L"4.3", L""},
        {"no version here\nnotes", false, L"no version here", L"notes"},
        {"", false, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes ? c.bytes : "none");
        std::filesystem::remove(folder / "update.txt");
        if (c.bytes) zultest::WriteFileBytes(folder / "update.txt", c.bytes);
        const TUpdateInfo info = ReadUpdateInfo();
        EXPECT_EQ(info.found, c.found);
        EXPECT_EQ(info.version.str(), c.version);
        EXPECT_EQ(info.notes.str(), c.notes);
    }
    unsetenv("ZUL_UPDATE_FOLDER");
}

TEST(StatusTexts, OneShortWordForTheStatesOfBothLinks) {
    const struct Case {
        int cloud;
        bool exchangeActive;
        int exchange;
        bool chat;
        int dots;
        const wchar_t* text;
    } cases[] = {
        {COMM_STATE_OFFLINE, false, COMM_STATE_ONLINE, false, 0, L"Offline"}, // an inactive exchange is not shown
        {COMM_STATE_OFFLINE, true, COMM_STATE_ONLINE, false, 0, L"Files"},
        {COMM_STATE_OFFLINE, true, COMM_STATE_CONNECTING, false, 2, L"Wait.."},
        {COMM_STATE_ONLINE, true, COMM_STATE_CONNECTING, false, 2, L"Online"},
        {COMM_STATE_STARTING, false, 0, false, 3, L"Wait..."},
        {5, false, 0, false, 0, L"Wait"}, // any state between is a connection under way
        {COMM_STATE_FAILED, false, 0, false, 0, L"Failed"},
        {COMM_STATE_FAILED, true, COMM_STATE_ONLINE, false, 0, L"Files"},
        {COMM_STATE_ONLINE, false, 0, true, 0, L"New chat"},
    };
    for (const Case& c : cases) {
        TLinkStates s;
        s.cloud = c.cloud;
        s.exchangeActive = c.exchangeActive;
        s.exchange = c.exchange;
        EXPECT_EQ(StatusText(s, c.chat, c.dots).str(), c.text) << c.cloud << " " << c.exchange;
    }
    EXPECT_EQ(StateText(COMM_STATE_OFFLINE).str(), L"Not connected");
    EXPECT_EQ(StateText(COMM_STATE_FAILED).str(), L"Connection failed");
    EXPECT_EQ(StateText(6).str(), L"Connecting...");
}

TEST(StatusTexts, WithoutAHostEveryLinkIsOffline) {
    const TLinkStates s = ReadHostStates();
    EXPECT_EQ(s.cloud, COMM_STATE_OFFLINE);
    EXPECT_FALSE(s.exchangeActive);
    EXPECT_EQ(Host(), nullptr);
}

} // namespace
