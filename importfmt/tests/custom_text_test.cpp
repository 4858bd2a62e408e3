#include <gtest/gtest.h>

#include "importfmt_test_util.h"
#include "xchglib/ieObjects/IEGPSRawData.h"
#include "xchglib/ieObjects/IELayers.h"

namespace {

using namespace ifmt;

// Column ids of the point text format.
enum { NAME = 0, NORTH = 1, EAST = 2, HT = 3, NOTES = 6, CODES = 7, FULL_CODES = 11, LAYER = 75, GRID_N = 96,
       GRID_E = 97 };

class CustomText : public ReaderRun {
protected:
    // Kinds of the dataset's objects in order: 'P' point, 'G' GNSS point, 'T' point on a
    // reference line, 'L' polyline.
    std::string Kinds() {
        std::string kinds;
        for (int i = 0; i < ObjectCount(); ++i) {
            CIEObject* object = Dataset().GetObject(i);
            if (dynamic_cast<CIEPTLPoint*>(object)) kinds += 'T';
            else if (dynamic_cast<CIEGPSPosition*>(object)) kinds += 'G';
            else if (dynamic_cast<CIEPolyLine*>(object)) kinds += 'L';
            else kinds += 'P';
        }
        return kinds;
    }
    CIEPolyLine* LineAt(int i) { return dynamic_cast<CIEPolyLine*>(Dataset().GetObject(i)); }
};

TEST_F(CustomText, AHeaderLineBringsItsOwnSeparatorAndColumns) {
    SetRunLayout({NAME, NORTH, EAST});
    EXPECT_EQ(Run(kCustomText,
                  "Header>> Delimiter(;) FileFormat(Name,Northing,Easting,Ht) <<\r\n"
                  "P1;100.5;200.25;7\r\nP2;101;201;8\r\n"),
              IE_SUCCESS);
    ASSERT_EQ(Kinds(), "GG");
    auto* gnss = dynamic_cast<CIEGPSPosition*>(PointAt(0));
    ASSERT_NE(gnss->GetGridPosition(), nullptr);
    EXPECT_DOUBLE_EQ(gnss->GetGridPosition()->x, 100.5);
    EXPECT_DOUBLE_EQ(gnss->GetGridPosition()->y, 200.25);
    EXPECT_TRUE(gnss->GetGridPosition()->IsHorizontalValid());
    // The point's own station took the grid coordinates and kept its name.
    EXPECT_EQ(gnss->GetName(), L"P1");
    EXPECT_DOUBLE_EQ(gnss->GetStation().x, 100.5);
    EXPECT_DOUBLE_EQ(gnss->GetStation().y, 200.25);
    EXPECT_DOUBLE_EQ(gnss->GetStation().z, 7.0);
}

TEST_F(CustomText, AGridPlaneAfterTheHeightIsValid) {
    SetRunLayout({NAME, HT, GRID_N, GRID_E});
    EXPECT_EQ(Run(kCustomText, "P1,5,100,200\r\nP2,5,,200\r\nP3,5,100,\r\n"), IE_SUCCESS);
    ASSERT_EQ(Kinds(), "GGG");
    const bool valid[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        auto* gnss = dynamic_cast<CIEGPSPosition*>(PointAt(i));
        EXPECT_EQ(gnss->GetGridPosition()->IsHorizontalValid(), valid[i]) << i;
        EXPECT_EQ(gnss->GetStation().IsHorizontalValid(), valid[i]) << i;
        EXPECT_DOUBLE_EQ(gnss->GetStation().z, 5.0);
    }
}

TEST_F(CustomText, AMisspelledHeaderColumnEndsTheRunBeforeAnyLine) {
    SetRunLayout({NAME, NORTH, EAST});
    EXPECT_EQ(Run(kCustomText, "Header>> Delimiter(;) FileFormat(Name,Nothing,Easting) <<\r\nP1;1;2\r\n"),
              IE_ERROR_INCORRECT_FILE_FORMAT);
    EXPECT_EQ(ObjectCount(), 0);
    // Without a header and without a layout of the run there is nothing to read by.
    settings.textLayout.reset();
    EXPECT_EQ(Run(kCustomText, "P1,1,2\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
}

TEST_F(CustomText, LinesThatRepeatANameBecomeOnePolyline) {
    SetRunLayout({NAME, NORTH, EAST, HT});
    const struct {
        const char* content;
        const char* kinds;
        int vertices;
        bool closed;
    } cases[] = {
        {"A,1,1,0\r\nA,2,2,0\r\nA,3,1,0\r\n", "L", 3, false},
        {"A,1,1,0\r\nA,2,2,0\r\nB,3,1,0\r\n", "LP", 2, false},
        {"A,1,1,0\r\nB,2,2,0\r\n", "PP", 0, false},
        {"A,1,1,0\r\nA,2,2,0\r\nA,3,1,0\r\nA,1,1,0\r\n", "L", 4, true},
        {"A,1,1,0\r\nA,2,2,0\r\nA,3,1,0\r\nA,1,1,0\r\nB,5,5,0\r\n", "LP", 4, true},
        {"A,1,1,0\r\nA,2,2,0\r\nA,3,1,0\r\nA,1,1,0\r\n\r\nC,5,5,0\r\n", "L", 4, true},
        {"A,1,1,0\r\nA,2,2,0\r\nB,3,1,0\r\nB,4,1,0\r\n", "LL", 2, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(kCustomText, c.content), IE_SUCCESS) << c.content;
        EXPECT_EQ(Kinds(), c.kinds) << c.content;
        if (CIEPolyLine* line = LineAt(0)) {
            EXPECT_EQ(line->GetName(), L"A");
            EXPECT_EQ(line->GetVertexCount(), c.vertices) << c.content;
            EXPECT_EQ(line->IsClosed(), c.closed) << c.content;
        }
    }
}

TEST_F(CustomText, ThePolylineTakesTheFirstPointsLayerAndCodes) {
    SetRunLayout({NAME, NORTH, EAST, LAYER, CODES});
    EXPECT_EQ(Run(kCustomText, "A,1,1,Walls,CL\r\nA,2,2,Other,XX\r\n"), IE_SUCCESS);
    ASSERT_EQ(Kinds(), "L");
    CIEPolyLine* line = LineAt(0);
    ASSERT_NE(line->GetLayer(), nullptr);
    EXPECT_EQ(line->GetLayer()->GetName(), L"Walls");
    ASSERT_EQ(line->GetCodeCount(), 1);
    EXPECT_EQ(line->GetCode(0)->GetDictionaryCode()->GetName(), L"CL");
    EXPECT_EQ(data->GetLayers()->GetLayerCount(), 2);
}

TEST_F(CustomText, AnEmptyLineEndsTheImport) {
    SetRunLayout({NAME, NORTH, EAST});
    EXPECT_EQ(Run(kCustomText, "P1,1,1\r\n\r\nP2,2,2\r\nP3,3,3\r\n"), IE_SUCCESS);
    EXPECT_EQ(ObjectCount(), 1);
}

// Every field a line has beyond the columns is one more code of the code column.
TEST_F(CustomText, SurplusCodeFieldsAreTheCodeColumnsFurtherCodes) {
    SetRunLayout({NAME, NORTH, EAST, HT, CODES});
    const struct {
        const char* line;
        int result;
        std::vector<std::wstring> codes;
    } cases[] = {
        {"P1,1,2,3,TREE,WALL", IE_SUCCESS, {L"TREE", L"WALL"}},
        {"P1,1,2,3,TREE", IE_SUCCESS, {L"TREE"}},
        {"P1,1,2,3", IE_SUCCESS, {}},
        {"P1,1,2,3,", IE_SUCCESS, {}},
        {"P1,1,2", IE_ERROR_INCORRECT_FILE_FORMAT, {}},
        {"P1,1,2,3,A,B,C", IE_SUCCESS, {L"A", L"B", L"C"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(kCustomText, std::string(c.line) + "\r\n"), c.result) << c.line;
        if (c.result != IE_SUCCESS) {
            EXPECT_EQ(ObjectCount(), 0);
            continue;
        }
        ASSERT_EQ(ObjectCount(), 1) << c.line;
        CIEPoint* point = PointAt(0);
        EXPECT_DOUBLE_EQ(point->GetStation().z, 3.0) << c.line;
        std::vector<std::wstring> codes;
        for (int i = 0; i < point->GetCodeCount(); ++i)
            codes.emplace_back(point->GetCode(i)->GetDictionaryCode()->GetName().GetString());
        EXPECT_EQ(codes, c.codes) << c.line;
    }
    // A skipped line among good ones makes the run's result a warning.
    EXPECT_EQ(Run(kCustomText, "P1,1,2,3,TREE\r\nP2,1,2\r\n"), IE_WARN_RECORD_FORMAT);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(CustomText, CodesBeforeTheNameShiftTheName) {
    SetRunLayout({CODES, NAME, NORTH, EAST});
    EXPECT_EQ(Run(kCustomText, "TREE,WALL,P1,1,2\r\n"), IE_SUCCESS);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(PointAt(0)->GetName(), L"P1");
    EXPECT_EQ(PointAt(0)->GetCodeCount(), 2);
    EXPECT_DOUBLE_EQ(PointAt(0)->GetStation().y, 2.0);
}

TEST_F(CustomText, FullCodesWithDescriptionTypedAttributesStringsAndControlCodes) {
    SetRunLayout({NAME, NORTH, EAST, FULL_CODES}, u';');
    EXPECT_EQ(Run(kCustomText,
                  "P1;1;2;TREE(Oak):H.REAL=12.5$K.LIST(A#B)=A&S1&S2@START\r\n"
                  "P2;3;4;TREE:Other=7$K.LIST(A#B)=\"B\"\r\n"),
              IE_SUCCESS);
    CIECode* tree = data->GetDataDictionary()->FindCode(L"TREE");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetDescription(), L"Oak");
    ASSERT_EQ(tree->GetAttributeDefinitionCount(), 2);
    EXPECT_EQ(tree->GetAttributeDefinition(0)->GetName(), L"H");
    EXPECT_EQ(tree->GetAttributeDefinition(0)->GetType(), CIEAttributeDefinition::AT_FLOAT);
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetName(), L"K");
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetType(), CIEAttributeDefinition::AT_LIST);
    EXPECT_EQ(tree->GetAttributeDefinition(1)->GetListValues(), (std::vector<CZulString>{L"A", L"B"}));

    CIECodeData* first = PointAt(0)->GetCode(0);
    EXPECT_EQ(first->GetAttributeValueCount(), 2);
    EXPECT_EQ(first->GetAttributeValue(0), L"12.5");
    EXPECT_EQ(first->GetAttributeValue(1), L"A");
    ASSERT_EQ(first->GetStringCount(), 2);
    EXPECT_EQ(first->GetStringId(0), L"S1");
    EXPECT_EQ(first->GetStringId(1), L"S2");
    EXPECT_EQ(first->GetControlCode(0), L"START");

    // The second occurrence reuses the definition and only appends its values.
    CIECodeData* second = PointAt(1)->GetCode(0);
    EXPECT_EQ(second->GetDictionaryCode(), tree);
    EXPECT_EQ(tree->GetAttributeDefinitionCount(), 2);
    EXPECT_EQ(second->GetAttributeValue(0), L"7");
    EXPECT_EQ(second->GetAttributeValue(1), L"B");
}

TEST_F(CustomText, UntypedAttributeNamesStayWhole) {
    settings.withType = false;
    SetRunLayout({NAME, NORTH, EAST, FULL_CODES}, u';');
    EXPECT_EQ(Run(kCustomText, "P1;1;2;TREE:H.REAL=12.5\r\n"), IE_SUCCESS);
    CIECode* tree = data->GetDataDictionary()->FindCode(L"TREE");
    ASSERT_EQ(tree->GetAttributeDefinitionCount(), 1);
    EXPECT_EQ(tree->GetAttributeDefinition(0)->GetName(), L"H.REAL");
    EXPECT_EQ(tree->GetAttributeDefinition(0)->GetType(), CIEAttributeDefinition::AT_STRING);
}

TEST_F(CustomText, MarkedNamesArePointsOnAReferenceLine) {
    SetRunLayout({NAME, NORTH, EAST});
    EXPECT_EQ(Run(kCustomText, "P1<PTL>,1,2,A,B\r\nP2<REG>,3,4,C,D\r\nP3<PTL>,1,2\r\n"), IE_WARN_RECORD_FORMAT);
    ASSERT_EQ(Kinds(), "TT");
    const struct {
        const wchar_t* name;
        const wchar_t* start;
        const wchar_t* end;
        int mode;
    } expected[] = {{L"P1", L"A", L"B", 1}, {L"P2", L"C", L"D", 0}};
    for (int i = 0; i < 2; ++i) {
        auto* ptl = dynamic_cast<CIEPTLPoint*>(PointAt(i));
        EXPECT_EQ(ptl->GetName(), expected[i].name);
        EXPECT_EQ(ptl->GetFirstReferenceName(), expected[i].start);
        EXPECT_EQ(ptl->GetSecondReferenceName(), expected[i].end);
        EXPECT_EQ(ptl->GetPTLFlag(), expected[i].mode);
    }
}

TEST_F(CustomText, HeightsThatAreNoNumberSkipAndEmptyHeightsAreInvalid) {
    SetRunLayout({NAME, NORTH, EAST, HT, NOTES});
    EXPECT_EQ(Run(kCustomText, "P1,1,2,abc,n\r\nP2,1,2,,note\r\n"), IE_WARN_RECORD_FORMAT);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(PointAt(0)->GetName(), L"P2");
    EXPECT_FALSE(PointAt(0)->GetStation().IsHeightValid());
    EXPECT_EQ(PointAt(0)->GetStation().GetDescription(), L"note");
}

TEST_F(CustomText, UnknownColumnsMakeEveryLineInvalid) {
    SetRunLayout({NAME, NORTH, EAST, 60});
    EXPECT_EQ(Run(kCustomText, "P1,1,2,3\r\n"), IE_ERROR_INCORRECT_FILE_FORMAT);
}

} // namespace
