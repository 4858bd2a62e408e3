// Point names: checks, normalisation, hidden names of deleted points, and the automatic
// names of points and of the linework's generated points.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointNames.h"
#include "jobstore/points/PointTables.h"
#include "points_test_job.h"

namespace {
CZulString Repeat(const wchar_t* piece, int count) {
    CZulString s;
    for (int i = 0; i < count; ++i) s += piece;
    return s;
}
const wchar_t* const kSmiley = L"\U0001F600"; // two UTF-16 units
} // namespace

TEST(PointNameRules, LengthsCountUtf16UnitsAndEachKindHasItsCharacters) {
    struct Case {
        CZulString name;
        int kind;
        bool valid;
    } cases[] = {
        {Repeat(L"A", 54), 0, true},
        {Repeat(L"A", 55), 0, false},
        {CZulString(), 0, false},
        {Repeat(kSmiley, 27), 0, true},                  // 54 units
        {Repeat(kSmiley, 28), 0, false},                 // 56 units in 28 characters
        {Repeat(L"A", 53) + kSmiley, 0, false},          // 55 units in 54 characters
        {L"P#1", 0, false},
        {L"A,B", 0, false},
        {L"A=B", 0, false},
        {L"Bridge 12/a", 0, false},
        {L"Bridge 12a", 0, true},
        {L"0012", 1, true},
        {L"12A", 1, false},
        {Repeat(L"7", 54), 1, true},
        {Repeat(L"7", 55), 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ValidatePointName(c.name, c.kind), c.valid) << c.name.c_str();

    zul_trace::CLogCapture log;
    EXPECT_FALSE(ValidatePointName(L"P1", 2));
    EXPECT_EQ(log.Count(L"DezDbxSoPoint"), 1u);
}

TEST(PointNameRules, TypedNamesAreNormalisedAndStoredNamesMayHoldTheProgramsMarks) {
    CZulString typed = L" \tWest  wall\t 3 ";
    EXPECT_TRUE(NormalizeAndValidatePointName(typed, 0));
    EXPECT_EQ(typed, CZulString(L"West wall 3"));

    struct Case {
        const wchar_t* name;
        bool stored;
        const wchar_t* row;
    } cases[] = {{L"#000000007", true, L"#000000007"}, {L"!000P12", true, L"!000P12"}, {L"  P 1 ", true, L"P 1"},
                 {L"A,B", false, L"old"},             {L"   ", false, L"old"},         {L"A?", false, L"old"}};
    for (const Case& c : cases) {
        DbCommonTypes::CFieldValues row(PtColumnCount);
        row.setString(PtName, L"old");
        EXPECT_EQ(SetRowPointName(row, c.name), c.stored) << c.name;
        EXPECT_EQ(row[PtName].getString(), CZulString(c.row)) << c.name;
    }
    EXPECT_FALSE(ValidatePointName(L"#000000007", 0)) << "the number sign is refused in typed names";

    CZulString name = L"A!B#C,D(E)";
    StripForbiddenNameChars(&name, true);
    EXPECT_EQ(name, CZulString(L"A!B#C,D(E)"));
    StripForbiddenNameChars(&name, false);
    EXPECT_EQ(name, CZulString(L"ABCDE"));
}

TEST(PointNameRules, DeletedNamesCountInBase36AndKeepTo54Units) {
    struct Case {
        CZulString before;
        CZulString after;
        size_t traces;
    } cases[] = {
        {L"P12", L"!000P12", 0},
        {L"!000P12", L"!001P12", 0},
        {L"!009P", L"!00AP", 0},
        {L"!00ZP", L"!010P", 0},
        {L"!0ZZP", L"!100P", 0},
        {L"!ZZZP", L"!000P", 1}, // wraps, reported
        {Repeat(L"A", 54), L"!000" + Repeat(L"A", 50), 0},
        // The pair that would be cut in half is left out whole.
        {Repeat(L"A", 49) + kSmiley + L"B", L"!000" + Repeat(L"A", 49), 0},
    };
    for (const Case& c : cases) {
        zul_trace::CLogCapture log;
        CZulString name = c.before;
        EXPECT_TRUE(MakeDeletedPointName(name)) << c.before.c_str();
        EXPECT_EQ(name, c.after) << c.before.c_str();
        EXPECT_EQ(log.Count(L"DezDbxSoPoint"), c.traces) << c.before.c_str();
    }
    CZulString bad[] = {L"!00A", CZulString(), Repeat(L"A", 55), L"!" + Repeat(L"0", 58)};
    for (CZulString& name : bad) {
        zul_trace::CLogCapture log;
        const CZulString before = name;
        EXPECT_FALSE(MakeDeletedPointName(name)) << before.c_str();
        EXPECT_EQ(name, before);
        EXPECT_EQ(log.Count(L"DezDbxSoPoint"), 1u) << before.c_str();
    }

    CZulString restored = L"!00AP12";
    EXPECT_TRUE(StripDeletedPrefix(restored));
    EXPECT_EQ(restored, CZulString(L"P12"));
    zul_trace::CLogCapture log;
    for (const wchar_t* text : {L"!00A", L"P12"}) {
        CZulString name = text;
        EXPECT_FALSE(StripDeletedPrefix(name)) << text;
        EXPECT_EQ(name, CZulString(text));
    }
    EXPECT_EQ(log.Count(L"DezDbxSoPoint"), 2u);
}

TEST(PointNameRules, NextNamesRaiseTheTrailingNumber) {
    struct Case {
        const wchar_t* name;
        int step;
        const wchar_t* next;
    } cases[] = {{L"PT009", 1, L"PT010"}, {L"A9", 1, L"A10"}, {L"100", 10, L"110"}, {L"Wall", 1, L"Wall1"}};
    for (const Case& c : cases) {
        CZulString name = c.name;
        EXPECT_TRUE(IncrementPointName(name, c.step)) << c.name;
        EXPECT_EQ(name, CZulString(c.next)) << c.name;
    }
}

using AutomaticNames = OpenJobTest;

namespace {
CZulString Next(IPointNameGenerator& generator) {
    CZulString point, station;
    EXPECT_TRUE(generator.generate(point, station));
    EXPECT_EQ(point, station);
    return point;
}
} // namespace

TEST_F(AutomaticNames, AnEmptyJobStartsAtOneAndALaterJobAboveItsLargestId) {
    {
        CAutoPointNameGenerator generator(*job->getConnection());
        EXPECT_EQ(Next(generator), CZulString(L"#000000001"));
        EXPECT_EQ(IPointNameGenerator::instanceCount(), 1);
    }
    EXPECT_EQ(IPointNameGenerator::instanceCount(), 0);
    addPoint(L"P123", 1, 123);
    CAutoPointNameGenerator generator(*job->getConnection());
    EXPECT_EQ(Next(generator), CZulString(L"#000000124"));
    EXPECT_EQ(Next(generator), CZulString(L"#000000125"));
}

TEST_F(AutomaticNames, PointsAndGeneratedLinePointsShareOneCounterThatSkipsTakenNames) {
    addPoint(L"#000000042", 1, 40); // a name some earlier run handed out
    CAutoPointNameGenerator points(*job->getConnection());
    CFixedPointNameGenerator fixed(L"P1", L"P1 station");
    EXPECT_EQ(IPointNameGenerator::instanceCount(), 2);

    std::vector<CZulString> names;
    names.push_back(Next(points));
    CZulString lineName;
    ASSERT_TRUE(NextAutomaticPointName(*job->getConnection(), lineName)); // the linework's generator
    names.push_back(lineName);
    names.push_back(Next(points));
    EXPECT_EQ(names, (std::vector<CZulString>{L"#000000041", L"#000000043", L"#000000044"}));

    CZulString point, station;
    EXPECT_TRUE(fixed.generate(point, station));
    EXPECT_EQ(point, CZulString(L"P1"));
    EXPECT_EQ(station, CZulString(L"P1 station"));
}
