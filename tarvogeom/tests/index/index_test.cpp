#include <gtest/gtest.h>

#include <vector>

#include "tarvogeom/index/CGeoQuadTree.h"
#include "tarvogeom/index/ColorPalette.h"

namespace {

int Access(unsigned long id, geo_nee& point, void* data) {
    auto* points = static_cast<std::vector<geo_nee>*>(data);
    if (id >= points->size()) return 0;
    point = (*points)[id];
    return 1;
}

TEST(GeoQuadTree, FirstPointCentresTheRootAndAFarPointGrowsIt) {
    std::vector<geo_nee> points{{200, 100, 5}};
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 1), 1);
    EXPECT_EQ(tree.Root()->centreEasting, 100.0);
    EXPECT_EQ(tree.Root()->centreNorthing, 200.0);
    EXPECT_EQ(tree.RootMinEasting(), 36.0);
    EXPECT_EQ(tree.RootMaxEasting(), 164.0);
    EXPECT_EQ(tree.RootMinNorthing(), 136.0);
    EXPECT_EQ(tree.RootMaxNorthing(), 264.0);

    const CGeoQuadTreeNode* oldRoot = tree.Root();
    points.push_back({200, 200, 7});
    ASSERT_EQ(tree.AddPoints(1, 1), 1);
    const CGeoQuadTreeNode* root = tree.Root();
    EXPECT_EQ(root->centreEasting, 164.0);
    EXPECT_EQ(root->centreNorthing, 136.0);
    EXPECT_EQ(root->quarterWidth, 64.0);
    EXPECT_EQ(tree.RootMinEasting(), 36.0);
    EXPECT_EQ(tree.RootMaxEasting(), 292.0);
    EXPECT_EQ(tree.RootMinNorthing(), 8.0);
    EXPECT_EQ(tree.RootMaxNorthing(), 264.0);
    EXPECT_EQ(root->children[2], oldRoot);
    EXPECT_EQ(tree.NumberOfPoints(), 2UL);
    EXPECT_EQ(tree.MaxEasting(), 200.0);
    EXPECT_EQ(tree.MinElevation(), 5.0);
}

TEST(GeoQuadTree, ClosestPointTiesGoToTheLaterCandidate) {
    std::vector<geo_nee> points{{0, -0.5, 0}, {0, 0.5, 0}, {10, 10, 0}};
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 3), 1);
    EXPECT_EQ(tree.FindClosest({0, 0, 0}, 1.0, nullptr, nullptr, 0), 1UL);
    EXPECT_EQ(tree.FindClosest({0, 0, 0}, -1.0, nullptr, nullptr, 0), GEOQT_NONE);
    EXPECT_EQ(tree.FindClosest({10, 10, 0}, 0.0, nullptr, nullptr, 0), 2UL);
    EXPECT_EQ(tree.FindClosest({10, 10.001, 0}, 0.0, nullptr, nullptr, 0), GEOQT_NONE);
    zul_templ::CZulArray<unsigned long> ids;
    tree.FindAll({-1, -1, 0}, {1, 0.5, 0}, nullptr, nullptr, ids);
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], 0UL);
    EXPECT_EQ(ids[1], 1UL);
}

TEST(GeoQuadTree, ResetEmptiesTheExtents) {
    std::vector<geo_nee> points{{1, 2, 3}, {4, 5, 6}};
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 2), 1);
    CGeoQuadTree copy(tree);
    tree.Reset();
    EXPECT_EQ(tree.NumberOfPoints(), 0UL);
    EXPECT_EQ(tree.MinNorthing(), 1e308);
    EXPECT_EQ(tree.MinEasting(), 1e308);
    EXPECT_EQ(tree.MinElevation(), 1e308);
    EXPECT_EQ(tree.MaxNorthing(), -1e308);
    EXPECT_EQ(tree.MaxEasting(), -1e308);
    EXPECT_EQ(tree.MaxElevation(), -1e308);
    EXPECT_EQ(copy.NumberOfPoints(), 2UL);
    EXPECT_EQ(copy.FindClosest({4, 5, 0}, 0.0, nullptr, nullptr, 0), 1UL);
}

TEST(GeoQuadTree, ManyPointsAtOnePositionStopSplitting) {
    std::vector<geo_nee> points(50, geo_nee{10, 20, 0});
    points.push_back({11, 21, 0});
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 51), 1);
    EXPECT_EQ(tree.NumberOfPoints(), 51UL);
    zul_templ::CZulArray<unsigned long> ids;
    tree.FindAll({10, 20, 0}, {10, 20, 0}, nullptr, nullptr, ids);
    EXPECT_EQ(ids.GetSize(), 50);
    EXPECT_EQ(tree.FindClosest({11, 21, 0}, 0.0, nullptr, nullptr, 0), 50UL);
}

TEST(ColorPaletteTest, ClosestColours) {
    ColorPalette palette;
    EXPECT_EQ(palette.FindClosestColor(0x0000FF), 0);
    EXPECT_EQ(palette.FindClosestColor(0xFFFFFF), 6);
    EXPECT_EQ(palette[255], 0xFFFFFFUL);
    EXPECT_EQ(palette.FindClosestColor(0x010000FF), 0); // top byte set: placed by its channels
    const struct {
        int index;
        int r, g, b;
    } rows[] = {{10, 255, 127, 127}, {19, 255, 63, 0},  {53, 152, 152, 0}, {54, 152, 152, 76},
                {99, 0, 255, 63},    {248, 76, 38, 47}, {250, 51, 51, 51}};
    for (const auto& row : rows)
        EXPECT_EQ(palette[static_cast<unsigned char>(row.index)],
                  static_cast<unsigned long>(row.r | row.g << 8 | row.b << 16))
            << row.index;
    unsigned long white[256];
    for (unsigned long& c : white) c = 0xFFFFFF;
    palette.FromMemory(white);
    EXPECT_EQ(palette.FindClosestColor(0x000000), 0);
}

std::vector<unsigned long> Ids(const CGeoQuadTreeNode* cell) {
    return std::vector<unsigned long>(cell->ids, cell->ids + cell->count);
}

TEST(GeoQuadTree, FifthPointSplitsTheLeafByQuadrant) {
    // The first point centres the root on (0, 0); one point per quadrant, the first on both
    // centre lines (east and north), and a fifth on the centre easting.
    std::vector<geo_nee> points{{0, 0, 0}, {10, -10, 0}, {-10, 10, 0}, {-10, -10, 0}, {5, 0, 0}};
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 4), 1);
    const CGeoQuadTreeNode* root = tree.Root();
    EXPECT_FALSE(root->split);
    EXPECT_EQ(Ids(root), (std::vector<unsigned long>{0, 1, 2, 3}));

    ASSERT_EQ(tree.AddPoints(4, 1), 1);
    ASSERT_EQ(tree.Root(), root); // no growth: every point is inside the root
    EXPECT_TRUE(root->split);
    EXPECT_EQ(root->count, 0u);
    EXPECT_EQ(root->ids, nullptr);
    const struct {
        double east, north;
        std::vector<unsigned long> ids;
    } children[] = {{-32, -32, {3}}, {32, -32, {2}}, {-32, 32, {1}}, {32, 32, {0, 4}}};
    for (int i = 0; i < 4; ++i) {
        const CGeoQuadTreeNode* child = root->children[i];
        ASSERT_NE(child, nullptr);
        EXPECT_FALSE(child->split) << i;
        EXPECT_EQ(child->centreEasting, children[i].east) << i;
        EXPECT_EQ(child->centreNorthing, children[i].north) << i;
        EXPECT_EQ(child->quarterWidth, 16.0) << i;
        EXPECT_EQ(Ids(child), children[i].ids) << i;
    }
    EXPECT_EQ(tree.NumberOfPoints(), 5UL);
    EXPECT_EQ(tree.FindClosest({5, 0, 0}, 0.0, nullptr, nullptr, 0), 4UL);
    EXPECT_EQ(tree.FindClosest({-10, -10, 0}, 0.0, nullptr, nullptr, 0), 3UL);
}

TEST(GeoQuadTree, FifthPointIntoAFullChildSplitsItAgain) {
    // Four points in the north-east quadrant fill that child when the root splits; the
    // fifth lands there too and splits it around its centre (32, 32).
    std::vector<geo_nee> points{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {40, 40, 0}};
    CGeoQuadTree tree(4, Access, &points);
    ASSERT_EQ(tree.AddPoints(0, 5), 1);
    const CGeoQuadTreeNode* root = tree.Root();
    ASSERT_TRUE(root->split);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(root->children[i]->count, 0u) << i;
    const CGeoQuadTreeNode* ne = root->children[3];
    ASSERT_TRUE(ne->split);
    EXPECT_EQ(ne->count, 0u);
    const struct {
        double east, north;
        std::vector<unsigned long> ids;
    } children[] = {{16, 16, {0, 1, 2, 3}}, {48, 16, {}}, {16, 48, {}}, {48, 48, {4}}};
    for (int i = 0; i < 4; ++i) {
        const CGeoQuadTreeNode* child = ne->children[i];
        EXPECT_EQ(child->centreEasting, children[i].east) << i;
        EXPECT_EQ(child->centreNorthing, children[i].north) << i;
        EXPECT_EQ(child->quarterWidth, 8.0) << i;
        EXPECT_EQ(Ids(child), children[i].ids) << i;
    }
    zul_templ::CZulArray<unsigned long> ids;
    tree.FindAll({0.5, 0.5, 0}, {50, 50, 0}, nullptr, nullptr, ids);
    ASSERT_EQ(ids.GetSize(), 4);
    EXPECT_EQ(ids[0], 1UL);
    EXPECT_EQ(ids[3], 4UL);
}

} // namespace
