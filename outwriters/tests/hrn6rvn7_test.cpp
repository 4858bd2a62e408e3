#include <gtest/gtest.h>

#include "out_test_util.h"
#include "outwriters/RawDataGenerators.h"

namespace {

CZulString Station(Hrn6Rvn7RawDataGenerator* gen, const wchar_t* name) {
    CZulString out;
    gen->MakeStationRecord(out, name, L"", 1.5);
    return out;
}

TEST(Hrn6Rvn7Names, NumericNamesContinueFromTheLastNumber) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 100, true));
    CZulString out;
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } steps[] = {{L"A", L"101"}, {L"B", L"102"}, {L"A", L"101"}, {L"5", L"5"}, {L"-7", L"-7"}};
    for (const auto& s : steps) EXPECT_EQ(gen->GetNumericOutputName(out, s.name), s.expected) << s.name;
    // Every empty name gets a new number.
    EXPECT_EQ(gen->GetNumericOutputName(out, L""), L"103");
    EXPECT_EQ(gen->GetNumericOutputName(out, L""), L"104");
    // With numeric names a generated backsight is the next number too.
    gen->MakeBacksightBearingRecord(out, true, L"", 0.0, 0.0);
    EXPECT_EQ(out, L"BKB     105,0.00000,0.00000\r\n");
    EXPECT_TRUE(gen->IsNameKnown(L"A"));
    EXPECT_FALSE(gen->IsNameKnown(L"101"));
}

TEST(Hrn6Rvn7Names, GeneratedNumbersSkipNamesAlreadyWritten) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    // The run's last number does not know the names 101 and 103 of other records.
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 100, true));
    CZulString out;
    gen->GetNumericOutputName(out, L"101");
    gen->GetNumericOutputName(out, L"103");
    EXPECT_EQ(gen->GetNumericOutputName(out, L"A"), L"102");
    EXPECT_EQ(gen->GetNumericOutputName(out, L"B"), L"104");
}

TEST(Hrn6Rvn7Names, WithoutNumericNamesNamesStayAndBacksightsAreGenerated) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
    CZulString out;
    EXPECT_EQ(gen->GetNumericOutputName(out, L"A"), L"A");
    gen->MakeBacksightBearingRecord(out, true, L"", 10.0, 20.0);
    EXPECT_EQ(out, L"BKB     #BS1,10.00000,20.00000\r\n");
    gen->MakeBacksightBearingRecord(out, true, L"", 10.0, 20.0);
    EXPECT_EQ(out, L"BKB     #BS2,10.00000,20.00000\r\n");
    gen->MakeBacksightBearingRecord(out, false, L"K9", 10.5, 0.0);
    EXPECT_EQ(out, L"BKB     K9,10.30000,0.00000\r\n");
}

TEST(Hrn6Rvn7Records, BacksightSightsUseTheCurrentBacksight) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
    CZulString out;
    // Before any BKB line each BS makes a name of its own and keeps none.
    gen->MakeSightRecord(out, 1, true, L"X", L"", L"", 1.5);
    EXPECT_EQ(out, L"BS      #BS1,1.500\r\n");
    gen->MakeSightRecord(out, 1, true, L"X", L"", L"", 1.5);
    EXPECT_EQ(out, L"BS      #BS2,1.500\r\n");
    gen->MakeBacksightBearingRecord(out, false, L"K9", 0.0, 0.0);
    gen->MakeSightRecord(out, 1, true, L"X", L"", L"", 1.5);
    EXPECT_EQ(out, L"BS      K9,1.500\r\n");
    gen->MakeSightRecord(out, 1, false, L"X", L"", L"", 1.5);
    EXPECT_EQ(out, L"BS      X,1.500\r\n");
}

TEST(Hrn6Rvn7Records, SightLinesAndTheirCodes) {
    const struct {
        int type;
        const wchar_t *code1, *code2, *expected;
    } cases[] = {
        {2, L"", L"", L"FS      P1,1.250,\r\n"},
        {2, L"TREE", L"", L"FS      P1,1.250,TREE\r\n"},
        {3, L"TREE", L"OAK", L"SS      P1,1.250,TREE,OAK\r\n"},
        {3, L"", L"OAK", L"SS      P1,1.250,\r\n"},
        {7, L"TREE", L"", L"        P1,1.250\r\n"},
    };
    for (const auto& c : cases) {
        TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
        Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
        CZulString out;
        gen->MakeSightRecord(out, c.type, false, L"P1", c.code1, c.code2, 1.25);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Hrn6Rvn7Records, PointAndMeasurementLines) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
    CZulString out;
    gen->MakeStationRecord(out, L"S1", L"CP", 1.5);
    EXPECT_EQ(out, L"STN     S1,1.500,CP\r\n");
    EXPECT_EQ(Station(gen.p, L"S2"), L"STN     S2,1.500,\r\n");
    gen->MakeFirstStationRecord(out, L"S1", true, L"", 0.0);
    EXPECT_EQ(out, L"");
    gen->MakeFirstStationRecord(out, L"P7", false, L"", 0.0);
    EXPECT_EQ(out, L"");
    gen->MakeFirstStationRecord(out, L"P7", true, L"C", 2.0);
    EXPECT_EQ(out, L"STN     P7,2.000,C\r\n");
    gen->MakeMlmRecord(out, L"A", L"B", 1.0, 2.0, 3.0);
    EXPECT_EQ(out, L"MLM     A,B,1.0000,2.0000,3.0000\r\n");
    gen->MakeResObsRecord(out, L"R1", 3, 12.3456);
    EXPECT_EQ(out, L"RES_OBS R1,12.346,3\r\n");
    const struct {
        int kind, offsetKind;
        const wchar_t* expected;
    } cases[] = {
        {0, 0, L"SD      10.30000,90.00000,12.3456\r\n"},
        {1, 0, L"HD      10.30000,90.0000,12.3456\r\n"},
        {2, 0, L"HV      10.30000,90.00000\r\n"},
        {3, 0, L"OFFSET  90.000,12.346,10.500\r\n"},
        {3, 2, L"PTL_OFF 90.000,12.346,10.500\r\n"},
        {4, 0, L"XYZ     90.000,10.500,12.346\r\n"},
        {5, 0, L"unchanged"},
    };
    for (const auto& c : cases) {
        out = L"unchanged";
        gen->MakeMeasurementRecord(out, c.kind, c.offsetKind, 10.5, 90.0, 12.3456);
        EXPECT_EQ(out, c.expected) << "kind " << c.kind;
    }
}

TEST(Hrn6Rvn7Records, ControlAndNoteLines) {
    TIEJobEnvironment env = MakeEnvironment(kMeters, kPackedDms);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
    const struct {
        const wchar_t *c1, *c2, *c3, *expected;
    } cases[] = {
        {L"A", L"", L"", L"CTL     A\r\n"},          {L"A", L"B", L"C", L"CTL     A,B,C\r\n"},
        {L"", L"B", L"", L"CTL     ,B\r\n"},         {L"", L"", L"C", L""},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        CZulString out = L"old";
        gen->MakeControlRecord(out, c.c1, c.c2, c.c3);
        EXPECT_EQ(out, c.expected);
    }
    CZulString out = L"old";
    gen->MakeNoteRecord(out, L"\r\n\r\n");
    EXPECT_EQ(out, L"old");
    gen->MakeNoteRecord(out, L"two\r\nlines");
    EXPECT_EQ(out, L"NOTE    twolines\r\n");
}

TEST(Hrn6Rvn7Records, HeaderLines) {
    TIEJobEnvironment env = MakeEnvironment(kUsFeet, kGon);
    env.jobTexts[OJT_APPLICATION_NAME] = L"FIELDAPPX";
    env.jobTexts[OJT_APPLICATION_VERSION] = L"10.1";
    env.jobTexts[OJT_JOB_NAME] = L"J1";
    env.jobTexts[OJT_JOB_COMMENT] = L"north";
    env.jobTexts[OJT_INSTRUMENT] = L"TS";
    env.SetScaleFactors(0.9996, 637.1);
    env.SetTemperature(20.0, 1);
    env.SetPressure(1000.0, 1);
    Made<Hrn6Rvn7RawDataGenerator> gen(CreateHrn6Rvn7RawDataGenerator(&env, 0, false));
    CZulString title, job, inst, units, scale, date, weather;
    gen->MakeHeaderLines(title, job, inst, units, scale, date, weather);
    EXPECT_EQ(title, L"FIELDAP v10.1\r\n");
    EXPECT_EQ(job, L"JOB     J1,north\r\n");
    EXPECT_EQ(inst, L"INST    TS\r\n");
    EXPECT_EQ(units, L"UNITS   F,G\r\n");
    // 0.9996 / (1 + 637.1 / 6371000); the height in US survey feet.
    EXPECT_EQ(scale.Left(26), L"SCALE   0.999500,0.999600,");
    EXPECT_EQ(scale.Mid(26), L"2090.218917\r\n");
    EXPECT_EQ(date, L"DATE    ,\r\n");
    EXPECT_EQ(weather, L"TEMP    20.0,1000.0\r\n");
}

} // namespace
