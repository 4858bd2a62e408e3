#include <gtest/gtest.h>

#include "importfmt_test_util.h"

namespace {

using namespace ifmt;

class PointFiles : public ReaderRun {};

TEST_F(PointFiles, NezRecordWithCodeAddsThePointAndItsCodeDefinitionOnce) {
    EXPECT_EQ(Run(kNez, "P1,1000.0,2000.0,50.0,TREE\r\nP2,1,2,3,TREE\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(0, L"P1", 1000.0, 2000.0, 50.0);
    CIEPoint* point = PointAt(0);
    ASSERT_EQ(point->GetCodeCount(), 1);
    CIECode* tree = data->GetDataDictionary()->FindCode(L"TREE");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(point->GetCode(0)->GetDictionaryCode(), tree);
    EXPECT_EQ(PointAt(1)->GetCode(0)->GetDictionaryCode(), tree);
    EXPECT_EQ(data->GetDataDictionary()->GetSize(), 1);
}

TEST_F(PointFiles, CoordinateOrderFollowsTheFormat) {
    const struct {
        const wchar_t* guid;
        double north;
        double east;
    } cases[] = {{kNez, 100, 200}, {kNezStrings, 100, 200}, {kHrn6, 200, 100}, {kRvn7Strings, 200, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.guid, "P1,100,200\r\n"), IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        ExpectPoint(0, L"P1", c.north, c.east, 0.0);
    }
}

TEST_F(PointFiles, AHeaderIsToleratedOnlyAsFirstLine) {
    EXPECT_EQ(Run(kNez, "Name,North,East\r\nP1,1,2,3\r\nP2,4,5,6\r\n"), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Run(kNez, "P1,1,2,3\r\nName,North,East\r\nP2,4,5,6\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(0, L"P1", 1, 2, 3);
}

TEST_F(PointFiles, ABlankLineInsideACommaOrFixedColumnFileFails) {
    EXPECT_EQ(Run(kNez, "P1,1,2,3\r\n   \r\nP2,4,5,6\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 1);
    const std::string gt = std::string(24, ' ') + "P1      " + "1000.000      2000.000      50.000        ";
    EXPECT_EQ(Run(kGt, gt + "\r\n \r\n" + gt + "\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(PointFiles, CommaRecordsWithStringsAndReferenceLines) {
    EXPECT_EQ(Run(kNezStrings, "P1,1,2,3,CL,S7\r\nP2,1,2,3,,S8\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ASSERT_EQ(PointAt(0)->GetCodeCount(), 1);
    EXPECT_EQ(PointAt(0)->GetCode(0)->GetStringCount(), 1);
    EXPECT_EQ(PointAt(0)->GetCode(0)->GetStringId(0), L"S7");
    EXPECT_EQ(PointAt(1)->GetCodeCount(), 0);

    EXPECT_EQ(Run(kHrn6, "P1,100,200,5,CL,,A,B\r\nP2,100,200,5,CL,S1,C,D\r\nP3,100,200,5,CL,E,F\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 3);
    const struct {
        const wchar_t* start;
        const wchar_t* end;
        int strings;
    } expected[] = {{L"A", L"B", 0}, {L"C", L"D", 1}, {L"E", L"F", 0}};
    for (int i = 0; i < 3; ++i) {
        auto* ptl = dynamic_cast<CIEPTLPoint*>(PointAt(i));
        ASSERT_NE(ptl, nullptr);
        ExpectPoint(i, i == 0 ? L"P1" : i == 1 ? L"P2" : L"P3", 100, 200, 5);
        EXPECT_EQ(ptl->GetFirstReferenceName(), expected[i].start);
        EXPECT_EQ(ptl->GetSecondReferenceName(), expected[i].end);
        EXPECT_EQ(ptl->GetPTLFlag(), 1);
        EXPECT_EQ(ptl->GetCode(0)->GetStringCount(), expected[i].strings);
    }
}

TEST_F(PointFiles, NumbersFollowTheRunsDistanceUnit) {
    settings.distUnits = IEDU_IFEET;
    EXPECT_EQ(Run(kNez, "P1,1000,2000,10\r\n"), IE_SUCCESS);
    ExpectPoint(0, L"P1", 304.8, 609.6, 3.048);
    // Left to the job, the job's unit counts.
    settings.distUnits = kIEAnyDistanceUnit;
    data.reset();
    TIEJobEnvironment job;
    job.SetDistanceUnit(IEDU_IFEET);
    auto run = std::make_unique<CIEData>(settings);
    run->SetJobEnvironment(job);
    const CIEFormat format = MakeFormat(kNez);
    std::unique_ptr<IIEImporter> reader(importfmt::MakeReader(run.get(), Write("P1,1000,2000,10\r\n"), &format));
    EXPECT_EQ(reader->Execute(), IE_SUCCESS);
    EXPECT_DOUBLE_EQ(dynamic_cast<CIEPoint*>(run->GetCurrentDataset()->GetObject(0))->GetStation().x, 304.8);
}

TEST_F(PointFiles, Hrn4RecordsOfFiveLinesAndALastOneWithoutCode) {
    EXPECT_EQ(Run(kHrn4, "P1\r\n1\r\n2\r\n3\r\nTREE\r\nP2\r\n4\r\n5\r\n6\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    ExpectPoint(0, L"P1", 1, 2, 3);
    EXPECT_EQ(PointAt(0)->GetCodeCount(), 1);
    ExpectPoint(1, L"P2", 4, 5, 6);
    EXPECT_EQ(PointAt(1)->GetCodeCount(), 0);
    // A record cut off before its height is dropped.
    EXPECT_EQ(Run(kHrn4, "P1\r\n1\r\n2\r\n3\r\n\r\nP2\r\n4\r\n5\r\n"), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Run(kHrn4, "P1\r\n1\r\nx\r\n3\r\n\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 0);
}

TEST_F(PointFiles, GtLinesAreReadFromTheirFirst127Characters) {
    std::string line = std::string(8, ' ') + "S1      " + "TREE    " + "P1      " + "    1000.000  " +
                       "    2000.000  " + "      50.000  ";
    line += std::string(127 - line.size(), ' ') + "9999";
    EXPECT_EQ(Run(kGt, line + "\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    ExpectPoint(0, L"P1", 1000, 2000, 50);
    ASSERT_EQ(PointAt(0)->GetCodeCount(), 1);
    EXPECT_EQ(PointAt(0)->GetCode(0)->GetStringId(0), L"S1");
    // The height column is needed.
    EXPECT_EQ(Run(kGt, line.substr(0, 60) + "\r\n" + line + "\r\n"), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(PointFiles, Utf16FilesAreReadAsWideText) {
    const std::u16string text = u"P\u00c4,1,2,3\r\nP2,4,5,6\r\n";
    std::string bytes("\xFF\xFE");
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    EXPECT_EQ(Run(kNez, bytes), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(PointAt(0)->GetName(), L"P\u00c4");
}

TEST_F(PointFiles, AWideFileEndingInHalfACharacterEnds) {
    std::string bytes("\xFF\xFE");
    for (char c : std::string("P1,1,2,3\r\nP2,4,5,6")) {
        bytes += c;
        bytes += '\0';
    }
    bytes += 'X';
    EXPECT_EQ(Run(kNez, bytes), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Run(kHrn4, bytes), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST_F(PointFiles, ApaRecordsAreTakenAsTheyStandWhateverTheUnit) {
    for (int unit : {int{IEDU_METERS}, int{IEDU_USFEET}, int{IEDU_IFEET}, kIEAnyDistanceUnit}) {
        settings.distUnits = unit;
        EXPECT_EQ(Run(kApa, "A,01,Z,\r\nA01,P1,1.5,2.5,3.5\r\nZ,&,\r\n"), IE_SUCCESS);
        ASSERT_EQ(ObjectCount(), 1);
        ExpectPoint(0, L"P1", 1.5, 2.5, 3.5);
        EXPECT_TRUE(PointAt(0)->GetStation().IsHeightValid());
    }
}

TEST_F(PointFiles, ApaFileShapes) {
    EXPECT_EQ(Run(kApa, "A,01,Z,\r\nA01,P1,1.5,2.5\r\nA01,P2,,2.5,4\r\nZ,&,\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_FALSE(PointAt(0)->GetStation().IsHeightValid());
    EXPECT_TRUE(PointAt(0)->GetStation().IsHorizontalValid());
    EXPECT_FALSE(PointAt(1)->GetStation().IsHorizontalValid());
    EXPECT_TRUE(PointAt(1)->GetStation().IsHeightValid());

    const struct {
        const char* content;
        int result;
        int points;
    } cases[] = {
        {"A,01,Z,\r\nA01,P1,1,2,3\r\n\r\nA01,P2,1,2,3\r\nZ,&,\r\n", IE_ERROR_INCORRECT_FILE_FORMAT, 1},
        {"B,01,Z,\r\nA01,P1,1,2,3\r\nZ,&,\r\n", IE_ERROR_NO_OBJECTS, 0},
        {"A,01,Z,\r\nA01,P1,x,2,3\r\nZ,&,\r\n", IE_ERROR_INCORRECT_FILE_FORMAT, 0},
        {"A,01,Z,\r\nA01,P1,1,2,3\r\nZ,&,\r\nA01,P2,1,2,3\r\n", IE_SUCCESS, 1},
        {"A,01,Z,\r\nA01,P1,1,2,3\r\n", IE_SUCCESS, 1},
        {"A,01,Z,\r\n", IE_ERROR_NO_OBJECTS, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(kApa, c.content), c.result) << c.content;
        EXPECT_EQ(ObjectCount(), c.points) << c.content;
    }
}

} // namespace
