// Points of an imported dataset into the open job.
#include "provider_test_env.h"

#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDrawProperties.h"

using namespace provider_test;

namespace {

class PointImportTest : public ProviderJobTest {
protected:
    void SetUp() override {
        ProviderJobTest::SetUp();
        settings.AddDataType(IEDT_POINTS);
        makeProvider();
    }
    int importIntoJob() { return impl().importIntoJob(); }
};

TEST_F(PointImportTest, NameOf60CharactersIsStoredAsItsFirst54) {
    const CZulString name(L"P23456789012345678901234567890123456789012345678901234567890");
    ASSERT_EQ(name.GetLength(), 60);
    importDataset().AddObject(Point(name, 10.0, 20.0, 30.0));
    EXPECT_EQ(importIntoJob(), IE_SUCCESS);
    TCoords coords;
    EXPECT_TRUE(findPoint(name.Left(54), coords));
    EXPECT_EQ(pointCount(), 1);
    EXPECT_EQ(status.messages, std::vector<std::string>({"1 point imported."}));
}

TEST_F(PointImportTest, HeightMarkersAndTheSecondHeight) {
    struct Case {
        const wchar_t* name;
        double z, second;
        bool heightValid;
        double height;
    } cases[] = {
        {L"NOHEIGHT", 999999.9, 0.0, false, 0.0},
        {L"ZERO", 0.0, 12.5, true, 12.5},
        {L"PLAIN", 7.25, 12.5, true, 7.25},
    };
    CIEDataset& dataset = importDataset();
    for (const Case& c : cases) dataset.AddObject(Point(c.name, 100.0, 200.0, c.z, c.second));
    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        TCoords coords;
        ASSERT_TRUE(findPoint(c.name, coords));
        EXPECT_EQ(coords.has(TCoords::HasFirst) && coords.has(TCoords::HasSecond), true);
        EXPECT_EQ(coords.has(TCoords::HasThird), c.heightValid);
        if (c.heightValid) {
            EXPECT_DOUBLE_EQ(coords.c[2], c.height);
        }
        EXPECT_DOUBLE_EQ(coords.c[0], 100.0);
        EXPECT_DOUBLE_EQ(coords.c[1], 200.0);
    }
}

TEST_F(PointImportTest, PTLWithEqualOrEmptyReferenceNamesFailsBeforeAnyPoint) {
    struct Case {
        const wchar_t* start;
        const wchar_t* end;
    } cases[] = {{L"A", L"A"}, {L"A", L"a"}, {L"A", L""}, {L"", L"B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.start) + "/" + Narrow(c.end));
        nextRun();
        CIEDataset& dataset = importDataset();
        dataset.AddObject(Point(L"1", 1.0, 2.0, 3.0));
        auto* ptl = new CIEPTLPoint(c.start, c.end, 0);
        ptl->SetName(L"PTL1");
        dataset.AddObject(ptl);
        EXPECT_EQ(importIntoJob(), IE_ERROR_INCORRECT_FILE_FORMAT);
        EXPECT_EQ(pointCount(), 0);
        EXPECT_EQ(status.messages, std::vector<std::string>({"Import points : Error!"}));
    }
}

TEST_F(PointImportTest, OnlyMultiStationPointsImportNothing) {
    CIEDataset& dataset = importDataset();
    for (const wchar_t* name : {L"M1", L"M2"}) {
        auto* multi = new CIEMultiStationPoint();
        multi->SetName(name);
        multi->AddStation(new CIEObservedStation());
        dataset.AddObject(multi);
    }
    EXPECT_EQ(importIntoJob(), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(pointCount(), 0);
    EXPECT_EQ(status.messages, std::vector<std::string>({"No points imported."}));
}

TEST_F(PointImportTest, MissingPTLReferencePointsAreMadeWithoutCoordinates) {
    CIEDataset& dataset = importDataset();
    dataset.AddObject(Point(L"S", 1.0, 2.0, 3.0));
    auto* ptl = new CIEPTLPoint(L"S", L"E", 0);
    ptl->SetName(L"PTL1");
    dataset.AddObject(ptl);
    // The point-to-line record store is not there yet: the PTL point itself is not made
    // and the run says that some records could not be stored.
    EXPECT_EQ(importIntoJob(), IE_WARN_DATABASE_RECORDS);
    TCoords coords;
    ASSERT_TRUE(findPoint(L"E", coords));
    EXPECT_EQ(coords.flags, 0u);
    EXPECT_TRUE(findPoint(L"S", coords));
    EXPECT_FALSE(findPoint(L"PTL1", coords));
    EXPECT_EQ(pointCount(), 2);
}

TEST_F(PointImportTest, ClashesFollowTheNamingDecision) {
    struct Case {
        const char* what;
        int result, method, decision;
        const wchar_t* generated;
        int expectResult, expectPoints;
        double expectNorth100;
    } cases[] = {
        {"generated name", IE_SUCCESS, TIEObjectNaming::kAutomatic, TIEObjectNaming::kGenerated, L"101", IE_SUCCESS, 2,
         1.0},
        {"skip", IE_WARN_RECORD_FORMAT, TIEObjectNaming::kAutomatic, TIEObjectNaming::kSkip, L"", IE_ERROR_NO_OBJECTS,
         1, 1.0},
        {"overwrite", IE_SUCCESS, TIEObjectNaming::kReplace, TIEObjectNaming::kGenerated, L"100", IE_SUCCESS, 1, 9.0},
        {"cancel", IE_OBJECTS_REMOVED, TIEObjectNaming::kAutomatic, TIEObjectNaming::kCancel, L"", IE_OBJECTS_REMOVED,
         1, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case on a fresh job that holds point 100 from a first run.
        TearDown();
        SetUp();
        importDataset().AddObject(Point(L"100", 1.0, 1.0, 1.0));
        ASSERT_EQ(importIntoJob(), IE_SUCCESS);
        nextRun();
        importDataset().AddObject(Point(L"100", 9.0, 9.0, 9.0));
        ui.names.nextResult = c.result;
        ui.names.nextMethod = c.method;
        ui.names.nextDecision = c.decision;
        ui.names.nextName = c.generated;
        EXPECT_EQ(importIntoJob(), c.expectResult);
        EXPECT_EQ(pointCount(), c.expectPoints);
        TCoords coords;
        ASSERT_TRUE(findPoint(L"100", coords));
        EXPECT_DOUBLE_EQ(coords.c[0], c.expectNorth100);
        EXPECT_EQ(ui.names.asked, std::vector<std::string>({"100"}));
    }
}

TEST_F(PointImportTest, SkipAllIsRememberedForTheRestOfTheRun) {
    importDataset().AddObject(Point(L"A", 1.0, 1.0, 1.0));
    importDataset().AddObject(Point(L"B", 1.0, 1.0, 1.0));
    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    nextRun();
    CIEDataset& dataset = importDataset();
    dataset.AddObject(Point(L"A", 5.0, 5.0, 5.0));
    dataset.AddObject(Point(L"B", 5.0, 5.0, 5.0));
    dataset.AddObject(Point(L"C", 5.0, 5.0, 5.0));
    ui.names.nextResult = IE_WARN_RECORD_FORMAT;
    ui.names.nextDecision = TIEObjectNaming::kSkipAll;
    EXPECT_EQ(importIntoJob(), IE_SUCCESS);
    // A is asked about once; B follows the remembered choice; C is new.
    EXPECT_EQ(ui.names.asked, std::vector<std::string>({"A"}));
    EXPECT_EQ(pointCount(), 3);
    EXPECT_EQ(status.messages, std::vector<std::string>({"1 point imported."}));
}

TEST_F(PointImportTest, ControlStatusBitGivesAControlPointWhateverThePointsTypeSays) {
    run.pointsType = 2; // GNSS topo
    CIEPoint* control = Point(L"CP", 1.0, 1.0, 1.0);
    control->GetStation().SetStatus(0x20);
    importDataset().AddObject(control);
    importDataset().AddObject(Point(L"TOPO", 2.0, 2.0, 2.0));
    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    for (auto [name, type] : {std::pair{L"CP", 2}, std::pair{L"TOPO", 5}}) {
        CDbx_SkName_PointSf_rwdc cursor(job);
        ASSERT_TRUE(cursor.Seek(name, 0));
        EXPECT_EQ(cursor.GetRowStationType(), type) << Narrow(name);
    }
}

TEST_F(PointImportTest, OwnDrawPropertiesBecomeThePointsColourAndSymbol) {
    CIEPoint* point = Point(L"STYLED", 1.0, 1.0, 1.0);
    auto* style = new CIEDrawPropertiesPoint();
    style->SetColor(0xFFFFFF);
    style->SetSymbol(7);
    point->SetDrawProperties(style);
    importDataset().AddObject(point);
    importDataset().AddObject(Point(L"PLAIN", 1.0, 1.0, 1.0));
    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    CDbx_SkName_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(L"STYLED", 0));
    std::pair<int, int> attrs(-1, -1);
    ASSERT_TRUE(cursor.GetPlotAttrs(attrs));
    EXPECT_EQ(attrs, std::make_pair(0, 7)); // white is stored as 0
}

TEST_F(PointImportTest, SelectionOfPointListsLimitsThePoints) {
    CIEDataset& dataset = importDataset();
    CIEPoint* inList = Point(L"IN", 1.0, 1.0, 1.0);
    dataset.AddObject(inList);
    dataset.AddObject(Point(L"OUT", 1.0, 1.0, 1.0));
    AddList(dataset, L"Fence", {inList});
    impl().selection = std::make_unique<TIESelectedData>();
    impl().selection->entries[IEDT_POINT_LISTS].names.push_back(L"Fence");
    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    TCoords coords;
    EXPECT_TRUE(findPoint(L"IN", coords));
    EXPECT_FALSE(findPoint(L"OUT", coords));
}

TEST_F(PointImportTest, CodesWithAttributeValuesArriveOnThePoint) {
    settings.AddDataType(IEDT_CODES);
    importDataset();
    CIEData* data = loader->GetData();
    auto* code = new CIECode(L"TREE");
    code->SetCodeType(0);
    auto* attr = new CIEAttributeDefinition(L"Height", CIEAttributeDefinition::AT_INTEGER);
    attr->SetWidth(5);
    code->AddAttributeDefinition(attr);
    data->GetDataDictionary()->AddCode(code);
    CIEPoint* point = Point(L"T1", 1.0, 1.0, 1.0);
    auto* applied = new CIECodeData(code);
    applied->AddAttributeValue(L"12");
    point->AddCode(applied);
    data->GetCurrentDataset()->AddObject(point);

    ASSERT_EQ(importIntoJob(), IE_SUCCESS);
    EXPECT_EQ(status.messages, std::vector<std::string>({"1 code imported.", "1 point imported."}));
    CDbx_SkName_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(L"T1", 0));
    CCodesAttrValsWithDefs values(job);
    ASSERT_TRUE(values.loadForPoint(cursor.GetRowId()));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(Narrow(values.at(0)->getCodeName()), "TREE");
    EXPECT_EQ(Narrow(values.at(0)->getAttrValue(0)), "12");
}

TEST(PointImportRules, PointTypeAndPhotoImageType) {
    EXPECT_EQ(PointTypeFromImportSetting(0), 1);
    EXPECT_EQ(PointTypeFromImportSetting(1), 2);
    EXPECT_EQ(PointTypeFromImportSetting(2), 5);
    EXPECT_EQ(PointTypeFromImportSetting(3), 7);
    EXPECT_EQ(PointTypeFromImportSetting(4), 1);
    EXPECT_EQ(PointTypeFromImportSetting(-1), 1);
    struct {
        const wchar_t* file;
        int type;
    } cases[] = {{L"a.JPG", 100}, {L"b.tiff", 101}, {L"c.tif", 101}, {L"d.gif", 102},
                 {L"e.Bmp", 103}, {L"f.png", 0},    {L"noext", 0},   {L"dir.jpg/x", 0}};
    for (const auto& c : cases) EXPECT_EQ(PhotoImageTypeOfFile(c.file), c.type) << Narrow(c.file);
}

} // namespace
