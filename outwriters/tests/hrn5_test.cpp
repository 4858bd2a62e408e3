#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "out_test_util.h"
#include "outwriters/RawDataGenerators.h"

namespace {

CZulString FixedDate() { return L"7.3.2014"; }

struct DistanceFieldCase {
    int unit;
    double meters;
    bool sign;
    bool withUnit;
    int decimals;
    int width;
    const wchar_t* expected;
};

TEST(Hrn5Fields, DistanceFieldsInTheJobUnit) {
    const DistanceFieldCase cases[] = {
        {kMeters, 12.3456, true, true, 3, 8, L"+00012346m"},
        {kMeters, -0.5, true, false, 3, 8, L"-00000500"},
        {kMeters, 0.0, true, false, 3, 8, L"+00000000"},
        {kMeters, 45.678, false, false, 3, 8, L"00045678"},
        {kUsFeet, 100.0, true, true, 3, 8, L"+00328083f"},
        {kIntFeet, 100.0, true, true, 3, 8, L"+00328084f"},
        // Unset distance unit: US survey feet.
        {-1, 100.0, true, true, 3, 8, L"+00328083f"},
        // More digits than the width: the field widens instead of dropping digits.
        {kMeters, 123456.789, false, false, 3, 8, L"123456789"},
    };
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(c.unit, kPackedDms);
        Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
        CZulString out;
        gen->FormatDistanceField(out, c.meters, c.sign, c.withUnit, c.decimals, c.width);
        EXPECT_EQ(out, c.expected) << c.meters << " unit " << c.unit;
    }
}

TEST(Hrn5Fields, FieldOverflowIsTraced) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    zul_trace::CLogCapture log;
    CZulString out;
    gen->FormatDistanceField(out, 12.3456, true, true, 3, 8);
    EXPECT_EQ(log.Count(L"Hrn5RawDataGenerator"), 0u);
    gen->FormatDistanceField(out, 123456.789, false, false, 3, 8);
    EXPECT_EQ(log.Count(L"Hrn5RawDataGenerator"), 1u);
    env.SetAngleUnit(kMil);
    gen->FormatAngleField(out, 1234.5678 * 360.0 / 6400.0, false, false, 4);
    EXPECT_EQ(log.Count(L"Hrn5RawDataGenerator"), 2u);
    gen->FormatAngleField(out, 10.0, false, false, 4);
    EXPECT_EQ(log.Count(L"Hrn5RawDataGenerator"), 2u);
}

struct AngleCase {
    int unit;
    double degrees;
    bool sign;
    const wchar_t* expected;
};

TEST(Hrn5Fields, AngleFieldsAndLetters) {
    const AngleCase cases[] = {
        {kPackedDms, 95.5, false, L"0953000d"},
        {kPackedDms, -95.5, true, L"-0953000d"},
        // Radians and decimal degrees are written as packed degrees-minutes-seconds too.
        {kRadians, 95.5, false, L"0953000d"},
        {kDecimalDegrees, 95.5, false, L"0953000d"},
        {-1, 95.5, false, L"0953000d"},
        {kGon, 90.0, false, L"1000000g"},
        // 1234.5678 mils has four integer digits: the field widens to keep the last one.
        {kMil, 1234.5678 * 360.0 / 6400.0, false, L"12345678m"},
    };
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(kMeters, c.unit);
        Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
        CZulString out;
        gen->FormatAngleField(out, c.degrees, c.sign, true, 4);
        EXPECT_EQ(out, c.expected) << c.degrees << " unit " << c.unit;
    }
}

TEST(Hrn5Fields, UnitLettersInBothCases) {
    const struct {
        int distanceUnit, angleUnit;
        const wchar_t *distance, *angle;
    } cases[] = {
        {kMeters, kGon, L"mM", L"gG"},
        {kUsFeet, kMil, L"fF", L"mM"},
        {-1, -1, L"fF", L"dD"},
        {kIntFeet, kRadians, L"fF", L"dD"},
    };
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(c.distanceUnit, c.angleUnit);
        Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
        CZulString lower, upper;
        gen->GetDistanceUnitLetter(lower, false);
        gen->GetDistanceUnitLetter(upper, true);
        EXPECT_EQ(lower + upper, c.distance);
        gen->GetAngleUnitLetter(lower, false);
        gen->GetAngleUnitLetter(upper, true);
        EXPECT_EQ(lower + upper, c.angle);
    }
}

TEST(Hrn5Records, ObservationRecordsByKind) {
    const struct {
        int kind;
        double v0, v1, v2;
        const wchar_t* code;
        double target;
        const wchar_t* expected;
    } cases[] = {
        {0, 123.5, 90.25, 45.678, L"TREE", 1.6, L"+12_ a+1233000d_ b0901500d_ c+00045678m_*TREE_,1.600_"},
        // A zero or negative angle is written as its full-turn equivalent.
        {0, 0.0, 0.0, 1.0, L"", 0.0, L"+12_ a+3600000d_ b3600000d_ c+00001000m_*_,0.000_"},
        {0, -10.0, 90.0, 1.0, L"C", 0.0, L"+12_ a+3500000d_ b0900000d_ c+00001000m_*C_,0.000_"},
        {1, 10.0, 12.5, -2.25, L"*X_Y", 1.5, L"+12_ a+0100000d_ d+00012500m_ e-00002250m_*XY_,1.500_"},
        {2, 10.0, 90.0, 99.0, L"CODE", 1.5, L"+12_ a+0100000d_ b0900000d_*CODE_,1.500_"},
        {3, 10.0, 90.0, 99.0, L"CODE", 1.5, L""},
    };
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
        Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
        CZulString out = L"old";
        EXPECT_TRUE(gen->MakeObservationRecord(out, L"12", c.kind, c.v0, c.v1, c.v2, c.code, c.target));
        EXPECT_EQ(out, c.expected) << "kind " << c.kind;
    }
}

TEST(Hrn5Records, EmptyNameIsOneBlankAndKind3RemembersNothing) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    gen->MakeObservationRecord(out, L"P9", 3, 0, 0, 0, L"", 0);
    EXPECT_FALSE(gen->IsNameKnown(L"P9"));
    gen->MakeObservationRecord(out, L"", 2, 10.0, 90.0, 0, L"", 0);
    EXPECT_EQ(out.Left(3), L"+ _");
}

TEST(Hrn5Records, StationRecord) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    gen->MakeStationRecord(out, L"ST+1", L"*CP_", 1.5);
    EXPECT_EQ(out, L"'ST1_(CP_)1.500_");
}

TEST(Hrn5Records, HeaderWithAndWithoutWeather) {
    Hrn5RawDataGenerator::SetShortDateSource(&FixedDate);
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    env.jobTexts[OJT_JOB_NAME] = L"JOB1";
    env.jobTexts[OJT_CREATED_BY] = L"Ann";
    env.jobTexts[OJT_INSTRUMENT] = L"TS-9";
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    gen->MakeHeaderRecord(out);
    EXPECT_EQ(out, L"_!JOB1_\"Ann_#TS-9_$07/3/2014_%0.000_&000_");
    env.SetTemperature(20.0, 0);   // printed in Fahrenheit
    env.SetPressure(1013.25, 2);   // inches of mercury, rounded
    gen->MakeHeaderRecord(out);
    EXPECT_EQ(out, L"_!JOB1_\"Ann_#TS-9_$07/3/2014_%68.000_&30_");
    Hrn5RawDataGenerator::SetShortDateSource(nullptr);
}

TEST(Hrn5Records, HeaderDateOfTheControllerHasSlashes) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    gen->MakeHeaderRecord(out);
    const int date = out.Find(L"_$");
    ASSERT_GE(date, 0);
    // dd/mm/yyyy whatever the machine's locale.
    CZulString field = out.Mid(date + 2, 10);
    EXPECT_EQ(field[2], L'/');
    EXPECT_EQ(field[5], L'/');
}

TEST(Hrn5Names, OutputNames) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    EXPECT_EQ(gen->GetOutputName(out, L"A1", true), L"A1");
    EXPECT_EQ(gen->GetOutputName(out, L"A_1", true), L"A11");
    EXPECT_EQ(gen->GetOutputName(out, L"A_1", true), L"A11");
    EXPECT_EQ(gen->GetOutputName(out, L"A1", true), L"A1");
    EXPECT_TRUE(gen->IsNameKnown(L"A_1"));
    EXPECT_FALSE(gen->IsNameKnown(L"A11"));
    // Not remembered: asked again, it is derived again and still not known.
    EXPECT_EQ(gen->GetOutputName(out, L"B+", false), L"B");
    EXPECT_FALSE(gen->IsNameKnown(L"B+"));
}

TEST(Hrn5Names, NamesCleaningToOneTextStayApart) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    EXPECT_EQ(gen->GetOutputName(out, L"P+1", true), L"P1");
    EXPECT_EQ(gen->GetOutputName(out, L"P_1", true), L"P11");
    EXPECT_EQ(gen->GetOutputName(out, L"P1_", true), L"P12");
    EXPECT_EQ(gen->GetOutputName(out, L"P+1", true), L"P1");
}

TEST(Hrn5Names, LongNamesSharingTheirFirst8StayApartWithin8) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString first, second, again;
    gen->MakeObservationRecord(first, L"BOUNDARY01", 2, 10.0, 90.0, 0, L"", 0);
    gen->MakeObservationRecord(second, L"BOUNDARY02", 2, 10.0, 90.0, 0, L"", 0);
    gen->MakeObservationRecord(again, L"BOUNDARY01", 2, 10.0, 90.0, 0, L"", 0);
    EXPECT_EQ(first.Left(10), L"+BOUNDARY_");
    EXPECT_EQ(second.Left(10), L"+BOUNDAR1_");
    EXPECT_EQ(again, first);
}

TEST(Hrn5Names, CleanCode) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn5RawDataGenerator> gen(CreateHrn5RawDataGenerator(&env));
    CZulString out;
    EXPECT_EQ(gen->CleanCode(out, L"*CODE_1"), L"CODE1");
    EXPECT_EQ(gen->CleanCode(out, L"A+B C"), L"A+B C");
}

TEST(ApaSima, AnglesAlwaysPackedAndFileTexts) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kGon);
    env.jobTexts[OJT_APPLICATION_NAME] = L"FieldApp";
    env.jobTexts[OJT_APPLICATION_VERSION] = L"10.1";
    env.jobTexts[OJT_JOB_NAME] = L"J";
    Made<ApaSimaRawDataGenerator> gen(CreateApaSimaRawDataGenerator(&env));
    CZulString out, letter;
    EXPECT_EQ(gen->FormatAngle(out, 95.5, 4), L"95.3000");
    EXPECT_EQ(gen->GetAngleUnitLetter(letter, false), L"g");
    CZulString name, version;
    gen->GetApplicationInfo(name, version);
    EXPECT_EQ(name + L"|" + version, L"FieldApp|Ver 10.1");
    CZulString job, second = L"x", third = L"x", fourth = L"x", date;
    gen->GetJobInfo(job, second, third, fourth, date);
    EXPECT_EQ(job + L"|" + second + third + fourth + L"|" + date, L"J||//");
}

TEST(ApaSima, JobDateIsYearMonthDay) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    const zul_util::CZulTime local(2014, 3, 7, 12, 0, 0);
    // The creation time is a FILETIME: 100 ns ticks since 1601.
    env.SetCreationTime((static_cast<uint64_t>(local.GetTime()) + 11644473600ull) * 10000000ull);
    Made<ApaSimaRawDataGenerator> gen(CreateApaSimaRawDataGenerator(&env));
    CZulString job, a, b, c, date;
    gen->GetJobInfo(job, a, b, c, date);
    EXPECT_EQ(date, L"14/03/07");
}

TEST(ApaSima, WeatherAndPrismConstant) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<ApaSimaRawDataGenerator> gen(CreateApaSimaRawDataGenerator(&env));
    CZulString c1, c2, t, p, h, c3;
    gen->GetWeatherInfo(c1, c2, t, p, h, c3);
    EXPECT_EQ(c1 + c2 + c3 + L"|" + t + L"|" + p + L"|" + h, L"111|||");
    env.SetTemperature(21.25, 1);
    env.SetPressure(1013.25, 0);
    gen->GetWeatherInfo(c1, c2, t, p, h, c3);
    // The pressure stays in hectopascals whatever its unit code.
    EXPECT_EQ(t + L"|" + p, L"21.2|1013.2");
    const struct {
        double constant;
        int kind;
        const wchar_t* expected;
    } cases[] = {{5.0, 1, L"05"}, {-30.0, 3, L"-30"}, {5.0, 2, L"+00"}, {0.0, 1, L"+00"}};
    for (const auto& c : cases) {
        env.backsightPrismConstant = c.constant;
        CZulString out;
        gen->GetBacksightPrismConstant(c.kind, out);
        EXPECT_EQ(out, c.expected) << c.constant << " kind " << c.kind;
    }
}

} // namespace
