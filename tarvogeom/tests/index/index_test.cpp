#include <gtest/gtest.h>

#include <vector>

#include "tarvogeom/index/CGeoQuadTree.h"
#include "tarvogeom/index/ColorPalette.h"

namespace {

int Access(unsigned long id, geo_nee& point, void* data)
{
    auto* points = static_cast<std::vector<geo_nee>*>(data);
    if (id >= points->size()) return 0;
    point = (*points)[id];
    return 1;
}

TEST(GeoQuadTree, FirstPointCentresTheRootAndAFarPointGrowsIt)
{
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

TEST(GeoQuadTree, ClosestPointTiesGoToTheLaterCandidate)
{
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

TEST(GeoQuadTree, ResetEmptiesTheExtents)
{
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

TEST(GeoQuadTree, ManyPointsAtOnePositionStopSplitting)
{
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

TEST(ColorPaletteTest, ClosestColours)
{
    ColorPalette palette;
    EXPECT_EQ(palette.FindClosestColor(0x0000FF), 0);
    EXPECT_EQ(palette.FindClosestColor(0xFFFFFF), 6);
    EXPECT_EQ(palette[255], 0xFFFFFFUL);
    EXPECT_EQ(palette.FindClosestColor(0x010000FF), 0);  // top byte set: placed by its channels
    const struct { int index; int r, g, b; } rows[] = {
        {10, 255, 127, 127}, {19, 255, 63, 0}, {53, 152, 152, 0}, {54, 152, 152, 76}, {99, 0, 255, 63},
        {248, 76, 38, 47}, {250, 51, 51, 51}};
    for (const auto& row : rows)
        EXPECT_EQ(palette[static_cast<unsigned char>(row.index)],
                  static_cast<unsigned long>(row.r | row.g << 8 | row.b << 16))
            << row.index;
    unsigned long white[256];
    for (unsigned long& c : white) c = 0xFFFFFF;
    palette.FromMemory(white);
    EXPECT_EQ(palette.FindClosestColor(0x000000), 0);
}

} // namespace
