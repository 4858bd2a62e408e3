#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tin_fixtures.h"

namespace {

TEST(TinModel, NewSurfaceIsEmpty) {
    CGeoTIN tin;
    EXPECT_EQ(tin.NumberOfPoints(), 0u);
    EXPECT_EQ(tin.NumberOfTriangles(), 0u);
    EXPECT_EQ(tin.NumberOfEdges(), 0u);
    EXPECT_EQ(tin.NumberOfLineSegments(), 0u);
    EXPECT_EQ(tin.NumberOfHoles(), 0u);
    EXPECT_EQ(tin.NumberOfRegions(), 0u);
    EXPECT_EQ(tin.NumberOfSteinerPoints(), 0u);
    for (double v : {tin.MaxNorthing(), tin.MaxEasting(), tin.MaxElevation()}) EXPECT_EQ(v, -1e308);
    for (double v : {tin.MinNorthing(), tin.MinEasting(), tin.MinElevation()}) EXPECT_EQ(v, 1e308);
    EXPECT_EQ(tin.ContourInterval(), 100.0);
    EXPECT_EQ(tin.ContourOffset(), 0.0);
    EXPECT_EQ(tin.IsAUsefulSurface(), 0);
    EXPECT_EQ(tin.GetSurfaceType(), geosurf_TIN);
    EXPECT_STREQ(tin.GetFileExtension(), L"TN3");
    EXPECT_STREQ(tin.Signature(), "Orvane TN3");
    EXPECT_EQ(tin.TriangleColor(), 0x0000FF00u);
    EXPECT_EQ(tin.ContourColor(), 0x0000FFFFu);
    EXPECT_EQ(tin.SegmentColor(), 0x000000FFu);
    EXPECT_NE(tin.ContoursNeedRebuilding(), 0);
}

TEST(TinModel, PlaneOfATriangleAndItsElevation) {
    TestTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}});
    geotin_Triangle t{{0, 1, 2}, {GEOTIN_NONE, GEOTIN_NONE, GEOTIN_NONE}, 0, 0, 0, 0};
    tin.UpdatePlaneEquation(&t);
    EXPECT_EQ(t.a, 0.0f);
    EXPECT_EQ(t.b, -1.0f);
    EXPECT_EQ(t.c, 1.0f);
    const double e = 0.25, n = 0.5;
    EXPECT_DOUBLE_EQ(0.0 - (t.a * (e - 0.0) + t.b * (n - 0.0)) / t.c, 0.5);
    geotin_Triangle unused = t;
    unused.v[0] = GEOTIN_NONE;
    unused.a = 7.0f;
    tin.UpdatePlaneEquation(&unused);
    EXPECT_EQ(unused.a, 7.0f);
}

TEST(TinModel, CentroidValidatingAccessorsAndReset) {
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 3, 3}, {3, 0, 6}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.SetModifiedFlag(0);
    const geo_nee& c = tin.Centroid();
    EXPECT_DOUBLE_EQ(c.north, 1.0);
    EXPECT_DOUBLE_EQ(c.east, 1.0);
    EXPECT_DOUBLE_EQ(c.elevation, 3.0);
    EXPECT_EQ(&tin.Centroid(), &c);

    unsigned long e[3], v[3];
    EXPECT_EQ(tin.GetTriangle(0, e[0], e[1], e[2], v[0], v[1], v[2]), 1);
    EXPECT_EQ(e[0], tin.nthTriangle(0).e[0]);
    EXPECT_EQ(v[2], tin.nthTriangle(0).v[2]);
    tin.NthTriangle(0)->flags |= GEOTIN_TriangleDeleted;
    EXPECT_EQ(tin.GetTriangle(0, e[0], e[1], e[2], v[0], v[1], v[2]), 0);
    geo_nee out{};
    EXPECT_EQ(tin.GetNEE(3, out), 0);
    EXPECT_EQ(tin.GetNEE(2, out), 1);
    EXPECT_EQ(out.elevation, 6.0);

    tin.SetName(L"Ground");
    tin.SetFilePath(L"/data/ground.tn3");
    tin.Reset();
    EXPECT_EQ(tin.NumberOfPoints(), 0u);
    EXPECT_EQ(tin.Name(), L"Ground");
    EXPECT_EQ(tin.FilePath(), L"/data/ground.tn3");
}

TEST(TinModel, AssignmentIsDeep) {
    auto source = std::make_unique<CGeoTIN>();
    AddAll(*source, SkewedGrid());
    const unsigned long ring[] = {5, 6, 10, 9};
    ASSERT_EQ(source->CreateHole(4, ring), 1);
    ASSERT_EQ(source->Triangulate(66, 0, 0, nullptr, nullptr), 1);
    ASSERT_EQ(source->NumberOfHoles(), 1u);
    source->BuildContours(0.25, 0, true);
    source->SetName(L"Design");
    CGeoTIN copy(*source);
    const unsigned long holeVertices = copy.NthHole(0)->numVertices;
    unsigned long crossings = 0;
    for (unsigned long e = 0; e < copy.NumberOfEdges(); ++e) crossings += copy.NumberOfContourPts(e);
    ASSERT_GT(crossings, 0u);
    EXPECT_NE(copy.NthHole(0)->vertices, source->NthHole(0)->vertices);
    EXPECT_NE(copy.NthEdge(0)->crossings, source->NthEdge(0)->crossings);
    source.reset();
    EXPECT_EQ(copy.NthHole(0)->numVertices, holeVertices);
    unsigned long after = 0;
    for (unsigned long e = 0; e < copy.NumberOfEdges(); ++e) {
        after += copy.NumberOfContourPts(e);
        geo_nee p;
        for (unsigned short k = 0; k < copy.NumberOfContourPts(e); ++k) EXPECT_GE(copy.GetContourPt(e, k, p), 0);
    }
    EXPECT_EQ(after, crossings);
    EXPECT_EQ(copy.Name(), L"Design");
    EXPECT_EQ(copy.IsModified(), 1);
    EXPECT_EQ(copy.SectionsNeedRebuilding(), 1);
    // The copy's own quad-tree answers over its own triangles.
    TinQuadTree* tree = copy.GetTinQuadTree();
    tree->Select({-10, 10, 10, -10});
    ASSERT_NE(tree->GetSelectedTriangles(), nullptr);
    size_t listed = 0;
    for (auto* list : *tree->GetSelectedTriangles()) listed += list->size();
    EXPECT_EQ(listed, copy.NumberOfTriangles());
}

TEST(TinModel, GridTransformMovesEverything) {
    CGeoTIN empty;
    CGeo7PTrans lift(geo_nee{0, 0, 0}, 0, 0, 0, 0, 0, 5.0, 1.0, 0, 0);
    empty.GridTransform(lift);
    EXPECT_EQ(empty.IsModified(), 0);
    EXPECT_EQ(empty.NumberOfPoints(), 0u);

    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.BuildContours(1, 0, true);
    tin.GridTransform(lift);
    EXPECT_EQ(tin.nthPoint(2).elevation, 5.0);
    EXPECT_EQ(tin.MaxElevation(), 5.0);
    EXPECT_EQ(tin.IsModified(), 1);
    EXPECT_NE(tin.ContoursNeedRebuilding(), 0);
    EXPECT_GT(tin.nthTriangle(0).c, 0.0f);
}

TEST(TinModel, MemoryHeapKeepsContentsOnResize) {
    auto* block = static_cast<int*>(CGeoTinMemoryHeap::MmapAlloc(4 * sizeof(int)));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 4; ++i) block[i] = i * 11;
    block = static_cast<int*>(CGeoTinMemoryHeap::MmapReAlloc(block, 1000 * sizeof(int)));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[3], 33);
    CGeoTinMemoryHeap::MmapFree(block);
    std::unique_ptr<CGeoAbstractAllocator> allocator(new CGeoTinMemoryHeapAllocator);
    void* p = allocator->Alloc(16);
    EXPECT_NE(p, nullptr);
    allocator->Free(p);
}

TEST(TinQuadTreeIndex, RootCellIsWholeAndSquare) {
    const TinQuadTree::Rect whole = TinQuadTree::WholeCell(10.2, 7.5, 20.0, 5.0);
    EXPECT_EQ(whole.left, 10.0);
    EXPECT_EQ(whole.right, 21.0);
    EXPECT_EQ(whole.bottom, 4.0);
    EXPECT_EQ(whole.top, 8.0);
    const TinQuadTree::Rect r = TinQuadTree::RootCell(10.2, 7.5, 20.0, 5.0);
    EXPECT_EQ(r.left, 10.0);
    EXPECT_EQ(r.right, 21.0);
    EXPECT_EQ(r.bottom, 1.0);
    EXPECT_EQ(r.top, 12.0);
    const TinQuadTree::Rect tall = TinQuadTree::RootCell(0.5, 9.5, 1.5, 0.5);
    EXPECT_EQ(tall.right - tall.left, tall.top - tall.bottom);
    EXPECT_EQ(tall.left, -4.0);
    EXPECT_EQ(tall.right, 6.0);
}

// A surface of n x n unit cells, each split into two triangles, for the tree tests.
std::unique_ptr<CGeoTIN> Sheet(int n) {
    auto tin = std::make_unique<CGeoTIN>();
    std::vector<geo_nee> points;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) points.push_back({double(i), double(j), 0.0});
    std::vector<int> corners;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int a = i * (n + 1) + j, b = a + 1, c = a + n + 2, d = a + n + 1;
            corners.insert(corners.end(), {a, b, c, a, c, d});
        }
    std::vector<double> flat;
    for (const geo_nee& p : points) flat.insert(flat.end(), {p.east, p.north, p.elevation});
    tin->SetTINData(flat.data(), int(points.size()), corners.data(), int(corners.size() / 3), nullptr, 0, nullptr,
                    nullptr, nullptr);
    return tin;
}

size_t Listed(const TinQuadTree::ListOfLists* lists) {
    size_t n = 0;
    if (lists)
        for (auto* list : *lists) n += list->size();
    return n;
}

TEST(TinQuadTreeIndex, LeavesSplitBelowCapacityAndSelectCoarsely) {
    auto tin = Sheet(30); // 1800 triangles: the 512 leaves must split
    TinQuadTree* tree = tin->GetTinQuadTree();
    ASSERT_NE(tree->Root(), nullptr);
    EXPECT_NE(tree->Root()->children, nullptr);
    EXPECT_TRUE(tree->SelectionPending());
    size_t maxLeaf = 0, total = 0;
    std::function<void(const TinQuadTree::Node*)> walk = [&](const TinQuadTree::Node* n) {
        if (n->children) {
            for (int i = 0; i < 4; ++i) walk(n->children[i]);
            return;
        }
        if (n->triangles) maxLeaf = std::max(maxLeaf, n->triangles->size()), total += n->triangles->size();
        EXPECT_EQ(n->contourSegments, nullptr);
    };
    walk(tree->Root());
    EXPECT_EQ(total, 1800u);
    EXPECT_LE(maxLeaf, 511u);
    tree->Select({-100, 100, 100, -100});
    EXPECT_FALSE(tree->SelectionPending());
    EXPECT_EQ(Listed(tree->GetSelectedTriangles()), 1800u);
    EXPECT_EQ(Listed(tree->GetSelectedEdges()), tin->NumberOfEdges());
    EXPECT_EQ(tree->GetSelectedContourSegments(), nullptr);
    // A window touching only the sheet's corner still lists that corner's leaf.
    tree->Select({-5, 0, 0, -5});
    EXPECT_GT(Listed(tree->GetSelectedTriangles()), 0u);
    EXPECT_LT(Listed(tree->GetSelectedTriangles()), 1800u);
    EXPECT_EQ(tree->GetLastSelect().right, 0.0);
}

TEST(TinQuadTreeIndex, MiddleLinesGoRightAndUp) {
    TinQuadTree tree(512);
    CGeoTIN tin;
    // Centroid (E 4, N 4) lies on both middle lines of the root cell (0..8 square).
    AddAll(tin, {{3, 3, 0}, {3, 6, 0}, {6, 3, 0}, {0.5, 0.5, 0}, {7.5, 7.5, 0}});
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tree.Reset(&tin);
    tree.insertTriangle(0);
    ASSERT_NE(tree.Root(), nullptr);
    const TinQuadTree::Rect cell = tree.Root()->bounds;
    EXPECT_EQ(cell.right - cell.left, cell.top - cell.bottom);
    tree.expandTree({cell.right + 1, cell.top + 1, cell.right + 2, cell.bottom});
    EXPECT_EQ(tree.Root()->bounds.right - tree.Root()->bounds.left, 2 * (cell.right - cell.left));
}

TEST(TinQuadTreeIndex, InsertOutsideGrowsAndDeleteMovesTheLastIndex) {
    auto tin = Sheet(2);
    TinQuadTree tree(512);
    tree.Reset(tin.get());
    for (unsigned long t = 0; t < 8; ++t) tree.insertTriangle(t);
    const TinQuadTree::Rect first = tree.Root()->bounds;
    EXPECT_EQ(tree.Root()->triangles->size(), 8u);
    TinQuadTree::Vector2d centroid{};
    TinQuadTree::Rect rect{};
    ASSERT_TRUE(tree.calculateTriangleGeometry(1, centroid, rect));
    tree.deleteTriangle(1, centroid);
    ASSERT_EQ(tree.Root()->triangles->size(), 7u);
    EXPECT_EQ((*tree.Root()->triangles)[1], 7u);
    // Move the sheet's far corner far away: inserting its triangle doubles the root until it fits.
    tin->NthPoint(8)->east = 100.0;
    tree.insertTriangle(7 - 0);
    EXPECT_GE(tree.Root()->bounds.right, 100.0);
    EXPECT_GT(tree.Root()->bounds.right - tree.Root()->bounds.left, 4 * (first.right - first.left) - 1);
}

TEST(TinQuadTreeIndex, EmptyTreeSelectsNothing) {
    TinQuadTree tree(512);
    tree.Select({0, 1, 1, 0});
    EXPECT_EQ(tree.GetSelectedTriangles(), nullptr);
    EXPECT_EQ(tree.GetLastSelect().top, 0.0);
    tree.AddContourSegment(3); // reports a failed check and stores nothing
    EXPECT_EQ(tree.Root(), nullptr);
}

TEST(TinQuadTreeIndex, CloneIsIndependentOfItsSource) {
    auto tin = Sheet(4);
    TinQuadTree* source = tin->GetTinQuadTree();
    source->Select({-10, 10, 10, -10});
    auto copy = std::make_unique<CGeoTIN>(*tin);
    TinQuadTree* clone = copy->GetTinQuadTree();
    ASSERT_NE(clone->GetSelectedTriangles(), nullptr);
    EXPECT_EQ(Listed(clone->GetSelectedTriangles()), 32u);
    EXPECT_NE((*clone->GetSelectedTriangles())[0], (*source->GetSelectedTriangles())[0]);
    tin.reset();
    EXPECT_EQ(Listed(clone->GetSelectedTriangles()), 32u);
    clone->Select({-10, 10, 10, -10});
    EXPECT_EQ(Listed(clone->GetSelectedTriangles()), 32u);
    EXPECT_FALSE(std::is_copy_constructible_v<TinQuadTree>);
}

// Random points, scattered in the order given, as a caller's survey would come in.
std::vector<geo_nee> Scattered(int n) {
    std::vector<geo_nee> points;
    uint64_t state = 7;
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < n; ++i) points.push_back({next() * 500.0, next() * 300.0, next() * 20.0});
    return points;
}

// The tree that adding every triangle and then every edge one at a time makes.
std::unique_ptr<TinQuadTree> AddedOneByOne(CGeoTIN& tin, int capacity) {
    auto tree = std::make_unique<TinQuadTree>(capacity);
    tree->Reset(&tin);
    for (unsigned long t = 0; t < tin.NumberOfTriangles(); ++t) tree->addTriangle(t);
    tree->Compact();
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) tree->addEdge(e);
    tree->Compact();
    return tree;
}

// Compares two trees node by node; counts the leaves.
void ExpectSameTree(const TinQuadTree::Node* a, const TinQuadTree::Node* b, int& leaves) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    for (auto [x, y] : {std::pair{a->bounds, b->bounds}, std::pair{a->extent, b->extent}}) {
        EXPECT_EQ(x.left, y.left);
        EXPECT_EQ(x.top, y.top);
        EXPECT_EQ(x.right, y.right);
        EXPECT_EQ(x.bottom, y.bottom);
    }
    for (auto [x, y] : {std::pair{a->triangles, b->triangles}, std::pair{a->edges, b->edges}}) {
        ASSERT_EQ(x == nullptr, y == nullptr);
        if (x) {
            EXPECT_EQ(*x, *y);
        }
    }
    ASSERT_EQ(a->children == nullptr, b->children == nullptr);
    if (!a->children) {
        ++leaves;
        return;
    }
    for (int i = 0; i < 4; ++i) ExpectSameTree(a->children[i], b->children[i], leaves);
}

TEST(TinQuadTreeIndex, BuildMakesTheTreeOfAddingOneByOne) {
    TestTIN tin;
    AddAll(tin, Scattered(3000));
    ASSERT_EQ(tin.Triangulate(GEOTIN_TriConvexHull, 0, 0, nullptr, nullptr), 1);
    ASSERT_GT(tin.NumberOfTriangles(), 5000u);
    struct Case {
        int capacity;
        int leaves;
    };
    // Capacity 2 splits at every second triangle: the deepest tree there is.
    for (const Case c : {Case{2, 0}, Case{16, 0}, Case{512, 0}}) {
        SCOPED_TRACE(c.capacity);
        const auto expected = AddedOneByOne(tin, c.capacity);
        TinQuadTree built(c.capacity);
        built.Build(&tin);
        int leaves = 0;
        ExpectSameTree(built.Root(), expected->Root(), leaves);
        EXPECT_GT(leaves, 4);
        EXPECT_TRUE(built.SelectionPending());
    }
    // The surface's own tree, built from the triangulator's output while triangulating.
    const auto expected = AddedOneByOne(tin, 512);
    int leaves = 0;
    ExpectSameTree(tin.GetTinQuadTree()->Root(), expected->Root(), leaves);
    EXPECT_GT(leaves, 4);
}

TEST(TinTriangulatePlanes, PlanesAndAreasAreThoseOfTheSurfacePoints) {
    TestTIN tin;
    AddAll(tin, Scattered(2000));
    ASSERT_EQ(tin.Triangulate(GEOTIN_TriConvexHull, 0, 0, nullptr, nullptr), 1);
    double area = 0.0, area3D = 0.0;
    for (unsigned long i = 0; i < tin.NumberOfTriangles(); ++i) {
        geotin_Triangle t = tin.nthTriangle(i);
        tin.UpdatePlaneEquation(&t);
        ASSERT_EQ(t.a, tin.nthTriangle(i).a) << i;
        ASSERT_EQ(t.b, tin.nthTriangle(i).b) << i;
        ASSERT_EQ(t.c, tin.nthTriangle(i).c) << i;
        geo_nee p[3];
        for (int k = 0; k < 3; ++k) tin.GetNEE(t.v[k], p[k]);
        area += geo_triangle_area(p[0], p[1], p[2]);
        area3D += geo_triangle_area3D(p[0], p[1], p[2]);
    }
    EXPECT_EQ(tin.Area(), area);
    EXPECT_EQ(tin.Area3D(), area3D);
}

} // namespace
