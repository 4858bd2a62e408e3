#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "baseutil/zul_time.h"
#include "baseutil/zul_trace.h"

using zul_text::CZulString;
using namespace zul_util;

namespace {

// Central European time with its daylight-saving rule, without needing a zone database.
class TimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        m_hadTz = old != nullptr;
        if (old) m_oldTz = old;
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool m_hadTz = false;
    std::string m_oldTz;
};

SYSTEMTIME Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    SYSTEMTIME st;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(mo);
    st.wDay = static_cast<uint16_t>(d);
    st.wHour = static_cast<uint16_t>(h);
    st.wMinute = static_cast<uint16_t>(mi);
    st.wSecond = static_cast<uint16_t>(s);
    st.wMilliseconds = static_cast<uint16_t>(ms);
    return st;
}

bool SameFields(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

} // namespace

TEST_F(TimeTest, CalendarFieldsAndSeconds) {
    const CZulTime t(2024, 5, 1, 14, 3, 2, -1);
    EXPECT_EQ(1714564982, t.GetTime());
    EXPECT_EQ(2024, t.GetYear());
    EXPECT_EQ(5, t.GetMonth());
    EXPECT_EQ(1, t.GetDay());
    EXPECT_EQ(14, t.GetHour());
    EXPECT_EQ(3, t.GetMinute());
    EXPECT_EQ(2, t.GetSecond());
    EXPECT_EQ(4, t.GetDayOfWeek()); // Wednesday
    EXPECT_EQ(t, CZulTime(zul_time64_t{1714564982}));
    EXPECT_EQ(t, CZulTime(Make(2024, 5, 1, 14, 3, 2, 999)));

    SYSTEMTIME st;
    ASSERT_TRUE(t.GetAsSystemTime(st));
    EXPECT_TRUE(SameFields(Make(2024, 5, 1, 14, 3, 2), st));
    EXPECT_EQ(3, st.wDayOfWeek);
    ASSERT_TRUE(t.GetAsUtcSystemTime(st));
    EXPECT_TRUE(SameFields(Make(2024, 5, 1, 12, 3, 2), st));

    // The hour that occurs twice when the clocks go back: the flag picks which one.
    EXPECT_EQ(1729989000, CZulTime(2024, 10, 27, 2, 30, 0, 1).GetTime());
    EXPECT_EQ(1729992600, CZulTime(2024, 10, 27, 2, 30, 0, 0).GetTime());

    const auto now = CZulTime::GetCurrentTime().GetTime();
    EXPECT_LE(std::llabs(now - static_cast<int64_t>(std::time(nullptr))), 2);
    EXPECT_FALSE(CZulTime().IsSet());

    CZulTime later = t + CZulTimeSpan(1, 2, 3, 4);
    EXPECT_EQ(93784, (later - t).GetTotalSeconds());
    later -= CZulTimeSpan(93784);
    EXPECT_EQ(t, later);
}

TEST_F(TimeTest, ImpossibleFieldsGiveTheZeroTime) {
    const int bad[][6] = {{2024, 2, 30, 0, 0, 0}, {2023, 2, 29, 0, 0, 0},  {2024, 13, 1, 0, 0, 0},
                          {2024, 0, 1, 0, 0, 0},  {1899, 12, 31, 0, 0, 0}, {2024, 1, 1, 24, 0, 0},
                          {2024, 1, 1, 0, 60, 0}, {2024, 1, 1, 0, 0, 60}};
    for (const auto& f : bad) {
        zul_trace::CLogCapture capture;
        const CZulTime t(f[0], f[1], f[2], f[3], f[4], f[5]);
        EXPECT_EQ(0, t.GetTime()) << f[0] << "-" << f[1] << "-" << f[2] << " " << f[3] << ":" << f[4] << ":" << f[5];
        EXPECT_EQ(1u, capture.Lines().size());
    }
    EXPECT_EQ(951782400 - 3600, CZulTime(2000, 2, 29, 0, 0, 0).GetTime()); // a real leap day
}

TEST_F(TimeTest, FormattedTexts) {
    const CZulTime summer(2024, 5, 1, 14, 3, 2);
    const CZulTime winter(2024, 1, 15, 10, 0, 0);
    EXPECT_EQ(CZulString(L"2024-05-01"), summer.Format(L"%Y-%m-%d"));
    EXPECT_EQ(CZulString(L"14:03:02"), summer.Format(L"%H:%M:%S"));
    EXPECT_EQ(CZulString(L"12:03"), summer.FormatGmt(L"%H:%M"));
    EXPECT_EQ(CZulString(L""), summer.Format(L""));
    EXPECT_EQ(CZulString(L"2024-05-01T14:03:02"), TimeToStr(summer, 0));
    EXPECT_EQ(CZulString(L"2024-05-01T12:03:02Z"), TimeToStr(summer, 1));
    EXPECT_EQ(CZulString(L"2024-05-01T14:03:02+02:00"), TimeToStrEx(summer, 0));
    EXPECT_EQ(CZulString(L"2024-01-15T10:00:00+01:00"), TimeToStrEx(winter, 0));
    EXPECT_EQ(CZulString(L"2024-01-15T09:00:00Z"), TimeToStrEx(winter, 1));
    EXPECT_EQ(CZulString(L""), TimeToStr(CZulTime(), 0));
    EXPECT_EQ(CZulString(L""), TimeToStrEx(CZulTime(), 1));

    struct Span {
        int64_t seconds;
        const wchar_t* text;
    } spans[] = {{0, L"0:00:00"}, {59, L"0:00:59"}, {3725, L"1:02:05"}, {90061, L"25:01:01"}, {-61, L"-0:01:01"}};
    for (const Span& s : spans) EXPECT_EQ(CZulString(s.text), TimeSpanToStr(CZulTimeSpan(s.seconds))) << s.seconds;
    const CZulTimeSpan span(1, 2, 3, 4);
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(2, span.GetHours());
    EXPECT_EQ(3, span.GetMinutes());
    EXPECT_EQ(4, span.GetSeconds());
}

TEST_F(TimeTest, TextsToCalendarRecords) {
    struct Case {
        const wchar_t* text;
        bool ok;
        SYSTEMTIME st;
    } cases[] = {
        {L"2024-05-01 14:03:02", true, Make(2024, 5, 1, 14, 3, 2)},
        {L"2024-05-01T14:03:02", true, Make(2024, 5, 1, 14, 3, 2)},
        {L"  2024-05-01 14:03  ", true, Make(2024, 5, 1, 14, 3, 0)},
        {L"2024-02-29", true, Make(2024, 2, 29)},
        {L"2024-05-01 ", true, Make(2024, 5, 1)},
        {L"2023-02-29", false, {}},
        {L"2024-05-01 24:00:00", false, {}},
        {L"2024-5-1", false, {}},
        {L"01/05/2024", false, {}},
        {L"2024-05-01 14:03:02 junk", false, {}},
        {L"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zul_text::ToUtf8(CZulString(c.text)).str());
        SYSTEMTIME st = Make(1, 1, 1);
        EXPECT_EQ(c.ok, StrToSystemTime(c.text, st));
        if (c.ok) {
            EXPECT_TRUE(SameFields(c.st, st));
        } else {
            EXPECT_TRUE(SameFields(Make(1, 1, 1), st));
        }
    }
    SYSTEMTIME st;
    ASSERT_TRUE(StrToSystemTime(L"2024-05-01 14:03:02", st));
    EXPECT_EQ(3, st.wDayOfWeek);
    EXPECT_FALSE(StrToSystemTime(nullptr, st));

    zul_time64_t seconds = -1;
    ASSERT_TRUE(SystemTimeToTime64(Make(1970, 1, 1), seconds, 1));
    EXPECT_EQ(0, seconds);
    ASSERT_TRUE(SystemTimeToTime64(Make(2000, 2, 29, 12), seconds, 1));
    EXPECT_EQ(951825600, seconds);
    ASSERT_TRUE(SystemTimeToTime64(Make(2024, 5, 1, 14, 3, 2), seconds, 0));
    EXPECT_EQ(1714564982, seconds);
    EXPECT_FALSE(SystemTimeToTime64(Make(2024, 4, 31), seconds, 1));
    CZulTime t;
    ASSERT_TRUE(SystemTimeToTime(Make(2024, 5, 1, 12, 3, 2), t, 1));
    EXPECT_EQ(1714564982, t.GetTime());
}

TEST_F(TimeTest, OleDates) {
    struct Case {
        SYSTEMTIME st;
        double ole;
    } cases[] = {
        {Make(1899, 12, 30), 0.0},    {Make(1899, 12, 30, 18), 0.75},  {Make(1899, 12, 29, 6), -1.25},
        {Make(1900, 1, 1), 2.0},      {Make(2000, 1, 1), 36526.0},     {Make(2024, 5, 1, 12), 45413.5},
        {Make(100, 1, 1), -657434.0}, {Make(9999, 12, 31), 2958465.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ole);
        double ole = -99;
        ASSERT_TRUE(SystemTimeToOleDate(c.st, ole));
        EXPECT_DOUBLE_EQ(c.ole, ole);
        SYSTEMTIME back;
        ASSERT_TRUE(OleDateToSystemTime(c.ole, back));
        EXPECT_TRUE(SameFields(c.st, back));
    }
    SYSTEMTIME st;
    ASSERT_TRUE(OleDateToSystemTime(45413.0, st));
    EXPECT_EQ(3, st.wDayOfWeek);
    // A value a hair below midnight is that midnight, not 23:59:59.999 of the day before.
    ASSERT_TRUE(OleDateToSystemTime(45413.0 - 1e-10, st));
    EXPECT_TRUE(SameFields(Make(2024, 5, 1), st));

    double ole = 0;
    EXPECT_FALSE(SystemTimeToOleDate(Make(99, 12, 31), ole));
    EXPECT_FALSE(SystemTimeToOleDate(Make(2024, 2, 30), ole));
    EXPECT_FALSE(SystemTimeToOleDate(Make(2024, 1, 1, 0, 0, 0, 1000), ole));
    EXPECT_FALSE(OleDateToSystemTime(std::nan(""), st));
    EXPECT_FALSE(OleDateToSystemTime(2958466.0, st));
    EXPECT_FALSE(OleDateToSystemTime(-657435.0, st));

    // Every millisecond value survives the trip both ways, before and after 1899-12-30.
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> year(100, 9999), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        ms(0, 999);
    for (int i = 0; i < 20000; ++i) {
        const SYSTEMTIME in = Make(year(rng), month(rng), day(rng), hour(rng), minute(rng), minute(rng), ms(rng));
        ASSERT_TRUE(SystemTimeToOleDate(in, ole));
        SYSTEMTIME out;
        ASSERT_TRUE(OleDateToSystemTime(ole, out));
        ASSERT_TRUE(SameFields(in, out)) << in.wYear << "-" << in.wMonth << "-" << in.wDay << " " << in.wHour << ":"
                                         << in.wMinute << ":" << in.wSecond << "." << in.wMilliseconds;
    }

    // Times go through the local calendar.
    const CZulTime t(2024, 5, 1, 12, 0, 0);
    ASSERT_TRUE(TimeToOleDate(t, ole));
    EXPECT_DOUBLE_EQ(45413.5, ole);
    CZulTime back;
    ASSERT_TRUE(OleDateToTime(ole, back));
    EXPECT_EQ(t, back);
    EXPECT_FALSE(OleDateToTime(std::nan(""), back));
}
