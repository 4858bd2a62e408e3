// A calendar date and time of day to the microsecond, packed into 64 bits so that the
// numeric order is the chronological one. 0 means "not set". No time zone.
#pragma once

#include <cstdint>

namespace zul::dbsdk {

struct DateTime2Parts {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint16_t millisecond = 0;
    uint16_t microsecond = 0;
};

class DateTime2 {
public:
    // Field indices of the generic accessors, from the least significant bits up.
    enum EField : int { eMicrosecond, eMillisecond, eSecond, eMinute, eHour, eDay, eMonth, eYear, eFieldCount };

    DateTime2() = default;
    explicit DateTime2(uint64_t value) : m_value(value) {}
    // Packed unchecked; each value is cut to its field's width.
    DateTime2(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
              unsigned millisecond, unsigned microsecond);
    explicit DateTime2(const DateTime2Parts& parts);

    static DateTime2 nowUtc();

    uint64_t getValue() const { return m_value; }
    DateTime2Parts toParts() const;
    unsigned getField(EField field) const;

    unsigned getYear() const { return getField(eYear); }
    unsigned getMonth() const { return getField(eMonth); }
    unsigned getDay() const { return getField(eDay); }
    unsigned getHour() const { return getField(eHour); }
    unsigned getMinute() const { return getField(eMinute); }
    unsigned getSecond() const { return getField(eSecond); }
    unsigned getMillisecond() const { return getField(eMillisecond); }
    unsigned getMicrosecond() const { return getField(eMicrosecond); }
    void getDate(unsigned& year, unsigned& month, unsigned& day) const;
    void getTime(unsigned& hour, unsigned& minute, unsigned& second) const;
    void getTime(unsigned& hour, unsigned& minute, unsigned& second, unsigned& millisecond,
                 unsigned& microsecond) const;

    bool isNull() const { return m_value == 0; }
    bool isValid() const { return !isNull() && isDateValid() && isTimeValid(); }
    // The day is not checked against the length of its month.
    bool isDateValid() const;
    bool isTimeValid() const;

    // Range tests; a negative value passed in fails as a very large one.
    static bool isValidYear(unsigned year, const char** text = nullptr);
    static bool isValidMonth(unsigned month);
    static bool isValidDay(unsigned day);
    static bool isValidHour(unsigned hour);
    static bool isValidMinuteOrSecond(unsigned value);
    static bool isValidFraction(unsigned value);

    // Each throws InvalidArgumentException for a value out of range and then changes nothing.
    void setYear(unsigned year);
    void setMonth(unsigned month);
    void setDay(unsigned day);
    void setHour(unsigned hour);
    void setMinute(unsigned minute);
    void setSecond(unsigned second);
    void setMillisecond(unsigned millisecond);
    void setMicrosecond(unsigned microsecond);
    // All or nothing.
    void setDate(unsigned year, unsigned month, unsigned day);
    void setTime(unsigned hour, unsigned minute, unsigned second);
    void setTime(unsigned hour, unsigned minute, unsigned second, unsigned millisecond, unsigned microsecond);

    friend bool operator==(const DateTime2& a, const DateTime2& b) { return a.m_value == b.m_value; }
    friend bool operator!=(const DateTime2& a, const DateTime2& b) { return a.m_value != b.m_value; }
    friend bool operator==(const DateTime2& a, const DateTime2Parts& b) { return a == DateTime2(b); }
    friend bool operator<(const DateTime2& a, const DateTime2& b) {
        return static_cast<int64_t>(a.m_value) < static_cast<int64_t>(b.m_value);
    }
    friend bool operator>(const DateTime2& a, const DateTime2& b) { return b < a; }

private:
    void putField(EField field, unsigned value);
    void setChecked(EField field, unsigned value);

    uint64_t m_value = 0;
};

} // namespace zul::dbsdk
