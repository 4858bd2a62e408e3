// Calendar time of the base utilities: whole seconds since 1970-01-01 UTC, shown in the
// local time zone (TZ), plus the device's calendar record and OLE dates.
#pragma once

#include <cstdint>

#include "baseutil/zul_string.h"

// The device's calendar record (local or UTC as the caller says). Other platform headers
// use this one instead of defining their own.
#ifndef ZUL_SYSTEMTIME_DEFINED
#define ZUL_SYSTEMTIME_DEFINED
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;     // 1..12
    uint16_t wDayOfWeek = 0; // 0 = Sunday
    uint16_t wDay = 0;       // 1..31
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};
#endif

namespace zul_util {

using zul_text::CZulString;
using zul_time64_t = int64_t;

class CZulTimeSpan {
public:
    CZulTimeSpan() = default;
    explicit CZulTimeSpan(int64_t seconds) : m_seconds(seconds) {}
    CZulTimeSpan(int64_t days, int hours, int minutes, int seconds)
        : m_seconds(((days * 24 + hours) * 60 + minutes) * 60 + seconds) {}

    int64_t GetTotalSeconds() const { return m_seconds; }
    int64_t GetDays() const { return m_seconds / 86400; }
    int GetHours() const { return static_cast<int>(m_seconds / 3600 % 24); }
    int GetMinutes() const { return static_cast<int>(m_seconds / 60 % 60); }
    int GetSeconds() const { return static_cast<int>(m_seconds % 60); }

    friend bool operator==(const CZulTimeSpan& a, const CZulTimeSpan& b) { return a.m_seconds == b.m_seconds; }
    friend auto operator<=>(const CZulTimeSpan& a, const CZulTimeSpan& b) { return a.m_seconds <=> b.m_seconds; }

private:
    int64_t m_seconds = 0;
};

class CZulTime {
public:
    // Zero: not set.
    CZulTime() = default;
    CZulTime(zul_time64_t seconds) : m_time(seconds) {}
    // Local calendar fields; dst -1 lets the zone decide, 0 standard time, 1 daylight time.
    // Fields out of range (month 13, day 32, year before 1900 ...) give the zero time and a
    // trace line.
    CZulTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // A local calendar record; milliseconds are dropped.
    CZulTime(const SYSTEMTIME& st, int dst = -1);

    static CZulTime GetCurrentTime();

    zul_time64_t GetTime() const { return m_time; }
    bool IsSet() const { return m_time != 0; }

    // Local calendar fields.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 = Sunday .. 7 = Saturday
    // Local (or UTC) calendar record; false when the time cannot be shown.
    bool GetAsSystemTime(SYSTEMTIME& st) const;
    bool GetAsUtcSystemTime(SYSTEMTIME& st) const;

    // strftime conversions on the local time ("%Y-%m-%d", "%H:%M:%S" ...); FormatGmt on UTC.
    CZulString Format(const wchar_t* format) const;
    CZulString FormatGmt(const wchar_t* format) const;

    CZulTime& operator+=(const CZulTimeSpan& span) {
        m_time += span.GetTotalSeconds();
        return *this;
    }
    CZulTime& operator-=(const CZulTimeSpan& span) {
        m_time -= span.GetTotalSeconds();
        return *this;
    }
    friend CZulTime operator+(CZulTime t, const CZulTimeSpan& s) { return t += s; }
    friend CZulTime operator-(CZulTime t, const CZulTimeSpan& s) { return t -= s; }
    friend CZulTimeSpan operator-(const CZulTime& a, const CZulTime& b) { return CZulTimeSpan(a.m_time - b.m_time); }
    friend bool operator==(const CZulTime& a, const CZulTime& b) { return a.m_time == b.m_time; }
    friend auto operator<=>(const CZulTime& a, const CZulTime& b) { return a.m_time <=> b.m_time; }

private:
    zul_time64_t m_time = 0;
};

// ISO 8601 texts. TimeToStr: flags 0 local "2024-05-01T14:03:02", flag 1 UTC
// "2024-05-01T12:03:02Z". TimeToStrEx: flags 0 local with the zone's offset
// "2024-05-01T14:03:02+02:00", flag 1 UTC as TimeToStr. The zero time gives "".
CZulString TimeToStr(const CZulTime& time, int flags = 0);
CZulString TimeToStrEx(const CZulTime& time, int flags = 0);
// A duration as "H:MM:SS" (hours not limited to 24), "-" in front when negative.
CZulString TimeSpanToStr(const CZulTimeSpan& span);

// Reads "YYYY-MM-DD", optionally followed by a blank or "T" and "HH:MM" or "HH:MM:SS"
// (white space around is ignored). False, with `st` untouched, for any other text or an
// impossible date or time. Day of week is filled in.
bool StrToSystemTime(const wchar_t* text, SYSTEMTIME& st);
// Calendar record to seconds since 1970. flags 0: the record is local time; flag 1: UTC.
// False for an impossible record.
bool SystemTimeToTime64(const SYSTEMTIME& st, zul_time64_t& seconds, int flags = 0);
bool SystemTimeToTime(const SYSTEMTIME& st, CZulTime& time, int flags = 0);

// OLE dates: days since 1899-12-30 with the time of day as the fraction (for dates before
// then the fraction still counts forward from midnight: -1.25 is 1899-12-29 06:00).
// Valid from year 100 to 9999; milliseconds are kept to the nearest millisecond.
bool SystemTimeToOleDate(const SYSTEMTIME& st, double& oleDate);
bool OleDateToSystemTime(double oleDate, SYSTEMTIME& st);
// Through the local calendar (an OLE date carries no zone).
bool TimeToOleDate(const CZulTime& time, double& oleDate);
bool OleDateToTime(double oleDate, CZulTime& time);

} // namespace zul_util
