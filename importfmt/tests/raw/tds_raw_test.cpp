#include <gtest/gtest.h>

#include <cmath>

#include "../importfmt_test_util.h"
#include "raw/RawHelpers.h"
#include "raw/TDSRawDataImporter.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELocalization.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

using namespace ifmt;

const wchar_t kTds[] = L"{E41C6AE4-A785-40b2-A2E9-70A13FBB004E}";
constexpr double U = kIEUndefinedValue;

class TdsRaw : public ReaderRun {
protected:
    int RunJob(const std::string& records) { return Run(kTds, "JB,NMjob\r\n" + records); }
    CIERawData& Raw() {
        CIERawData* raw = Dataset().GetRawData();
        EXPECT_NE(raw, nullptr);
        static CIERawData empty;
        return raw ? *raw : empty;
    }
    int RecordCount() { return Dataset().GetRawData() ? Raw().GetRecordCount() : -1; }
    template <class T>
    T* RecordAt(int i) {
        return dynamic_cast<T*>(Raw().GetRecord(i));
    }
    // The record's kind and its first three values.
    void ExpectShot(IIETSRawDataInterface* record, const wchar_t* name, int kind, double v0, double v1, double v2) {
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetName(), name);
        CIETSRawData* m = record->GetMeasurement();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetType(), kind);
        const double expected[3] = {v0, v1, v2};
        for (int i = 0; i < 3; ++i) {
            if (expected[i] == U) EXPECT_EQ(m->GetValue(i), U) << i;
            else EXPECT_NEAR(m->GetValue(i), expected[i], 1e-9) << i;
        }
    }
};

TEST_F(TdsRaw, ASideShotMakesItsStationTheShotAndTheNotedPoint) {
    EXPECT_EQ(RunJob("SS,OP1,FP2,AR90.3000,ZE90.0000,SD10,--TREE\r\n"), IE_SUCCESS);
    EXPECT_EQ(data->GetJobEnvironment().jobTexts[3], L"job");
    ASSERT_EQ(RecordCount(), 2);
    auto* station = RecordAt<CIETSRawStn>(0);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetName(), L"1");
    auto* shot = RecordAt<CIETSRawSS>(1);
    ExpectShot(shot, L"2", 0, 90.5, 90, 10);
    ASSERT_EQ(ObjectCount(), 1);
    CIEPoint* point = PointAt(0);
    EXPECT_EQ(point->GetName(), L"2");
    EXPECT_EQ(point->GetStation().x, U);
    EXPECT_EQ(point->GetStation().y, U);
    EXPECT_EQ(point->GetStation().z, U);
    ASSERT_EQ(point->GetCodeCount(), 1);
    EXPECT_EQ(point->GetCode(0)->GetDictionaryCode()->GetName(), L"TREE");
    EXPECT_EQ(Dataset().GetJobEnvironment()->GetDistanceUnit(), 0);
}

TEST_F(TdsRaw, TheFirstLineMustBeAJobRecord) {
    EXPECT_EQ(Run(kTds, "MO,UN1\r\nSP,PN1,N 1,E 2,EL 3\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Dataset().GetRawData(), nullptr);
    EXPECT_EQ(Run(kTds, "JB\r\nSP,PN1\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Run(kTds, "JB,NMjob\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_EQ(Run(kTds, ""), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_EQ(RunFile(kTds, Path("missing.RAW")), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(TdsRaw, BlankLinesAreSkippedAndTheRecordsAfterThemRead) {
    EXPECT_EQ(RunJob("SP,PN1,N 1,E 2,EL 3\r\n   \r\n\r\n\t\r\nSP,PN2,N 4,E 5,EL 6\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(1, L"2", 4, 5, 6);
    // Before the job line too.
    EXPECT_EQ(Run(kTds, "\r\n  \r\nJB,NMjob\r\nSP,PN1,N 1,E 2,EL 3\r\n"), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(TdsRaw, ModeUnitsAndAngles) {
    const double ft = 0.3048;
    const double usft = 1200.0 / 3937.0;
    const struct {
        const char* mode;
        double factor;
    } units[] = {{"", 1.0}, {"MO,UN1\r\n", 1.0}, {"MO,UN0\r\n", ft}, {"MO,UN2\r\n", usft}};
    for (const auto& c : units) {
        EXPECT_EQ(RunJob(std::string(c.mode) + "SP,PN1,N 10,E 20,EL 30\r\n"), IE_SUCCESS) << c.mode;
        ASSERT_EQ(ObjectCount(), 1);
        ExpectPoint(0, L"1", 10 * c.factor, 20 * c.factor, 30 * c.factor);
    }
    for (const char* bad : {"MO,UN3", "MO,AU3", "MO,AD2", "MO,EC9", "MO,SFx", "MO,EOabc"})
        EXPECT_EQ(RunJob(std::string(bad) + "\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT) << bad;
    EXPECT_EQ(RunJob("MO,AD0,AU0,EC1,UN1,SF1.0001,EO0.0\r\n"), IE_SUCCESS);

    // Gons after AU1, as the raw writers write them.
    EXPECT_EQ(RunJob("MO,AU1\r\nSS,OP1,FP2,AR100.0000,ZE50.0000,SD10\r\n"), IE_SUCCESS);
    ExpectShot(RecordAt<CIETSRawSS>(1), L"2", 0, 90, 45, 10);
    EXPECT_EQ(RunJob("MO,AU0\r\nSS,OP1,FP2,AR100.3000,ZE50.0000,SD10\r\n"), IE_SUCCESS);
    ExpectShot(RecordAt<CIETSRawSS>(1), L"2", 0, 100.5, 50, 10);
}

TEST_F(TdsRaw, ShotKindsFollowTheFieldsAndTheirOrder) {
    const struct {
        const char* line;
        int kind;
        double v0, v1, v2;
        int records;
    } cases[] = {
        {"SS,FP3,SD25", 9, 25, U, U, 2},
        {"SS,FP3,AR45.0000,HD10", 6, 45, U, U, 2},
        {"SS,FP3,HD10,CE1,AR45.0000", 1, 45, 10, 1, 2},
        {"SS,FP3,VA10.0000,SD5", 0, U, 80, 5, 2},
        {"SS,FP3,AL90.0000", 12, 270, U, U, 2},
        {"SS,FP3,AR10.0000,SDx,ZE90.0000", 6, 10, U, U, 2},
        {"SS,FP4,AZ10.0000,SD5", 0, 10, U, 5, 3},
        {"SS,FP4,BRS30.0000E", 12, 150, U, U, 3},
        {"SS,FP4,BRN10.3000W", 12, 349.7, U, U, 3},
        {"OB,BP5,FP6,ZE80.0000", 2, U, 80, U, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunJob(std::string("OC,OP1\r\n") + c.line + "\r\n"), IE_SUCCESS) << c.line;
        ASSERT_EQ(RecordCount(), c.records) << c.line;
        if (c.records == 3) {
            auto* bearing = RecordAt<CIETSRawBKB>(1);
            ASSERT_NE(bearing, nullptr) << c.line;
            EXPECT_EQ(bearing->GetName(), L"");
            EXPECT_EQ(bearing->GetMeasurement()->GetType(), 5);
            EXPECT_EQ(bearing->GetMeasurement()->GetValue(0), 0.0);
            EXPECT_EQ(bearing->GetMeasurement()->GetValue(1), 0.0);
        }
        SCOPED_TRACE(c.line);
        const wchar_t* target = c.line[3] == 'B' ? L"6" : c.line[5] == '3' ? L"3" : L"4";
        ExpectShot(RecordAt<CIETSRawSS>(c.records - 1), target, c.kind, c.v0, c.v1, c.v2);
    }
    EXPECT_EQ(RunJob("MO,AD1\r\nSS,OP1,FP4,AZ10.0000,SD5\r\n"), IE_SUCCESS);
    ExpectShot(RecordAt<CIETSRawSS>(2), L"4", 0, 170, U, 5);
}

TEST_F(TdsRaw, StationsBacksightsAndHeights) {
    EXPECT_EQ(RunJob("LS,HI1.5,HR2.0\r\nOC,OP10,N 100,E 200,EL 5,--CTRL\r\nLS,HI1.6\r\nBK,OP10,BP11,BS45.0000,BC0.0000\r\n"
                     "BK,OP12,BP13,BC90.0000\r\nSS,OP12,FP14,AR1.0000,ZE90.0000,SD3\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 5);
    auto* station = RecordAt<CIETSRawStn>(0);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetHeight(), 1.6);
    auto* setup = RecordAt<CIETSRawBKB>(1);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->GetName(), L"11");
    EXPECT_EQ(setup->GetMeasurement()->GetValue(1), 45.0);
    auto* second = RecordAt<CIETSRawStn>(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), L"12");
    ExpectShot(RecordAt<CIETSRawBS>(3), L"13", 6, 90, 0, 0);
    auto* shot = RecordAt<CIETSRawSS>(4);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetHeight(), 2.0);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(0, L"10", 100, 200, 5);
    EXPECT_EQ(PointAt(0)->GetCodeCount(), 1);

    for (const char* bad : {"OC,N 1", "BK,OP1,BP2,BS45.0000", "LS,HIx"})
        EXPECT_EQ(RunJob(std::string(bad) + "\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT) << bad;
}

TEST_F(TdsRaw, StoredPointsWithoutANameAreNumberedAppendixPoints) {
    EXPECT_EQ(RunJob("SP,N 1,E 1\r\nSP,PN_appendix1,N 9,E 9\r\nGS,N 2,E 2\r\nSP,PN_appendix1,N 3,E 3,EL 3\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(0, L"_appendix1", 3, 3, 3);
    ExpectPoint(1, L"_appendix2", 2, 2, 0);

    EXPECT_EQ(RunJob("SP,PN_appendix1,N 9,E 9\r\nSP,N 1,E 1\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(1, L"_appendix2", 1, 1, 0);
}

TEST_F(TdsRaw, BasePointsRoversAndBaselines) {
    EXPECT_EQ(RunJob("BP,LA45.0000,LN10.0000,HT100\r\nBP,LA45.0000,LN10.0000,HT100\r\nBP,LA45.0000,LN10.0000,HT100\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 3);
    const wchar_t* names[] = {L"BasePoint", L"BasePoint1", L"BasePoint2"};
    for (int i = 0; i < 3; ++i) {
        auto* base = RecordAt<CIEGPSBase>(i);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->GetName(), names[i]);
    }
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(data->GetCoordinateMode().type, IECS_WGS84);
    EXPECT_EQ(data->GetCoordinateMode().datumName, L"WGS84");

    EXPECT_EQ(RunJob("BP,PNB,LA45.0000,LN10.0000,HT100\r\nSP,PN1,N 1,E 1\r\n"), IE_SUCCESS);
    EXPECT_NE(data->GetCoordinateMode().type, IECS_WGS84);

    EXPECT_EQ(RunJob("BL,PN5,DX1,DY2,DZ3\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(RunJob("BP,PNB,LA45.0000,LN10.0000,HT100\r\nBL,PN5,DX1,DY2,DZ3,--note\r\n"),
              IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(RunJob("BP,PNB,LA45.0000,LN10.0000,HT100\r\nBL,PN5,DX1,DYx,DZ3\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);

    EXPECT_EQ(RunJob("BP,PNB,LA45.0000,LN10.0000,HT100\r\nEQ,DCROVER,ATant-r\r\nAH,DCROVER,MA1.8\r\n"
                     "BL,PN5,DX1,DY2,DZ3,HP0.01,VP0.02,--a,b,GM1\r\nCV,XX1,XY2,XZ3,YY4,YZ5,ZZ6\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    auto* vector = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetName(), L"5");
    ASSERT_NE(vector->GetBaselineVector(), nullptr);
    EXPECT_EQ(*vector->GetBaselineVector(), CIEPosition3D(1, 2, 3));
    ASSERT_NE(vector->GetBase(), nullptr);
    EXPECT_EQ(vector->GetBase()->GetName(), L"B");
    EXPECT_EQ(vector->GetAntennaHeight(), 1.8);
    EXPECT_EQ(vector->GetRoverAntennaType(), L"ant-r");
    EXPECT_EQ(vector->GetVectorCovariance().values[TIEGPSCovariance::YZ], 5.0);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(PointAt(0)->GetCode(0)->GetDictionaryCode()->GetName(), L"a,b");
}

TEST_F(TdsRaw, APendingGeodeticRecordGoesIntoTheNextBaseline) {
    const std::string base = "BP,PNB,LA45.0000,LN10.0000,HT100\r\n";
    EXPECT_EQ(RunJob(base + "EP,LA45.3000,LN10.1500,HT101,DH3,DV4\r\nBL,PN5,DX1,DY2,DZ3\r\n"), IE_SUCCESS);
    auto* vector = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(vector, nullptr);
    EXPECT_NEAR(vector->GetStation().x, 45.5, 1e-12);
    EXPECT_NEAR(vector->GetStation().y, 10.25, 1e-12);
    EXPECT_EQ(vector->GetStation().z, 101.0);
    EXPECT_EQ(vector->GetDops().pdop, 5.0);

    EXPECT_EQ(RunJob(base + "EP,LA45.3000,LN10.1500,HT101,DH3,DV4\r\nEQ,DCBASE\r\nBL,PN5,DX1,DY2,DZ3\r\n"), IE_SUCCESS);
    vector = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetStation().x, 0.0);
    EXPECT_EQ(vector->GetDops().pdop, 0.0);
}

TEST_F(TdsRaw, ARoverLeftWithoutBaselineGetsItsVectorAtTheEnd) {
    EXPECT_EQ(RunJob("BP,PNB,LA45.0000,LN10.0000,HT100\r\nGP1,PNR1,LA45.0000,LN10.0000,HT150\r\n"
                     "GP1,PNR2,LA45.0000,LN10.0000,HT200\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    auto* vector = RecordAt<CIEGPSPosition>(1);
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->GetName(), L"R2");
    const CIEPosition3D& v = *vector->GetBaselineVector();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 100.0, 1e-6);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(0, L"R1", 45, 10, 150);
    EXPECT_EQ(PointAt(0)->GetStation().GetCoordinateType(), IECS_WGS84);

    // A GP without a name is skipped; without a base no vector is made.
    EXPECT_EQ(RunJob("GP1,LA45.0000,LN10.0000,HT150\r\nGP1,PNR,LA45.0000,LN10.0000,HT150\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 0);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(TdsRaw, AControlGroupMakesOneLocalizationPair) {
    EXPECT_EQ(RunJob("CT,PN7,DM4\r\nRP,N 10,E 20,EL 5\r\nEP,LA45.3000,LN10.1500,HT100\r\nCS,DNsite\r\n"), IE_SUCCESS);
    CIELocalization* localization = data->GetLocalization();
    ASSERT_NE(localization, nullptr);
    EXPECT_EQ(localization->GetName(), L"site");
    ASSERT_EQ(localization->GetPointCount(), 1);
    CIELocalizationPoint* pair = localization->GetPoint(0);
    bool third = true, horizontal = false, vertical = false;
    pair->GetUseFlags(third, horizontal, vertical);
    EXPECT_FALSE(third);
    EXPECT_TRUE(horizontal);
    EXPECT_TRUE(vertical);
    ASSERT_NE(pair->GetMeasuredPoint(), nullptr);
    EXPECT_EQ(pair->GetMeasuredPoint()->GetName(), L"7");
    EXPECT_NEAR(pair->GetMeasuredPoint()->GetStation().x, 45.5, 1e-12);
    EXPECT_NEAR(pair->GetMeasuredPoint()->GetStation().y, 10.25, 1e-12);
    EXPECT_EQ(pair->GetMeasuredPoint()->GetStation().z, 100.0);
    ASSERT_NE(pair->GetLocalPosition(), nullptr);
    EXPECT_EQ(*pair->GetLocalPosition(), CIEPosition3D(10, 20, 5));
    EXPECT_EQ(ObjectCount(), 0);

    for (const char* bad : {"CT,PN7\r\nEP,LA1.0000\r\nEP,LA1.0000\r\n", "CT,PN7\r\nRP,N 1\r\nRP,N 1\r\n",
                            "CT,PN7\r\nCT,PN8\r\n", "CT,PN7\r\nRP,N x\r\n", "CT,PN7\r\nEP,HTx\r\n"})
        EXPECT_EQ(RunJob(bad), IE_ERROR_INCORRECT_FILE_FORMAT) << bad;
    // Outside a group RP is a stored point.
    EXPECT_EQ(RunJob("RP,PN3,N 1,E 2,EL 3\r\n"), IE_SUCCESS);
    ExpectPoint(0, L"3", 1, 2, 3);
    EXPECT_EQ(data->GetLocalization(), nullptr);
    EXPECT_EQ(RunJob("HA,X\r\nVA,Y\r\n"), IE_SUCCESS);
    ASSERT_NE(data->GetLocalization(), nullptr);
    EXPECT_EQ(data->GetLocalization()->GetName(), L"Localization");
}

TEST_F(TdsRaw, AntennaHeights) {
    EXPECT_EQ(RunJob("AH,DCBASE,MA1.5\r\nBP,PNB,LA1.0000,LN1.0000,HT1\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordAt<CIEGPSBase>(0)->GetAntennaHeight(), 1.5);
    for (const char* bad : {"AH,MA1.5,DCBASE", "AH,DCBASE,MAx", "AH,MA1.5"})
        EXPECT_EQ(RunJob(std::string(bad) + "\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT) << bad;
    EXPECT_EQ(RunJob("AH,DCBASE,MAx,MA1\r\nAH,DCR\r\n"), IE_SUCCESS);
}

TEST_F(TdsRaw, AttributeAndFeatureCodeRecords) {
    EXPECT_EQ(RunJob("AT,TNDepth,TV1.5\r\nSP,PN1,N 1,E 1,--PIPE\r\nAT,TNDepth,TV1.5\r\nFC,PN9,FNVALVE\r\nAT,XXa,TVb\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    CIECodeData* pipe = PointAt(0)->GetCode(0);
    EXPECT_EQ(pipe->GetAttributeValueByName(L"Depth"), L"1.5");
    EXPECT_EQ(PointAt(1)->GetName(), L"9");
    EXPECT_EQ(PointAt(1)->GetCode(0)->GetDictionaryCode()->GetName(), L"VALVE");
}

TEST_F(TdsRaw, CancelKeepsWhatWasRead) {
    g_IECancelRequested = 1;
    EXPECT_EQ(RunJob("SP,PN1,N 1,E 1\r\n"), IE_ERROR_CANCELED);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_NE(Dataset().GetRawData(), nullptr);
}

TEST(TdsRawValues, PackedDegreesAndTaggedFields) {
    const struct {
        const wchar_t* text;
        double value;
    } dms[] = {
        {L"40.263015", 40 + (26 + 30.15 / 60) / 60}, {L"40.2630", 40.441666666666666}, {L"-40.2630", -40.441666666666666},
        {L"-12.3015", -12.504166666666666},            {L"12.30155", 12 + (30 + 15.5 / 60) / 60}, {L"  12.0500", 12.083333333333334},
        {L"", U},                                      {L"   ", U},                               {L"40", U},
    };
    for (const auto& c : dms) {
        const double value = TDSRawDataImporter::ParseDmsText(c.text);
        if (c.value == U) EXPECT_EQ(value, U) << std::wstring(c.text).size();
        else EXPECT_NEAR(value, c.value, 1e-12);
    }
    CZulString text(L"TNColour,TVRed");
    CZulString value;
    EXPECT_EQ(TDSRawDataImporter::TakeTaggedField(importfmt::RecordCode(L'T', L'N'), text, value), 5);
    EXPECT_EQ(value, L"Colour");
    EXPECT_EQ(text, L"TVRed");
    EXPECT_EQ(TDSRawDataImporter::TakeTaggedField(importfmt::RecordCode(L'T', L'N'), text, value), -1);
    EXPECT_EQ(text, L"TVRed");
    CZulString shortText(L"T");
    EXPECT_EQ(TDSRawDataImporter::TakeTaggedField(importfmt::RecordCode(L'T', L'N'), shortText, value), 0);
}

} // namespace
