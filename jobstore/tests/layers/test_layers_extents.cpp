// What a layer covers: its extent over images, points, lines and roads as the options ask,
// the roads listed on their layers at load and after, and the marks its points are drawn with.
#include <gtest/gtest.h>

#include <string>

#include "baseutil/zul_trace.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/roads/JoxAlnts.h"
#include "layers/lines_test_env.h"

using zul_text::CZulString;

namespace {
class LayerExtents : public LinesJob {
protected:
    void SetUp() override {
        LinesJob::SetUp();
        survey = AddLayer(L"Survey", TPlotStyle{0x00FF00, 2, 0x00FF00, 1, 2, 0, 0, 0});
        ASSERT_NE(survey, 0);
    }
    // A point stored at (north, east) of the default system; its id.
    int PointAt(const wchar_t* name, double north, double east) {
        const int id = AddPoint(name);
        CZulString sql;
        sql.Format(L"UPDATE tblSoPoints SET C1=%g,C2=%g WHERE keySoPoint=%d", north, east, id);
        EXPECT_TRUE(Exec(sql.c_str()));
        return id;
    }
    // A road along a straight of 100 from (1000, 2000), on the layer (0: none); its id.
    int AddRoad(const wchar_t* name, int layerId) {
        Jox::CAlignements* model = job.getRoads();
        EXPECT_NE(model, nullptr);
        if (!model) return 0;
        CRoadHal hal;
        EXPECT_TRUE(hal.SetName(name));
        hal.SetStartPosition(1000.0, 2000.0, 0.0);
        hal.SetStartStation(0.0);
        CDbAlntHeSegment straight;
        EXPECT_TRUE(straight.SetLength(100.0));
        hal.AddElement(straight);
        const int h = model->hals().add(hal);
        EXPECT_GE(h, 0);
        Jox::CRoad road;
        EXPECT_TRUE(road.SetName(name));
        road.setHal(model->getHalAt(h));
        road.setLayerId(layerId);
        const int r = model->roads().add(road);
        EXPECT_GE(r, 0);
        return r < 0 ? 0 : model->getRoadAt(r)->getId();
    }
    TLayerRecord& Record(int layerId) { return *layers->findLayerRecord(layerId); }
    int survey = 0;
};

void ExpectBox(const TLayerBox& box, double minX, double minY, double maxX, double maxY, const std::string& what) {
    ASSERT_FALSE(box.empty) << what;
    EXPECT_NEAR(box.minX, minX, 1e-6) << what;
    EXPECT_NEAR(box.minY, minY, 1e-6) << what;
    EXPECT_NEAR(box.maxX, maxX, 1e-6) << what;
    EXPECT_NEAR(box.maxY, maxY, 1e-6) << what;
}

TEST_F(LayerExtents, TheExtentTakesInWhatTheOptionsAskFor) {
    const int p1 = PointAt(L"P1", 10.0, 20.0), p2 = PointAt(L"P2", 30.0, 50.0);
    const int line = lines->createUncodedLine(L"Edge", false, nullptr, survey);
    ASSERT_GE(line, 0);
    ASSERT_TRUE(lines->appendPoint(line, p1, L"", L""));
    ASSERT_TRUE(lines->appendPoint(line, p2, L"", L""));
    AddRoad(L"Main", survey);
    ASSERT_EQ(job.getLayers(), layers);
    ASSERT_TRUE(job.areStoresReady());
    TLayerRecord& layer = Record(survey);
    ASSERT_EQ(layer.lines.size(), 1u);
    ASSERT_EQ(layer.roads.size(), 1u);
    EXPECT_TRUE(layer.points.empty()) << "the line's points stay on the default layer";
    layer.firstImageExtent.add(-5.0, -6.0);
    layer.firstImageExtent.add(-4.0, -3.0);

    const TLayerExtentOptions none{false, false, false, false, false};
    const TLayerExtentOptions onlyLines{false, false, true, false, false};
    const TLayerExtentOptions onlyRoads{false, false, false, true, false};
    TLayerBox box;
    layer.importedVisible = false;
    layers->getLayerExtent(layer, box, &none);
    EXPECT_TRUE(box.empty) << "nothing asked for, no images shown";
    layers->getLayerExtent(layer, box, &onlyLines);
    ExpectBox(box, 10.0, 20.0, 30.0, 50.0, "the line's vertices");
    layers->getLayerExtent(layer, box, &onlyRoads);
    ExpectBox(box, 1000.0, 2000.0, 1100.0, 2000.0, "the road's centre line");
    layer.importedVisible = true;
    layers->getLayerExtent(layer, box, &none);
    ExpectBox(box, -5.0, -6.0, -4.0, -3.0, "the images of a layer that shows them");
    layers->getLayerExtent(layer, box);
    ExpectBox(box, -5.0, -6.0, 1100.0, 2000.0, "everything without options");

    // The default layer's points: the same box the point extent gives.
    TLayerRecord& def = Record(0);
    const TLayerExtentOptions onlyPoints{true, true, false, false, false};
    def.importedVisible = false;
    layers->getLayerExtent(def, box, &onlyPoints);
    const TLayerBox points = layers->getPointExtent(def, false, true);
    ASSERT_FALSE(points.empty);
    ExpectBox(box, points.minX, points.minY, points.maxX, points.maxY, "the points");
    layers->getLayerExtent2(def, box, &onlyPoints);
    const TLayerBox map = layers->getPointExtent(def, true, true);
    ExpectBox(box, map.minX, map.minY, map.maxX, map.maxY, "the points' map box");
}

TEST_F(LayerExtents, RoadsAreListedOnTheirLayersAtLoadAndFollowTheirNotices) {
    const int onSurvey = AddRoad(L"Main", survey);
    const int loose = AddRoad(L"Side", 0);
    zul_trace::CLogCapture log;
    ASSERT_EQ(job.getLayers(), layers);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 0u);
    TLayerRecord& layer = Record(survey);
    TLayerRecord& def = Record(0);
    EXPECT_EQ(layer.roads, std::vector<int>{onSurvey});
    EXPECT_EQ(def.roads, std::vector<int>{loose}) << "a road without a layer shows on the default layer";
    EXPECT_FALSE(layers->deleteLayer(layers->indexOfRecord(&layer))) << "a layer with a road stays";

    Jox::CRoad* side = job.getRoads()->getRoad(loose);
    ASSERT_NE(side, nullptr);
    layers->onRoadAdded(side);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 1u) << "a road listed twice";
    EXPECT_EQ(def.roads, std::vector<int>{loose});
    layers->onRoadLayerChanged(loose, survey, 0);
    EXPECT_EQ(layer.roads, (std::vector<int>{onSurvey, loose}));
    EXPECT_TRUE(def.roads.empty());
    layers->onRoadLayerChanged(onSurvey, 0, layers->getDefaultLayerId());
    EXPECT_EQ(layer.roads, (std::vector<int>{onSurvey, loose})) << "not on the old layer: nothing moves";
    layers->onRoadRemoved(side);
    layers->onRoadRemoved(job.getRoads()->getRoad(onSurvey));
    EXPECT_TRUE(layer.roads.empty());
    layers->onRoadRemoved(side);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 2u) << "a road no layer lists";
}

TEST_F(LayerExtents, APointIsMarkedByItsOwnValuesThenItsCodesThenItsLayers) {
    const Jox::CCodeDef* coded = AddCode(L"Tree", CodeTypePoint, TPlotStyle{0x0000FF, -2, -1, -1, 255, -1, -1, -1});
    ASSERT_NE(coded, nullptr);
    struct Case {
        std::pair<int, int> own;
        bool withCode;
        std::pair<int, int> drawn;
    } cases[] = {
        {{-1, -1}, true, {0x0000FF, 2}},  // the code's colour; its by-default style is the layer's
        {{-2, 7}, true, {0x00FF00, 7}},   // own by-default goes to the layer, own style wins
        {{0xABCDEF, -1}, true, {0xABCDEF, 2}},
        {{-1, -2}, false, {0x00FF00, 2}}, // without a code both go to the layer
        {{5, 6}, false, {5, 6}},
    };
    ASSERT_EQ(job.getLayers(), layers);
    TLayerRecord& layer = Record(survey);
    std::shared_ptr<Jox::CPointCache> cache = layers->heldPointCache();
    ASSERT_TRUE(cache);
    int id = 900;
    for (const Case& c : cases) {
        ++id;
        Jox::CCachedPointPtr point = Jox::CCachedPoint::Create(id, L"M" + std::to_wstring(id));
        ASSERT_TRUE(layers->addPointEntry(layer, {id, c.withCode ? coded : nullptr, point}));
        point->SetPlotAttrs(c.own);
        std::pair<int, int> out{0, 0};
        ASSERT_TRUE(layers->getPointPlotStyle(layer, out, *point)) << id;
        EXPECT_EQ(out, c.drawn) << c.own.first << "," << c.own.second;
    }
    std::pair<int, int> out{0, 0};
    EXPECT_FALSE(layers->getPointPlotStyle(layer, out, *Jox::CCachedPoint::Create(5000, L"ELSEWHERE")));
    zul_trace::CLogCapture log;
    ASSERT_TRUE(layers->addPointEntry(layer, {7000, nullptr, nullptr}));
    EXPECT_FALSE(layers->getPointPlotStyle(layer, out, layers->indexOfPoint(layer, 7000)));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 1u) << "an entry without its point";
}
} // namespace

namespace {
// Drawings whose files were missing are shown once after the open, in one message.
TEST_F(LinesJob, MissingBackgroundDrawingsAreReportedOnceInOneMessage) {
    struct Case {
        std::vector<const wchar_t*> names;
        const wchar_t* message;
    } cases[] = {{{L"site.vec"}, L"Message (error): Background drawing site.vec could not be found"},
                 {{L"a.vec", L"b.vec"}, L"Message (error): Background drawings a.vec, b.vec could not be found"}};
    for (const Case& c : cases) {
        for (const wchar_t* name : c.names) layers->missingBackgroundDrawings().push_back(name);
        zul_trace::CLogCapture log;
        job.reportMissingBackgroundDrawings();
        EXPECT_EQ(log.Count(c.message), 1u) << c.message;
        EXPECT_EQ(log.Count(L"Message ("), 1u);
        EXPECT_TRUE(layers->missingBackgroundDrawings().empty());
        job.reportMissingBackgroundDrawings();
        EXPECT_EQ(log.Count(L"Message ("), 1u) << "nothing more to report";
    }
}
} // namespace
