// The packed date-time: layout, range checks and all-or-nothing grouped setters.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "recdb/core/exceptions.h"
#include "recdb/objects/date_time.h"

using namespace zul::dbsdk;

TEST(DateTime2Test, PacksFieldsFromTheLowBitsUp) {
    const DateTime2 t(2012, 3, 14, 9, 26, 53, 0, 0);
    EXPECT_EQ(141597072025452544ull, t.getValue());
    EXPECT_EQ(2012u, t.getYear());
    EXPECT_EQ(3u, t.getMonth());
    EXPECT_EQ(14u, t.getDay());
    EXPECT_EQ(9u, t.getHour());
    EXPECT_EQ(26u, t.getMinute());
    EXPECT_EQ(53u, t.getSecond());
    EXPECT_EQ(0u, t.getMillisecond());
    EXPECT_EQ(0u, t.getMicrosecond());
    EXPECT_TRUE(t > DateTime2(2012, 3, 14, 9, 26, 52, 999, 999));
    EXPECT_TRUE(DateTime2(2012, 3, 14, 9, 26, 52, 999, 999) < t);

    const DateTime2 fractions(0, 0, 0, 0, 0, 0, 999, 5);
    EXPECT_EQ((999ull << 10) | 5ull, fractions.getValue());
    EXPECT_EQ(t, DateTime2(t.toParts()));
    EXPECT_TRUE(t == t.toParts());
}

TEST(DateTime2Test, PackingMasksWithoutChecking) {
    const DateTime2 t(2020, 16, 1, 0, 0, 0, 0, 0);
    EXPECT_EQ(0u, t.getMonth());
    EXPECT_EQ(2020u, t.getYear());
    EXPECT_FALSE(t.isValid());
    EXPECT_EQ(0u, DateTime2(4096, 1, 1, 0, 0, 0, 0, 0).getYear());
}

TEST(DateTime2Test, Validity) {
    EXPECT_FALSE(DateTime2().isValid());
    EXPECT_TRUE(DateTime2().isNull());
    EXPECT_TRUE(DateTime2(2024, 2, 31, 23, 59, 59, 999, 999).isValid()); // day not checked against the month
    EXPECT_FALSE(DateTime2(2024, 1, 0, 0, 0, 0, 0, 0).isDateValid());
    EXPECT_FALSE(DateTime2(2024, 1, 1, 24, 0, 0, 0, 0).isTimeValid());
    EXPECT_FALSE(DateTime2(2024, 1, 1, 0, 60, 0, 0, 0).isTimeValid());
    EXPECT_FALSE(DateTime2(2024, 1, 1, 0, 0, 0, 1000, 0).isTimeValid());
    const char* text = nullptr;
    EXPECT_FALSE(DateTime2::isValidYear(4096, &text));
    EXPECT_STREQ("year cannot be higher than 4095", text);
    EXPECT_FALSE(DateTime2::isValidMonth(static_cast<unsigned>(-1)));
}

TEST(DateTime2Test, SettersRefuseValuesOutOfRangeAndChangeNothing) {
    struct Case {
        void (DateTime2::*set)(unsigned);
        unsigned bad;
        unsigned good;
        const wchar_t* message;
    };
    const Case cases[] = {
        {&DateTime2::setYear, 4096, 4095,
         L"Invalid argument: year cannot be higher than 4095, when calling: DateTime2::setYear()"},
        {&DateTime2::setMonth, 13, 12,
         L"Invalid argument: month must be between 1 and 12, when calling: DateTime2::setMonth()"},
        {&DateTime2::setMonth, 0, 1,
         L"Invalid argument: month must be between 1 and 12, when calling: DateTime2::setMonth()"},
        {&DateTime2::setDay, 32, 31, L"Invalid argument: day must be between 1 and 31, when calling: DateTime2::setDay()"},
        {&DateTime2::setDay, 0, 1, L"Invalid argument: day must be between 1 and 31, when calling: DateTime2::setDay()"},
        {&DateTime2::setHour, 24, 23,
         L"Invalid argument: hour cannot be higher than 23, when calling: DateTime2::setHour()"},
        {&DateTime2::setMinute, 60, 59,
         L"Invalid argument: minute cannot be higher than 59, when calling: DateTime2::setMinute()"},
        {&DateTime2::setSecond, 60, 59,
         L"Invalid argument: second cannot be higher than 59, when calling: DateTime2::setSecond()"},
        {&DateTime2::setMillisecond, 1000, 999,
         L"Invalid argument: millisecond cannot be higher than 999, when calling: DateTime2::setMillisecond()"},
        {&DateTime2::setMicrosecond, 1000, 999,
         L"Invalid argument: microsecond cannot be higher than 999, when calling: DateTime2::setMicrosecond()"},
        {&DateTime2::setSecond, static_cast<unsigned>(-1), 0,
         L"Invalid argument: second cannot be higher than 59, when calling: DateTime2::setSecond()"},
    };
    for (const Case& c : cases) {
        DateTime2 t(2012, 3, 14, 9, 26, 53, 7, 8);
        const uint64_t before = t.getValue();
        try {
            (t.*c.set)(c.bad);
            ADD_FAILURE() << "accepted " << c.bad;
        } catch (const InvalidArgumentException& e) {
            EXPECT_EQ(c.message, e.getMessage().str());
        }
        EXPECT_EQ(before, t.getValue());
        (t.*c.set)(c.good);
        EXPECT_NE(before, t.getValue()) << c.good;
    }
}

TEST(DateTime2Test, ASetterChangesOnlyItsField) {
    DateTime2 t(2012, 3, 14, 9, 26, 53, 7, 8);
    t.setSecond(30);
    EXPECT_EQ(DateTime2(2012, 3, 14, 9, 26, 30, 7, 8), t);
    t.setDay(31);
    EXPECT_TRUE(t.isDateValid());
}

TEST(DateTime2Test, GroupedSettersAreAllOrNothing) {
    DateTime2 t(2012, 3, 14, 9, 26, 53, 7, 8);
    const DateTime2 before = t;
    try {
        t.setDate(2011, 13, 1);
        FAIL() << "accepted month 13";
    } catch (const InvalidArgumentException& e) {
        EXPECT_EQ(L"Invalid argument: month must be between 1 and 12, when calling: DateTime2::setMonth()",
                  e.getMessage().str());
    }
    EXPECT_EQ(before, t);
    EXPECT_THROW(t.setTime(10, 11, 60), InvalidArgumentException);
    EXPECT_EQ(before, t);
    EXPECT_THROW(t.setTime(10, 11, 12, 13, 1000), InvalidArgumentException);
    EXPECT_EQ(before, t);
    EXPECT_THROW(t.setTime(24, 11, 12, 13, 14), InvalidArgumentException);
    EXPECT_EQ(before, t);

    t.setDate(2011, 12, 1);
    t.setTime(10, 11, 12, 13, 14);
    EXPECT_EQ(DateTime2(2011, 12, 1, 10, 11, 12, 13, 14), t);
}

TEST(DateTime2Test, NowUtcIsTheClocksUtcTime) {
    using namespace std::chrono;
    const auto before = floor<seconds>(system_clock::now());
    const DateTime2 now = DateTime2::nowUtc();
    const auto after = system_clock::now();
    ASSERT_TRUE(now.isValid());
    const sys_days date = year_month_day(std::chrono::year(static_cast<int>(now.getYear())),
                                         std::chrono::month(now.getMonth()), std::chrono::day(now.getDay()));
    const auto stamp = date + hours(now.getHour()) + minutes(now.getMinute()) + seconds(now.getSecond());
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}
