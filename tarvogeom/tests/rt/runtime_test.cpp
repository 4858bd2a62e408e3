#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tarvogeom/rt/CMemoryMap.h"
#include "tarvogeom/rt/knl01rt.h"

namespace {

struct DateCase {
    unsigned long mjd;
    unsigned short year, month, day, dayOfWeek;
};

TEST(RunTime, CalendarAndModifiedJulianDates) {
    EXPECT_EQ(_greg2mjd(1970, 1, 1), 40587UL);
    EXPECT_EQ(_greg2mjd(2000, 1, 1), 51544UL);
    EXPECT_EQ(_greg2mjd(1858, 11, 17), 0UL);
    const DateCase cases[] = {
        {44244, 1980, 1, 6, 0}, {60369, 2024, 2, 29, 4}, {40587, 1970, 1, 1, 4}, {51604, 2000, 3, 1, 3}};
    for (const DateCase& c : cases) {
        unsigned short y = 0, m = 0, d = 0, w = 9;
        _mjd2greg(c.mjd, y, m, d, w);
        EXPECT_EQ(y, c.year) << c.mjd;
        EXPECT_EQ(m, c.month) << c.mjd;
        EXPECT_EQ(d, c.day) << c.mjd;
        EXPECT_EQ(w, c.dayOfWeek) << c.mjd;
        EXPECT_EQ(_greg2mjd(c.year, c.month, c.day), c.mjd);
    }
}

TEST(RunTime, GnssWeeksAndJavaTime) {
    unsigned short week = 0;
    double seconds = 0;
    _mjd2vez(44251, 3600, week, seconds);
    EXPECT_EQ(week, 1);
    EXPECT_EQ(seconds, 3600.0);
    EXPECT_NEAR(_vez2mjd(1, 3600), 44251.0 + 1.0 / 24.0, 1e-9);

    knl01rt_ResetState();
    SYSTEMTIME epoch;
    epoch.wYear = 1970, epoch.wMonth = 1, epoch.wDay = 1;
    EXPECT_EQ(_systime2javatime(&epoch), 0u);
    SYSTEMTIME next;
    EXPECT_EQ(_javatime2systemtime(86400000ULL, &next), &next);
    EXPECT_EQ(next.wYear, 1970);
    EXPECT_EQ(next.wMonth, 1);
    EXPECT_EQ(next.wDay, 2);
    EXPECT_EQ(next.wHour, 0);
}

TEST(RunTime, RandomNeverReturnsTheTopValue) {
    for (int i = 0; i < 200000; ++i) ASSERT_NE(_random_uint16(), 65535);
}

TEST(RunTime, BoundedCopiesAndColours) {
    wchar_t target[8];
    _wchar2tchar(L"abcdef", target, 3);
    EXPECT_STREQ(target, L"abc");
    _tchar2tchar(L"abcdef", target, 7);
    EXPECT_STREQ(target, L"abcdef");
    char narrow[4];
    _tchar2char(L"abcdef", narrow, 3);
    EXPECT_STREQ(narrow, ""); // does not fit
    _int2tchar(-255, target, 7, 10);
    EXPECT_STREQ(target, L"-255");
    _int2tchar(255, target, 7, 16);
    EXPECT_STREQ(target, L"ff");
    unsigned char bytes[] = {1, 2, 3};
    _reversebytes(bytes, 3);
    EXPECT_EQ(bytes[0], 3);
    EXPECT_EQ(_complementarycolor(0x808080), 0xFFFFFFUL);
    EXPECT_EQ(_complementarycolor(0x808081), 0x505050UL);
}

TEST(RunTime, HandheldAndRemapping) {
    knl01rt_ResetState();
    EXPECT_TRUE(_setHandheldVersion(knl01rt_hh_hrn100));
    EXPECT_EQ(_handheldVersion(), knl01rt_hh_hrn100);
    EXPECT_FALSE(_setHandheldVersion(knl01rt_hh_generic));
    knl01rt_ResetState();
    EXPECT_EQ(_handheldVersion(), knl01rt_hh_generic);
    EXPECT_TRUE(_handheldCanHaveInBuildModem());
    EXPECT_EQ(_checkForHighResolution(), 1.0);
    _setOrvaneTarvoPath(L"/data/tarvo");
    EXPECT_STREQ(_orvaneQuilmarInboxPath(), L"/data/tarvo\\Inbox");

    for (unsigned i = 0; i < 1001; ++i) _REPLACE_LOAD(i, i + 5000);
    EXPECT_EQ(_REPLACE(7), 7u); // flag off
    _REPLACE_FLAG(true);
    EXPECT_EQ(_REPLACE(7), 5007u);
    EXPECT_EQ(_REPLACE(999), 5999u);
    EXPECT_EQ(_REPLACE(1000), 1000u); // the 1001st load was ignored
    _REPLACE_CLEANUP();
    EXPECT_EQ(_REPLACE(7), 7u);
    _REPLACE_FLAG(false);
}

TEST(MemoryMap, BlocksHaveTheirOwnFilesAndAreCleanedUp) {
    namespace fs = std::filesystem;
    zul_util::CMemoryMap a(4096), b(4096);
    ASSERT_NE(a.view, nullptr);
    ASSERT_NE(b.view, nullptr);
    const fs::path fileA = zul_util::CMemoryMap::FileName(a.fileNumber);
    EXPECT_NE(a.fileNumber, b.fileNumber);
    EXPECT_TRUE(fs::exists(fileA));
    static_cast<char*>(a.view)[4095] = 'x';
    ASSERT_TRUE(a.Create(100));
    const fs::path renewed = zul_util::CMemoryMap::FileName(a.fileNumber);
    EXPECT_TRUE(fs::exists(renewed));
    if (renewed != fileA) {
        EXPECT_FALSE(fs::exists(fileA));
    }
    const fs::path fileB = zul_util::CMemoryMap::FileName(b.fileNumber);
    EXPECT_TRUE(b.Destroy());
    EXPECT_EQ(b.view, nullptr);
    EXPECT_FALSE(fs::exists(fileB));
    EXPECT_TRUE(b.Destroy());
    const fs::path stray = fs::path(zul_util::CMemoryMap::Folder()) / "~0000001.mem";
    {
        std::FILE* f = std::fopen(stray.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const fs::path other = fs::path(zul_util::CMemoryMap::Folder()) / "keep.txt";
    {
        std::FILE* f = std::fopen(other.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    a.Destroy();
    zul_util::CMemoryMap::CleanUp();
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::exists(other));
    fs::remove(other);
    int count = 0;
    for (const auto& entry : fs::directory_iterator(zul_util::CMemoryMap::Folder())) (void)entry, ++count;
    EXPECT_EQ(count, 0);
}

} // namespace
