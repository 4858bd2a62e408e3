#include <gtest/gtest.h>

#include "../importfmt_test_util.h"
#include "raw/NeutralFileImporter.h"
#include "xchglib/ieObjects/IERawData.h"
#include "xchglib/ieObjects/IETSRawData.h"

namespace {

using namespace ifmt;

const wchar_t kNeutral[] = L"{A4F6EF50-309C-4F67-B997-5FCBF932DB5D}";
constexpr double U = kIEUndefinedValue;
const std::string kUntagged = "NEUTRAL\r\n";
const std::string kTagged = "#VERSION-1.0 NEUTRAL FILE\r\n";

class NeutralFile : public ReaderRun {
protected:
    int RecordCount() { return Dataset().GetRawData() ? Dataset().GetRawData()->GetRecordCount() : -1; }
    IIETSRawDataInterface* RecordAt(int i) {
        return dynamic_cast<IIETSRawDataInterface*>(Dataset().GetRawData()->GetRecord(i));
    }
    void ExpectObservation(int i, int kind, double v0, double v1, double v2) {
        IIETSRawDataInterface* record = RecordAt(i);
        ASSERT_NE(record, nullptr);
        CIETSRawData* m = record->GetMeasurement();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetType(), kind);
        const double expected[3] = {v0, v1, v2};
        for (int k = 0; k < 3; ++k) {
            if (expected[k] == U) EXPECT_EQ(m->GetValue(k), U) << k;
            else EXPECT_NEAR(m->GetValue(k), expected[k], 1e-9) << k;
        }
    }
    const wchar_t* CodeOf(int point, int i = 0) {
        CIEPoint* p = PointAt(point);
        if (!p || p->GetCodeCount() <= i) return L"<none>";
        return p->GetCode(i)->GetDictionaryCode()->GetName().c_str();
    }
};

TEST_F(NeutralFile, AnUntaggedSideShotKeepsItsTargetHeight) {
    EXPECT_EQ(Run(kNeutral, kUntagged + "SS 12,10.0000,90.0000,25.5,1.6,TREE\r\nSS 13,20,80,5\r\n"), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    auto* shot = dynamic_cast<CIETSRawSS*>(RecordAt(0));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->GetName(), L"12");
    ExpectObservation(0, 0, 10, 90, 25.5);
    EXPECT_EQ(shot->GetHeight(), 1.6);
    EXPECT_EQ(RecordAt(1)->GetHeight(), 1.6);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(PointAt(0)->GetName(), L"12");
    EXPECT_STREQ(CodeOf(0), L"TREE");
    EXPECT_EQ(PointAt(0)->GetStation().x, U);
}

TEST_F(NeutralFile, UnrecognisedLinesAreSkippedAndReported) {
    for (const char* line : {"XYZ1 a", "SS", "X", "STN"}) {
        EXPECT_EQ(Run(kNeutral, kUntagged + line + "\r\nSS 12,10,90,25.5\r\n"), IE_WARN_RECORD_FORMAT) << line;
        EXPECT_EQ(RecordCount(), 1) << line;
    }
    EXPECT_EQ(Run(kNeutral, kUntagged + "NOTE anything\r\nINST x\r\nINST y\r\nDREC 1\r\nSS 12,10,90,25.5\r\n"), IE_SUCCESS);
}

TEST_F(NeutralFile, BlankLinesAreSkippedAndTheRecordsAfterThemRead) {
    EXPECT_EQ(Run(kNeutral, kUntagged + "SS 1,10,90,5\r\n\r\n   \r\n\t\r\nSS 2,10,90,5\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 2);
    EXPECT_EQ(ObjectCount(), 2);
}

TEST_F(NeutralFile, TheFirstLineChoosesTheFormAndIsNeverARecord) {
    EXPECT_EQ(Run(kNeutral, "SS 12,10,90,25.5\r\nSS 13,10,90,25.5\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordCount(), 1);
    for (const char* header : {"#VERSION-1.0 NEUTRAL FILE", "#  Vx", "#\tV"}) {
        EXPECT_EQ(Run(kNeutral, std::string(header) + "\r\nSS ID=5,HA=1,VA=2,SD=3\r\n"), IE_SUCCESS) << header;
        ExpectObservation(0, 0, 1, 2, 3);
    }
    // Untagged: "ID=5" is the whole name.
    EXPECT_EQ(Run(kNeutral, "VERSION\r\nSS ID=5,1,2,3\r\n"), IE_SUCCESS);
    EXPECT_EQ(RecordAt(0)->GetName(), L"ID=5");
}

TEST_F(NeutralFile, TaggedShotLayouts) {
    EXPECT_EQ(Run(kNeutral, kTagged + "SS ID=1,HA=10,VA=90,HD=5\r\nSS ID=2,HA=1,VA=2,SD=3\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(Dataset().GetRawData(), nullptr);
    EXPECT_EQ(ObjectCount(), 0);
    EXPECT_EQ(Run(kNeutral, kTagged + "SS SD=3, VA=2 ,ID=  7 ,HA=1\r\nBS ID=8,HD=4,VD=0.5,HT=null\r\n"), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    ExpectObservation(0, 0, 1, 2, 3);
    EXPECT_EQ(RecordAt(0)->GetName(), L"7");
    auto* backsight = dynamic_cast<CIETSRawBS*>(RecordAt(1));
    ASSERT_NE(backsight, nullptr);
    ExpectObservation(1, 1, 0, 4, 0.5);
    EXPECT_EQ(backsight->GetHeight(), 0.0);
    EXPECT_EQ(Run(kNeutral, kTagged + "SS ID=1,HA=,VA=\r\n"), IE_SUCCESS);
    ExpectObservation(0, 0, 0, U, 0);
    for (const char* bad : {"SS ID=1,XX=2", "SS ID", "SS ID=1,HA=abc", "UNIT UL=", "PT E"})
        EXPECT_EQ(Run(kNeutral, kTagged + bad + "\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT) << bad;
}

TEST_F(NeutralFile, HorizontalLayoutFromTheFormat) {
    EXPECT_EQ(Run(kNeutral, kUntagged + "FORMAT NHDZTC\r\nFORMAT NHVSTC\r\nSS 12,10,25.5,0.3,1.6,TREE\r\n"), IE_SUCCESS);
    ExpectObservation(0, 1, 10, 25.5, 0.3);
}

TEST_F(NeutralFile, EachHeightKeywordSetsItsOwnHeight) {
    EXPECT_EQ(Run(kNeutral, kUntagged + "INSHT 1.5\r\nTARHT 2.0\r\nSTN 1\r\nSS 2,10,90,5\r\n"), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(RecordAt(0)->GetHeight(), 1.5);
    EXPECT_EQ(RecordAt(1)->GetHeight(), 2.0);
}

TEST_F(NeutralFile, StationsBacksightsPointsAndJobTexts) {
    EXPECT_EQ(Run(kNeutral, kUntagged +
                                "JOB Site,North field\r\nJOB Other\r\nNAME Ann Surveyor\r\nUNIT M,S\r\n"
                                "STN 100,1.55,CP\r\nBKB 101,45.3000,0,9,9\r\nSS 102,10.3000,90,25\r\n"
                                "PT 1000,2000,50,CP\r\nXYZ 1,2,3\r\n"),
              IE_SUCCESS);
    const TIEJobEnvironment& job = *Dataset().GetJobEnvironment();
    EXPECT_EQ(job.jobTexts[3], L"Site");
    EXPECT_EQ(job.jobTexts[4], L"North field");
    EXPECT_EQ(job.jobTexts[5], L"Ann Surveyor");
    ASSERT_EQ(RecordCount(), 3);
    auto* station = dynamic_cast<CIETSRawStn*>(RecordAt(0));
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->GetName(), L"100");
    EXPECT_EQ(station->GetHeight(), 1.55);
    auto* bkb = dynamic_cast<CIETSRawBKB*>(RecordAt(1));
    ASSERT_NE(bkb, nullptr);
    EXPECT_EQ(bkb->GetName(), L"101");
    ExpectObservation(1, 5, 0, 45.5, 0);
    ExpectObservation(2, 0, 10.5, 90, 25);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(PointAt(0)->GetName(), L"100");
    EXPECT_STREQ(CodeOf(0), L"CP");
    // PT and XYZ without a name column land on the last point read; XYZ sets all three.
    ExpectPoint(1, L"102", 2, 1, 3);
    EXPECT_STREQ(CodeOf(1), L"CP");
    EXPECT_TRUE(PointAt(1)->GetStation().HasStatusBit(5));
    EXPECT_FALSE(PointAt(0)->GetStation().HasStatusBit(5));
}

TEST_F(NeutralFile, AStationWithoutANameTakesTheLastPointRead) {
    EXPECT_EQ(Run(kNeutral, kTagged + "SS ID=7,HA=1\r\nSTN HI=1.5\r\n"), IE_SUCCESS);
    ASSERT_EQ(RecordCount(), 2);
    EXPECT_EQ(RecordAt(1)->GetName(), L"7");
    EXPECT_EQ(RecordAt(1)->GetHeight(), 1.5);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(NeutralFile, UnitsOnlyReadTheFirstLetter) {
    const struct {
        const char* unit;
        double factor;
        double angle;
    } cases[] = {{"UNIT M,D", 1.0, 10.3}, {"UNIT m,S", 0.3048, 10.5}, {"UNIT F,G", 0.3048, 9.27}, {"UNIT Metres,Sx", 1.0, 10.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run(kNeutral, kUntagged + c.unit + "\r\nSS 1,10.3000,90,10\r\n"), IE_SUCCESS) << c.unit;
        ExpectObservation(0, 0, c.angle, RecordAt(0)->GetMeasurement()->GetValue(1), 10 * c.factor);
    }
    EXPECT_EQ(Run(kNeutral, kUntagged + "UNIT M,,C\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST_F(NeutralFile, ACodeIsAddedOnlyWhenThePointLacksIt) {
    EXPECT_EQ(Run(kNeutral, kTagged + "SS ID=1,CO=A\r\nPT ID=1,E=1,N=2,H=3,CO=A\r\nPT ID=1,CO=B\r\nXYZ ID=1,CO=C\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    ASSERT_EQ(PointAt(0)->GetCodeCount(), 2);
    EXPECT_STREQ(CodeOf(0, 1), L"B");
    // The last PT gave no coordinates: they went back to unset.
    EXPECT_EQ(PointAt(0)->GetStation().x, U);
}

} // namespace
