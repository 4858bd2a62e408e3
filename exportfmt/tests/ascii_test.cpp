#include "baseutil/zul_trace.h"
#include "export_test_util.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieUtils/IEImporter.h"

using namespace exporttest;

namespace {

constexpr wchar_t kCustomText[] = L"{35A07CA2-548D-43a6-8DCA-6282A6E20A3E}";

class CustomText : public WriterRun {
protected:
    void Columns(std::initializer_list<TIETextFileLayout::Column> columns, bool header = false,
                 bool fixedWidth = false) {
        settings.textLayout = std::make_unique<TIETextFileLayout>();
        settings.textLayout->separator = u',';
        settings.textLayout->flag1 = header;
        settings.textLayout->fixedWidth = fixedWidth;
        for (const auto& c : columns) settings.textLayout->columns.push_back(c);
    }
    std::vector<std::string> Lines(const fs::path& path) const { return CrLfLines(Bytes(path)); }
};

} // namespace

TEST_F(CustomText, HeaderLineThenOneLinePerPoint) {
    Columns({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true);
    Dataset().AddObject(MakePoint(L"P1", 1000.0, 2000.0, 5.0));
    EXPECT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
    EXPECT_EQ(Bytes(dir / "out.txt"),
              "Header>> Delimiter(,) FileFormat(Name,Lat(North),Lon(East),Ht) <<\r\n"
              "P1,1000.000,2000.000,5.000\r\n");
    EXPECT_EQ(steps, 3);
}

TEST_F(CustomText, PolylinesPtlPointsAndUndefinedValues) {
    Columns({{0, 0, 0}, {3, 0, 0}, {6, 0, 0}});
    Dataset().AddObject(MakePolyline(L"L1", {Vertex(1, 2, 3), Vertex(4, 5, 6), Vertex(7, 8, 9)}, true));
    auto* ptl = new CIEPTLPoint(L"A", L"B", 1);
    ptl->SetName(L"T");
    ptl->SetCoordinates(1.0, 1.0, kIEUndefinedValue, 0.0);
    ptl->GetStation().SetDescription(L"kerb");
    Dataset().AddObject(ptl);
    EXPECT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
    // The closing vertex of a closed line adds no line; the PTL line ends in its two points.
    const std::vector<std::string> expected = {"L1,3.000,", "L1,6.000,", "L1,9.000,", "T,,kerb,A,B"};
    EXPECT_EQ(Lines(dir / "out.txt"), expected);
}

TEST_F(CustomText, FixedWidthColumnsFitTheText) {
    struct Case {
        const wchar_t* name;
        int padAfter;
        const char* expected;
    };
    const Case cases[] = {{L"abc", 1, "abc  "}, {L"abc", 0, "  abc"}, {L"abcdefg", 1, "abcde"}, {L"abcdefg", 0, "abcde"}};
    for (const Case& c : cases) {
        data.reset();
        Columns({{0, 5, c.padAfter}, {0, 0, 0}}, false, true);
        Dataset().AddObject(MakePoint(c.name, 1, 2, 3));
        ASSERT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
        // No separators between fixed-width columns; width 0 keeps the text.
        EXPECT_EQ(Bytes(dir / "out.txt"), std::string(c.expected) + Narrow(c.name) + "\r\n") << Narrow(c.name);
    }
}

TEST_F(CustomText, DatasetsFollowEachOtherEmptyOnesIncluded) {
    Columns({{0, 0, 0}});
    Dataset(0).AddObject(MakePoint(L"A1", 1, 1, 1));
    Dataset(0).AddObject(MakePoint(L"A2", 1, 1, 1));
    Dataset(1);
    Dataset(2).AddObject(MakePoint(L"B1", 1, 1, 1));
    Dataset(3);
    Dataset(4);
    Dataset(5).AddObject(MakePoint(L"C1", 1, 1, 1));
    EXPECT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
    EXPECT_EQ(steps, 4 + 2);
    EXPECT_EQ(Bytes(dir / "out.txt"), "A1\r\nA2\r\nB1\r\nC1\r\n");
    // With one file per dataset only the current one is written.
    data.reset();
    Dataset(0).AddObject(MakePoint(L"A1", 1, 1, 1));
    Dataset(1).AddObject(MakePoint(L"B1", 1, 1, 1));
    Data().SetCurrentDataset(1);
    EXPECT_EQ(Run(kCustomText, dir / "one.txt", true), IE_SUCCESS);
    EXPECT_EQ(steps, 1 + 2);
    EXPECT_EQ(Bytes(dir / "one.txt"), "B1\r\n");
}

TEST_F(CustomText, WithoutColumnsAnEmptyFile) {
    Dataset().AddObject(MakePoint(L"P1", 1, 1, 1));
    EXPECT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
    EXPECT_TRUE(fs::exists(dir / "out.txt"));
    EXPECT_EQ(Bytes(dir / "out.txt"), "");
    EXPECT_EQ(Run(kCustomText, dir / "no" / "out.txt"), IE_ERROR_CANNOT_OPEN_FILE);
}

TEST_F(CustomText, FailedWritesEndTheRunAsFailed) {
    Columns({{0, 0, 0}});
    // A line too long for the stream's buffer fails at once; short lines fail when the
    // full device is closed.
    Dataset().AddObject(MakePoint(CZulString(L'x', 20000), 1, 1, 1));
    Dataset().AddObject(MakePoint(L"P2", 1, 1, 1));
    {
        zul_trace::CLogCapture log;
        EXPECT_EQ(Run(kCustomText, "/dev/full"), IE_ERROR_UNDEFINED);
        // The run stops at the failed line: nothing more is tried.
        EXPECT_EQ(log.Count(L"ASCIIExporter: writing /dev/full failed"), 1u);
    }
    data.reset();
    Columns({{0, 0, 0}});
    Dataset().AddObject(MakePoint(L"P1", 1, 1, 1));
    EXPECT_EQ(Run(kCustomText, "/dev/full"), IE_ERROR_UNDEFINED);
    // A header line that cannot be written ends the run at once.
    data.reset();
    Columns({}, true);
    settings.textLayout->columns.assign(2000, {0, 0, 0});
    Dataset().AddObject(MakePoint(L"P1", 1, 1, 1));
    EXPECT_EQ(Run(kCustomText, "/dev/full"), IE_ERROR_UNDEFINED);
    EXPECT_EQ(Data().GetOutputFiles(), std::vector<CZulString>{L"/dev/full"});
}

TEST_F(CustomText, CodeColumns) {
    Columns({{7, 0, 0}, {8, 0, 0}, {11, 0, 0}, {73, 0, 0}});
    auto* code = new CIECode(L"TREE");
    code->SetDescription(L"Oak");
    code->AddAttributeDefinition(new CIEAttributeDefinition(L"Girth", CIEAttributeDefinition::AT_STRING));
    Data().AddCode(code);
    CIEPoint* point = MakePoint(L"P1", 1, 1, 1);
    auto* applied = new CIECodeData(code);
    applied->AddAttributeValue(L"2");
    applied->AddStringId(L"7");
    applied->SetControlCode(0, L"ST");
    point->AddCode(applied);
    Dataset().AddObject(point);
    EXPECT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
    EXPECT_EQ(Bytes(dir / "out.txt"), "TREE,TREE(Oak),TREE(Oak):Girth.TEXT=\"2\"&\"7\"@\"ST\",Oak\r\n");
}

TEST_F(CustomText, GnssColumnsReadTheGridAndCartesianRecords) {
    const auto position = [](bool withGrid) {
        auto* gnss = new CIEGPSPosition();
        gnss->SetName(L"G1");
        gnss->SetCoordinates(60.5, 24.25, 30.0, 10.0);
        gnss->SetPositionXYZ(new CIEPosition3D(2800000.0, 1300000.0, 5500000.0));
        if (withGrid) {
            auto* grid = new CIEStation(CIEStation::kObjectStatus, IECS_GRID);
            grid->SetPosition(6700000.0, 385000.0, 12.5, 0.0);
            gnss->SetGridPosition(grid);
        }
        return gnss;
    };
    struct Case {
        std::initializer_list<TIETextFileLayout::Column> columns;
        bool withGrid;
        const char* expected;
    };
    const Case cases[] = {
        // The plane values come from the grid record, so the heights do too.
        {{{0, 0, 0}, {96, 0, 0}, {97, 0, 0}, {3, 0, 0}, {93, 0, 0}, {95, 0, 0}, {98, 0, 0}},
         true,
         "G1,6700000.000,385000.000,12.500,2800000.000,5500000.000,20.000\r\n"},
        {{{0, 0, 0}, {96, 0, 0}, {3, 0, 0}}, false, "G1,,\r\n"},
        // A latitude column before them keeps the position's own heights.
        {{{0, 0, 0}, {91, 0, 0}, {3, 0, 0}, {96, 0, 0}}, true, "G1,,30.000,6700000.000\r\n"},
    };
    for (const Case& c : cases) {
        data.reset();
        Columns(c.columns);
        Dataset().AddObject(position(c.withGrid));
        ASSERT_EQ(Run(kCustomText, dir / "out.txt"), IE_SUCCESS);
        EXPECT_EQ(Bytes(dir / "out.txt"), c.expected);
    }
}
