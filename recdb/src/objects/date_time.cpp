#include "recdb/objects/date_time.h"

#include <chrono>

#include "recdb/core/exceptions.h"

namespace zul::dbsdk {

namespace {

struct FieldLayout {
    unsigned start[DateTime2::eFieldCount];
    uint64_t mask[DateTime2::eFieldCount];
};

const FieldLayout& layout() {
    static const FieldLayout kLayout = [] {
        static constexpr unsigned kWidths[DateTime2::eFieldCount] = {10, 10, 6, 6, 5, 5, 4, 12};
        FieldLayout l{};
        unsigned start = 0;
        for (int i = 0; i < DateTime2::eFieldCount; ++i) {
            l.start[i] = start;
            l.mask[i] = (uint64_t{1} << kWidths[i]) - 1;
            start += kWidths[i];
        }
        return l;
    }();
    return kLayout;
}

struct FieldRule {
    unsigned low, high;
    const char* location;
    const char* text;
};

const FieldRule& rule(DateTime2::EField field) {
    static const FieldRule kRules[DateTime2::eFieldCount] = {
        {0, 999, "DateTime2::setMicrosecond()", "microsecond cannot be higher than 999"},
        {0, 999, "DateTime2::setMillisecond()", "millisecond cannot be higher than 999"},
        {0, 59, "DateTime2::setSecond()", "second cannot be higher than 59"},
        {0, 59, "DateTime2::setMinute()", "minute cannot be higher than 59"},
        {0, 23, "DateTime2::setHour()", "hour cannot be higher than 23"},
        {1, 31, "DateTime2::setDay()", "day must be between 1 and 31"},
        {1, 12, "DateTime2::setMonth()", "month must be between 1 and 12"},
        {0, 4095, "DateTime2::setYear()", "year cannot be higher than 4095"},
    };
    return kRules[field];
}

// A grouped setter: the fields it wrote before a refusal are put back.
template <class Change>
void allOrNothing(uint64_t& value, Change&& change) {
    const uint64_t saved = value;
    try {
        change();
    } catch (const InvalidArgumentException& e) {
        value = saved;
        throw InvalidArgumentException(e.getLocation(), e.getArgumentName());
    }
}

bool inRange(DateTime2::EField field, unsigned value) { return value >= rule(field).low && value <= rule(field).high; }

} // namespace

DateTime2::DateTime2(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute, unsigned second,
                     unsigned millisecond, unsigned microsecond) {
    putField(eYear, year);
    putField(eMonth, month);
    putField(eDay, day);
    putField(eHour, hour);
    putField(eMinute, minute);
    putField(eSecond, second);
    putField(eMillisecond, millisecond);
    putField(eMicrosecond, microsecond);
}

DateTime2::DateTime2(const DateTime2Parts& p)
    : DateTime2(p.year, p.month, p.day, p.hour, p.minute, p.second, p.millisecond, p.microsecond) {}

DateTime2 DateTime2::nowUtc() {
    using namespace std::chrono;
    const auto now = time_point_cast<microseconds>(system_clock::now());
    const auto day = floor<days>(now);
    const year_month_day date(day);
    const hh_mm_ss<microseconds> time(now - day);
    const auto fraction = static_cast<unsigned>(time.subseconds().count());
    return DateTime2(static_cast<unsigned>(static_cast<int>(date.year())), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()), static_cast<unsigned>(time.hours().count()),
                     static_cast<unsigned>(time.minutes().count()), static_cast<unsigned>(time.seconds().count()),
                     fraction / 1000, fraction % 1000);
}

unsigned DateTime2::getField(EField field) const {
    return static_cast<unsigned>((m_value >> layout().start[field]) & layout().mask[field]);
}

void DateTime2::putField(EField field, unsigned value) {
    const unsigned start = layout().start[field];
    const uint64_t mask = layout().mask[field];
    m_value = (m_value & ~(mask << start)) | ((uint64_t{value} & mask) << start);
}

DateTime2Parts DateTime2::toParts() const {
    DateTime2Parts p;
    p.year = static_cast<uint16_t>(getYear());
    p.month = static_cast<uint8_t>(getMonth());
    p.day = static_cast<uint8_t>(getDay());
    p.hour = static_cast<uint8_t>(getHour());
    p.minute = static_cast<uint8_t>(getMinute());
    p.second = static_cast<uint8_t>(getSecond());
    p.millisecond = static_cast<uint16_t>(getMillisecond());
    p.microsecond = static_cast<uint16_t>(getMicrosecond());
    return p;
}

void DateTime2::getDate(unsigned& year, unsigned& month, unsigned& day) const {
    year = getYear();
    month = getMonth();
    day = getDay();
}

void DateTime2::getTime(unsigned& hour, unsigned& minute, unsigned& second) const {
    hour = getHour();
    minute = getMinute();
    second = getSecond();
}

void DateTime2::getTime(unsigned& hour, unsigned& minute, unsigned& second, unsigned& millisecond,
                        unsigned& microsecond) const {
    getTime(hour, minute, second);
    millisecond = getMillisecond();
    microsecond = getMicrosecond();
}

bool DateTime2::isDateValid() const {
    return inRange(eYear, getYear()) && inRange(eMonth, getMonth()) && inRange(eDay, getDay());
}

bool DateTime2::isTimeValid() const {
    for (EField f : {eHour, eMinute, eSecond, eMillisecond, eMicrosecond})
        if (!inRange(f, getField(f))) return false;
    return true;
}

bool DateTime2::isValidYear(unsigned year, const char** text) {
    const bool ok = inRange(eYear, year);
    if (!ok && text) *text = rule(eYear).text;
    return ok;
}
bool DateTime2::isValidMonth(unsigned month) { return inRange(eMonth, month); }
bool DateTime2::isValidDay(unsigned day) { return inRange(eDay, day); }
bool DateTime2::isValidHour(unsigned hour) { return inRange(eHour, hour); }
bool DateTime2::isValidMinuteOrSecond(unsigned value) { return inRange(eMinute, value); }
bool DateTime2::isValidFraction(unsigned value) { return inRange(eMillisecond, value); }

void DateTime2::setChecked(EField field, unsigned value) {
    if (!inRange(field, value)) throw InvalidArgumentException(rule(field).location, rule(field).text);
    putField(field, value);
}

void DateTime2::setYear(unsigned year) { setChecked(eYear, year); }
void DateTime2::setMonth(unsigned month) { setChecked(eMonth, month); }
void DateTime2::setDay(unsigned day) { setChecked(eDay, day); }
void DateTime2::setHour(unsigned hour) { setChecked(eHour, hour); }
void DateTime2::setMinute(unsigned minute) { setChecked(eMinute, minute); }
void DateTime2::setSecond(unsigned second) { setChecked(eSecond, second); }
void DateTime2::setMillisecond(unsigned millisecond) { setChecked(eMillisecond, millisecond); }
void DateTime2::setMicrosecond(unsigned microsecond) { setChecked(eMicrosecond, microsecond); }

void DateTime2::setDate(unsigned year, unsigned month, unsigned day) {
    allOrNothing(m_value, [&] {
        setYear(year);
        setMonth(month);
        setDay(day);
    });
}

void DateTime2::setTime(unsigned hour, unsigned minute, unsigned second) {
    allOrNothing(m_value, [&] {
        setHour(hour);
        setMinute(minute);
        setSecond(second);
    });
}

void DateTime2::setTime(unsigned hour, unsigned minute, unsigned second, unsigned millisecond,
                        unsigned microsecond) {
    allOrNothing(m_value, [&] {
        setMillisecond(millisecond);
        setMicrosecond(microsecond);
        setTime(hour, minute, second);
    });
}

} // namespace zul::dbsdk
