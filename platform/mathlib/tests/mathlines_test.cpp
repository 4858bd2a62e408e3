// Drawing lines: lines beside an alignment, heights from a profile, conversion, road and
// road-string lines, and the lines templates leave along one side of a road.
#include "mathlib/zul_mathlinegeometry.h"
#include "mathlib/zul_mathroad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Straight north for 100 m from (1000, 2000), then 100 m of a right-hand arc of radius 200.
CMathRoadHal StraightAndArc() {
    CMathRoadHal hal;
    hal.BeginUpdate();
    hal.SetStartPosition(1000.0, 2000.0, 0.0);
    CMathAlntHeSegment straight;
    EXPECT_TRUE(straight.SetLength(100.0));
    hal.AddElement(straight);
    CMathAlntHeArc arc;
    EXPECT_TRUE(arc.Set(100.0, 200.0, true));
    hal.AddElement(arc);
    hal.EndUpdate();
    return hal;
}

CMathRoadVal Grade(double z, double grade, double length) {
    CMathRoadVal val;
    val.SetStartElevation(z);
    CMathVerticalElement e;
    EXPECT_TRUE(e.SetGradeLine(length, grade));
    val.AddElement(e);
    return val;
}

// Offset of a point from the alignment; NaN when its foot is off the alignment.
double OffsetOf(const CMathPlanAlignment& hal, double n, double e, double* chainage = nullptr) {
    double c, o;
    if (!hal.ChainageOffset(n, e, c, o)) return std::nan("");
    if (chainage) *chainage = c;
    return o;
}

struct Shift : IMathPlaneConverter {
    mutable int calls = 0;
    int failAt = -1;
    bool Convert(double& n, double& e) const override {
        if (calls++ == failAt) return false;
        n += 10.0;
        e -= 5.0;
        return true;
    }
};

struct TemplPoint : CMathCrossSectTemplPoint {
    TemplPoint(double o, double v) : offset(o), vertical(v) {}
    double getOffset() const override { return offset; }
    double getVerticalOffset() const override { return vertical; }
    double offset, vertical;
};

struct Templ : CMathCrossSectTemplate {
    explicit Templ(std::vector<double> offsets) {
        for (double o : offsets) points.emplace_back(o, -0.02 * o);
    }
    int getPointCount() override { return static_cast<int>(points.size()); }
    CMathCrossSectTemplPoint* GetPointGeometry(int n) override {
        return n >= 0 && n < getPointCount() ? &points[static_cast<size_t>(n)] : nullptr;
    }
    double getCutValue() const override { return 0.0; }
    double getFillValue() const override { return 0.0; }
    std::vector<TemplPoint> points;
};

struct Placement : CMathCrossSectTemplLink {
    Placement(double c, CMathCrossSectTemplate* t) : chainage(c), templ(t) {}
    double getChainage() const override { return chainage; }
    int getIsRight() const override { return 1; }
    CMathCrossSectTemplate* GetTemplateGeometry() override { return templ; }
    double chainage;
    CMathCrossSectTemplate* templ;
};

struct Pair : CMathRoadStringAlnt {
    const CMathPlanAlignment* hal = nullptr;
    const CMathRoadVal* val = nullptr;
    const CMathPlanAlignment* GetHalGeometry() const override { return hal; }
    const CMathRoadVal* GetValGeometry() const override { return val; }
};

struct Road : CMathRoad {};
} // namespace

TEST(MathOffsetLines, ConstantOffsetsFollowStraightAndArcWithinTheTolerance) {
    const CMathRoadHal hal = StraightAndArc();
    for (double offset : {-3.5, 0.0, 2.0, 7.25, -60.0}) {
        SCOPED_TRACE(offset);
        CMathLineGeometry line;
        ASSERT_TRUE(line.BuildOffsetLine(hal, nullptr, {{0.0, offset, 0.0}, {200.0, offset, 0.0}}, 0.01, nullptr));
        const auto& points = line.GetPoints();
        EXPECT_EQ(points.front().chainage, 0.0);
        EXPECT_NEAR(points.back().chainage, 200.0, 1e-9);
        EXPECT_EQ(line.GetHeightCount(), 0) << "no profile, no heights";
        for (size_t i = 0; i < points.size(); ++i) {
            double chainage;
            EXPECT_NEAR(OffsetOf(hal, points[i].north, points[i].east, &chainage), offset, 1e-6) << i;
            EXPECT_NEAR(chainage, points[i].chainage, 1e-6) << i;
            if (i == 0) continue;
            // The chord's middle stays within the tolerance of the offset curve.
            const double mid = OffsetOf(hal, (points[i - 1].north + points[i].north) / 2.0,
                                        (points[i - 1].east + points[i].east) / 2.0);
            EXPECT_LE(std::fabs(mid - offset), 0.01 * 1.0001) << i;
        }
    }
}

TEST(MathOffsetLines, OffsetAndHeightRunLinearlyBetweenSamplesAndStopAtTheEnds) {
    const CMathRoadHal hal = StraightAndArc();
    const CMathRoadVal val = Grade(10.0, 0.01, 300.0);
    // Offset 2 up to 100, widening to 6 at 150 with the height rising by 1 on the way.
    const std::vector<TMathOffsetSample> samples = {
        {-50.0, 2.0, 0.0}, {100.0, 2.0, 0.0}, {150.0, 6.0, 1.0}, {400.0, 6.0, 1.0}};
    auto expected = [](double c, double& o, double& v) {
        const double t = std::clamp((c - 100.0) / 50.0, 0.0, 1.0);
        o = 2.0 + 4.0 * t;
        v = t;
    };
    CMathLineGeometry line;
    ASSERT_TRUE(line.BuildOffsetLine(hal, &val, samples, 0.01, nullptr));
    const auto& points = line.GetPoints();
    EXPECT_EQ(points.front().chainage, 0.0) << "the part before the alignment is left out";
    EXPECT_NEAR(points.back().chainage, 200.0, 1e-9);
    EXPECT_EQ(line.GetHeightCount(), line.GetPointCount());
    bool sawWidening = false;
    for (const auto& p : points) {
        double o, v;
        expected(p.chainage, o, v);
        EXPECT_NEAR(OffsetOf(hal, p.north, p.east), o, 1e-6) << p.chainage;
        EXPECT_NEAR(p.height, 10.0 + 0.01 * p.chainage + v, 1e-9) << p.chainage;
        sawWidening = sawWidening || (p.chainage > 100.0 && p.chainage < 150.0);
    }
    EXPECT_TRUE(sawWidening);
    for (size_t i = 1; i < points.size(); ++i) EXPECT_GT(points[i].chainage, points[i - 1].chainage) << i;

    EXPECT_FALSE(line.BuildOffsetLine(hal, &val, {{250.0, 1.0, 0.0}, {300.0, 1.0, 0.0}}, 0.01, nullptr))
        << "wholly past the end";
    EXPECT_EQ(line.GetPointCount(), 0);
    EXPECT_FALSE(line.BuildOffsetLine(hal, &val, {{0.0, 1.0, 0.0}}, 0.01, nullptr)) << "one sample is no line";
    EXPECT_FALSE(line.BuildOffsetLine(hal, &val, samples, 0.0, nullptr)) << "no tolerance";
}

TEST(MathLineGeometry, HeightsComeFromTheProfileWithPointsWhereItsCurveLeavesTheChord) {
    CMathRoadHal hal;
    CMathAlntHeSegment straight;
    ASSERT_TRUE(straight.SetLength(100.0));
    hal.AddElement(straight);
    CMathRoadVal sag;
    sag.SetStartElevation(50.0);
    CMathVerticalElement curve;
    ASSERT_TRUE(curve.SetCurve(100.0, -0.02, 0.02));
    sag.AddElement(curve);
    // A chord of length h on this curve lies h^2 / 20000 off it: 12.5 m is the longest
    // within 0.01, so eight chords; within 0.2 two chords of 50 m do.
    const struct {
        double tolerance;
        int points;
    } cases[] = {{0.01, 9}, {0.2, 3}, {1.0, 2}, {0.0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tolerance);
        CMathLineGeometry line;
        ASSERT_TRUE(line.Build(hal, 0.01));
        ASSERT_EQ(line.GetPointCount(), 2);
        ASSERT_TRUE(line.FillVerticalPart(sag, c.tolerance));
        ASSERT_EQ(line.GetPointCount(), c.points);
        for (const auto& p : line.GetPoints()) {
            double z;
            ASSERT_TRUE(sag.ElevationAt(p.chainage, z));
            EXPECT_DOUBLE_EQ(p.height, z);
            EXPECT_NEAR(p.north, p.chainage, 1e-9) << "new points lie on the plan line";
        }
    }
    CMathLineGeometry empty;
    EXPECT_FALSE(empty.FillVerticalPart(sag, 0.01));

    // Points beyond a shorter profile keep no height.
    CMathLineGeometry line;
    ASSERT_TRUE(line.Build(hal, 0.01));
    ASSERT_TRUE(line.FillVerticalPart(Grade(5.0, 0.0, 60.0), 0.01));
    EXPECT_EQ(line.GetPointCount(), 2);
    EXPECT_EQ(line.GetHeightCount(), 1);
}

TEST(MathLineGeometry, ConversionMovesEveryPointOrEmptiesTheLine) {
    const CMathRoadHal hal = StraightAndArc();
    CMathLineGeometry plain, line;
    ASSERT_TRUE(plain.Build(hal, 0.01));
    Shift shift;
    ASSERT_TRUE(line.BuildOffsetLine(hal, nullptr, {{0.0, 0.0, 0.0}, {200.0, 0.0, 0.0}}, 0.01, &shift));
    ASSERT_EQ(line.GetPointCount(), plain.GetPointCount());
    EXPECT_EQ(shift.calls, plain.GetPointCount());
    for (int i = 0; i < line.GetPointCount(); ++i) {
        EXPECT_NEAR(line.GetPoints()[i].north, plain.GetPoints()[i].north + 10.0, 1e-9) << i;
        EXPECT_NEAR(line.GetPoints()[i].east, plain.GetPoints()[i].east - 5.0, 1e-9) << i;
    }
    Shift failing;
    failing.failAt = 2;
    EXPECT_FALSE(line.Transform(failing));
    EXPECT_EQ(line.GetPointCount(), 0);
}

TEST(MathLineGeometry, RoadAndStringLinesRunAlongTheirAlignments) {
    const CMathRoadHal hal = StraightAndArc();
    CMathRoadVal val = Grade(20.0, -0.01, 200.0);
    Road road;
    CMathLineGeometry line;
    EXPECT_FALSE(line.Build(road, 0.01, 0.01, nullptr)) << "no horizontal alignment";
    road.SetHal(const_cast<CMathRoadHal*>(&hal));
    road.SetVal(&val);
    ASSERT_TRUE(line.Build(road, 0.01, 0.0, nullptr));
    CMathLineGeometry plan;
    ASSERT_TRUE(plan.Build(hal, 0.01));
    EXPECT_EQ(line.GetPointCount(), plan.GetPointCount()) << "a grade line adds no points";
    EXPECT_EQ(line.GetHeightCount(), line.GetPointCount());
    EXPECT_DOUBLE_EQ(line.GetPoints().back().height, 18.0);

    Pair pair;
    EXPECT_FALSE(line.BuildFromStringAlnt(pair, 0.2, 0.2, nullptr));
    pair.hal = &hal;
    ASSERT_TRUE(line.BuildFromStringAlnt(pair, 0.2, 0.2, nullptr));
    EXPECT_EQ(line.GetHeightCount(), 0) << "a pair without a vertical alignment";
    pair.val = &val;
    ASSERT_TRUE(line.BuildFromStringAlnt(pair, 0.2, 0.2, nullptr));
    EXPECT_EQ(line.GetHeightCount(), line.GetPointCount());
    EXPECT_LT(line.GetPointCount(), plan.GetPointCount()) << "the coarser tolerance takes fewer points";
}

TEST(MathTemplateLines, CorrespondingPointsJoinIntoLines) {
    // Templates at 0 and 100, the second running on to 200; each line's offsets in order.
    const struct {
        std::vector<double> from, to;
        bool left;
        std::vector<std::vector<double>> lines;
    } cases[] = {
        {{0.0, 3.5}, {0.0, 3.5}, false, {{0.0, 0.0, 0.0}, {3.5, 3.5, 3.5}}},
        {{0.0, 3.5}, {0.0, 5.0}, true, {{-0.0, -0.0, -0.0}, {-3.5, -5.0, -5.0}}},
        // The shorter chain's last point stands for the points the other has beyond it.
        {{0.0, 3.0, 4.0}, {0.0, 3.0}, false, {{0.0, 0.0, 0.0}, {3.0, 3.0, 3.0}, {4.0, 3.0}}},
        {{0.0, 3.0}, {0.0, 3.0, 4.0}, false, {{0.0, 0.0, 0.0}, {3.0, 3.0, 3.0}, {3.0, 4.0, 4.0}}},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(n);
        Templ a(c.from), b(c.to);
        Placement first(0.0, &a), second(100.0, &b);
        CMathTemplateLineBuilder builder(c.left);
        builder.Start(0.0);
        builder.Advance(100.0);
        ASSERT_TRUE(first.ReportPairs(second, builder));
        builder.Advance(200.0);
        ASSERT_TRUE(second.ReportPairs(second, builder));
        const auto& lines = builder.GetLines();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(lines[i].samples.size(), c.lines[i].size()) << i;
            for (size_t k = 0; k < lines[i].samples.size(); ++k) {
                EXPECT_EQ(lines[i].samples[k].chainage, 100.0 * static_cast<double>(k)) << i << "/" << k;
                EXPECT_EQ(lines[i].samples[k].offset, c.lines[i][k]) << i << "/" << k;
            }
        }
    }
    Templ a({0.0, 1.0}), none({});
    Placement withTemplate(0.0, &a), without(100.0, nullptr), emptyTemplate(100.0, &none);
    CMathTemplateLineBuilder builder(false);
    builder.Start(0.0);
    builder.Advance(100.0);
    EXPECT_FALSE(withTemplate.ReportPairs(without, builder));
    EXPECT_FALSE(withTemplate.ReportPairs(emptyTemplate, builder));
    EXPECT_TRUE(builder.GetLines().empty());
}
