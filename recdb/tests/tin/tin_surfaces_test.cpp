// The job's surface collection, the surface record, element handles and polygons.
#include "tin_support.h"

using namespace zul::dbsdk;
using recdb_test::messageOf;
using recdb_test::TinArrays;
using recdb_test::TinTest;

namespace {

TinArrays oneTriangle() {
    TinArrays tin;
    tin.triangle(tin.point(0, 0, 1), tin.point(10, 0, 2), tin.point(0, 10, 3));
    return tin;
}

TEST_F(TinTest, AddStoresTheSurfaceAndItsLevelWithTheDefaults) {
    std::vector<std::string> events;
    surfaces->surfaceAdding.connect([&](TinSourceAdapter& data) { events.push_back("adding " + std::to_string(data.getPointCount())); }, subscriber);
    surfaces->surfaceAdded.connect([&](TinSurface*, int index) { events.push_back("added " + std::to_string(index)); }, subscriber);
    surfaces->surfaceCreated.connect([&](TinSurface* s, TinSourceAdapter& data) {
        // The boundary numbers: the triangle's corners are on the first outer boundary.
        events.push_back("created " + std::to_string(s->getId()) + " " + std::to_string(data.getIndex(2)));
    }, subscriber);
    Pointer<TinSurface> surface = add(oneTriangle());
    EXPECT_EQ((std::vector<std::string>{"adding 3", "added 0", "created " + std::to_string(surface->getId()) + " 1"}), events);

    TinSurfaceTable row;
    row.Id.setCriterion(uint32_t(surface->getId()));
    db()->selectWhere(row);
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(L"S", std::wstring(row.Name.getString().c_str()));
    EXPECT_EQ(uint32_t(cs->getId()), row.CoordinateSystem_Id.getId());
    EXPECT_FALSE(row.IsVisible.getBool());
    EXPECT_EQ(2147483650u, row.LineColor.getInt());
    EXPECT_EQ(2u, row.LineStyle.getInt());
    EXPECT_EQ(1u, row.LineWidthPixels.getByte());
    EXPECT_EQ(1, count<TinSurfaceLevelTable>([](TinSurfaceLevelTable& r) { r.LevelOfDetail.setIntCriterion(0); }));
    EXPECT_EQ(Color(eStdBlack), surface->getLineColor());
    EXPECT_EQ(LineStyle(LineStyle::eSolid), surface->getLineStyle());
    EXPECT_EQ(1u, surface->getLineWidth());
    EXPECT_EQ(surface.get(), surfaces->findByName(L"S").get());
}

TEST_F(TinTest, AddRefusesAnEmptyCoordinateSystemAndNullArrays) {
    const double p[3] = {};
    const int32_t t[3] = {};
    EXPECT_EQ("Invalid argument: coordinateSystem, when calling: TinSurfaces::add()",
              messageOf([&] { surfaces->add(L"S", ObjectRef(), 0, p, 0, t, 0, nullptr); }));
    EXPECT_EQ("Invalid argument: points is nullptr, when calling: TinSurfaces::add()",
              messageOf([&] { surfaces->add(L"S", ObjectRef(cs.get()), 0, nullptr, 0, t, 0, nullptr); }));
    EXPECT_EQ("Invalid argument: triangles is nullptr, when calling: TinSurfaces::add()",
              messageOf([&] { surfaces->add(L"S", ObjectRef(cs.get()), 0, p, 0, nullptr, 0, nullptr); }));
    EXPECT_EQ("Invalid argument: lines is nullptr, when calling: TinSurfaces::add()",
              messageOf([&] { surfaces->add(L"S", ObjectRef(cs.get()), 0, p, 0, t, 1, nullptr); }));
    EXPECT_EQ(0, count<TinSurfaceTable>());
}

TEST_F(TinTest, ATakenNameOrABadTriangleLeavesEverythingAsItWas) {
    add(oneTriangle());
    const int points = count<TinPointTable>(), polygons = count<TinPolygonTable>();
    EXPECT_THROW(add(oneTriangle()), SqliteException);
    TinArrays bad = oneTriangle();
    bad.triangle(0, 1, 7); // no point 7: the build fails after the surface rows were written
    EXPECT_EQ("Invalid argument: index out of range, when calling: TinSurfaceLevel::buildIndex",
              messageOf([&] { add(bad, L"Other"); }));
    EXPECT_EQ(1u, surfaces->getCount());
    EXPECT_EQ(1, count<TinSurfaceTable>());
    EXPECT_EQ(1, count<TinSurfaceLevelTable>());
    EXPECT_EQ(points, count<TinPointTable>());
    EXPECT_EQ(polygons, count<TinPolygonTable>());
}

TEST_F(TinTest, TheArraySourceChecksEachIndex) {
    TinArrays tin = oneTriangle();
    TinDataArrays data = tin.data();
    double n, e, z;
    int32_t a, b, c;
    for (auto call : std::vector<std::function<void()>>{[&] { data.getPoint(3, n, e, z); },
                                                        [&] { data.getTriangle(1, a, b, c); },
                                                        [&] { data.getLine(0, a, b); }})
        EXPECT_EQ("Invalid argument: index out of range, when calling: ITinData::getPoint()", messageOf(call));
    TinSourceAdapter adapter(data);
    adapter.resizeIndexTable(TinSourceAdapter::ePoints);
    EXPECT_EQ(3u, adapter.getIndexCount());
    adapter.setIndex(2, 9);
    adapter.resizeIndexTable(TinSourceAdapter::eTriangles);
    EXPECT_EQ(1u, adapter.getIndexCount());
    EXPECT_EQ(0u, adapter.getIndex(0));
}

TEST_F(TinTest, SurfacesLoadByNameAndIdAndFollowTheirRows) {
    Pointer<TinSurface> surface = add(oneTriangle());
    const IdType id = surface->getId();
    job->close();
    job = jobs().open(File, pathOf("job.db"));
    job->open();
    cs = job->getCoordSys()->getCoordinateSystems()->getItem(0);
    TinSurfaces* reopened = surfaces = job->getTinSurfaces();
    Pointer<TinSurface> byName = reopened->findByName(L"S");
    ASSERT_TRUE(byName);
    EXPECT_EQ(id, byName->getId());
    EXPECT_FALSE(reopened->findByName(L"None"));
    EXPECT_EQ(1u, reopened->getCount());

    std::vector<uint32_t> changes;
    reopened->surfaceChanged.connect([&](TinSurface*, uint32_t flags) { changes.push_back(flags); }, subscriber);
    byName->setVisible(false); // no change, nothing written or announced
    byName->setVisible(true);
    byName->setLineWidth(3);
    byName->setName(L"Renamed");
    EXPECT_EQ((std::vector<uint32_t>{4, 32, 1}), changes);
    EXPECT_EQ(1, count<TinSurfaceTable>([](TinSurfaceTable& r) { r.Name.setStringCriterion(L"Renamed"); }));
    db()->execute("UPDATE TinSurface SET LineWidthPixels = 5, IsVisible = 0");
    reopened->refresh();
    EXPECT_EQ(5u, byName->getLineWidth());
    EXPECT_EQ(36u, changes.back());
    add(oneTriangle(), L"Second");
    EXPECT_THROW(job->getTinSurfaces()->getItemByName(L"Second")->setName(L"Renamed"), SqliteException);
}

TEST_F(TinTest, RotationAroundACornerAndErasingATriangle) {
    TinArrays tin;
    const int32_t c = tin.point(0, 0), a = tin.point(10, 0), b = tin.point(0, 10), d = tin.point(-10, -10);
    tin.triangle(c, a, b); // neighbour 0 across c-a is the third, neighbour 2 across b-c the second
    tin.triangle(c, b, d);
    tin.triangle(c, d, a);
    Pointer<TinSurface> surface = add(tin);
    TinTriangles* triangles = surface->getTriangles();
    triangles->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(3u, triangles->getCount());
    TinTriangle first = triangles->getItem(0), second = triangles->getItem(1), third = triangles->getItem(2);
    const uint32_t corner0 = first.getPoint1();
    EXPECT_EQ(third.getId(), first.getLeftAdjacent(corner0));
    EXPECT_EQ(second.getId(), first.getRightAdjacent(corner0));
    EXPECT_EQ(first.getAdjacent1(), first.getLeftAdjacent(corner0));
    EXPECT_EQ(first.getAdjacent3(), first.getRightAdjacent(corner0));
    EXPECT_EQ(kTinNoItem, first.getAdjacent2());
    EXPECT_EQ("Invalid argument: rotationPoint, when calling: zul::dbsdk::TinTriangle::getLeftAdjacent",
              messageOf([&] { first.getLeftAdjacent(0xABCDEF); }));
    EXPECT_EQ("Invalid argument: rotationPoint, when calling: zul::dbsdk::TinTriangle::getRightAdjacent",
              messageOf([&] { first.getRightAdjacent(0xABCDEF); }));

    int fired = 0;
    triangles->triangleErasing.connect([&](const TinTriangle&) { ++fired; }, subscriber);
    triangles->triangleErased.connect([&](const TinTriangle&) { ++fired; }, subscriber);
    EXPECT_EQ(1, second.erase());
    EXPECT_EQ(2, fired);
    EXPECT_EQ(1, second.erase());
    EXPECT_EQ(2, fired);
    const uint32_t erasedId = second.getId(), keptId = first.getId();
    surface->close();
    // A handle on an unloaded node is refused; the rows tell the erased triangle.
    EXPECT_EQ("Fatal error! Deleted object referenced.", messageOf([&] { second.isErased(); }));
    EXPECT_TRUE(triangles->getItemById(erasedId).isErased());
    EXPECT_FALSE(triangles->getItemById(keptId).isErased());

    int visited = 0;
    triangles->loadInside(TinLoadRegion(), eTinIntersects);
    triangles->forEach([&](const TinPointRecord* points[3], const uint32_t*, const uint32_t*) {
        EXPECT_EQ(0.0, points[0]->c1); // every triangle starts at the centre
        ++visited;
    });
    EXPECT_EQ(3, visited);
    EXPECT_EQ("Fatal error! Null pointer referenced.", messageOf([&] { triangles->getItem(3).getPoint1(); }));
}

TEST_F(TinTest, PolygonsAndTheirPointsAndTheCascadeOnErase) {
    Pointer<TinSurface> surface = add(oneTriangle());
    Pointer<TinPolygon> polygon = surface->getRegions()->getItem(0);
    TinPolygonPoints* points = polygon->getPoints();
    ASSERT_EQ(3u, points->getCount());
    std::set<double> elevations;
    for (uint32_t i = 0; i < 3; ++i) elevations.insert(points->getItem(i).getElevation());
    EXPECT_EQ((std::set<double>{1, 2, 3}), elevations);
    EXPECT_THROW(polygon->getPointId(3), std::out_of_range);
    EXPECT_EQ(1, count<TinPolygon_indexTable>());

    surface->erase();
    EXPECT_FALSE(surface->isValid());
    EXPECT_EQ(0u, surfaces->getCount());
    EXPECT_EQ(0, count<TinSurfaceLevelTable>());
    EXPECT_EQ(0, count<TinPolygonTable>());
    EXPECT_EQ(0, count<TinPolygon_indexTable>());
    EXPECT_EQ(0, count<TinPointTable>());
    EXPECT_EQ(0, count<TinPoint_indexTable>());
    EXPECT_EQ(0, count<TinTriangle_indexTable>());
}

TEST_F(TinTest, APolygonWhoseRowWentLeavesOnReload) {
    Pointer<TinSurface> surface = add(oneTriangle());
    Pointer<TinPolygon> polygon = surface->getRegions()->getItem(0);
    db()->execute("DELETE FROM TinPolygon");
    polygon->reload();
    EXPECT_FALSE(polygon->isValid());
    EXPECT_EQ(0u, surface->getRegions()->getCount());
}

} // namespace
