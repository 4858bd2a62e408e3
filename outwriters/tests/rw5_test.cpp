#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "baseutil/zul_trace.h"
#include "out_test_util.h"
#include "outwriters/RW5Generator.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEObjects.h"

namespace {

constexpr double kNoValue = kIEUndefinedValue;

struct RW5 {
    TIEJobEnvironment env;
    RW5Generator* gen;
    explicit RW5(int distanceUnit = kMeters, int angleUnit = kPackedDms, int lastNumber = 0, bool numeric = false,
                 bool style = false)
        : env(MakeEnvironment(distanceUnit, angleUnit)),
          gen(CreateRW5Generator(&env, lastNumber, numeric, style)) {}
    ~RW5() { delete gen; }
    RW5* operator->() { return this; }
};

TEST(RW5Header, ModeLineByUnits) {
    const struct {
        int distanceUnit, angleUnit;
        const wchar_t* expected;
    } cases[] = {
        {kMeters, kGon, L"MO,AD0,UN1,SF1.0,EC0,EO0.0,AU1\r\n"},
        {kIntFeet, kPackedDms, L"MO,AD0,UN0,SF1.0,EC0,EO0.0,AU0\r\n"},
        {kUsFeet, kMil, L"MO,AD0,UN2,SF1.0,EC0,EO0.0,AU0\r\n"},
        {-1, -1, L"MO,AD0,UN2,SF1.0,EC0,EO0.0,AU0\r\n"},
    };
    for (const auto& c : cases) {
        RW5 t(c.distanceUnit, c.angleUnit);
        t.env.jobTexts[OJT_APPLICATION_NAME] = L"FieldApp";
        t.env.jobTexts[OJT_APPLICATION_VERSION] = L"10.1";
        t.env.jobTexts[OJT_JOB_NAME] = L"J1";
        CZulString application, job, mode;
        EXPECT_TRUE(t.gen->GetHeaderRecords(application, job, mode));
        EXPECT_EQ(mode, c.expected);
        EXPECT_EQ(application, L"--FieldApp Version 10.1\r\n");
        // The job line carries the moment of the call.
        const std::wstring line = job.c_str();
        EXPECT_TRUE(std::regex_match(line, std::wregex(LR"(JB,NMJ1,DT\d\d-\d\d-\d{4},TM\d\d:\d\d:\d\d\r\n)"))) << job.c_str();
    }
}

TEST(RW5Header, UnsetDistanceUnitIsUsSurveyFeet) {
    RW5 t(-1, kPackedDms);
    CZulString out;
    EXPECT_EQ(t.gen->FormatDistance(out, 100.0, 3), L"328.083");
    EXPECT_EQ(t.gen->FormatDistance(out, kNoValue, 3), L"");
}

TEST(RW5Station, OccupyAndLineOfSight) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"12", L"CP", 1000.0, 2000.0, 100.0, 1.5);
    EXPECT_EQ(out, L"OC,OP12,N 1000.000,E 2000.000,EL100.000,--CP\r\n");
    t.gen->GetOccupyRecord(out, L"", L"13", L"", 1.0, 2.0, 3.0, 1.5);
    EXPECT_EQ(out, L"OC,OP13,N 1.000,E 2.000,EL3.000,--\r\n");
    // The height changed from the start value: the first line is written.
    t.gen->GetLineOfSightRecord(out, 1.8, true);
    EXPECT_EQ(out, L"LS,HI1.500,HR1.800\r\n");
    const struct {
        double rod;
        const wchar_t* expected;
    } steps[] = {{1.8005, L""}, {1.802, L"LS,HI1.500,HR1.802\r\n"}, {1.802, L""}};
    for (const auto& s : steps) EXPECT_EQ(t.gen->GetLineOfSightRecord(out, s.rod, true), s.expected) << s.rod;
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.802, false), L"LS,HI1.500,HR1.802\r\n");
    // A new instrument height forces the next line even for the same rod height.
    t.gen->GetOccupyRecord(out, L"", L"14", L"", 1.0, 2.0, 3.0, 1.6);
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.802, true), L"LS,HI1.600,HR1.802\r\n");
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.802, true), L"");
}

TEST(RW5Station, ExactRodHeightComparisons) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    EXPECT_EQ(t.gen->GetLineOfSightRecordIfChanged(out, 1.5), L"LS,HI1.500,HR1.500\r\n");
    EXPECT_EQ(t.gen->GetLineOfSightRecordIfChanged(out, 1.5), L"");
    EXPECT_EQ(t.gen->GetLineOfSightRecordIfChanged(out, 1.5001), L"LS,HI1.500,HR1.500\r\n");
    EXPECT_EQ(t.gen->GetRodHeightRecord(out, 1.5001), L"");
    EXPECT_EQ(t.gen->GetRodHeightRecord(out, 1.5), L"LS,HR1.500\r\n");
    // The occupy record's force flag is left to the plain line-of-sight record.
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.5, true), L"LS,HI1.500,HR1.500\r\n");
}

TEST(RW5Station, BacksightRecords) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    t.gen->GetBacksightRecord(out, L"2", false, 0.0, 45.5);
    EXPECT_EQ(out, L"BK,OP1,BP2,BS45.3000,BC0.0000\r\n");
    t.gen->GetBacksightRecord(out, L"7", true, 10.0, 45.5);
    EXPECT_EQ(out, L"BK,OP1,BP0,BS45.3000,BC10.0000\r\n");
    EXPECT_TRUE(t.gen->IsNameMapped(L"7"));
}

TEST(RW5Observations, ShotRecordsByMeasurementKind) {
    const struct {
        int kind;
        double v0, v1, v2;
        const wchar_t* expected;
    } cases[] = {
        {0, 10.0, 90.0, 12.3456, L"OB,OP1,FP5,AR10.00000,ZE90.00000,SD12.346"},
        {0, -10.0, 90.0, kNoValue, L"OB,OP1,FP5,AL350.00000,ZE90.00000,SD"},
        {0, 0.0, 90.0, 1.0, L"OB,OP1,FP5,AR0.00000,ZE90.00000,SD1.000"},
        {1, 10.0, 3.0, 4.0, L"OB,OP1,FP5,AR10.00000,CE4.000,HD3.000"},
        {2, 10.0, 88.5, 0.0, L"OB,OP1,FP5,AR10.00000,ZE88.30000"},
        {6, 10.0, 0.0, 0.0, L"OB,OP1,FP5,AR10.00000"},
        {9, 12.5, 0.0, 0.0, L"OB,OP1,FP5,SD12.500"},
        {3, 1.0, 2.0, 3.0, L""},
    };
    for (const auto& c : cases) {
        RW5 t;
        CZulString out;
        t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
        zul_trace::CLogCapture log;
        t.gen->GetShotRecord(out, L"OB", L"5", Measurement(c.kind, c.v0, c.v1, c.v2).get());
        EXPECT_EQ(out, c.expected) << "kind " << c.kind;
        EXPECT_EQ(log.Count(L"RW5Generator"), c.kind == 3 ? 1u : 0u);
    }
}

TEST(RW5Observations, RecordCodesOfObservations) {
    const struct {
        bool style, backsight, observed;
        const wchar_t *angles, *polar;
    } cases[] = {
        {false, false, false, L"SS,OP1,FP5,AR10.00000,ZE90.00000", L"SS,OP1,FP5,AR10.00000,ZE90.00000,SD2.000"},
        {false, false, true, L"SS,OP1,FP5,AR10.00000,ZE90.00000", L"OB,OP1,FP5,AR10.00000,ZE90.00000,SD2.000"},
        {true, false, true, L"OB,OP1,FP5,AR10.00000,ZE90.00000", L"OB,OP1,FP5,AR10.00000,ZE90.00000,SD2.000"},
        {false, true, true, L"BD,OP1,BP5,AR10.00000,ZE90.00000", L"BD,OP1,BP5,AR10.00000,ZE90.00000,SD2.000"},
        {true, true, false, L"RB,OP1,FP5,AR10.00000,ZE90.00000,HR1.700",
         L"RB,OP1,FP5,AR10.00000,ZE90.00000,SD2.000,HR1.700"},
    };
    for (const auto& c : cases) {
        RW5 t(kMeters, kPackedDms, 0, false, c.style);
        CZulString out;
        t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
        const auto m = Measurement(0, 10.0, 90.0, 2.0, c.observed);
        EXPECT_EQ(t.gen->GetAngleObservationRecord(out, L"5", m.get(), 1.7, c.backsight), c.angles);
        EXPECT_EQ(t.gen->GetObservationRecord(out, L"5", m.get(), 1.7, c.backsight, 1), c.polar);
    }
}

TEST(RW5Observations, BacksightObservationAndAngleForms) {
    RW5 t(kMeters, kPackedDms, 0, false, true);
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    const auto m = Measurement(0, -45.0, 90.0, 2.0, true);
    EXPECT_EQ(t.gen->GetBacksightObservationRecord(out, L"2", m.get(), 1.2, 2), L"RB,OP1,BP2,AL315.00000,HR1.200");
    EXPECT_EQ(t.gen->GetBacksightObservationRecord(out, L"2", m.get(), 1.2, 3), L"RB,OP1,BP2,SD-45.000,HR1.200");
    const struct {
        bool a, v, s, d;
        const wchar_t* expected;
    } cases[] = {
        {true, false, false, false, L",AL315.00000,--Left Angle Offset"},
        {false, true, true, false, L",ZE90.00000,--Vert Angle Offset,SD0.0"},
        {false, false, true, true, L",AL315.00000,ZE90.00000,SD"},
        {true, true, false, false, L",AL315.00000,--Left Angle Offset,ZE90.00000,--Vert Angle Offset"},
    };
    for (const auto& c : cases) EXPECT_EQ(t.gen->FormatAngles(out, m.get(), c.a, c.v, c.s, c.d), c.expected);
}

TEST(RW5Names, NumericNamesAndGeneratedNumbers) {
    RW5 t(kMeters, kPackedDms, 100, true);
    CZulString out;
    const struct {
        const wchar_t *name, *expected;
    } steps[] = {{L"A", L"101"}, {L"B", L"102"}, {L"A", L"101"}, {L"7", L"7"}, {L"-3", L"-3"}};
    for (const auto& s : steps) EXPECT_EQ(t.gen->MapPointName(out, s.name), s.expected) << s.name;
    // A number written as a name of its own is never handed out again.
    t.gen->MapPointName(out, L"103");
    EXPECT_EQ(t.gen->MapPointName(out, L"C"), L"104");
    RW5 plain;
    EXPECT_EQ(plain.gen->MapPointName(out, L"A"), L"A");
    EXPECT_EQ(plain.gen->MapPointName(out, L""), L"1");
}

TEST(RW5Points, StorePointOnceUnlessForced) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    t.gen->GetShotRecord(out, L"OB", L"5", Measurement(9, 1.0).get());
    EXPECT_EQ(t.gen->GetStorePointRecord(out, L"SP", L"5", 1, 2, 3, L"d", 4, false), L"");
    EXPECT_EQ(t.gen->GetStorePointRecord(out, L"SP", L"5", 1, 2, 3, L"d", 4, true),
              L"SP,PN5,N 1.0000,E 2.0000,EL3.0000,--d\r\n");
    EXPECT_EQ(t.gen->GetStorePointRecord(out, L"SP", L"6", 1, 2, 3, L"", 3, false), L"SP,PN6,N 1.000,E 2.000,EL3.000,--\r\n");
}

TEST(RW5Points, ResectionRecord) {
    RW5 t;
    CZulString out;
    EXPECT_EQ(t.gen->GetResectionRecord(out, L"R_1", Measurement(0, -10.0, 90.0, 5.0).get()),
              L"RS,PNR_1,CR350.00000,ZE90.00000,SD5.000\r\n");
    EXPECT_EQ(t.gen->GetResectionRecord(out, L"R", Measurement(1, 10.0, 3.0, 4.0).get()),
              L"RS,PNR,CR10.00000,CE4.000,HD3.000\r\n");
    EXPECT_EQ(t.gen->GetResectionRecord(out, L"R", Measurement(2, 10.0, 3.0, 4.0).get()), L"RS,PNR,CR10.00000\r\n");
}

struct Codes {
    CIECode cp{L"CP"};
    CIECode tree{L"TREE"};
    CIECodesDataInterface list;
    Codes() {
        tree.SetDescription(L"Tree");
        tree.AddAttributeDefinition(new CIEAttributeDefinition(L"Kind", CIEAttributeDefinition::AT_STRING));
        tree.AddAttributeDefinition(new CIEAttributeDefinition(L"Height", CIEAttributeDefinition::AT_FLOAT));
    }
};

TEST(RW5Codes, CodeTextWithoutLayout) {
    RW5 t;
    CZulString out;
    EXPECT_EQ(t.gen->FormatCodes(out, nullptr, nullptr, L""), L"");
    const struct {
        const wchar_t *stringId, *control1, *control2, *expected;
    } cases[] = {
        {nullptr, L"", L"", L"CP "},
        {L"L7", L"", L"", L"CPL7 "},
        {L"line-3", L"ST", L"", L"CP ST"},
        {L"1", L"ST", L"END", L"CP1 ST END"},
    };
    for (const auto& c : cases) {
        Codes codes;
        auto* entry = new CIECodeData(&codes.cp);
        if (c.stringId) entry->AddStringId(c.stringId);
        entry->SetControlCode(0, c.control1);
        entry->SetControlCode(1, c.control2);
        codes.list.AddCode(entry);
        EXPECT_EQ(t.gen->FormatCodes(out, &codes.list, nullptr, L""), c.expected);
    }
    Codes two;
    two.list.AddCode(new CIECodeData(&two.cp));
    two.list.AddCode(new CIECodeData(nullptr));
    two.list.AddCode(new CIECodeData(&two.tree));
    EXPECT_EQ(t.gen->FormatCodes(out, &two.list, nullptr, L""), L"CP  TREE ");
}

TEST(RW5Codes, FeatureCodeAndAttributeRecords) {
    RW5 t;
    Codes codes;
    auto* entry = new CIECodeData(&codes.tree);
    entry->AddAttributeValue(L"Oak");
    entry->AddAttributeValue(L"");
    codes.list.AddCode(entry);
    codes.list.AddCode(new CIECodeData(&codes.cp));
    CZulString out;
    t.gen->GetFeatureCodeRecords(out, L"P1", &codes.list);
    EXPECT_EQ(out, L"FC,PNP1,FNTree\r\nAT,TNKind,TVOak\r\nAT,TNHeight,TV\r\nFC,PNP1,FNCP\r\n");
    EXPECT_EQ(t.gen->GetFeatureCodeRecords(out, L"P1", nullptr), L"");
}

TEST(RW5Codes, RawShotRecordWithTheRecordsCodes) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    Codes codes;
    CIETSRawSS shot;
    shot.SetName(L"9");
    shot.SetMeasurement(Measurement(9, 2.5).get());
    shot.AddCode(new CIECodeData(&codes.cp));
    t.gen->GetRawShotRecord(out, &shot, nullptr, true, false);
    EXPECT_EQ(out, L"OB,OP1,FP9,SD2.500,--CP \r\n");
    // A backsight takes the codes of its backsight point.
    CIEPoint point;
    point.SetName(L"BSP");
    point.AddCode(new CIECodeData(&codes.tree));
    CIETSRawBS backsight;
    backsight.SetName(L"BSP");
    backsight.SetMeasurement(Measurement(6, 45.0).get());
    backsight.SetBacksightPoint(&point);
    t.gen->GetRawShotRecord(out, &backsight, nullptr, true, false);
    EXPECT_EQ(out, L"OB,OP1,FPBSP,AR45.00000,--TREE \r\n");
    CIETSRawBS lonely;
    lonely.SetName(L"X");
    lonely.SetMeasurement(Measurement(6, 45.0).get());
    t.gen->GetRawShotRecord(out, &lonely, nullptr, true, false);
    EXPECT_EQ(out, L"OB,OP1,FPX,AR45.00000,--\r\n");
}

TEST(RW5Offsets, OffsetRecordsByForm) {
    RW5 t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    t.gen->GetLineOfSightRecord(out, 1.8, false);
    CIETSRawSS plain;
    EXPECT_EQ(t.gen->GetOffsetShotRecord(out, &plain, 2, L"S"), L"--HI1.500,HR1.800");
    plain.SetOffsetMeasurement(Measurement(3, 0.5, 1.25, -2.0).get());
    EXPECT_EQ(t.gen->GetOffsetShotRecord(out, &plain, 1, L",--X"),
              L"--OF--OF,HD1.250,--Horizontal Distance Offset\r\n--OF,LR-2.000,--Left/Right Offset\r\n"
              L"--OF,VD0.500,--Elevation Offset,--X\r\n");
    EXPECT_EQ(t.gen->GetOffsetShotRecord(out, &plain, 0, L""),
              L"OFOF,HD1.250,--Horizontal Distance Offset\r\nOF,LR-2.000,--Left/Right Offset\r\n"
              L"OF,VD0.500,--Elevation Offset\r\n");
    plain.SetOffsetMeasurement(Measurement(0, 10.0, 90.0, 1.0).get());
    EXPECT_EQ(t.gen->GetOffsetShotRecord(out, &plain, 0, L""), L"OF--AR10.00000,ZE90.00000,SD1.000\r\n");
    zul_trace::CLogCapture log;
    plain.SetOffsetMeasurement(Measurement(6, 10.0).get());
    EXPECT_EQ(t.gen->GetOffsetShotRecord(out, &plain, 5, L"S"), L"S\r\n");
    EXPECT_EQ(log.Count(L"RW5Generator"), 1u);
}

TEST(RW5Notes, NoteLines) {
    RW5 t;
    CZulString out;
    EXPECT_EQ(t.gen->GetNoteRecord(out, L""), L"");
    EXPECT_EQ(t.gen->GetCommentRecord(out, L"hello"), L"--hello\r\n");
    EXPECT_EQ(t.gen->GetRodHeightNote(out, 1.5), L"--HR1.500\r\n");
    EXPECT_EQ(t.gen->GetBacksightRodHeightNote(out, 1.5), L"--Backsight HR:1.500\r\n");
    CZulString second;
    EXPECT_EQ(t.gen->GetBeginNote(out) + t.gen->GetEndNote(second), L"--BEG\r\n--END\r\n");
    EXPECT_EQ(t.gen->GetCurveNotes(out, {L"P1", L"P2", L"P3"}), L"--C3\r\n--RECALL P1\r\n--RECALL P2\r\n");
    EXPECT_EQ(t.gen->GetCurveNotes(out, {L"P1"}), L"--C3\r\n");
    EXPECT_EQ(t.gen->GetWorstResidualNotes(out, 0.5, 0.25, 0.002),
              L"--Horizontal Angle Worst Residual: 0.30000\r\n--Zenith Angle Worst Residual: 0.15000\r\n"
              L"--Slope Distance Worst Residual: 0.002\r\n");
    t.gen->GetOccupyRecord(out, L"", L"1", L"", 0, 0, 0, 1.5);
    EXPECT_EQ(t.gen->GetBacksightCheckNotes(out, L"", 90, 10, 0.5, 0.25, 0.001, 0.002),
              L"--BS Circle Check : horizontal angular err= 0.30000, vertical angular err= 0.15000\r\n");
    EXPECT_EQ(t.gen->GetBacksightCheckNotes(out, L"B", 90, 10, 0.5, 0.25, 0.001, 0.002).Left(66),
              L"--BS check 1 - B:ZE90.00000,SD10.000,HD err= 0.001,VD err= 0.002\r\n");
    EXPECT_EQ(t.gen->GetAngleSetErrorNotes(out, 0.5, 0.25, 0.003, 1.0, 2.0, 0.004),
              L"--Horizontal Angle Error: 0.30000\r\n--Zenith Angle Error: 0.15000\r\n--Slope Distance Error: 0.003\r\n"
              L"--Horizontal Angle Error compares to the average: 1.00000\r\n"
              L"--Zenith Angle Error compares to the average: 2.00000\r\n"
              L"--Slope Distance Error compares to the average: 0.004\r\n");
    EXPECT_EQ(t.gen->GetNotePrefix(), L"--");
    EXPECT_EQ(t.gen->GetSightRecordCode(out, 1) + t.gen->GetSightRecordCode(second, 2), L"BDFD");
    EXPECT_EQ(t.gen->FormatDescription(out, L""), L",--");
}

} // namespace
