// Levels of detail: when they are built, how they are numbered and stored, the quad-tree
// of a level and its node blobs, and the extension's binding to a job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <sqlite3.h>

#include "baseutil/zul_library.h"
#include "baseutil/zul_trace.h"
#include "recdb/core/blob_values.h"
#include "tin_lod_support.h"

using namespace recdbext_test;
using ::testing::AnyOf;
using ::testing::ElementsAre;
using ::testing::Eq;

namespace {

std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const zul::dbsdk::Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

// Two triangles sharing the edge 1-2.
Tin twoTriangles() {
    Tin tin;
    tin.point(0, 0, 1);
    tin.point(0, 10, 2);
    tin.point(10, 0, 3);
    tin.point(10, 10, 4);
    tin.triangle(0, 1, 2);
    tin.triangle(3, 2, 1);
    return tin;
}

// A tiny triangle with its lower-left corner at (n, e).
void tinyTriangle(Tin& tin, double n, double e) {
    const int32_t a = tin.point(n, e), b = tin.point(n, e + 0.1), c = tin.point(n + 0.1, e);
    tin.triangle(a, b, c);
}

// `count` tiny triangles spread over the square [n0, n0 + size) x [e0, e0 + size).
void tinyTriangles(Tin& tin, int count, double n0, double e0, double size) {
    const int side = int(std::ceil(std::sqrt(double(count))));
    for (int i = 0; i < count; ++i)
        tinyTriangle(tin, n0 + 1 + (i / side) * (size - 2) / side, e0 + 1 + (i % side) * (size - 2) / side);
}

struct NodeRow {
    uint32_t id;
    BoundingBox box;
    bool children[4]; // top-left, top-right, bottom-left, bottom-right
    std::vector<uint8_t> data;
};

} // namespace

class TinLod : public LodTest {
protected:
    std::vector<NodeRow> nodesOfLevel(uint32_t lodId) {
        std::vector<NodeRow> out;
        rows<TinLodQuadTreeTable>([&](TinLodQuadTreeTable& r) { r.TinSurfaceLod_Id.setCriterion(lodId); },
                                  [&](TinLodQuadTreeTable& r) {
                                      const Blob blob = r.Data.getBlob();
                                      out.push_back({r.Id.getId(), readBoxColumns(r),
                                                     {!r.TopLeftChild_Id.isNull(), !r.TopRightChild_Id.isNull(),
                                                      !r.BottomLeftChild_Id.isNull(), !r.BottomRightChild_Id.isNull()},
                                                     std::vector<uint8_t>(blob.getData(), blob.getData() + blob.getSize())});
                                  });
        return out;
    }
    uint32_t lodIdOf(IdType surfaceId, int level) {
        uint32_t id = DbIdField::kNullId;
        rows<TinSurfaceLodTable>(
            [&](TinSurfaceLodTable& r) {
                r.TinSurface_Id.setCriterion(uint32_t(surfaceId));
                r.LevelOfDecimation.setIntCriterion(level);
            },
            [&](TinSurfaceLodTable& r) { id = r.Id.getId(); });
        return id;
    }
    // A surface with only level 0, to hang test levels on.
    Pointer<TinSurface> plainSurface() {
        extension();
        return add(twoTriangles(), L"plain");
    }
};

// ---- levels ----

TEST(TinLodTargets, HalvingWhileAboveFourThousand) {
    const struct {
        uint32_t triangles;
        std::vector<uint32_t> targets;
    } cases[] = {
        {3000, {}}, {4000, {}}, {8000, {4000}}, {8001, {4000}}, {8002, {4001, 2000}}, {10000, {5000, 2500}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.targets, tinLodTargetTriangleCounts(c.triangles)) << c.triangles;
}

TEST_F(TinLod, AddingASurfaceStoresItsLevelsBeforeAddReturnsEachInItsOwnTransaction) {
    extension();
    int outerCommits = 0;
    job->transactionCommitted.connect([&](ITransaction& t) { outerCommits += t.getLevel() == 0; }, subscriber);
    Pointer<TinSurface> small = add(gridTin(30, 50), L"small");
    EXPECT_EQ(1 + 1, outerCommits); // the surface, then level 0
    EXPECT_THAT(levelsOf(small->getId()), ElementsAre(std::make_pair(0, 3000)));

    outerCommits = 0;
    Pointer<TinSurface> large = add(gridTin(50, 100), L"large");
    EXPECT_EQ(1 + 3, outerCommits);
    const auto levels = levelsOf(large->getId());
    ASSERT_EQ(3u, levels.size());
    EXPECT_EQ(std::make_pair(0, 10000), levels[0]);
    EXPECT_EQ(1, levels[1].first);
    EXPECT_THAT(levels[1].second, AnyOf(Eq(5000), Eq(4999)));
    EXPECT_EQ(2, levels[2].first);
    EXPECT_THAT(levels[2].second, AnyOf(Eq(2500), Eq(2499)));
}

TEST_F(TinLod, ASkippedTargetUsesNoLevelNumber) {
    Pointer<TinSurface> surface = plainSurface();
    // 4000 real triangles and 6000 that welding reduces to nothing: 5000 is no target.
    Tin tin = gridTin(40, 50);
    const int32_t twin = tin.point(tin.points[0], tin.points[1], tin.points[2]);
    for (int i = 0; i < 6000; ++i) tin.triangle(0, twin, 1 + i % 50);
    ASSERT_EQ(10000u, triangleCountOf(tin));
    TinSurfaceSource source = sourceOf(tin);
    TinLodLevelBuilder builder(source, *extension(), surface.get());
    builder.buildLevels();
    EXPECT_EQ(2, builder.getNextLevel());
    const auto levels = levelsOf(surface->getId());
    ASSERT_EQ(2u, levels.size());
    EXPECT_EQ(1, levels[1].first);
    EXPECT_THAT(levels[1].second, AnyOf(Eq(2500), Eq(2499)));
}

TEST_F(TinLod, DecimatedVerticesKeepTheirSinglePrecisionValue) {
    extension();
    Tin tin = gridTin(50, 100, 1234567.891, 500.0);
    for (size_t i = 2; i < tin.points.size(); i += 3) tin.points[i] = 0;
    Pointer<TinSurface> surface = add(tin);
    double minNorth[2] = {};
    rows<TinSurfaceLodTable>([&](TinSurfaceLodTable& r) { r.TinSurface_Id.setCriterion(uint32_t(surface->getId())); },
                             [&](TinSurfaceLodTable& r) {
                                 if (r.LevelOfDecimation.getInt() < 2) minNorth[r.LevelOfDecimation.getInt()] = r.MinC1.getDouble();
                             });
    EXPECT_EQ(1234567.891, minNorth[0]);
    EXPECT_EQ(1234567.875, minNorth[1]);
    // Every stored coordinate of level 1 is a float's value.
    for (const NodeRow& node : nodesOfLevel(lodIdOf(surface->getId(), 1))) {
        const TinLodNodeData data = decodeTinLodNodeData(Blob(node.data.data(), uint32_t(node.data.size()), true));
        for (double v : data.vertices) ASSERT_EQ(double(float(v)), v);
    }
}

TEST_F(TinLod, AnEmptySurfaceIsAddedWithoutLevels) {
    extension();
    zul_trace::CLogCapture log;
    Pointer<TinSurface> surface;
    ASSERT_NO_THROW(surface = add(Tin()));
    ASSERT_TRUE(surface);
    EXPECT_EQ(1u, surfaces->getCount());
    EXPECT_TRUE(levelsOf(surface->getId()).empty());
    EXPECT_EQ(1u, log.Count(L"no points, no levels of detail stored"));
}

TEST_F(TinLod, OpeningAJobWithoutLodTablesBuildsEverySurface) {
    Pointer<TinSurface> a = add(gridTin(50, 100), L"a");
    Pointer<TinSurface> b = add(gridTin(10, 10), L"b");
    ASSERT_FALSE(db()->hasTinSurfaceLod());
    int outerCommits = 0;
    job->transactionCommitted.connect([&](ITransaction& t) { outerCommits += t.getLevel() == 0; }, subscriber);
    EXPECT_EQ(0, extension()->initialize());
    EXPECT_TRUE(db()->hasTinSurfaceLod());
    // Three levels of a, one of b; the tables are made in the database's own transaction.
    EXPECT_EQ(3 + 1, outerCommits);
    EXPECT_EQ(3u, levelsOf(a->getId()).size());
    EXPECT_THAT(levelsOf(b->getId()), ElementsAre(std::make_pair(0, 200)));
}

TEST_F(TinLod, AJobThatHasTheLodTablesBuildsNothing) {
    Pointer<TinSurface> a = add(gridTin(10, 10), L"a");
    db()->ensureTinSurfaceLodTables();
    EXPECT_EQ(1, extension()->initialize());
    EXPECT_TRUE(levelsOf(a->getId()).empty());
}

// ---- tables ----

TEST_F(TinLod, ASecondRowForOneLevelIsRefusedAndTheFirstStays) {
    Pointer<TinSurface> surface = plainSurface();
    const Tin tin = twoTriangles();
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 7, tin.points, indicesOf(tin)));
    const uint32_t first = lodIdOf(surface->getId(), 7);
    const int nodesBefore = rows<TinLodQuadTreeTable>();
    try {
        extension()->storeLevel(surface.get(), 7, tin.points, indicesOf(tin));
        FAIL() << "stored twice";
    } catch (const SqliteException& e) {
        EXPECT_EQ(SQLITE_CONSTRAINT, e.getResultCode() & 0xFF);
    }
    EXPECT_EQ(first, lodIdOf(surface->getId(), 7));
    EXPECT_EQ(nodesBefore, rows<TinLodQuadTreeTable>());
}

TEST_F(TinLod, DeletingTheSurfaceRemovesItsLevelsAndNodes) {
    extension();
    Pointer<TinSurface> keep = add(twoTriangles(), L"keep");
    Pointer<TinSurface> gone = add(gridTin(50, 100), L"gone");
    ASSERT_EQ(4, rows<TinSurfaceLodTable>());
    const int keptNodes = int(nodesOfLevel(lodIdOf(keep->getId(), 0)).size());
    gone->erase();
    EXPECT_EQ(1, rows<TinSurfaceLodTable>());
    EXPECT_EQ(keptNodes, rows<TinLodQuadTreeTable>());
}

TEST_F(TinLod, LevelsReadBackInStorageOrder) {
    extension();
    Pointer<TinSurface> surface = add(gridTin(50, 100));
    std::shared_ptr<TinSurfaceLods> lods = extension()->getLods(surface.get());
    ASSERT_EQ(3u, lods->getCount());
    EXPECT_EQ(0, lods->getItem(0)->getLevelOfDecimation());
    EXPECT_EQ(10000, lods->getItem(0)->getNumberOfTriangles());
    EXPECT_EQ(2, lods->getItem(2)->getLevelOfDecimation());
    const BoundingBox* box = lods->getItem(0)->getBounds();
    EXPECT_EQ(0.0, box->getMinNorth());
    EXPECT_EQ(50.0, box->getMaxNorth());
    EXPECT_EQ(100.0, box->getMaxEast());
    // Loaded once: a level stored later is seen only after unload.
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 9, twoTriangles().points, indicesOf(twoTriangles())));
    EXPECT_EQ(3u, lods->getCount());
    lods->unload();
    EXPECT_EQ(4u, lods->getCount());
}

TEST_F(TinLod, GetNodesOnTheSouthWestReturnsOnlyTheNodesThatMeetIt) {
    Pointer<TinSurface> surface = plainSurface();
    Tin tin;
    tin.point(0, 0);
    tin.point(100, 100);
    tinyTriangles(tin, 4356, 0, 0, 50); // 66 x 66: the south-west quarter splits again, 33 x 33 each
    tinyTriangle(tin, 75, 25);          // north-west
    tinyTriangle(tin, 75, 75);          // north-east
    tinyTriangle(tin, 25, 75);          // south-east
    const int32_t a = tin.point(49, 49), b = tin.point(51, 51), c = tin.point(49, 51);
    tin.triangle(a, b, c); // across the centre: stays in the root
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 3, tin.points, indicesOf(tin)));
    Pointer<TinSurfaceLod> level;
    std::shared_ptr<TinSurfaceLods> lods = extension()->getLods(surface.get());
    for (uint32_t i = 0; i < lods->getCount(); ++i)
        if (lods->getItem(i)->getLevelOfDecimation() == 3) level = lods->getItem(i);
    ASSERT_TRUE(level);
    EXPECT_EQ(1 + 4 + 4, level->getNumberOfNodes());

    std::vector<TinLodQuadTreeNodePtr> nodes;
    level->getNodes(nodes, BoundingBox(1, 2, 1, 2));
    std::set<std::pair<double, double>> extents; // (max north, max east) of each node
    uint32_t triangles = 0;
    for (const auto& node : nodes) {
        extents.emplace(node->getBounds()->getMaxNorth(), node->getBounds()->getMaxEast());
        triangles += node->getNumberOfTriangles();
    }
    EXPECT_EQ((std::set<std::pair<double, double>>{{100, 100}, {50, 50}, {25, 25}}), extents);
    EXPECT_EQ(1u + 0u + 33u * 33u, triangles);

    level->getNodes(nodes, BoundingBox());
    EXPECT_EQ(9u, nodes.size());
}

// ---- quad-tree and blobs ----

TEST_F(TinLod, UpToFourThousandTrianglesMakeOneNodeAndTheNextSplitsTheRoot) {
    Pointer<TinSurface> surface = plainSurface();
    Tin tin;
    tin.point(0, 0);
    tin.point(100, 100);
    for (double n0 : {0.0, 50.0})
        for (double e0 : {0.0, 50.0}) tinyTriangles(tin, 1000, n0, e0, 50);
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 1, tin.points, indicesOf(tin)));
    std::vector<NodeRow> one = nodesOfLevel(lodIdOf(surface->getId(), 1));
    ASSERT_EQ(1u, one.size());
    for (bool child : one[0].children) EXPECT_FALSE(child);
    uint32_t t;
    std::memcpy(&t, &one[0].data[6], 4);
    EXPECT_EQ(4000u, t);

    const int32_t a = tin.point(49, 49), b = tin.point(51, 51), c = tin.point(49, 51);
    tin.triangle(a, b, c);
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 2, tin.points, indicesOf(tin)));
    const std::vector<NodeRow> split = nodesOfLevel(lodIdOf(surface->getId(), 2));
    ASSERT_EQ(5u, split.size());
    const NodeRow& root = split.back(); // children are written first
    for (bool child : root.children) EXPECT_TRUE(child);
    std::memcpy(&t, &root.data[6], 4);
    EXPECT_EQ(1u, t);
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(&t, &split[i].data[6], 4);
        EXPECT_EQ(1000u, t) << i;
    }
}

TEST_F(TinLod, NodeBlobLayout) {
    Pointer<TinSurface> surface = plainSurface();
    const Tin tin = twoTriangles();
    ASSERT_TRUE(extension()->storeLevel(surface.get(), 4, tin.points, indicesOf(tin)));
    const std::vector<NodeRow> nodes = nodesOfLevel(lodIdOf(surface->getId(), 4));
    ASSERT_EQ(1u, nodes.size());
    const std::vector<uint8_t>& d = nodes[0].data;
    const uint32_t V = 4, T = 2, E = 5; // the shared edge once
    ASSERT_EQ(14 + 24 * V + 6 * T + 4 * E + 1, d.size());
    EXPECT_EQ(0x7B, d[0]);
    EXPECT_EQ(0x01, d[1]);
    const uint8_t counts[] = {4, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(counts, &d[2], 12));
    EXPECT_EQ(0x7D, d.back());
    // Local vertices in order of first use: the first triangle's corners, then 3.
    const TinLodNodeData data = decodeTinLodNodeData(Blob(d.data(), uint32_t(d.size()), true));
    EXPECT_EQ((std::vector<double>{0, 0, 1, 0, 10, 2, 10, 0, 3, 10, 10, 4}), data.vertices);
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 2, 1}), data.triangleIndices);
    std::set<std::pair<uint16_t, uint16_t>> edges;
    for (size_t i = 0; i < data.edgeIndices.size(); i += 2) edges.emplace(data.edgeIndices[i], data.edgeIndices[i + 1]);
    EXPECT_EQ((std::set<std::pair<uint16_t, uint16_t>>{{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}), edges);
}

TEST(TinLodBlob, DamagedBlobsAreRefused) {
    auto blobOf = [](std::vector<uint8_t> bytes) { return Blob(bytes.data(), uint32_t(bytes.size()), true); };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    } cases[] = {
        {"version 2", {0x7B, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7D}, StreamException::eIncompatibleVersion},
        {"start marker", {0x7C, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7D}, StreamException::eBadStartMarker},
        {"end marker", {0x7B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7E}, StreamException::eBadEndMarker},
        // Counts far beyond the bytes: refused before any allocation.
        {"huge vertex count", {0x7B, 0x01, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0x7D}, StreamException::eReadPastEnd},
        {"one edge short", {0x7B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x7D}, StreamException::eReadPastEnd},
    };
    for (const auto& c : cases) {
        try {
            decodeTinLodNodeData(blobOf(c.bytes));
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const StreamException& e) {
            EXPECT_EQ(c.code, e.getCode()) << c.name;
        }
    }
    // Only vertices, no triangles and no edges.
    const TinLodNodeData onlyVertices = decodeTinLodNodeData(encodeTinLodNodeData({{1, 2, 3}, {}, {}}));
    EXPECT_EQ((std::vector<double>{1, 2, 3}), onlyVertices.vertices);
    EXPECT_TRUE(onlyVertices.triangleIndices.empty());
}

TEST_F(TinLod, ANodeTooCrowdedForSixteenBitIndicesFailsItsLevel) {
    Pointer<TinSurface> surface = plainSurface();
    // 22 000 thin triangles across the centre easting: all stay in the root, 66 000 corners.
    Tin tin;
    for (int i = 0; i < 22000; ++i) {
        const int32_t a = tin.point(i, -1), b = tin.point(i, 1), c = tin.point(i + 0.5, 1);
        tin.triangle(a, b, c);
    }
    zul_trace::CLogCapture log;
    const int nodesBefore = rows<TinLodQuadTreeTable>();
    EXPECT_FALSE(extension()->storeLevel(surface.get(), 1, tin.points, indicesOf(tin)));
    EXPECT_EQ(1u, log.Count(L"more than 65535 vertices"));
    EXPECT_EQ(DbIdField::kNullId, lodIdOf(surface->getId(), 1));
    EXPECT_EQ(nodesBefore, rows<TinLodQuadTreeTable>());
}

// ---- the extension ----

TEST_F(TinLod, RegisteringTwiceYieldsOneExtension) {
    IDbObject* first = job->ensureExtension(&createTinLodExtension);
    IDbObject* second = job->ensureExtension(&createTinLodExtension);
    EXPECT_EQ(first, second);
    EXPECT_EQ(static_cast<TinLodExtension*>(first), TinLodExtension::fromJob(job.get()));
    EXPECT_EQ(1u, surfaces->surfaceCreated.getCount());
    EXPECT_EQ(1u, surfaces->surfaceAdding.getCount());
    EXPECT_EQ(job.get(), first->getJob());
}

TEST_F(TinLod, FromANullJobRaisesTheNullPointerError) {
    EXPECT_EQ("Fatal error! Null pointer referenced.", messageOf([] { TinLodExtension::fromJob(nullptr); }));
}

TEST_F(TinLod, TheCoordinateSystemExtensionIsNotBuiltYet) {
    zul_trace::CLogCapture log;
    EXPECT_EQ(nullptr, createCoordinateSystemExtension(job.get()));
    EXPECT_EQ(1u, log.Count(L"SUBSYSTEM NOT BUILT: coordinate-system extension"));
}

TEST_F(TinLod, TheFactoryLoadedByNameGivesTheJobsOneExtension) {
    zul_util::ZulModule module = nullptr;
    IDbObject* (*factory)(Job*) = nullptr;
    ASSERT_TRUE(zul_util::GetLibraryFunction(module, factory, L"createTinLodExtension", L"recdbext.dll"));
    // The same routine as the linked one: the registry hands out the one instance.
    EXPECT_EQ(static_cast<IDbObject*>(extension()), job->ensureExtension(factory));
    zul_util::FreeLibraryHandle(module);
}
