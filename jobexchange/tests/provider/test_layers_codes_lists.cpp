// Layers, codes and point lists between the job and the exchange data.
#include "provider_test_env.h"

#include "../../src/provider/CodeConvert.h"
#include "../../src/provider/LayerConvert.h"
#include "jobstore/codes/JoxCodeDefs.h"
#include "jobstore/layers/DezDbxLayers.h"
#include "jobstore/layers/DezDbxLines.h"
#include "jobstore/points/PointLists.h"
#include "../../src/provider/PointSelection.h"
#include "xchglib/ieObjects/IEDataDictionary.h"
#include "xchglib/ieObjects/IEDrawProperties.h"
#include "xchglib/ieObjects/IELayers.h"

using namespace provider_test;

namespace {

CIELayer* MakeLayer(const CZulString& name, unsigned lineColor, int width, int zone) {
    auto* layer = new CIELayer();
    layer->SetName(name);
    auto* line = new CIEDrawPropertiesLine();
    line->SetColor(lineColor);
    line->SetWidth(width);
    line->SetLineType(2);
    layer->SetDrawProperties(1, line);
    if (zone) layer->SetAvoidance(1, zone, 2.5);
    return layer;
}

TEST(LayerConversion, ExchangeLayerToJobRecord) {
    struct Case {
        unsigned color;
        int width, zone;
        int expectColor, expectWidth, expectZone;
    } cases[] = {
        {0xFF0000, 3, 1, 0xFF0000, 3, 1}, {0xFFFFFF, 8, 3, 0, 5, 4}, {0x00FF00, 0, 4, 0x00FF00, 1, 3},
        {0x0000FF, 5, 2, 0x0000FF, 5, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CIELayer> layer(MakeLayer(L"L", c.color, c.width, c.zone));
        TLayerData record;
        ASSERT_TRUE(ConvertExchangeLayer(layer.get(), record, false));
        EXPECT_EQ(record.plotStyle.lineColor, c.expectColor);
        EXPECT_EQ(record.plotStyle.markColor, c.expectColor); // the line colour is the point colour too
        EXPECT_EQ(record.plotStyle.lineWidth, c.expectWidth);
        EXPECT_EQ(record.plotStyle.lineStyle, 2);
        EXPECT_EQ(record.avoidance.surfaceMode, c.expectZone);
        EXPECT_EQ(MapAvoidanceZone(record.avoidance.surfaceMode), c.zone); // and back out
        EXPECT_EQ(record.plotStyle.fillColor, 0x808080);
    }
    std::unique_ptr<CIELayer> longName(MakeLayer(CZulString(L'N', 45), 1, 1, 0));
    TLayerData record;
    ASSERT_TRUE(ConvertExchangeLayer(longName.get(), record, false));
    EXPECT_EQ(record.name.GetLength(), 39);
    EXPECT_FALSE(ConvertExchangeLayer(nullptr, record, false));

    // Background images are stored under the layer's name: it becomes a plain file name.
    for (const wchar_t* name : {L"../../etc/passwd", L"..", L"a\\b"}) {
        std::unique_ptr<CIELayer> hostile(MakeLayer(name, 1, 1, 0));
        ASSERT_TRUE(ConvertExchangeLayer(hostile.get(), record, true));
        EXPECT_EQ(record.name.Find(L'/'), -1) << Narrow(name);
        EXPECT_EQ(record.name.Find(L'\\'), -1) << Narrow(name);
        EXPECT_NE(record.name, CZulString(L"..")) << Narrow(name);
        EXPECT_FALSE(record.name.IsEmpty());
    }
}

// A line code used in surfaces as breakline and exclusion area, with one Float attribute.
CIECode* LineCodeEP(bool required) {
    auto* code = new CIECode(L"EP");
    code->SetCodeType(1);
    code->SetSurfaceRole(3);
    auto* width = new CIEAttributeDefinition(L"Width", CIEAttributeDefinition::AT_FLOAT);
    width->SetFractionDigits(3);
    width->SetOptional(!required);
    code->AddAttributeDefinition(width);
    return code;
}

class KindsTest : public ProviderJobTest {
protected:
    void SetUp() override {
        ProviderJobTest::SetUp();
        makeProvider();
    }
};

TEST_F(KindsTest, LayersImportOnceAndMapTheirObjects) {
    settings.AddDataType(IEDT_LAYER_STATES);
    importDataset();
    CIELayers* layers = loader->GetData()->GetLayers();
    layers->AddLayer(MakeLayer(L"Kerb", 0xFF0000, 2, 0));
    layers->AddLayer(MakeLayer(L"Fence", 0x00FF00, 1, 0));
    int count = 0;
    EXPECT_EQ(impl().importLayers(layers, count), IE_SUCCESS);
    EXPECT_EQ(count, 2);
    CLayersBase* store = job->getLayers();
    const int kerb = store->findLayerByName(L"kerb");
    ASSERT_GE(kerb, 0);
    EXPECT_EQ(store->getLayerAt(kerb)->data.plotStyle.lineColor, 0xFF0000);
    EXPECT_EQ(impl().layerIds.at(layers->GetLayer(0)), store->getLayerAt(kerb)->id);

    // The same layers again: reused silently, not counted.
    nextRun();
    importDataset();
    CIELayers* again = loader->GetData()->GetLayers();
    again->AddLayer(MakeLayer(L"Kerb", 0xFF0000, 2, 0));
    count = 0;
    EXPECT_EQ(impl().importLayers(again, count), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(impl().layerIds.count(again->GetLayer(0)), 1u);
    EXPECT_TRUE(ui.names.asked.empty());

    // Same name, another complete definition: the name generator is asked.
    nextRun();
    importDataset();
    CIELayers* other = loader->GetData()->GetLayers();
    other->AddLayer(MakeLayer(L"Kerb", 0x0000FF, 2, 0));
    ui.names.nextName = L"Kerb 2";
    count = 0;
    EXPECT_EQ(impl().importLayers(other, count), IE_SUCCESS);
    EXPECT_EQ(ui.names.asked, std::vector<std::string>({"17:Kerb"}));
    EXPECT_GE(store->findLayerByName(L"Kerb 2"), 0);
}

TEST_F(KindsTest, CodesImportConvertsAndPassesOverEqualOnes) {
    settings.AddDataType(IEDT_CODES);
    importDataset();
    CIEDataDictionary* dictionary = loader->GetData()->GetDataDictionary();
    dictionary->AddCode(LineCodeEP(true));
    dictionary->AddCode(new CIECode(L"BARE"));
    int count = 0;
    EXPECT_EQ(impl().importCodes(dictionary, count), IE_SUCCESS);
    EXPECT_EQ(count, 2);
    const Jox::CCodeDef* ep = job->getCodeDefs()->findByName(L"EP");
    ASSERT_NE(ep, nullptr);
    EXPECT_EQ(ep->getCodeType(), 1);
    EXPECT_EQ(ep->getSurfaceFlags(), 3); // a line code keeps "used" and "breakline" only
    ASSERT_EQ(ep->getAttrCount(), 1);
    EXPECT_EQ(ep->getAttrAt(0)->getType(), EAttrTypeDouble);
    EXPECT_TRUE(ep->getAttrAt(0)->canBeEmpty()); // no default value: optional
    EXPECT_EQ(ep->getPlotStyle().lineWidth, 254); // no line style: by layer

    // Again: the equal code and the bare code whose name exists are passed over.
    nextRun();
    importDataset();
    CIEDataDictionary* again = loader->GetData()->GetDataDictionary();
    again->AddCode(LineCodeEP(false));
    again->AddCode(new CIECode(L"BARE"));
    count = 0;
    EXPECT_EQ(impl().importCodes(again, count), IE_ERROR_NO_OBJECTS);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ui.names.asked.empty());
}

TEST(CodeConversion, AttributeTypesAndSurfaceUse) {
    const int types[][2] = {{CIEAttributeDefinition::AT_STRING, EAttrTypeText},
                            {CIEAttributeDefinition::AT_BOOL, EAttrTypeBool},
                            {CIEAttributeDefinition::AT_INTEGER, EAttrTypeInt},
                            {CIEAttributeDefinition::AT_FLOAT, EAttrTypeDouble},
                            {CIEAttributeDefinition::AT_LIST, EAttrTypeMenu},
                            {CIEAttributeDefinition::AT_DATETIME, EAttrTypeDateWithTime},
                            {9, EAttrTypeText}};
    for (const auto& t : types) EXPECT_EQ(JobAttrTypeFromExchange(t[0]), t[1]) << t[0];
    const int uses[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 7}, {4, 0}};
    for (const auto& u : uses) EXPECT_EQ(JobSurfaceFlagsFromExchange(u[0]), u[1]) << u[0];
}

TEST_F(KindsTest, PointListsFromTheFileOrOneNamedAfterTheFile) {
    settings.AddDataType(IEDT_POINTS);
    settings.AddDataType(IEDT_POINT_LISTS);
    CIEDataset& dataset = importDataset();
    CIEPoint* a = Point(L"A", 1, 1, 1);
    CIEPoint* b = Point(L"B", 2, 2, 2);
    dataset.AddObject(a);
    dataset.AddObject(b);
    ASSERT_EQ(impl().importIntoJob(), IE_SUCCESS);
    // No lists in the file: one list named after it with every imported point.
    EXPECT_EQ(status.messages, std::vector<std::string>({"2 points imported.", "1 point list imported."}));
    const int id = FindPointListId(*job, L"Survey points");
    ASSERT_NE(id, 0);
    CDbx_PtSet list(job);
    ASSERT_TRUE(list.seek(id));
    EXPECT_EQ(list.getMembers().size(), 2u);

    nextRun();
    CIEDataset& second = importDataset();
    CIEPoint* c = Point(L"C", 3, 3, 3);
    second.AddObject(c);
    second.AddObject(Point(L"D", 4, 4, 4));
    AddList(second, L"Fence", {c});
    ASSERT_EQ(impl().importIntoJob(), IE_SUCCESS);
    CDbx_PtSet fenceList(job);
    ASSERT_TRUE(fenceList.seek(FindPointListId(*job, L"FENCE")));
    ASSERT_EQ(fenceList.getMembers().size(), 1u);
    CDbx_SkName_PointSf_rwdc cursor(job);
    ASSERT_TRUE(cursor.Seek(L"C", 0));
    EXPECT_EQ(fenceList.getMembers()[0], cursor.GetRowId());
}

TEST(PointSelectionRanges, PointNamesCodesAndLayers) {
    const std::vector<CZulString> pointRanges = {L"10-20", L"A7"};
    struct {
        const wchar_t* name;
        bool in;
    } points[] = {{L"15", true}, {L"10", true}, {L"20", true}, {L"21", false}, {L"a7", true}, {L"A8", false}};
    for (const auto& p : points) EXPECT_EQ(IsPointNameInRanges(p.name, pointRanges), p.in) << Narrow(p.name);

    const std::vector<CZulString> codeRanges = {L"9-10", L"EP"};
    struct {
        const wchar_t* name;
        bool in;
    } codes[] = {{L"9", true}, {L"10", true}, {L"11", false}, {L"EP", true}, {L"ep", false}, {L"", false}};
    for (const auto& c : codes) EXPECT_EQ(IsNameInRanges(c.name, codeRanges), c.in) << Narrow(c.name);
    EXPECT_TRUE(IsNameInRanges(L"", {}));
    EXPECT_FALSE(IsNameInRanges(L"X", {}));
    // Split at the first "-": the upper bound is all that follows.
    EXPECT_TRUE(IsNameInRanges(L"B-", {L"A-B-C"}));
    EXPECT_LT(CompareRightAligned(L"9", L"10"), 0);
    EXPECT_EQ(CompareRightAligned(L"ab", L"ab"), 0);
}

} // namespace

namespace {

TEST_F(KindsTest, LineNamesJoinTheCodeNamesOnlyWhenTheJobHasCodes) {
    ASSERT_GE(job->getLines()->createUncodedLine(L"Fence line", false, nullptr, 0), 0);
    std::set<CZulString> names;
    impl().collectLineNames(names);
    EXPECT_TRUE(names.empty()); // no code definitions yet

    settings.AddDataType(IEDT_CODES);
    importDataset();
    loader->GetData()->GetDataDictionary()->AddCode(LineCodeEP(false));
    int count = 0;
    ASSERT_EQ(impl().importCodes(loader->GetData()->GetDataDictionary(), count), IE_SUCCESS);
    impl().collectLineNames(names);
    EXPECT_EQ(names, std::set<CZulString>({L"Fence line"}));
}

} // namespace
