// The stored index of a surface: node blobs, the quad-tree builders, adjacency and
// boundaries, loading by region and number, and the vertex and index buffers.
#include <set>

#include "baseutil/zul_trace.h"

#include "tin_support.h"

using namespace zul::dbsdk;
using recdb_test::blobOf;
using recdb_test::bytesOf;
using recdb_test::messageOf;
using recdb_test::TinArrays;
using recdb_test::TinTest;

namespace {

int streamCode(const std::function<void()>& call) {
    try {
        call();
    } catch (const StreamException& e) {
        return e.getCode();
    }
    return -1;
}

TEST(TinBlobs, EmptyPointAndTriangleNodesHaveTheirExactBytes) {
    EXPECT_EQ((std::vector<uint8_t>{0x7B, 0x01, 0x00, 0x7D}), bytesOf(writeTinPointBlob({})));
    EXPECT_EQ((std::vector<uint8_t>{0x7B, 0x01, 0x00, 0x7D}), bytesOf(writeTinTriangleBlob({})));
    EXPECT_TRUE(readTinPointBlob(blobOf({0x7B, 0x01, 0x00, 0x7D})).empty());

    const std::vector<TinPointRecord> one{{1.0, 2.0, 3.0, {0}}};
    const std::vector<uint8_t> pointBytes{0x7B, 0x01, 0x01, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40,
                                          0, 0, 0, 0, 0, 0, 0x08, 0x40, 0x01, 0, 0, 0, 0, 0x7D};
    EXPECT_EQ(33u, pointBytes.size());
    EXPECT_EQ(pointBytes, bytesOf(writeTinPointBlob(one)));
    EXPECT_EQ(one, readTinPointBlob(writeTinPointBlob(one)));

    TinTriangleRecord t;
    t.vertexIds[0] = 0, t.vertexIds[1] = 1, t.vertexIds[2] = 2;
    const std::vector<uint8_t> triangleBytes{0x7B, 0x01, 0x01, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0xFF,
                                             0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x7D};
    EXPECT_EQ(29u, triangleBytes.size());
    EXPECT_EQ(triangleBytes, bytesOf(writeTinTriangleBlob({t})));
    EXPECT_EQ(std::vector<TinTriangleRecord>{t}, readTinTriangleBlob(writeTinTriangleBlob({t})));
    EXPECT_EQ((std::vector<uint32_t>{7, 9}), readTinPolygonBlob(writeTinPolygonBlob({7, 9})));
    EXPECT_EQ(4u, readTinLineBlob(writeTinLineBlob({TinLineRecord{{4, 5}}})).at(0).pointIds[0]);
}

TEST(TinBlobs, BadBlobsAreRefusedWithTheirStreamCodes) {
    struct Case {
        const char* what;
        Blob blob;
        int code;
    } cases[] = {
        {"version 2", blobOf({0x7B, 0x02, 0x00, 0x7D}), StreamException::eIncompatibleVersion},
        {"no start mark", blobOf({0x7C, 0x01, 0x00, 0x7D}), StreamException::eBadStartMarker},
        {"no end mark", blobOf({0x7B, 0x01, 0x00, 0x7C}), StreamException::eBadEndMarker},
        // 10000 points announced, none there: refused before anything is sized.
        {"point count beyond the bytes", blobOf({0x7B, 0x01, 0x82, 0x10, 0x27, 0x7D}), StreamException::eReadError},
    };
    for (const Case& c : cases) EXPECT_EQ(c.code, streamCode([&] { readTinPointBlob(c.blob); })) << c.what;
    // One point whose triangle list claims 200 ids.
    std::vector<uint8_t> bytes{0x7B, 0x01, 0x01};
    bytes.insert(bytes.end(), 24, 0);
    bytes.insert(bytes.end(), {0x81, 200, 0, 0, 0, 0, 0x7D});
    EXPECT_EQ(StreamException::eReadError,
              streamCode([&] { readTinPointBlob(blobOf(bytes)); }));
    EXPECT_EQ(StreamException::eReadError,
              streamCode([&] { readTinPolygonBlob(blobOf({0x7B, 0x01, 0x05, 1, 0, 0, 0, 0x7D})); }));
}

TEST(TinIds, AnIdSplitsIntoNodeAndPosition) {
    EXPECT_EQ(3077u, tinItemId(3, 5));
    EXPECT_EQ(3u, tinNodeOf(3077));
    EXPECT_EQ(5u, tinPositionOf(3077));
    EXPECT_EQ(L"=5", std::wstring(tinNodeIdCondition({5}).c_str()));
    EXPECT_EQ(L" IN (2,9)", std::wstring(tinNodeIdCondition({9, 2}).c_str()));
}

TEST(TinPolygonTest, PointInPolygon) {
    const std::vector<TinPlanePoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(isInsidePolygon({5, 5}, square));
    EXPECT_TRUE(isInsidePolygon({10, 10}, square)); // a corner
    EXPECT_FALSE(isInsidePolygon({15, 5}, square));
    EXPECT_FALSE(isInsidePolygon({5, -1}, square));
}

// Points on a grid of n x n, row by row.
TinArrays grid(int n, double step = 1.0) {
    TinArrays tin;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) tin.point(i * step, j * step, i + j);
    return tin;
}

TinArrays firstPoints(int count) {
    TinArrays all = grid(11);
    all.points.resize(size_t(count) * 3);
    return all;
}

class TinBuildTest : public TinTest {
protected:
    struct NodeRow {
        uint32_t nodeId;
        uint32_t id, parent;
        uint32_t count;
    };
    std::vector<NodeRow> pointRows() {
        TinPointTable row;
        db()->selectWhere(row);
        std::vector<NodeRow> rows;
        for (; !row.eof(); row.next())
            rows.push_back({row.NodeId.getInt(), row.Id.getId(), row.Parent_Id.getId(),
                            uint32_t(readTinPointBlob(row.Data.getBlob()).size())});
        return rows;
    }
};

TEST_F(TinBuildTest, TheHundredthPointDoesNotSplitALeafTheHundredAndFirstDoes) {
    Pointer<TinSurface> first = add(firstPoints(100), L"A");
    ASSERT_EQ(1u, pointRows().size());
    EXPECT_EQ(100u, pointRows()[0].count);

    first->erase();
    add(firstPoints(101), L"B");
    const std::vector<NodeRow> rows = pointRows();
    ASSERT_EQ(5u, rows.size());
    // Children numbered 1 (quadrant 2), 2 (3), 3 (0), 4 (1), written by quadrant: 3, 4, 1, 2.
    const uint32_t written[] = {0, 3, 4, 1, 2};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(written[i], rows[i].nodeId) << i;
    EXPECT_EQ(DbIdField::kNullId, rows[0].parent);
    EXPECT_EQ(0u, rows[0].count);
    uint32_t total = 0;
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(rows[0].id, rows[i].parent);
        total += rows[i].count;
    }
    EXPECT_EQ(101u, total);
}

TEST_F(TinBuildTest, MoreThanAHundredEqualPointsStayInOneLeaf) {
    TinArrays tin;
    for (int i = 0; i < 150; ++i) tin.point(5, 5, i);
    add(tin);
    const std::vector<NodeRow> rows = pointRows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(150u, rows[0].count);
}

TEST_F(TinBuildTest, ItemsBeyondANodesCapacityGoToFurtherNodesWithoutAliasing) {
    // 1100 equal points: one leaf that cannot split.
    TinArrays same;
    for (int i = 0; i < 1100; ++i) same.point(5, 5, i);
    Pointer<TinSurface> points = add(same, L"P");
    const std::vector<NodeRow> rows = pointRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(1024u, rows[0].count);
    EXPECT_EQ(76u, rows[1].count);
    EXPECT_EQ(rows[0].id, rows[1].parent);
    TinPoints* loaded = points->getPoints();
    loaded->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(1100u, loaded->getCount());
    std::set<uint32_t> ids;
    for (uint32_t i = 0; i < 1100; ++i) ids.insert(loaded->getItem(i).getId());
    EXPECT_EQ(1100u, ids.size());

    // 1100 triangles that all straddle the centre line stay in the root builder.
    TinArrays straddling;
    for (int i = 0; i < 1100; ++i) {
        const int32_t a = straddling.point(-1, i), b = straddling.point(1, i), c = straddling.point(1, i + 0.5);
        straddling.triangle(a, b, c);
    }
    Pointer<TinSurface> surface = add(straddling, L"T");
    TinTriangles* triangles = surface->getTriangles();
    triangles->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(1100u, triangles->getCount());
    std::set<uint32_t> triangleIds;
    for (uint32_t i = 0; i < 1100; ++i) {
        TinTriangle t = triangles->getItem(i);
        triangleIds.insert(t.getId());
        // The id leads back to the same triangle: its first corner lies at its own row.
        TinTriangle byId = triangles->getItemById(t.getId());
        const double east = surface->getPoints()->getItemById(byId.getPoint1()).getEasting();
        EXPECT_EQ(east, surface->getPoints()->getItemById(t.getPoint1()).getEasting());
    }
    EXPECT_EQ(1100u, triangleIds.size());
}

TEST_F(TinBuildTest, OneTriangleHasBorderNeighboursAndOneOuterPolygon) {
    TinArrays tin;
    tin.triangle(tin.point(0, 0), tin.point(10, 0), tin.point(0, 10));
    Pointer<TinSurface> surface = add(tin);
    TinTriangles* triangles = surface->getTriangles();
    triangles->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(1u, triangles->getCount());
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kTinNoItem, triangles->getItem(0).getAdjacent(k));
    TinPolygons* regions = surface->getRegions();
    ASSERT_EQ(1u, regions->getCount());
    EXPECT_EQ(3u, regions->getItem(0)->getPointCount());
    EXPECT_EQ(1u, regions->getItem(0)->getPolygonType());
    EXPECT_EQ(0u, surface->getHoles()->getCount());
    EXPECT_EQ(0u, surface->getUndefinedPolygons()->getCount());
}

TEST_F(TinBuildTest, ASquareRingGivesAnOuterPolygonThenAHole) {
    TinArrays tin;
    // Outer square 0..30, inner square 10..20; each of the eight triangles has one edge on one square.
    const int32_t A = tin.point(0, 0), B = tin.point(30, 0), C = tin.point(30, 30), D = tin.point(0, 30);
    const int32_t a = tin.point(10, 10), b = tin.point(20, 10), c = tin.point(20, 20), d = tin.point(10, 20);
    tin.triangle(a, b, B); // inner edge first, so the hole may be met before the outer boundary
    tin.triangle(A, B, a);
    tin.triangle(b, c, C);
    tin.triangle(B, C, b);
    tin.triangle(c, d, D);
    tin.triangle(C, D, c);
    tin.triangle(d, a, A);
    tin.triangle(D, A, d);
    Pointer<TinSurface> surface = add(tin);
    TinPolygonTable row;
    db()->selectWhere(row);
    std::vector<uint32_t> types;
    for (; !row.eof(); row.next()) {
        types.push_back(row.PolygonType.getInt());
        EXPECT_EQ(4u, readTinPolygonBlob(row.Data.getBlob()).size());
    }
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), types);
    EXPECT_EQ(1u, surface->getHoles()->getCount());
}

TEST_F(TinBuildTest, BoundariesThatAreDroppedOrDoNotCloseAreTraced) {
    zul_trace::CLogCapture capture;
    // Two triangles folded over their shared edge: the walk closes but the boundary
    // encloses neither triangle, so it is dropped.
    TinArrays folded;
    const int32_t a = folded.point(0, 0), b = folded.point(10, 0), c = folded.point(5, 5), d = folded.point(5, 2);
    folded.triangle(a, b, c);
    folded.triangle(b, a, d);
    Pointer<TinSurface> surface = add(folded, L"Folded");
    EXPECT_EQ(0u, surface->getRegions()->getCount());
    EXPECT_EQ(0u, capture.Count(L"did not close"));
    EXPECT_EQ(1u, capture.Count(L"TIN border edges left out of the boundary polygons"));

    // A tangle of triangles over repeated points: two walks find no way on.
    capture.Clear();
    TinArrays tangle;
    for (auto [n, e] : {std::pair{4, 1}, {0, 3}, {4, 0}, {3, 1}, {0, 3}, {2, 1}}) tangle.point(n, e);
    for (auto [p, q, r] : {std::tuple{1, 4, 0}, {0, 3, 0}, {2, 0, 4}, {1, 0, 5}, {0, 5, 0}, {4, 0, 5}, {4, 5, 1}})
        tangle.triangle(p, q, r);
    add(tangle, L"Tangle");
    EXPECT_EQ(2u, capture.Count(L"TIN boundary walk did not close; the boundary is left out"));
    EXPECT_EQ(1u, capture.Count(L"TIN border edges left out of the boundary polygons"));

    // A sound surface traces nothing.
    capture.Clear();
    add(grid(3), L"Grid");
    TinArrays tin;
    tin.triangle(tin.point(0, 0), tin.point(10, 0), tin.point(0, 10));
    add(tin, L"One");
    EXPECT_EQ(0u, capture.Count(L"TIN "));
}

TEST_F(TinBuildTest, NoPointsStillGiveOneEmptyPointAndTriangleNode) {
    add(TinArrays());
    EXPECT_EQ(1, count<TinPointTable>());
    EXPECT_EQ(1, count<TinTriangleTable>());
    EXPECT_EQ(0, count<TinLineTable>());
    EXPECT_EQ(0, count<TinPolygonTable>());
    EXPECT_EQ(0u, pointRows()[0].nodeId);
    // Both boxes empty: six zeros.
    for (int n : {count<TinPoint_indexTable>({}, [](TinPoint_indexTable& r) {
                      return r.MinC1.getDouble() == 0 && r.MaxC1.getDouble() == 0 && r.MaxC3.getDouble() == 0;
                  }),
                  count<TinTriangle_indexTable>({}, [](TinTriangle_indexTable& r) {
                      return r.MinC1.getDouble() == 0 && r.MaxC2.getDouble() == 0 && r.MaxC3.getDouble() == 0;
                  })})
        EXPECT_EQ(1, n);
}

TEST_F(TinBuildTest, ADegenerateTriangleIsStoredNowhereAndKeepsNoId) {
    TinArrays tin;
    const int32_t a = tin.point(0, 0), b = tin.point(10, 0), c = tin.point(0, 10);
    tin.triangle(a, b, b); // degenerate
    tin.triangle(a, b, c);
    Pointer<TinSurface> surface = add(tin);
    // The same TIN built again on the surface's level (its rows removed first) hands the ids out.
    TinPointTable points;
    points.TinSurfaceLevel_Id.setCriterion(uint32_t(surface->getLevelId()));
    db()->remove(points, -1);
    TinTriangleTable triangleRows;
    triangleRows.TinSurfaceLevel_Id.setCriterion(uint32_t(surface->getLevelId()));
    db()->remove(triangleRows, -1);
    TinDataArrays data = tin.data();
    TinSourceAdapter adapter(data);
    std::vector<uint32_t> ids;
    surface->getTinData()->buildIndex(adapter, &ids);
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ(kTinNoItem, ids[0]);
    EXPECT_NE(kTinNoItem, ids[1]);

    TinTriangles* triangles = surface->getTriangles();
    triangles->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(1u, triangles->getCount());
    surface->getPoints()->loadInside(TinLoadRegion(), eTinIntersects);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(std::vector<uint32_t>{ids[1]}, surface->getPoints()->getItem(i).getTriangles());
}

TEST_F(TinBuildTest, BreakLinesGetTheirOwnRowsAndPointIds) {
    TinArrays tin = grid(3);
    tin.line(0, 8);
    Pointer<TinSurface> surface = add(tin);
    EXPECT_EQ(1, count<TinLineTable>());
    TinLines* lines = surface->getLines();
    lines->loadInside(TinLoadRegion(), eTinIntersects);
    ASSERT_EQ(1u, lines->getCount());
    TinPoints* points = surface->getPoints();
    EXPECT_EQ(2.0, points->getItemById(lines->getItem(0).getPoint2()).getNorthing());
    EXPECT_EQ("Invalid argument: index, when calling: zul::dbsdk::TinLine::getPoint",
              messageOf([&] { lines->getItem(0).getPoint(2); }));
}

TEST_F(TinBuildTest, NodeBoxesAtZeroReadBackPresent) {
    TinArrays tin;
    tin.point(0, 0, 0);
    Pointer<TinSurface> surface = add(tin);
    surface->close();
    const TinLoadRegion box = surface->getBoundingBox();
    EXPECT_TRUE(box.hasHorizontal());
    EXPECT_TRUE(box.hasVertical());
    EXPECT_EQ(0.0f, box.getMaxNorth());
}

// ---- loading ----

TEST_F(TinBuildTest, PointIdsFindTheirNodeAndPosition) {
    Pointer<TinSurface> surface = add(grid(11)); // 121 points: the root splits once
    TinPoints* points = surface->getPoints();
    TinPoint p = points->getItemById(3077);
    EXPECT_EQ(3077u, p.getId());
    // Node 3 is the low-low quadrant; its sixth point in source order is (1, 0).
    EXPECT_EQ(1.0, p.getNorthing());
    EXPECT_EQ(0.0, p.getEasting());
    EXPECT_TRUE(points->isValidId(3077));
    EXPECT_FALSE(points->isValidId(tinItemId(99, 0)));
    EXPECT_EQ("Internal error in TinPointQuadTreeNodes::getPoint: A point with supplied id could not be found",
              messageOf([&] { surface->getTinData()->getPointNodes()->getPoint(tinItemId(99, 0)); }));
    EXPECT_EQ("Internal error in TinPointQuadTreeNodes::getNodeWithNodeId(): Can't load node with specified id",
              messageOf([&] { surface->getTinData()->getPointNodes()->getNodeWithNodeId(99); }));
}

TEST_F(TinBuildTest, LoadingByRegionAndByNumbers) {
    Pointer<TinSurface> surface = add(grid(11));
    TinPointQuadTreeNodes* nodes = surface->getTinData()->getPointNodes();
    // The low-low quadrant: 0..4.9 on both axes, touching nothing else.
    const TinLoadRegion lowLow(0.f, 4.5f, 0.f, 4.5f);
    nodes->loadInside(lowLow, true);
    EXPECT_EQ(25u, nodes->getLoadedCount());
    const uint32_t held = nodes->getCount();
    nodes->loadInside(lowLow, true);
    EXPECT_EQ(held, nodes->getCount());
    EXPECT_EQ(25u, nodes->getLoadedCount());

    nodes->loadNodes({false, false, true, false, false, false, false, false, false, true}, false);
    EXPECT_TRUE(nodes->findLoadedNode(2));
    EXPECT_FALSE(nodes->findLoadedNode(9)); // there is no node 9
    const uint32_t withTwo = nodes->getLoadedCount();
    EXPECT_EQ(25u + nodes->findLoadedNode(2)->getCount(), withTwo);

    // Whatever removes nodes, the count follows.
    nodes->loadNodes({true, false, false, false, false}, true);
    EXPECT_EQ(0u, nodes->getLoadedCount()); // only the root is left, and it holds no points
    nodes->loadInside(TinLoadRegion(), true);
    EXPECT_EQ(121u, nodes->getLoadedCount());
    nodes->unloadOutside(lowLow, false);
    EXPECT_EQ(25u, nodes->getLoadedCount() - 0u);
    surface->getTinData()->unloadAll();
    EXPECT_EQ(0u, nodes->getLoadedCount());
    nodes->loadInside(TinLoadRegion(), true);
    nodes->clear(false);
    EXPECT_EQ(0u, nodes->getLoadedCount());
    uint32_t position = 7;
    EXPECT_FALSE(nodes->getItemByLoadedIndex(0, position));
}

// ---- buffers ----

class TinBufferTest : public TinBuildTest {
protected:
    // Replaces the surface's rows by point nodes of the given numbers, each with
    // pointsPerNode points, and one triangle node with the given triangles.
    void handMade(TinSurface& surface, const std::vector<uint32_t>& pointNodes, uint32_t pointsPerNode,
                  const std::vector<TinTriangleRecord>& triangles, const std::map<uint32_t, uint32_t>& sizes = {}) {
        db()->execute("DELETE FROM TinPoint");
        db()->execute("DELETE FROM TinTriangle");
        const uint32_t level = uint32_t(surface.getLevelId());
        for (uint32_t n : pointNodes) {
            std::vector<TinPointRecord> points;
            const uint32_t size = sizes.count(n) ? sizes.at(n) : pointsPerNode;
            for (uint32_t i = 0; i < size; ++i) points.push_back({double(n), double(i), 0, {}});
            TinPointTable row;
            row.NodeId.assignInt(n);
            row.TinSurfaceLevel_Id.assignId(level);
            row.Data.assignBlob(writeTinPointBlob(points));
            db()->insert(row, 1);
            TinPoint_indexTable index;
            index.Id.assignId(row.Id.getId());
            TinLoadRegion(float(n), float(n), 0.f, float(size)).writeToIndexRow(index);
            db()->insert(index, 1);
        }
        TinTriangleTable row;
        row.NodeId.assignInt(0);
        row.TinSurfaceLevel_Id.assignId(level);
        row.Data.assignBlob(writeTinTriangleBlob(triangles));
        db()->insert(row, 1);
        TinTriangle_indexTable index;
        index.Id.assignId(row.Id.getId());
        TinLoadRegion(0.f, 1.f, 0.f, 1.f).writeToIndexRow(index);
        db()->insert(index, 1);
    }
    static TinTriangleRecord triangle(uint32_t a, uint32_t b, uint32_t c) {
        TinTriangleRecord t;
        t.vertexIds[0] = a, t.vertexIds[1] = b, t.vertexIds[2] = c;
        return t;
    }
};

TEST_F(TinBufferTest, TheHighestUsedPointNodeBoundsTheVertices) {
    Pointer<TinSurface> surface = add(TinArrays());
    handMade(*surface, {0, 1, 2, 3, 4, 5, 6, 7, 9}, 2, {triangle(tinItemId(0, 0), tinItemId(7, 1), tinItemId(0, 1))});
    TinPointQuadTreeNodes* points = surface->getTinData()->getPointNodes();
    points->loadNodes({false, true, true, true, true, true, true, false, false, true}, false);
    surface->getTriangles()->loadInside(TinLoadRegion(), eTinIntersects);

    uint32_t numberOfPoints = 0, numberOfTriangles = 0;
    surface->outputVertexBuffer32(nullptr, numberOfPoints, nullptr, numberOfTriangles);
    EXPECT_EQ(16u, numberOfPoints); // nodes 0 to 7, two points each; node 9 left out
    EXPECT_EQ(1u, numberOfTriangles);
    EXPECT_TRUE(points->findLoadedNode(0)); // loaded for the triangle
    EXPECT_TRUE(points->findLoadedNode(7));

    std::vector<double> vertices(numberOfPoints * 3);
    std::vector<uint32_t> indices(numberOfTriangles * 3);
    surface->outputVertexBuffer32(vertices.data(), numberOfPoints, indices.data(), numberOfTriangles);
    EXPECT_EQ((std::vector<uint32_t>{0, 15, 1}), indices);
    for (uint32_t node = 0; node < 8; ++node) EXPECT_EQ(double(node), vertices[node * 2 * 3]) << node;
    std::vector<uint16_t> shortIndices(3);
    surface->outputVertexBuffer(vertices.data(), numberOfPoints, shortIndices.data(), numberOfTriangles);
    EXPECT_EQ((std::vector<uint16_t>{0, 15, 1}), shortIndices);

    uint32_t wrongPoints = 15, rightTriangles = 1;
    EXPECT_EQ("Invalid argument: numberOfPoints, when calling: zul::dbsdk::TinSurface::outputVertexBuffer32",
              messageOf([&] { surface->outputVertexBuffer32(vertices.data(), wrongPoints, indices.data(), rightTriangles); }));
    uint32_t rightPoints = 16, wrongTriangles = 2;
    EXPECT_EQ("Invalid argument: numberOfTriangles, when calling: zul::dbsdk::TinSurface::outputVertexBuffer",
              messageOf([&] { surface->outputVertexBuffer(vertices.data(), rightPoints, shortIndices.data(), wrongTriangles); }));
}

TEST_F(TinBufferTest, NoLoadedTrianglesGiveNoVertices) {
    Pointer<TinSurface> surface = add(grid(3));
    surface->getPoints()->loadInside(TinLoadRegion(), eTinIntersects);
    uint32_t numberOfPoints = 5, numberOfTriangles = 5;
    surface->outputVertexBuffer(nullptr, numberOfPoints, nullptr, numberOfTriangles);
    EXPECT_EQ(0u, numberOfPoints);
    EXPECT_EQ(0u, numberOfTriangles);
}

TEST_F(TinBufferTest, SixteenBitIndicesRefusePositionsAbove65535) {
    Pointer<TinSurface> surface = add(TinArrays());
    handMade(*surface, {0, 1}, 1, {triangle(tinItemId(0, 0), tinItemId(1, 0), tinItemId(0, 1))}, {{0, 65536}});
    surface->getTriangles()->loadInside(TinLoadRegion(), eTinIntersects);
    uint32_t numberOfPoints = 0, numberOfTriangles = 0;
    surface->outputVertexBuffer(nullptr, numberOfPoints, nullptr, numberOfTriangles);
    ASSERT_EQ(65537u, numberOfPoints);
    std::vector<double> vertices(size_t(numberOfPoints) * 3);
    std::vector<uint16_t> shortIndices(3, 7);
    EXPECT_EQ("Invalid argument: numberOfPoints, when calling: zul::dbsdk::TinSurface::outputVertexBuffer",
              messageOf([&] { surface->outputVertexBuffer(vertices.data(), numberOfPoints, shortIndices.data(), numberOfTriangles); }));
    EXPECT_EQ((std::vector<uint16_t>{7, 7, 7}), shortIndices);
    std::vector<uint32_t> indices(3);
    surface->outputVertexBuffer32(vertices.data(), numberOfPoints, indices.data(), numberOfTriangles);
    EXPECT_EQ((std::vector<uint32_t>{0, 65536, 1}), indices);
}

} // namespace
