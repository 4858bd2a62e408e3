// The layer store over a real job: order values, names, the default layer, deletion, rows.
#include <gtest/gtest.h>

#include "codes/codes_test_env.h"
#include "baseutil/zul_trace.h"
#include "jobstore/layers/DezDbxLayers.h"

using zul_text::CZulString;

namespace {
TLayerData Layer(const wchar_t* name, int color = 0x112233) {
    TLayerData d;
    d.name = name;
    d.plotStyle = TPlotStyle{color, 1, color, 0, 1, 0, 0, 0};
    return d;
}

class LayersJob : public CodesJob {
protected:
    void SetUp() override {
        CodesJob::SetUp();
        ASSERT_TRUE(Exec(L"DELETE FROM tblLayers"));
        layers = std::make_unique<CDezDbxLayers>(&job);
    }
    void TearDown() override {
        layers.reset();
        CodesJob::TearDown();
    }
    std::vector<double> Orders() {
        std::vector<double> out;
        for (int i = 0; i < layers->getLayerCount(); ++i) out.push_back(layers->getLayerAt(i)->order);
        return out;
    }
    std::unique_ptr<CDezDbxLayers> layers;
};

TEST_F(LayersJob, OrderValuesOfNewLayers) {
    // No rows: the default layer is the first layer ever added.
    ASSERT_TRUE(layers->loadLayerRows());
    EXPECT_EQ(Orders(), (std::vector<double>{0.0}));
    int at = -1;
    ASSERT_TRUE(layers->addLayer(Layer(L"A"), 1, &at));
    EXPECT_EQ(at, 1);
    EXPECT_EQ(Orders(), (std::vector<double>{0.0, 1.0}));
    ASSERT_TRUE(layers->addLayer(Layer(L"B"), 0, &at));
    EXPECT_EQ(Orders(), (std::vector<double>{-1.0, 0.0, 1.0}));
    ASSERT_TRUE(layers->addLayer(Layer(L"C"), 1, &at));
    EXPECT_EQ(Orders(), (std::vector<double>{-1.0, -0.5, 0.0, 1.0}));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLayers"), 4);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLayerAvoidance"), 4);
}

TEST_F(LayersJob, NameRules) {
    ASSERT_TRUE(layers->loadLayerRows());
    struct Case {
        std::wstring name;
        bool accepted;
    } cases[] = {{std::wstring(39, L'n'), true}, {std::wstring(40, L'm'), false}, {L"a,b", false},
                 {L"a|b", false},                {L"  Trim  me ", true},        {L"", false}};
    for (const Case& c : cases) EXPECT_EQ(layers->addLayer(Layer(c.name.c_str()), 0, nullptr), c.accepted) << c.name;
    EXPECT_GE(layers->findLayerByName(L"Trim me"), 0);
    EXPECT_FALSE(layers->addLayer(Layer(L"TRIM ME"), 0, nullptr));
    EXPECT_EQ(layers->getLayerCount(), 3);
    EXPECT_TRUE(ValidateLayerName(Layer(L"\t0"), nullptr));
}

TEST_F(LayersJob, AMissingDefaultLayerIsCreatedGrey) {
    ASSERT_TRUE(Exec(L"INSERT INTO tblLayers(Name,Color,OrderingNumber) VALUES ('Other',255,3.0)"));
    ASSERT_TRUE(layers->loadLayerRows());
    ASSERT_EQ(layers->getLayerCount(), 2);
    const TLayerRecord* def = layers->getLayerAt(0);
    EXPECT_EQ(def->id, layers->getDefaultLayerId());
    EXPECT_EQ(def->data.name, CZulString(L"0"));
    EXPECT_EQ(def->data.plotStyle.markColor, 0x808080);
    EXPECT_EQ(def->data.plotStyle.markStyle, 11);
    EXPECT_EQ(def->data.plotStyle.lineWidth, 1);
    EXPECT_EQ(def->order, 2.0);
    EXPECT_EQ(Scalar(L"SELECT Color FROM tblLayers WHERE Name='0'"), 0x808080);
}

TEST_F(LayersJob, ALayerHoldingAPointIsNotDeleted) {
    ASSERT_TRUE(layers->loadLayerRows());
    int at = -1;
    ASSERT_TRUE(layers->addLayer(Layer(L"Busy"), 1, &at));
    ASSERT_TRUE(layers->addPointEntry(*layers->getLayerAt(at), TLayerPointEntry{42, nullptr, nullptr}));
    EXPECT_FALSE(layers->deleteLayer(at));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLayers WHERE Name='Busy'"), 1);
    layers->removePointFromLayer(*layers->getLayerAt(at), 42);
    EXPECT_TRUE(layers->deleteLayer(at));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblLayers WHERE Name='Busy'"), 0);
    EXPECT_EQ(layers->getLayerCount(), 1);
}

TEST_F(LayersJob, InsertingIntoAnExhaustedGapRenumbers) {
    ASSERT_TRUE(layers->loadLayerRows());
    ASSERT_TRUE(layers->addLayer(Layer(L"Top"), 1, nullptr));
    // Halving the gap between the first two layers runs out of doubles well before 80 times.
    for (int i = 0; i < 80; ++i) {
        CZulString name;
        name.Format(L"L%d", i);
        ASSERT_TRUE(layers->addLayer(Layer(name.c_str()), 1, nullptr)) << i;
    }
    EXPECT_EQ(layers->getLayerCount(), 82);
    EXPECT_EQ(Scalar(L"SELECT count(DISTINCT OrderingNumber) FROM tblLayers"), 82);
    for (int i = 1; i < layers->getLayerCount(); ++i)
        EXPECT_LT(layers->getLayerAt(i - 1)->order, layers->getLayerAt(i)->order);
    EXPECT_EQ(layers->getLayerAt(1)->data.name, CZulString(L"L79"));
}

TEST_F(LayersJob, NullFillColumnsReadAsWhiteSolidHalf) {
    ASSERT_TRUE(Exec(L"INSERT INTO tblLayers(Name,Color,OrderingNumber,FillColor,FillStyle,Transparency) "
                     L"VALUES ('0',7,0.0,NULL,NULL,NULL)"));
    ASSERT_TRUE(layers->loadLayerRows());
    const TPlotStyle& s = layers->getLayerAt(0)->data.plotStyle;
    EXPECT_EQ(s.fillColor, 0xFFFFFF);
    EXPECT_EQ(s.fillStyle, 0);
    EXPECT_EQ(s.transparency, 50);
    EXPECT_EQ(s.lineColor, 7);
}

TEST_F(LayersJob, TheDefaultLayerKeepsItsName) {
    ASSERT_TRUE(layers->loadLayerRows());
    const int def = layers->getLayerOrderIndex(0);
    TLayerData data = layers->getLayerAt(def)->data;
    data.name = L"Zero";
    EXPECT_FALSE(layers->renameLayer(def, data));
    data.name = L"0";
    data.plotStyle.lineColor = data.plotStyle.markColor = 0x00FF00;
    EXPECT_TRUE(layers->renameLayer(def, data));
    EXPECT_EQ(Scalar(L"SELECT Color FROM tblLayers WHERE Name='0'"), 0x00FF00);
    EXPECT_FALSE(layers->deleteLayer(def));
}

TEST_F(LayersJob, SwappingKeepsTheUniqueOrderIndexAndBothRows) {
    ASSERT_TRUE(Exec(L"CREATE UNIQUE INDEX IF NOT EXISTS ndx_test_order ON tblLayers(OrderingNumber)"));
    ASSERT_TRUE(layers->loadLayerRows());
    ASSERT_TRUE(layers->addLayer(Layer(L"A"), 1, nullptr));
    ASSERT_TRUE(layers->swapLayerOrder(0, 1));
    EXPECT_EQ(layers->getLayerAt(0)->data.name, CZulString(L"A"));
    EXPECT_EQ(Orders(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(Scalar(L"SELECT OrderingNumber FROM tblLayers WHERE Name='A'"), 0);
    EXPECT_EQ(Scalar(L"SELECT OrderingNumber FROM tblLayers WHERE Name='0'"), 1);
}

TEST_F(LayersJob, SurfaceLevelsFollowTheDefaultLayer) {
    ASSERT_TRUE(layers->loadLayerRows());
    int at = -1;
    ASSERT_TRUE(layers->addLayer(Layer(L"Dtm"), 1, &at));
    const int id = layers->getLayerAt(at)->id;
    ASSERT_TRUE(layers->setSurfaceLayer(L"Ground", id));
    EXPECT_EQ(layers->getSurfaceLayer(L"Ground"), id);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblDtmSurfaceLevels"), 1);
    ASSERT_TRUE(layers->setSurfaceLayer(L"Ground", layers->getDefaultLayerId()));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblDtmSurfaceLevels"), 0);
    EXPECT_EQ(layers->getSurfaceLayer(L"Ground"), layers->getDefaultLayerId());
    EXPECT_FALSE(layers->renameSurfaceLevel(L"Ground", L"Other"));
}
} // namespace

namespace {
TEST_F(LayersJob, MovingTheLastLayerToTheFront) {
    ASSERT_TRUE(layers->loadLayerRows());
    ASSERT_TRUE(layers->addLayer(Layer(L"A"), 1, nullptr));
    ASSERT_TRUE(layers->addLayer(Layer(L"B"), 2, nullptr));
    ASSERT_TRUE(layers->moveLayerTo(2, 0));
    EXPECT_EQ(layers->getLayerAt(0)->data.name, CZulString(L"B"));
    EXPECT_EQ(Orders(), (std::vector<double>{-1.0, 0.0, 1.0}));
    EXPECT_EQ(Scalar(L"SELECT OrderingNumber FROM tblLayers WHERE Name='B'"), -1);
}

TEST_F(LayersJob, BackgroundImageNames) {
    ASSERT_TRUE(layers->loadLayerRows());
    struct Case {
        std::wstring name;
        bool accepted;
    } cases[] = {{std::wstring(255, L'f'), true}, {std::wstring(256, L'g'), false}, {L"a|b.jpg", false},
                 {L"a<b.jpg", false},             {L"a\tb.jpg", false},           {L"", false},
                 {L"site.jpg", true}};
    for (const Case& c : cases) EXPECT_EQ(layers->attachBackgroundImage(0, c.name.c_str()), c.accepted) << c.name;
    EXPECT_EQ(layers->getLayerAt(0)->backgroundImages.size(), 2u);
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCrdBgImageData"), 2);
    ASSERT_TRUE(layers->detachBackgroundImage(0, 0));
    ASSERT_EQ(layers->getLayerAt(0)->backgroundImages.size(), 1u);
    EXPECT_EQ(layers->getLayerAt(0)->backgroundImages[0].second, CZulString(L"site.jpg"));
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCrdBgImageData"), 1);
    // The images come back with the layer rows; a layer with one cannot be deleted.
    CDezDbxLayers again(&job);
    ASSERT_TRUE(again.loadLayerRows());
    EXPECT_EQ(again.getLayerAt(0)->backgroundImages.size(), 1u);
}

TEST_F(LayersJob, AvoidanceRowsOfUnknownLayersAreSkipped) {
    ASSERT_TRUE(layers->loadLayerRows());
    TLayerData data = Layer(L"Avoid");
    data.avoidance = TLayerAvoidance{2.5, 1, 3};
    int at = -1;
    ASSERT_TRUE(layers->addLayer(data, 1, &at));
    ASSERT_TRUE(Exec(L"INSERT INTO tblLayerAvoidance(fkeyLayer,Proximity,AvoidanceMode,SurfaceMode) "
                     L"VALUES (9999,1.0,1,1)"));
    CDezDbxLayers again(&job);
    ASSERT_TRUE(again.loadLayerRows());
    zul_trace::CLogCapture log;
    EXPECT_TRUE(again.loadAvoidance());
    EXPECT_EQ(log.Count(L"Bad avoidance Layer ID(9999)"), 1u);
    const TLayerAvoidance& a = again.getLayerAt(again.findLayerByName(L"Avoid"))->data.avoidance;
    EXPECT_EQ(a.proximity, 2.5);
    EXPECT_EQ(a.mode, 1);
    EXPECT_EQ(a.surfaceMode, 3);
}

TEST_F(LayersJob, LayerDataEquality) {
    TLayerData a = Layer(L"A"), b = Layer(L"A");
    a.avoidance = TLayerAvoidance{5.0, 0, 2};
    EXPECT_TRUE(a == b) << "settings without avoidance are equal whatever their values";
    b.avoidance.mode = 1;
    EXPECT_FALSE(a == b);
    TLayerData copy = a;
    EXPECT_EQ(copy.avoidance.proximity, 0.0) << "copied as all zero";
    b = Layer(L"a");
    EXPECT_FALSE(Layer(L"A") == b) << "names compare with case";
}
} // namespace
