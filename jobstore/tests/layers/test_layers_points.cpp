// The layers' point lists over a real job: the staged load of the point cache, the listing of
// points on their layers, the point and point-code notifications and the point extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "baseutil/zul_paths.h"
#include "baseutil/zul_trace.h"
#include "jobstore/codes/DezDbxAttrs.h"
#include "jobstore/points/DezDbxSoPoint.h"
#include "jobstore/points/PointCursors.h"
#include "jobstore/points/PointTables.h"
#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointCacheFile.h"
#include "layers/lines_test_env.h"

using zul_text::CZulString;

namespace {
// (point id, code id or 0) as a layer lists them.
using Listed = std::vector<std::pair<int, int>>;

class LayerPoints : public LinesJob {
protected:
    void SetUp() override {
        LinesJob::SetUp();
        const TPlotStyle style{0x00FF00, 2, 0x00FF00, 1, 2, 0, 0, 0};
        fences = AddLayer(L"Fences", style);
        trees = AddLayer(L"Trees", style);
        mine = AddLayer(L"Mine", style);
        fence = AddCodeOnLayer(L"FENCE", fences);
        tree = AddCodeOnLayer(L"TREE", trees);
        loose = AddCodeOnLayer(L"LOOSE", 0);
        ASSERT_TRUE(fence && tree && loose);
    }
    Jox::CCodeDef* AddCodeOnLayer(const wchar_t* name, int layerId) {
        Jox::CCodeDef code{name};
        EXPECT_TRUE(code.setCodeType(CodeTypePoint));
        if (layerId) {
            EXPECT_TRUE(code.setLayerId(layerId));
        }
        return codeDefs->findById(codeDefs->addCode(code, name, L""));
    }
    void Code(int point, const Jox::CCodeDef* code) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblCodesToPts(fkeyPoint,fkeyCodeDef,CodeString) VALUES (%d,%d,'')", point,
                   code->getId());
        ASSERT_TRUE(Exec(sql.c_str()));
    }
    void OwnLayer(int point, int layerId) {
        CZulString sql;
        sql.Format(L"UPDATE tblSoPoints SET fkeyLayer=%d WHERE keySoPoint=%d", layerId, point);
        ASSERT_TRUE(Exec(sql.c_str()));
    }
    void Plot(int point, const wchar_t* color, const wchar_t* style) {
        CZulString sql;
        sql.Format(L"INSERT INTO tblPointPlotAttrs(fkeySoPoint,MarkColor,MarkStyleIndex) VALUES (%d,%ls,%ls)", point,
                   color, style);
        ASSERT_TRUE(Exec(sql.c_str()));
    }
    Listed On(int layerId) {
        Listed out;
        TLayerRecord* r = layers->findLayerRecord(layerId);
        if (!r) return out;
        for (const TLayerPointEntry& e : r->points) {
            EXPECT_TRUE(e.point && e.point->GetId() == e.pointId) << "every entry holds its cached point";
            out.emplace_back(e.pointId, e.code ? e.code->getId() : 0);
        }
        return out;
    }
    std::vector<int> CodesOf(int point) {
        std::vector<int> ids;
        for (const Jox::CCodeDef* c : layers->heldPointCache()->GetCodesOf(point)) ids.push_back(c ? c->getId() : 0);
        return ids;
    }
    int Default() { return layers->getDefaultLayerId(); }
    // A point at a place of the default (WGS84, radians) system; its id.
    int Point(const wchar_t* name, double lat = 0.5, double lon = 0.2) {
        const int id = AddPoint(name);
        CZulString sql;
        sql.Format(L"UPDATE tblSoPoints SET C1=%.9f,C2=%.9f WHERE keySoPoint=%d", lat, lon, id);
        EXPECT_TRUE(Exec(sql.c_str()));
        sql.Format(
            L"UPDATE tblStations SET C1=%.9f,C2=%.9f WHERE keyStation=(SELECT fkeyStationDef FROM tblSoPoints "
            L"WHERE keySoPoint=%d)",
            lat, lon, id);
        EXPECT_TRUE(Exec(sql.c_str()));
        return id;
    }

    int fences = 0, trees = 0, mine = 0;
    Jox::CCodeDef *fence = nullptr, *tree = nullptr, *loose = nullptr;
};

// A point with codes of two layers, one with its own layer, one coded without a code layer,
// one without codes, one deleted: each listed where it belongs, the cache holding them all.
TEST_F(LayerPoints, AnOpenedJobListsEveryPointOnItsLayersAndCachesItsCodesAndPlotValues) {
    const int both = Point(L"BOTH"), owned = Point(L"OWNED"), plain = Point(L"PLAIN"), loosePt = Point(L"LOOSE1"),
              gone = Point(L"GONE");
    Code(both, fence);
    Code(both, tree);
    Code(owned, fence);
    OwnLayer(owned, mine);
    Code(loosePt, loose);
    Plot(both, L"255", L"3");
    Plot(plain, L"NULL", L"7");
    ASSERT_TRUE(Exec((L"DELETE FROM tblSoPoints WHERE keySoPoint=" + std::to_wstring(gone)).c_str()));

    zul_trace::CLogCapture log;
    ASSERT_EQ(job.getLayers(), layers);
    ASSERT_TRUE(job.areStoresReady());
    EXPECT_EQ(On(fences), (Listed{{both, fence->getId()}}));
    EXPECT_EQ(On(trees), (Listed{{both, tree->getId()}}));
    EXPECT_EQ(On(mine), (Listed{{owned, fence->getId()}})) << "the own layer wins over the code's";
    EXPECT_EQ(On(Default()), (Listed{{plain, 0}, {loosePt, loose->getId()}}));

    std::shared_ptr<Jox::CPointCache> cache = layers->getPointCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache, job.getPointCache()) << "the job's own cache";
    EXPECT_EQ(cache->GetPending(), 0u);
    EXPECT_EQ(cache->GetCount(), 4);
    EXPECT_EQ(cache->GetCodeLinkCount(), 4);
    EXPECT_EQ(CodesOf(both), (std::vector<int>{fence->getId(), tree->getId()}));
    EXPECT_EQ(CodesOf(plain), (std::vector<int>{}));
    struct Case {
        int id;
        std::pair<int, int> plot;
        int layer;
    } cases[] = {{both, {255, 3}, 0}, {owned, {-1, -1}, mine}, {plain, {-1, 7}, 0}, {loosePt, {-1, -1}, 0}};
    for (const Case& c : cases) {
        Jox::CCachedPointPtr p = cache->FindById(c.id);
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(p->GetPlotAttrs(), c.plot) << c.id;
        EXPECT_EQ(p->GetLayerKey(), c.layer) << c.id;
        EXPECT_TRUE(p->GetCoords().has(TCoords::HasFirst)) << "plane coordinates computed for " << c.id;
        EXPECT_TRUE(p->GetMapCoords().has(TCoords::HasFirst)) << "map coordinates computed for " << c.id;
    }
    EXPECT_FALSE(cache->FindById(gone));

    // Each stage ran once, in the order points, coordinates, plot values, codes.
    const std::vector<std::wstring> stages = {
        L"POINT-CACHE   -->   LOAD-POINTS Time=(",
        L"POINT-CACHE   -->   COMPUTE-PLANE-COORDS Time=(",
        L"POINT-CACHE   -->   COMPUTE-MAP-COORDS Time=(",
        L"PTS-TO-CODES START-TO-LOAD...",
        L"PTS-TO-CODES IS-LOADED! Time=(",
        L"CLayersBase::internal_RepopulateLayersFromPointCache() STARTED",
        L"CLayersBase::internal_RepopulateLayersFromPointCache() FINISHED; time: "};
    EXPECT_EQ(job.getLines(), lines);
    EXPECT_EQ(layers->getPointCache(), cache) << "asked again, nothing loads again";
    const std::vector<std::wstring> lines = log.Lines();
    size_t last = 0;
    for (const std::wstring& stage : stages) {
        EXPECT_EQ(log.Count(stage), 1u) << stage;
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::wstring& l) { return l.find(stage) != std::wstring::npos; });
        ASSERT_NE(at, lines.end()) << stage;
        EXPECT_GE(static_cast<size_t>(at - lines.begin()), last) << stage << " comes in its order";
        last = static_cast<size_t>(at - lines.begin());
    }
    EXPECT_EQ(log.Count(L"LoadNotesToCache failed"), 0u);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: PointCache"), 0u) << "every point has its plane and map place";
    EXPECT_EQ(log.Count(L"ASSERTION FAILED"), 0u) << "roads are listed on their layers too";
}

TEST_F(LayerPoints, ACodeWhoseLayerIsNotSignificantLeavesThePointOnTheDefaultLayer) {
    const int p = AddPoint(L"P");
    Code(p, fence);
    fence->setSignificance(true, false);
    ASSERT_TRUE(job.getLayers());
    EXPECT_EQ(On(fences), Listed{});
    EXPECT_EQ(On(Default()), (Listed{{p, fence->getId()}}));
}

TEST_F(LayerPoints, AStoredCodeUnknownToTheLibraryFailsTheLoadAndLeavesTheStoreUnloaded) {
    const int p = AddPoint(L"P");
    // A code row written behind the library's back: the cached code definitions do not know it.
    ASSERT_TRUE(Exec(L"INSERT INTO tblCodeDefs(nameCode) VALUES ('GHOST')"));
    const int ghost = job.getConnection()->getLastCreatedRowId();
    ASSERT_EQ(codeDefs->findById(ghost), nullptr);
    ASSERT_TRUE(Exec((L"INSERT INTO tblCodesToPts(fkeyPoint,fkeyCodeDef,CodeString) VALUES (" + std::to_wstring(p) +
                      L"," + std::to_wstring(ghost) + L",'')")
                         .c_str()));
    zul_trace::CLogCapture log;
    EXPECT_FALSE(layers->load());
    EXPECT_FALSE(layers->isLoaded());
    EXPECT_EQ(layers->heldPointCache(), nullptr) << "no cache is installed from a failed load";
    EXPECT_EQ(log.Count(L"PTS-TO-CODES IS-LOADED!"), 0u);
    EXPECT_EQ(log.Count(L"PTS-TO-CODES START-TO-LOAD..."), 1u);
    EXPECT_TRUE(job.getPointCache()->IsPending(Jox::CPointCache::PartCodeLinks));
}

// The points stage takes the cache file while its digest matches the points and the table
// otherwise; the other stages read the job either way.
TEST_F(LayerPoints, ThePointsComeFromTheCacheFileWhileItMatchesAndFromTheTableOtherwise) {
    const int a = Point(L"ALPHA"), b = Point(L"BETA");
    Code(a, fence);
    ASSERT_TRUE(job.getLayers());
    std::shared_ptr<Jox::CPointCache> cache = layers->heldPointCache();
    ASSERT_TRUE(cache);
    ASSERT_TRUE(Jox::SavePointCacheFile(&job));
    CZulString path;
    job.getPointCacheFilePath(path);
    const std::string file = zul_util::ToUtf8Path(path);

    // One unit of the first record's name changed behind the digest's back: only a load
    // from the file can show it.
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t keyLength = static_cast<unsigned char>(bytes[8]);
    const size_t record = 12 + keyLength + 54;
    ASSERT_GT(bytes.size(), record + 224);
    const int firstId = static_cast<unsigned char>(bytes[record + 4]) | (static_cast<unsigned char>(bytes[record + 5]) << 8);
    ASSERT_TRUE(firstId == a || firstId == b);
    bytes[record + 36] = 'Z';
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto reload = [&] {
        cache->clear();
        EXPECT_EQ(job.getLayers(), layers);
        EXPECT_TRUE(layers->isLoaded());
    };
    {
        zul_trace::CLogCapture log;
        reload();
        EXPECT_EQ(log.Count(L"POINT-CACHE   -->   LOADED FROM FILE DONE"), 1u);
        EXPECT_EQ(log.Count(L"POINT-CACHE   -->   LOAD-POINTS Time=("), 1u);
        ASSERT_EQ(cache->GetCount(), 2);
        EXPECT_EQ(cache->FindById(firstId)->GetName().GetAt(0), L'Z') << "the points are the file's";
        EXPECT_EQ(On(fences), (Listed{{a, fence->getId()}})) << "the codes of points still come from the job";
        EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
        EXPECT_TRUE(cache->FindById(a)->GetCoords().has(TCoords::HasFirst));
    }
    // A point renamed since: the file is stale and the table gives the points.
    ASSERT_TRUE(Exec((L"UPDATE tblSoPoints SET Name='GAMMA' WHERE keySoPoint=" + std::to_wstring(b)).c_str()));
    {
        zul_trace::CLogCapture log;
        reload();
        EXPECT_EQ(log.Count(L"POINT-CACHE   -->   LOADED FROM FILE FAILED"), 1u);
        ASSERT_EQ(cache->GetCount(), 2);
        EXPECT_EQ(cache->FindById(b)->GetName(), CZulString(L"GAMMA"));
        EXPECT_EQ(cache->FindById(a)->GetName(), CZulString(L"ALPHA"));
        EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    }
    // Without a file the table gives them quietly.
    ASSERT_TRUE(std::filesystem::remove(std::filesystem::u8path(file)));
    {
        zul_trace::CLogCapture log;
        reload();
        EXPECT_EQ(log.Count(L"LOADED FROM FILE"), 0u);
        EXPECT_EQ(cache->GetCount(), 2);
        EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 0u);
    }
}

// ---- After the load: the lists follow the codes saved and the point notifications ----
class LoadedLayerPoints : public LayerPoints {
protected:
    void SetUp() override {
        LayerPoints::SetUp();
        a = Point(L"A");
        b = Point(L"B");
        ASSERT_TRUE(job.getLayers());
        ASSERT_TRUE(job.areStoresReady());
        cache = layers->heldPointCache();
        ASSERT_TRUE(cache);
    }
    bool Save(int point, std::vector<Jox::CCodeDef*> codes, bool replace) {
        CCodesAttrValsWithDefs list(&job);
        for (Jox::CCodeDef* c : codes) list.addCode(c, L"");
        return list.saveCodes(point, replace, false);
    }
    int a = 0, b = 0;
    std::shared_ptr<Jox::CPointCache> cache;
};

TEST_F(LoadedLayerPoints, SavingCodesMovesThePointAndReplacingWithNoneBringsItBack) {
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}}));
    ASSERT_TRUE(Save(a, {fence, loose}, false));
    EXPECT_EQ(On(fences), (Listed{{a, fence->getId()}}));
    EXPECT_EQ(On(Default()), (Listed{{a, loose->getId()}, {b, 0}})) << "the entry without code is gone";
    EXPECT_EQ(CodesOf(a), (std::vector<int>{fence->getId(), loose->getId()}));
    ASSERT_TRUE(Save(a, {tree}, true));
    EXPECT_EQ(On(fences), Listed{});
    EXPECT_EQ(On(trees), (Listed{{a, tree->getId()}}));
    EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    ASSERT_TRUE(Save(a, {}, true));
    EXPECT_EQ(On(trees), Listed{});
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}}));
    EXPECT_EQ(CodesOf(a), std::vector<int>{});
    // What the lists say is what a fresh listing from the cache says.
    ASSERT_TRUE(Save(b, {tree}, false));
    const Listed before = On(trees);
    layers->repopulateLayers(0, 0, 0);
    EXPECT_EQ(On(trees), before);
    EXPECT_EQ(On(trees), (Listed{{b, tree->getId()}}));
}

// Codes the job refuses to store leave the lists and the cache as they were.
TEST_F(LoadedLayerPoints, CodesTheJobRefusesLeaveTheListsAsTheyWere) {
    ASSERT_TRUE(Save(a, {tree}, false));
    ASSERT_TRUE(Exec(L"CREATE TEMP TRIGGER refuseCodes BEFORE INSERT ON tblCodesToPts BEGIN "
                     L"SELECT RAISE(ABORT,'refused'); END"));
    zul_trace::CLogCapture log;
    EXPECT_FALSE(Save(a, {fence}, true));
    EXPECT_FALSE(Save(b, {fence}, false));
    EXPECT_EQ(On(fences), Listed{});
    EXPECT_EQ(On(trees), (Listed{{a, tree->getId()}}));
    EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    EXPECT_EQ(CodesOf(a), std::vector<int>{tree->getId()});
    EXPECT_EQ(CodesOf(b), std::vector<int>{});
    EXPECT_EQ(Scalar(L"SELECT count(*) FROM tblCodesToPts"), 1) << "the replaced code is back";
}

TEST_F(LoadedLayerPoints, AnEmptiedCacheIsReadAgainAndItsPointsListedAgain) {
    ASSERT_TRUE(Save(a, {fence}, false));
    cache->clear();
    EXPECT_FALSE(layers->isLoaded()) << "an emptied cache is not complete";
    EXPECT_FALSE(job.areStoresReady());
    ASSERT_EQ(job.getLayers(), layers);
    EXPECT_TRUE(layers->isLoaded());
    EXPECT_EQ(layers->heldPointCache(), cache) << "the same cache, read again";
    EXPECT_EQ(cache->GetCount(), 2);
    EXPECT_EQ(On(fences), (Listed{{a, fence->getId()}}));
    EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    EXPECT_EQ(layers->findLayerRecord(fences)->points[0].point, cache->FindById(a))
        << "the lists hold the points read again, not the ones emptied out";
}

TEST_F(LoadedLayerPoints, DeletingThePointsCodesListsItWithoutCodes) {
    ASSERT_TRUE(Save(a, {fence}, false));
    ASSERT_TRUE(CCodesAttrValsWithDefs::deleteCodesOfPoint(&job, a));
    EXPECT_EQ(On(fences), Listed{});
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}}));
    EXPECT_EQ(CodesOf(a), std::vector<int>{});
}

TEST_F(LoadedLayerPoints, CodeNotifications) {
    Jox::CCachedPointPtr pa = cache->FindById(a);
    layers->onCodeAddedToPoint(pa, fence);
    layers->onCodeAddedToPoint(pa, tree);
    EXPECT_EQ(On(fences), (Listed{{a, fence->getId()}}));
    EXPECT_EQ(On(trees), (Listed{{a, tree->getId()}}));
    EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    layers->onCodeRemovedFromPoint(pa, fence);
    EXPECT_EQ(On(fences), Listed{});
    EXPECT_EQ(On(trees), (Listed{{a, tree->getId()}})) << "the other code keeps its entry";
    layers->onCodeRemovedFromPoint(pa, tree);
    EXPECT_EQ(On(trees), Listed{});
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}})) << "the last code gone, the point shows on the default layer";
    EXPECT_EQ(CodesOf(a), std::vector<int>{});
    layers->onPointCodesRemoved(b);
    EXPECT_EQ(On(Default()), (Listed{{a, 0}}));
    layers->onPointRelisted(b);
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}}));
    zul_trace::CLogCapture log;
    layers->onPointRelisted(99999);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 1u) << "an unknown point";
}

// Codes stored behind the cache's back: refreshing the committed points reads again only their
// codes, the other points keep their links, and the lists end as a full listing says. A few
// points are read by their own rows, many in one pass over the table.
TEST_F(LoadedLayerPoints, ACommitReadsAgainOnlyTheCodesOfThePointsItTouched) {
    ASSERT_TRUE(Save(b, {fence}, false));
    for (const int touched : {1, 20}) {
        SCOPED_TRACE(touched);
        std::vector<int> ids{a};
        while (static_cast<int>(ids.size()) < touched)
            ids.push_back(Point((L"T" + std::to_wstring(touched) + L"_" + std::to_wstring(ids.size())).c_str()));
        ASSERT_EQ(job.getLayers(), layers);
        ASSERT_TRUE(job.areStoresReady());
        for (int id : ids) Code(id, touched == 1 ? tree : loose);
        Jox::RefreshCachedPoints(&job, *cache, ids);
        EXPECT_TRUE(cache->IsPending(Jox::CPointCache::PartCodeLinks));
        EXPECT_EQ(cache->GetStaleLinkIds(), ids);
        EXPECT_EQ(CodesOf(b), std::vector<int>{fence->getId()}) << "an untouched point keeps its links";
        ASSERT_EQ(job.getLayers(), layers);
        EXPECT_TRUE(job.areStoresReady());
        EXPECT_EQ(cache->GetStaleLinkIds(), std::vector<int>{});
        for (int id : ids) {
            const std::vector<int> expected =
                id == a && touched == 20 ? std::vector<int>{tree->getId(), loose->getId()}
                                         : std::vector<int>{(touched == 1 ? tree : loose)->getId()};
            EXPECT_EQ(CodesOf(id), expected) << id;
        }
        const Listed onTrees = On(trees), onDefault = On(Default()), onFences = On(fences);
        EXPECT_EQ(onTrees, (Listed{{a, tree->getId()}}));
        EXPECT_EQ(onFences, (Listed{{b, fence->getId()}}));
        EXPECT_EQ(static_cast<int>(onDefault.size()), touched == 1 ? 0 : 20) << "every loose-coded point, none uncoded";
        layers->repopulateLayers(0, 0, 0);
        EXPECT_EQ(On(trees), onTrees);
        EXPECT_EQ(On(fences), onFences);
        EXPECT_EQ(On(Default()), onDefault);
    }
}

// Codes saved while links wait to be read are listed by the reading; codes added to a point
// whose links are known join them without any reading, as a full listing would show them.
TEST_F(LoadedLayerPoints, SavedCodesJoinKnownLinksAndWaitingOnesAreReadAgain) {
    ASSERT_TRUE(Save(a, {fence}, false));
    ASSERT_TRUE(Save(b, {fence}, false));
    Jox::RefreshCachedPoints(&job, *cache, {a, b});
    ASSERT_TRUE(Save(a, {tree, tree}, true));
    EXPECT_EQ(cache->GetStaleLinkIds(), (std::vector<int>{a, b}));
    ASSERT_EQ(job.getLayers(), layers);
    EXPECT_FALSE(cache->IsPending(Jox::CPointCache::PartCodeLinks));
    EXPECT_EQ(CodesOf(a), std::vector<int>{tree->getId()});
    EXPECT_EQ(CodesOf(b), std::vector<int>{fence->getId()});
    EXPECT_EQ(On(trees), (Listed{{a, tree->getId()}})) << "listed once, as the job keeps it once";
    ASSERT_TRUE(Save(b, {tree}, false));
    EXPECT_FALSE(cache->IsPending(Jox::CPointCache::PartCodeLinks));
    EXPECT_EQ(CodesOf(b), (std::vector<int>{fence->getId(), tree->getId()}));
    const Listed onTrees = On(trees), onFences = On(fences);
    EXPECT_EQ(onTrees, (Listed{{a, tree->getId()}, {b, tree->getId()}}));
    EXPECT_EQ(onFences, (Listed{{b, fence->getId()}}));
    layers->repopulateLayers(0, 0, 0);
    EXPECT_EQ(On(trees), onTrees);
    EXPECT_EQ(On(fences), onFences);
}

TEST_F(LoadedLayerPoints, PointLayerChangesAndDeletion) {
    layers->onPointLayerChanged(a, mine, 0);
    EXPECT_EQ(On(mine), (Listed{{a, 0}}));
    EXPECT_EQ(cache->FindById(a)->GetLayerKey(), mine);
    EXPECT_EQ(On(Default()), (Listed{{b, 0}}));
    layers->onPointLayerChanged(a, 0, mine);
    EXPECT_EQ(On(mine), Listed{});
    EXPECT_EQ(On(Default()), (Listed{{a, 0}, {b, 0}})) << "layer 0 is the default layer";
    layers->onPointDeleted(b);
    EXPECT_EQ(On(Default()), (Listed{{a, 0}}));
    EXPECT_FALSE(cache->FindById(b));
    EXPECT_EQ(cache->GetCount(), 1);

    // A point added is cached and listed once, however often it is reported.
    Jox::CCachedPointPtr c = Jox::CCachedPoint::Create(777, L"C");
    c->SetLayerKey(trees);
    layers->onPointAdded(c);
    layers->onPointReloaded(Jox::CCachedPoint::CreateCopy(*c));
    EXPECT_EQ(On(trees), (Listed{{777, 0}}));
    EXPECT_EQ(cache->GetCount(), 2);
    layers->onPointRenamed(777, L"C2");
    EXPECT_EQ(cache->FindById(777)->GetName(), CZulString(L"C2"));
    const std::pair<int, int> plot(5, 6);
    layers->onPointPlotAttrsChanged(777, &plot);
    EXPECT_EQ(cache->FindById(777)->GetPlotAttrs(), plot);
    layers->onPointPlotAttrsChanged(777, nullptr);
    EXPECT_EQ(cache->FindById(777)->GetPlotAttrs(), std::make_pair(-1, -1));
    layers->onPointKindChanged(777, 7, 0x40);
    EXPECT_EQ(cache->FindById(777)->GetKind(), 7);
    EXPECT_EQ(cache->FindById(777)->GetTypeFlags(), 0x40);
}

TEST_F(LoadedLayerPoints, PointExtentsWidenOnAddAndAnyMovedPointInvalidatesEveryLayer) {
    TLayerRecord& def = *layers->findLayerRecord(Default());
    TLayerRecord& tr = *layers->findLayerRecord(trees);
    const TLayerBox box = layers->getPointExtent(def, false, true);
    ASSERT_FALSE(box.empty);
    const TCoords& pa = cache->FindById(a)->GetCoords();
    EXPECT_DOUBLE_EQ(box.minX, pa.c[0]);
    EXPECT_DOUBLE_EQ(box.maxX, pa.c[0]) << "both points stand at the same place";
    EXPECT_TRUE(layers->getPointExtent(tr, false, true).empty);
    const TLayerBox map = layers->getPointExtent(def, true, true);
    ASSERT_FALSE(map.empty);
    EXPECT_DOUBLE_EQ(map.minY, cache->FindById(a)->GetMapCoords().c[1]) << "the second box is of map coordinates";
    EXPECT_TRUE(def.firstExtentValid && tr.firstExtentValid);

    // A point added to a layer whose box is current widens it in place.
    Jox::CCachedPointPtr far = Jox::CCachedPoint::CreateCopy(*cache->FindById(a));
    far->SetId(555);
    far->SetName(L"FAR");
    zul::csx::CUserCoords moved = far->GetPointCoords();
    moved[0] += 0.01;
    far->SetPointCoords(moved);
    far->SetLayerKey(trees);
    layers->onPointAdded(far);
    EXPECT_TRUE(tr.firstExtentValid);
    const TLayerBox widened = tr.firstExtent;
    ASSERT_FALSE(widened.empty);
    EXPECT_DOUBLE_EQ(widened.minX, cache->FindById(555)->GetCoords().c[0]);
    EXPECT_EQ(layers->getPointExtent(tr, false, true).minX, widened.minX) << "the widened box is the true box";

    // Moving a point of the default layer invalidates the boxes of every layer.
    zul::csx::CUserCoords shifted = cache->FindById(a)->GetPointCoords();
    shifted[0] += 0.001;
    layers->onPointCoordsChanged(a, shifted);
    EXPECT_FALSE(def.firstExtentValid);
    EXPECT_FALSE(tr.firstExtentValid);
    const TLayerBox after = layers->getPointExtent(def, false, true);
    const double xa = cache->FindById(a)->GetCoords().c[0], xb = cache->FindById(b)->GetCoords().c[0];
    ASSERT_NE(xa, xb);
    EXPECT_DOUBLE_EQ(after.minX, std::min(xa, xb));
    EXPECT_DOUBLE_EQ(after.maxX, std::max(xa, xb));

    // Kind 7 counts only with the option; a different option recomputes.
    layers->onPointKindChanged(a, 7, 0);
    const TLayerBox without7 = layers->getPointExtent(def, false, false);
    EXPECT_DOUBLE_EQ(without7.minX, xb) << "only B is left";
    EXPECT_DOUBLE_EQ(without7.maxX, xb);
    EXPECT_FALSE(def.firstExtentOption);
}
TEST_F(LoadedLayerPoints, ConversionsGoThroughTheCacheBothWays) {
    Jox::CCachedPointPtr pa = cache->FindById(a);
    const zul::csx::CUserCoords own = pa->GetPointCoords();
    const zul::csx::CCs* wgs = own.getCsOrNull();
    ASSERT_NE(wgs, nullptr);
    CLayersBase& store = *layers;
    // First the working (plane) set, then the map set.
    for (const bool first : {true, false}) {
        const char* name = first ? "first" : "second";
        const TCoords expected = first ? pa->GetCoords() : pa->GetMapCoords();
        TCoords there, back;
        ASSERT_TRUE(first ? store.convertToFirstSystem(own, there) : store.convertToSecondSystem(own, there)) << name;
        EXPECT_DOUBLE_EQ(there.c[0], expected.c[0]) << name;
        EXPECT_DOUBLE_EQ(there.c[1], expected.c[1]) << name;
        ASSERT_TRUE(first ? store.convertFromFirstSystem(back, *wgs, there)
                          : store.convertFromSecondSystem(back, *wgs, there))
            << name;
        EXPECT_NEAR(back.c[0], 0.5, 1e-9) << name;
        EXPECT_NEAR(back.c[1], 0.2, 1e-9) << name;
    }
    // Without a cache that loads, nothing converts.
    cache->clear();
    ASSERT_TRUE(Exec(L"INSERT INTO tblCodeDefs(nameCode) VALUES ('GHOST')"));
    CZulString sql;
    sql.Format(L"INSERT INTO tblCodesToPts(fkeyPoint,fkeyCodeDef,CodeString) VALUES (%d,%d,'')", a,
               job.getConnection()->getLastCreatedRowId());
    ASSERT_TRUE(Exec(sql.c_str()));
    TCoords out;
    zul_trace::CLogCapture log;
    EXPECT_FALSE(store.convertToFirstSystem(own, out));
    EXPECT_FALSE(store.convertToSecondSystem(own, out));
}

// The point store's own edits reach the lists and the cache through its change interface.
TEST_F(LoadedLayerPoints, EditsOfThePointStoreReachTheListsAndTheCache) {
    ASSERT_EQ(GetPointChangeSink(&job), static_cast<IPointChangeSink*>(layers));
    TCoords at;
    at.c[0] = 0.5;
    at.c[1] = 0.2;
    at.c[2] = 3.0;
    at.flags = 7;
    const int system = job.getDatasets()->getDefaultSystemId();
    CDbx_PointSf_rwdc added(&job);
    ASSERT_TRUE(added.AddNamedPoint(L"NEW", at, system, EPntTypeTopoPoint, L"", trees));
    const int id = added.GetRowId();
    ASSERT_TRUE(cache->FindById(id)) << "an inserted point is cached";
    EXPECT_EQ(On(trees), (Listed{{id, 0}}));

    CDbx_SkId_PointSf_rwdc point(&job);
    ASSERT_TRUE(point.Seek(id, false));
    ASSERT_TRUE(point.SetLayer(mine));
    EXPECT_EQ(On(trees), Listed{});
    EXPECT_EQ(On(mine), (Listed{{id, 0}}));
    EXPECT_EQ(cache->FindById(id)->GetLayerKey(), mine);

    ASSERT_TRUE(point.Rename(L"RENAMED"));
    EXPECT_EQ(cache->FindById(id)->GetName(), CZulString(L"RENAMED"));
    const std::pair<int, int> plot(0x123456, 4);
    ASSERT_TRUE(point.SetPlotAttrs(&plot));
    EXPECT_EQ(cache->FindById(id)->GetPlotAttrs(), plot);
    ASSERT_TRUE(point.SetPlotAttrs(nullptr));
    EXPECT_EQ(cache->FindById(id)->GetPlotAttrs(), std::make_pair(-1, -1));
    ASSERT_TRUE(point.SetTypeFlag(EPntTypeControlPoint, true));
    EXPECT_EQ(cache->FindById(id)->GetTypeFlags() & (1 << EPntTypeControlPoint), 1 << EPntTypeControlPoint);

    TLayerRecord& own = *layers->findLayerRecord(mine);
    const double before = layers->getPointExtent(own, false, true).minX;
    ASSERT_TRUE(own.firstExtentValid);
    TCoords moved = at;
    moved.c[0] = 0.51;
    ASSERT_TRUE(point.SetCoordsInSystem(moved, system, true));
    EXPECT_FALSE(own.firstExtentValid) << "a moved point invalidates the boxes";
    EXPECT_NEAR(cache->FindById(id)->GetPointCoords()[0], 0.51, 1e-12);
    EXPECT_NE(layers->getPointExtent(own, false, true).minX, before);

    // A surveyed point is hidden rather than deleted; it leaves both and comes back restored.
    ASSERT_TRUE(point.Seek(id, false));
    ASSERT_TRUE(point.DeleteCurrent());
    EXPECT_FALSE(cache->FindById(id));
    EXPECT_EQ(On(mine), Listed{});
    CDbx_SkId_PointSf_rwdc hidden(&job);
    ASSERT_TRUE(hidden.Seek(id, true));
    ASSERT_TRUE(hidden.Restore());
    ASSERT_TRUE(cache->FindById(id));
    EXPECT_EQ(cache->FindById(id)->GetName(), CZulString(L"RENAMED"));
    EXPECT_EQ(On(mine), (Listed{{id, 0}}));
    EXPECT_EQ(cache->GetCount(), 3);
}

// A point the working system takes gets its working coordinates; one it cannot take (a
// geographic point in a local system without localization) its stored ones, read afresh.
TEST_F(LoadedLayerPoints, RecomputingReadsEveryPointAgainIntoTheWorkingSystem) {
    const zul::csx::CCs* working = job.getDatasets()->getWorkingSystem();
    ASSERT_NE(working, nullptr);
    Jox::CCsxEntry* local = job.getDatasets()->findOrAdd(*working);
    ASSERT_NE(local, nullptr);
    CZulString sql;
    sql.Format(L"UPDATE tblSoPoints SET C1=0.6 WHERE keySoPoint=%d", a);
    ASSERT_TRUE(Exec(sql.c_str()));
    sql.Format(L"UPDATE tblSoPoints SET C1=7,C2=8,fkeyDataset=%d WHERE keySoPoint=%d", local->id, b);
    ASSERT_TRUE(Exec(sql.c_str()));
    const TCoords before = cache->FindById(a)->GetCoords();
    cache->SetJobSystem(nullptr);
    TLayerRecord& def = *layers->findLayerRecord(Default());
    layers->getPointExtent(def, false, true);
    ASSERT_TRUE(def.firstExtentValid);
    zul_trace::CLogCapture quiet;
    EXPECT_TRUE(layers->recomputePointCoords());
    EXPECT_EQ(quiet.Count(L"ASSERTION FAILED"), 0u);
    EXPECT_EQ(cache->GetJobSystem(), working);
    const zul::csx::CUserCoords ownB = cache->FindById(b)->GetPointCoords();
    EXPECT_EQ(ownB.getCsOrNull(), working) << "in the working system";
    EXPECT_EQ(ownB[0], 7.0);
    EXPECT_EQ(ownB[1], 8.0);
    EXPECT_EQ(cache->FindById(b)->GetCoords().c[0], 7.0) << "the plane coordinates follow";
    const zul::csx::CUserCoords ownA = cache->FindById(a)->GetPointCoords();
    EXPECT_NE(ownA.getCsOrNull(), working) << "kept in its own system";
    EXPECT_NEAR(ownA[0], 0.6, 1e-12) << "the coordinates the job holds now";
    EXPECT_NE(cache->FindById(a)->GetCoords().c[0], before.c[0]);
    EXPECT_FALSE(def.firstExtentValid) << "the boxes are computed again";
    EXPECT_EQ(job.getPointCacheDrawKind(), working->GetDrawKind());

    // A cached point the job does not hold fails the whole, and the working system stays.
    layers->onPointAdded(Jox::CCachedPoint::Create(777, L"STRAY"));
    cache->SetJobSystem(nullptr);
    zul_trace::CLogCapture log;
    EXPECT_FALSE(layers->recomputePointCoords());
    EXPECT_EQ(cache->GetJobSystem(), nullptr);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: DezDbxLayers"), 1u);
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: OpenJobServices"), 2u) << "the stray point sought twice";
    EXPECT_EQ(job.getPointCacheDrawKind(), 0) << "no working system to draw in";
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobAccessors"), 1u);
}

// In the open job, a point notified inside a transaction is read again from the job when the
// transaction commits, and the layers list it again from the codes read anew.
TEST(OpenJobLayerPoints, APointNotifiedInsideATransactionIsReadAgainOnCommit) {
    VeltraJob* job = VeltraJob::instance();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->open(zultest::W(zultest::FreshDir() / "open.vqr").c_str()));
    const int system = job->getDatasets()->getDefaultSystemId();
    CZulString sql;
    sql.Format(L"INSERT INTO tblStations(StationType,C1,C2,C3,fkeyDataset) VALUES (1,0.5,0.2,1.0,%d)", system);
    ASSERT_TRUE(job->getConnection()->execute_query(sql.c_str()));
    const int station = job->getConnection()->getLastCreatedRowId();
    sql.Format(
        L"INSERT INTO tblSoPoints(Name,Type,fkeyStationDef,C1,C2,C3,fkeyDataset,StationType) "
        L"VALUES ('A',2,%d,0.5,0.2,1.0,%d,1)",
        station, system);
    ASSERT_TRUE(job->getConnection()->execute_query(sql.c_str()));
    const int a = job->getConnection()->getLastCreatedRowId();
    CLayersBase* layers = job->getLayers();
    ASSERT_TRUE(layers && job->areStoresReady());
    std::shared_ptr<Jox::CPointCache> cache = layers->heldPointCache();
    ASSERT_TRUE(cache && cache->FindById(a));

    ASSERT_TRUE(job->beginTransaction());
    layers->onPointKindChanged(a, 7, 0);
    EXPECT_EQ(cache->FindById(a)->GetKind(), 7);
    ASSERT_TRUE(job->commitTransaction());
    EXPECT_EQ(cache->FindById(a)->GetKind(), 1) << "the kind the job kept";
    EXPECT_FALSE(job->areStoresReady()) << "the codes of points are to be read again";
    ASSERT_EQ(job->getLayers(), layers);
    EXPECT_TRUE(job->areStoresReady());
    const TLayerRecord* def = layers->findLayerRecord(0);
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->points.size(), 1u);
    EXPECT_EQ(def->points[0].point, cache->FindById(a));

    // A change rolled back is forgotten: nothing is read again.
    ASSERT_TRUE(job->beginTransaction());
    layers->onPointKindChanged(a, 7, 0);
    ASSERT_TRUE(job->rollbackTransaction());
    EXPECT_EQ(cache->FindById(a)->GetKind(), 7) << "the cache is not read again after a rollback";
    EXPECT_TRUE(job->areStoresReady());
    job->close();
    VeltraJob::destroyInstance();
}

// The state of a layer the open job answers for is its avoidance mode: 2 is three-dimensional.
TEST(OpenJobLayerPoints, ALayerInStateTwoAvoidsInThreeDimensions) {
    VeltraJob* job = VeltraJob::instance();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(job->open(zultest::W(zultest::FreshDir() / "state.vqr").c_str()));
    CLayersBase* layers = job->getLayers();
    ASSERT_TRUE(layers);
    struct Case {
        const wchar_t* name;
        int mode;
        bool two;
    } cases[] = {{L"None", 0, false}, {L"Flat", 1, false}, {L"Solid", 2, true}};
    for (const Case& c : cases) {
        TLayerData data;
        data.name = c.name;
        data.plotStyle = TPlotStyle{0, 0, 0, 0, 1, 0, 0, 0};
        data.avoidance.mode = c.mode;
        data.avoidance.proximity = 0.5;
        const int id = layers->addLayerAtTop(data);
        ASSERT_NE(id, 0) << c.name;
        EXPECT_EQ(IsLayerStateTwo(id), c.two) << c.name;
    }
    zul_trace::CLogCapture log;
    EXPECT_FALSE(IsLayerStateTwo(4242));
    EXPECT_EQ(log.Count(L"ASSERTION FAILED: JobAccessors"), 1u) << "no such layer";
    job->close();
    VeltraJob::destroyInstance();
}
} // namespace
