#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "out_test_util.h"
#include "outwriters/RW5Generator.h"
#include "xchglib/ieObjects/IECoords.h"
#include "xchglib/ieObjects/IEDataDictionary.h"

namespace {

constexpr double kNoValue = kIEUndefinedValue;

struct Plq {
    TIEJobEnvironment env;
    PlqRawGenerator* gen;
    explicit Plq(int distanceUnit = kMeters, int angleUnit = kPackedDms)
        : env(MakeEnvironment(distanceUnit, angleUnit)), gen(CreatePlqRawGenerator(&env)) {}
    ~Plq() { delete gen; }
};

CZulString Blanks(int n) { return CZulString(L' ', n); }
// A 16-character field: right-justified names and codes, left-justified numbers.
CZulString R16(const wchar_t* text) { return Blanks(16 - static_cast<int>(wcslen(text))) + text; }
CZulString L16(const wchar_t* text) { return text + Blanks(16 - static_cast<int>(wcslen(text))); }
// A note text in its 60-character field.
CZulString L60(const wchar_t* text) { return text + Blanks(60 - static_cast<int>(wcslen(text))); }

TEST(PlqFields, NumbersInThePlqUnits) {
    const struct {
        int distanceUnit, angleUnit;
        double meters, degrees;
        const wchar_t *distance, *angle;
    } cases[] = {
        {kMeters, kPackedDms, 12.3456, 95.5, L"12.34560000", L"95.50000000"},
        // Unset units: meters and decimal degrees.
        {-1, -1, 12.3456, 95.5, L"12.34560000", L"95.50000000"},
        {kUsFeet, kGon, 100.0, 90.0, L"328.08333333", L"100.00000000"},
        {3, kMil, 100.0, 90.0, L"328.08333333", L"1600.00000000"},
        {kIntFeet, kRadians, 100.0, 95.5, L"328.08398950", L"95.500000"},
        {4, kDecimalDegrees, 0.3048, 1.0, L"1.00000000", L"1.00000000"},
        {kMeters, 7, kNoValue, kNoValue, L"", L""},
    };
    for (const auto& c : cases) {
        Plq t(c.distanceUnit, c.angleUnit);
        CZulString distance, angle;
        EXPECT_EQ(t.gen->FormatDistance(distance, c.meters, 8), c.distance) << c.distanceUnit;
        EXPECT_EQ(t.gen->FormatAngle(angle, c.degrees, 8), c.angle) << c.angleUnit;
    }
    Plq t;
    CZulString out;
    EXPECT_EQ(t.gen->FormatRecordCode(out, 7), L"07");
    EXPECT_EQ(t.gen->GetCodeFieldWidth(), 16);
    EXPECT_EQ(t.gen->GetNotePrefix(), L"13NM");
    EXPECT_EQ(t.gen->GetSightRecordCode(out, 1), L"MD");
}

TEST(PlqObservations, ObservationFields) {
    Plq t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"NE", L"ST1", L"CP", 1000.0, 2000.0, 100.0, 1.5);
    EXPECT_EQ(out, L"02NE" + R16(L"ST1") + L16(L"1000.00000000") + L16(L"2000.00000000") + L16(L"100.00000000") +
                       L16(L"1.50000000") + R16(L"CP") + L"\r\n");
    const struct {
        int kind;
        double v0, v1, v2;
        CZulString fields;
    } cases[] = {
        {0, 95.5, 90.0, 12.3456, L16(L"12.34560000") + L16(L"90.00000000") + L16(L"95.50000000")},
        {0, 95.5, 90.0, kNoValue, Blanks(16) + L16(L"90.00000000") + L16(L"95.50000000")},
        {1, 10.0, 3.0, 4.0, L16(L"5.00000000") + L16(L"36.86989765") + L16(L"10.00000000")},
        {1, 10.0, 0.0, 2.0, L16(L"2.00000000") + L16(L"90.00000000") + L16(L"10.00000000")},
        {2, 10.0, 88.0, 0.0, Blanks(16) + L16(L"88.00000000") + L16(L"10.00000000")},
        {6, 10.0, 0.0, 0.0, Blanks(32) + L16(L"10.00000000")},
        {9, 7.5, 0.0, 0.0, L16(L"7.50000000") + Blanks(32)},
    };
    for (const auto& c : cases) {
        t.gen->GetShotRecord(out, L"F2", L"P1", Measurement(c.kind, c.v0, c.v1, c.v2).get());
        EXPECT_EQ(out, L"09F2" + R16(L"ST1") + R16(L"P1") + c.fields) << "kind " << c.kind;
    }
    zul_trace::CLogCapture log;
    EXPECT_EQ(t.gen->GetShotRecord(out, L"F1", L"P1", Measurement(3, 1.0).get()), L"");
    EXPECT_EQ(log.Count(L"PlqRawGenerator"), 1u);
    // The inherited observation record reaches the Plq33 fields through its slot.
    t.gen->GetObservationRecord(out, L"P1", Measurement(0, 95.5, 90.0, 12.3456).get(), 1.5, false, 1);
    EXPECT_EQ(out, L"SS,OPST1,FPP1" + L16(L"12.34560000") + L16(L"90.00000000") + L16(L"95.50000000"));
    const auto observed = Measurement(2, 10.0, 88.0, 0.0, true);
    EXPECT_EQ(t.gen->GetAngleObservationRecord(out, L"P1", observed.get(), 0, false), L"");
    observed->SetFlag(false);
    EXPECT_EQ(t.gen->GetAngleObservationRecord(out, L"P1", observed.get(), 0, false),
              L"09F1" + R16(L"ST1") + R16(L"P1") + Blanks(16) + L16(L"88.00000000") + L16(L"10.00000000"));
}

TEST(PlqNames, LongNamesAreCutAndStayApart) {
    Plq t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"NE", L"ABC", L"", 0, 0, 0, 1.5);
    EXPECT_EQ(out.Mid(4, 16), Blanks(13) + L"ABC");
    t.gen->GetShotRecord(out, L"F1", L"ABCDEFGHIJKLMNOPQRST", Measurement(9, 1.0).get());
    EXPECT_EQ(out.Mid(20, 16), L"ABCDEFGHIJKLMNOP");
    t.gen->GetShotRecord(out, L"F1", L"ABCDEFGHIJKLMNOPXYZW", Measurement(9, 1.0).get());
    EXPECT_EQ(out.Mid(20, 16), L"ABCDEFGHIJKLMNO1");
    t.gen->GetShotRecord(out, L"F1", L"ABCDEFGHIJKLMNOPQRST", Measurement(9, 1.0).get());
    EXPECT_EQ(out.Mid(20, 16), L"ABCDEFGHIJKLMNOP");
}

TEST(PlqStation, LineOfSightAndBacksights) {
    Plq t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"NE", L"1", L"", 0, 0, 0, 1.5);
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.6, true), L"03NM" + L16(L"1.60000000") + L"\r\n");
    // No tolerance: 0.0005 m is a change.
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.6005, true), L"03NM" + L16(L"1.60050000") + L"\r\n");
    EXPECT_EQ(t.gen->GetLineOfSightRecord(out, 1.6005, true), L"");
    const struct {
        bool generated;
        const wchar_t* name;
        const wchar_t* expected;
    } steps[] = {{true, L"", L"#BS1"}, {true, L"", L"#BS2"}, {false, L"K_9", L"K_9"}};
    for (const auto& s : steps) {
        t.gen->GetBacksightRecord(out, s.name, s.generated, 45.0, 10.0);
        EXPECT_EQ(out, L"07TP" + R16(L"1") + R16(s.expected) + L16(L"45.00000000") + L16(L"10.00000000") + L"\r\n");
    }
    CZulString name;
    EXPECT_EQ(t.gen->GetBacksightName(name), L"K_9");
    Plq fresh;
    EXPECT_EQ(fresh.gen->GetBacksightName(name), L"#BS1");
    EXPECT_EQ(fresh.gen->GetBacksightName(name), L"#BS2");
}

struct TreeCode {
    CIECode code{L"TREE"};
    TreeCode() {
        code.AddAttributeDefinition(new CIEAttributeDefinition(L"Kind", CIEAttributeDefinition::AT_STRING));
        code.AddAttributeDefinition(new CIEAttributeDefinition(L"AVeryLongAttributeName", CIEAttributeDefinition::AT_STRING));
        code.AddAttributeDefinition(new CIEAttributeDefinition(L"Empty", CIEAttributeDefinition::AT_STRING));
    }
};

TEST(PlqRawShots, CodesNotesAndAttributes) {
    Plq t;
    CZulString out;
    t.gen->GetOccupyRecord(out, L"NE", L"1", L"", 0, 0, 0, 1.5);
    TreeCode tree;
    CIECode longCode(L"ABCDEFGHIJKLMNOPQ");
    CIETSRawSS shot;
    shot.SetName(L"P1");
    shot.SetMeasurement(Measurement(9, 2.0).get());
    auto* entry = new CIECodeData(&tree.code);
    entry->AddAttributeValue(L"Oak");
    entry->AddAttributeValue(L"tall");
    entry->AddAttributeValue(L"");
    shot.AddCode(entry);
    t.gen->GetRawShotRecord(out, &shot, nullptr, true, false);
    const CZulString fields = L16(L"2.00000000") + Blanks(32);
    EXPECT_EQ(out, L"09F1" + R16(L"1") + R16(L"P1") + fields + R16(L"TREE") + L"\r\n" + L"13AT" +
                       CZulString(L"Kind") + Blanks(16) + L"Oak" + Blanks(37) + L"\r\n" + L"13AT" +
                       L"AVeryLongAttributeNa" + L"tall" + Blanks(36) + L"\r\n");
    CIETSRawFS second;
    second.SetName(L"P2");
    second.SetMeasurement(Measurement(9, 2.0).get());
    second.AddCode(new CIECodeData(&longCode));
    t.gen->GetRawShotRecord(out, &second, nullptr, false, false);
    EXPECT_EQ(out, L"09F2" + R16(L"1") + R16(L"P2") + fields + L"ABCDEFGHIJKLMNOP\r\n" + L"13FC" +
                       L"ABCDEFGHIJKLMNOPQ" + Blanks(43) + L"\r\n");
    // A station record has no code field.
    CIETSRawStn station;
    station.SetName(L"S");
    station.SetMeasurement(Measurement(9, 2.0).get());
    t.gen->GetRawShotRecord(out, &station, nullptr, true, false);
    EXPECT_EQ(out, L"09F1" + R16(L"1") + R16(L"S") + fields + L"\r\n");
    // A generated backsight name is asked of the generator.
    CIETSRawBKB backsight;
    backsight.SetName(L"made");
    backsight.SetNameGenerated(1);
    backsight.SetMeasurement(Measurement(9, 2.0).get());
    t.gen->GetRawShotRecord(out, &backsight, nullptr, true, true);
    EXPECT_EQ(out, L"09F1" + R16(L"1") + R16(L"#BS1") + fields + L"\r\n");
}

TEST(PlqCoordinates, WrittenOnceAndOffsetNotes) {
    Plq t;
    CIEStation station;
    station.SetName(L"P5");
    station.SetPosition(1.0, 2.0, 3.0, 0.0);
    CZulString out;
    const CZulString body = R16(L"P5") + L16(L"1.00000000") + L16(L"2.00000000") + L16(L"3.00000000");
    EXPECT_EQ(t.gen->GetCoordinateRecord(out, L"08TP", L"P5", station, L"D", 0, false, false),
              L"08TP" + body + R16(L"D") + L"\r\n");
    EXPECT_EQ(t.gen->GetCoordinateRecord(out, L"08TP", L"P5", station, L"D", 0, false, false), L"");
    EXPECT_EQ(t.gen->GetCoordinateRecordBody(out, L"08TP", L"P5", station, 0, false, false), L"");
    EXPECT_EQ(t.gen->GetCoordinateRecordBody(out, L"08TP", L"P5", station, 0, true, false), L"08TP" + body);
    EXPECT_EQ(t.gen->GetCoordinateRecordBody(out, L"08TP", L"", station, 0, true, false),
              L"08TP" + body.Mid(16));
    const auto offsets = Measurement(3, 0.5, 1.25, -2.0);
    EXPECT_EQ(t.gen->GetDistanceOffsetRecords(out, station, offsets.get(), L"C"), L"");
    const auto polar = Measurement(0, 45.0, 90.0, 10.0);
    EXPECT_EQ(t.gen->GetAzimuthOffsetRecords(out, station, polar.get(), L"C"),
              L"13OS" + L60(L" Az: 45.0000, ZA: 90.0000, HDist: 10.000") + L"\r\n");
    CIEStation other;
    other.SetName(L"Q");
    other.SetPosition(1.0, 2.0, 3.0, 5.0);
    EXPECT_EQ(t.gen->GetDistanceOffsetRecords(out, other, offsets.get(), L"C"),
              L"13OS" + L60(L" HD: 1.250, LR: -2.000, VD: 0.500") + L"\r\n" + L"08TP" + R16(L"Q") +
                  L16(L"1.00000000") + L16(L"2.00000000") + L16(L"5.00000000") + R16(L"C") + L"\r\n");
    EXPECT_EQ(t.gen->FormatCoordinateFields(out, 48.5, -11.25, 100.0, true),
              L16(L"48.300000000") + L16(L"-11.150000000") + L16(L"100.00000000"));
}

TEST(PlqNotes, TypedNotesAndOthers) {
    Plq t;
    CZulString out;
    zul_trace::CLogCapture log;
    EXPECT_EQ(t.gen->GetTypedNoteRecord(out, L"x", 18), L"");
    EXPECT_EQ(log.Count(L"PlqRawGenerator"), 1u);
    EXPECT_EQ(t.gen->GetTypedNoteRecord(out, L"x", 17), L"13NMx" + Blanks(59) + L"\r\n");
    EXPECT_EQ(t.gen->GetTypedNoteRecord(out, CZulString(L'y', 70), 12), L"13TP" + CZulString(L'y', 60) + L"\r\n");
    EXPECT_EQ(t.gen->GetNoteRecord(out, L"hello"), L"13NMhello\r\n");
    EXPECT_EQ(t.gen->GetResidualNotes(out, 0.001, -0.002, 0.0),
              L"13NMResidual N:0.0010\r\n13NMResidual E:-0.0020\r\n13NMResidual H:0.0000\r\n");
    EXPECT_EQ(t.gen->GetLevelRunNote(out, L"R1", L""), L"13NMLevel Run: R1\r\n");
    EXPECT_EQ(t.gen->GetLevelRunNote(out, L"R1", L"d"), L"13NMLevel Run: R1 Description: d\r\n");
    EXPECT_EQ(t.gen->GetStakeoutNotes(out, L"D7", L"P1", 1.0, 2.0, 0.0),
              L"13SOPt P1      Design ID D7\r\n13SOFill 0.000 Noth " + Blanks(10) + L"1.000 East " + Blanks(10) +
                  L"2.000\r\n");
    EXPECT_EQ(t.gen->GetStakeoutNotes(out, L"D7", L"P1", 1.0, 2.0, -0.25).Mid(29, 15), L"13SOFill 0.250 ");
    EXPECT_EQ(t.gen->GetStakeoutNotes(out, L"D7", L"P1", 1.0, 2.0, 0.25).Mid(29, 14), L"13SOCut 0.250 ");
}

TEST(PlqLevels, LevelRecords) {
    Plq t;
    CZulString out;
    EXPECT_EQ(t.gen->GetLevelPointRecords(out, L"BM1", kNoValue, L"C", 4), L"62LV    4" + R16(L"BM1") + L"    0\r\n");
    EXPECT_EQ(t.gen->GetLevelPointRecords(out, L"BM1", 10.5, L"C", 4),
              L"61LV" + R16(L"BM1") + R16(L"C") + L16(L"10.50000000") + L"\r\n" + L"62LV    4" + R16(L"BM1") +
                  L"    0\r\n");
    EXPECT_EQ(t.gen->GetLevelSightRecord(out, L"P", 1.0, nullptr, 2.0, L"C", true, 3), L"");
    EXPECT_EQ(t.gen->GetLevelSightRecord(out, L"P", 1.0, Measurement(0, 7.0, 8.0, 9.0).get(), 2.0, L"C", true, 3),
              L"63LV" + R16(L"P") + L16(L"1.00000000") + L16(L"8.00000000") + R16(L"C") + L"    3    1    0" +
                  L16(L"2.00000000") + L"\r\n");
    EXPECT_EQ(t.gen->GetLevelSightRecord(out, L"P", 1.0, Measurement(1, 7.0, 8.0, 9.0).get(), 2.0, L"C", false, 3),
              L"64LV" + R16(L"P") + L16(L"1.00000000") + L16(L"8.00000000") + R16(L"C") + L"    3    0    0" +
                  L16(L"2.00000000") + L16(L"7.00000000") + L16(L"9.00000000") + L"\r\n");
}

} // namespace
