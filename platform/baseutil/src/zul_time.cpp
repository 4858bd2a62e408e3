#include "baseutil/zul_time.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <cwchar>
#include <string>
#include <vector>

#include "baseutil/zul_format.h"
#include "baseutil/zul_trace.h"

namespace zul_util {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

bool ValidDate(int y, int m, int d) { return m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m); }

bool ValidClock(int h, int mi, int s) { return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60; }

int DayOfWeek(int64_t daysSince1970) {
    const int64_t w = (daysSince1970 + 4) % 7; // 1970-01-01 was a Thursday
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool LocalTm(int64_t t, std::tm& out) {
    const std::time_t tt = static_cast<std::time_t>(t);
    return localtime_r(&tt, &out) != nullptr;
}

bool UtcTm(int64_t t, std::tm& out) {
    const std::time_t tt = static_cast<std::time_t>(t);
    return gmtime_r(&tt, &out) != nullptr;
}

bool FromLocalFields(int year, int month, int day, int hour, int minute, int second, int dst, int64_t& out) {
    if (year < 1900 || year > 9999 || !ValidDate(year, month, day) || !ValidClock(hour, minute, second)) return false;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    errno = 0;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1) && errno != 0) return false;
    out = static_cast<int64_t>(t);
    return true;
}

void FillSystemTime(const std::tm& tm, SYSTEMTIME& st) {
    st.wYear = static_cast<uint16_t>(tm.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    st.wDay = static_cast<uint16_t>(tm.tm_mday);
    st.wHour = static_cast<uint16_t>(tm.tm_hour);
    st.wMinute = static_cast<uint16_t>(tm.tm_min);
    st.wSecond = static_cast<uint16_t>(tm.tm_sec);
    st.wMilliseconds = 0;
}

CZulString FormatTm(const std::tm& tm, const wchar_t* format) {
    if (!format || !*format) return CZulString();
    std::vector<wchar_t> buf(256);
    for (int tries = 0; tries < 6; ++tries) {
        const size_t n = std::wcsftime(buf.data(), buf.size(), format, &tm);
        if (n > 0) return CZulString(buf.data(), static_cast<int>(n));
        buf.resize(buf.size() * 4);
    }
    return CZulString(); // the format produces nothing (for example "%p" in some locales)
}

CZulString Two(int v) {
    wchar_t b[8];
    std::swprintf(b, 8, L"%02d", v);
    return CZulString(b);
}

CZulString IsoDateTime(const std::tm& tm) {
    wchar_t b[40];
    std::swprintf(b, 40, L"%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return CZulString(b);
}

constexpr int64_t kOleEpochDays = -25569; // 1899-12-30 counted from 1970-01-01
constexpr int64_t kMsPerDay = 86400000;

} // namespace

CZulTime::CZulTime(int year, int month, int day, int hour, int minute, int second, int dst) {
    if (!FromLocalFields(year, month, day, hour, minute, second, dst, m_time)) {
        m_time = 0;
        zul_AssertFailed(__FILE__, __LINE__,
                         zul_text::FormatString(L"calendar fields out of range: %04d-%02d-%02d %02d:%02d:%02d", year,
                                                month, day, hour, minute, second)
                             .c_str());
    }
}

CZulTime::CZulTime(const SYSTEMTIME& st, int dst)
    : CZulTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst) {}

CZulTime CZulTime::GetCurrentTime() { return CZulTime(static_cast<zul_time64_t>(std::time(nullptr))); }

int CZulTime::GetYear() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_year + 1900 : 0;
}
int CZulTime::GetMonth() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_mon + 1 : 0;
}
int CZulTime::GetDay() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_mday : 0;
}
int CZulTime::GetHour() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_hour : 0;
}
int CZulTime::GetMinute() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_min : 0;
}
int CZulTime::GetSecond() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_sec : 0;
}
int CZulTime::GetDayOfWeek() const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? tm.tm_wday + 1 : 0;
}

bool CZulTime::GetAsSystemTime(SYSTEMTIME& st) const {
    std::tm tm{};
    if (!LocalTm(m_time, tm)) return false;
    FillSystemTime(tm, st);
    return true;
}

bool CZulTime::GetAsUtcSystemTime(SYSTEMTIME& st) const {
    std::tm tm{};
    if (!UtcTm(m_time, tm)) return false;
    FillSystemTime(tm, st);
    return true;
}

CZulString CZulTime::Format(const wchar_t* format) const {
    std::tm tm{};
    return LocalTm(m_time, tm) ? FormatTm(tm, format) : CZulString();
}

CZulString CZulTime::FormatGmt(const wchar_t* format) const {
    std::tm tm{};
    return UtcTm(m_time, tm) ? FormatTm(tm, format) : CZulString();
}

CZulString TimeToStr(const CZulTime& time, int flags) {
    if (!time.IsSet()) return CZulString();
    std::tm tm{};
    if (flags & 1) {
        if (!UtcTm(time.GetTime(), tm)) return CZulString();
        return IsoDateTime(tm) + L"Z";
    }
    return LocalTm(time.GetTime(), tm) ? IsoDateTime(tm) : CZulString();
}

CZulString TimeToStrEx(const CZulTime& time, int flags) {
    if (!time.IsSet() || (flags & 1)) return TimeToStr(time, flags);
    std::tm tm{};
    if (!LocalTm(time.GetTime(), tm)) return CZulString();
    long offset = tm.tm_gmtoff / 60;
    CZulString out = IsoDateTime(tm);
    out += offset < 0 ? L'-' : L'+';
    if (offset < 0) offset = -offset;
    out += Two(static_cast<int>(offset / 60));
    out += L':';
    out += Two(static_cast<int>(offset % 60));
    return out;
}

CZulString TimeSpanToStr(const CZulTimeSpan& span) {
    int64_t s = span.GetTotalSeconds();
    CZulString out;
    if (s < 0) {
        out += L'-';
        s = -s;
    }
    out += std::to_wstring(s / 3600).c_str();
    out += L':';
    out += Two(static_cast<int>(s / 60 % 60));
    out += L':';
    out += Two(static_cast<int>(s % 60));
    return out;
}

bool StrToSystemTime(const wchar_t* text, SYSTEMTIME& st) {
    if (!text) return false;
    const wchar_t* p = text;
    auto skipSpace = [&] {
        while (*p == L' ' || *p == L'\t') ++p;
    };
    auto number = [&](int digits, int& value) {
        value = 0;
        for (int i = 0; i < digits; ++i) {
            if (*p < L'0' || *p > L'9') return false;
            value = value * 10 + (*p++ - L'0');
        }
        return true;
    };
    skipSpace();
    int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!number(4, y) || *p++ != L'-' || !number(2, m) || *p++ != L'-' || !number(2, d)) return false;
    if (*p == L' ' || *p == L'T') {
        const wchar_t* afterDate = p;
        if (*p == L'T') ++p;
        skipSpace();
        if (*p == 0) {
            p = afterDate;
        } else {
            if (!number(2, h) || *p++ != L':' || !number(2, mi)) return false;
            if (*p == L':') {
                ++p;
                if (!number(2, s)) return false;
            }
        }
    }
    skipSpace();
    if (*p != 0 || y < 1 || !ValidDate(y, m, d) || !ValidClock(h, mi, s)) return false;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    st.wHour = static_cast<uint16_t>(h);
    st.wMinute = static_cast<uint16_t>(mi);
    st.wSecond = static_cast<uint16_t>(s);
    st.wMilliseconds = 0;
    st.wDayOfWeek =
        static_cast<uint16_t>(DayOfWeek(DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))));
    return true;
}

bool SystemTimeToTime64(const SYSTEMTIME& st, zul_time64_t& seconds, int flags) {
    if (!ValidDate(st.wYear, st.wMonth, st.wDay) || !ValidClock(st.wHour, st.wMinute, st.wSecond)) return false;
    if (flags & 1) {
        if (st.wYear < 1) return false;
        seconds = DaysFromCivil(st.wYear, st.wMonth, st.wDay) * 86400 + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
        return true;
    }
    return FromLocalFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, -1, seconds);
}

bool SystemTimeToTime(const SYSTEMTIME& st, CZulTime& time, int flags) {
    zul_time64_t seconds = 0;
    if (!SystemTimeToTime64(st, seconds, flags)) return false;
    time = CZulTime(seconds);
    return true;
}

bool SystemTimeToOleDate(const SYSTEMTIME& st, double& oleDate) {
    if (st.wYear < 100 || st.wYear > 9999 || !ValidDate(st.wYear, st.wMonth, st.wDay) ||
        !ValidClock(st.wHour, st.wMinute, st.wSecond) || st.wMilliseconds > 999) {
        return false;
    }
    const int64_t days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) - kOleEpochDays;
    const int64_t ms = ((st.wHour * 60 + st.wMinute) * 60 + st.wSecond) * 1000LL + st.wMilliseconds;
    const double fraction = static_cast<double>(ms) / static_cast<double>(kMsPerDay);
    oleDate = days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
    return true;
}

bool OleDateToSystemTime(double oleDate, SYSTEMTIME& st) {
    // 0100-01-01 .. 9999-12-31 23:59:59.999
    if (!std::isfinite(oleDate) || oleDate < -657434.0 || oleDate >= 2958466.0) return false;
    int64_t days = static_cast<int64_t>(oleDate >= 0 ? std::floor(oleDate) : std::ceil(oleDate));
    const double fraction = std::fabs(oleDate - static_cast<double>(days));
    int64_t ms = std::llround(fraction * static_cast<double>(kMsPerDay));
    if (ms >= kMsPerDay) {
        ms = 0;
        ++days;
    }
    int64_t y = 0;
    unsigned m = 0, d = 0;
    const int64_t since1970 = days + kOleEpochDays;
    CivilFromDays(since1970, y, m, d);
    if (y < 100 || y > 9999) return false;
    st.wYear = static_cast<uint16_t>(y);
    st.wMonth = static_cast<uint16_t>(m);
    st.wDay = static_cast<uint16_t>(d);
    st.wDayOfWeek = static_cast<uint16_t>(DayOfWeek(since1970));
    st.wHour = static_cast<uint16_t>(ms / 3600000);
    st.wMinute = static_cast<uint16_t>(ms / 60000 % 60);
    st.wSecond = static_cast<uint16_t>(ms / 1000 % 60);
    st.wMilliseconds = static_cast<uint16_t>(ms % 1000);
    return true;
}

bool TimeToOleDate(const CZulTime& time, double& oleDate) {
    SYSTEMTIME st;
    return time.GetAsSystemTime(st) && SystemTimeToOleDate(st, oleDate);
}

bool OleDateToTime(double oleDate, CZulTime& time) {
    SYSTEMTIME st;
    if (!OleDateToSystemTime(oleDate, st)) return false;
    zul_time64_t seconds = 0;
    if (!SystemTimeToTime64(st, seconds, 0)) return false;
    time = CZulTime(seconds);
    return true;
}

} // namespace zul_util
