// The resection from per-observation arrays and the polar and offset geometries.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mathlib/zul_mathangles.h"
#include "mathlib/zul_mathoffsets.h"
#include "mathlib/zul_mathresection.h"

namespace {
constexpr double kDeg = zul_math::kPi / 180.0;

struct TTarget {
    double n, e, h;
};

// Exact readings from a station to its targets, with the circle's zero at `orientation`.
struct TRecordsFixture {
    std::vector<double> north, east, height, distance, direction, zenith, th;
    std::vector<unsigned char> known, heightKnown, dirUsed, zenUsed, distUsed, distValid;
    TMathResectRecords records;

    TRecordsFixture(const TTarget& station, double ih, double orientation, const std::vector<TTarget>& targets,
                    bool withDistances, double distanceFactor = 1.0) {
        for (const TTarget& t : targets) {
            const double dN = t.n - station.n, dE = t.e - station.e, hd = std::hypot(dN, dE);
            const double dh = t.h + 1.5 - station.h - ih;
            north.push_back(t.n);
            east.push_back(t.e);
            height.push_back(t.h);
            th.push_back(1.5);
            direction.push_back(math_normalise_angle(std::atan2(dE, dN) / kDeg - orientation));
            zenith.push_back(std::atan2(hd, dh) / kDeg);
            distance.push_back(std::hypot(hd * distanceFactor, dh));
            // the zenith kept for the scaled distance so the height difference stays
            zenith.back() = std::atan2(hd * distanceFactor, dh) / kDeg;
            known.push_back(1);
            heightKnown.push_back(1);
            dirUsed.push_back(1);
            zenUsed.push_back(1);
            distUsed.push_back(withDistances);
            distValid.push_back(withDistances);
        }
        records.count = static_cast<int>(targets.size());
        records.knownNorth = north.data();
        records.knownEast = east.data();
        records.knownHeight = height.data();
        records.distance = distance.data();
        records.direction = direction.data();
        records.zenith = zenith.data();
        records.targetHeight = th.data();
        records.known = known.data();
        records.heightKnown = heightKnown.data();
        records.directionUsed = dirUsed.data();
        records.zenithUsed = zenUsed.data();
        records.distanceUsed = distUsed.data();
        records.distanceValid = distValid.data();
        records.instrumentHeight = ih;
    }
};

const std::vector<TTarget> kTargets = {
    {1100.0, 2000.0, 50.0}, {1000.0, 2150.0, 52.0}, {880.0, 1930.0, 47.0}, {1040.0, 1870.0, 49.0}};
const TTarget kStation{1012.3456, 2007.891, 45.678};
} // namespace

TEST(MathSolveRecords, ExactReadingsResectBackToTheStationInEveryMode) {
    struct Case {
        int mode;
        bool distances;
        bool heightVariance;
    } cases[] = {
        {MATH_RESECT_MODE_3D, true, true},
        {MATH_RESECT_MODE_PLAN, true, false},
        {MATH_RESECT_MODE_HEIGHT, true, true},
        {MATH_RESECT_MODE_PLAN, false, false}, // directions only
    };
    for (const Case& c : cases) {
        TRecordsFixture f(kStation, 1.6, 33.25, kTargets, c.distances);
        double ppm = 0.0, orientation = 0.0;
        std::vector<double> r0(4, 9.0), r2(4, 9.0);
        TMathResectSolution out;
        out.results[0] = r0.data();
        out.results[2] = r2.data();
        ASSERT_TRUE(math_solve_records(false, c.mode, f.records, ppm, orientation, out)) << c.mode;
        EXPECT_NEAR(out.north, kStation.n, 1e-6);
        EXPECT_NEAR(out.east, kStation.e, 1e-6);
        EXPECT_NEAR(orientation, 33.25, 1e-7);
        if (c.distances) {
            ASSERT_TRUE(out.hasHeight);
            EXPECT_NEAR(out.height, kStation.h, 1e-6);
        } else {
            EXPECT_FALSE(out.hasHeight) << "no distance, no height";
        }
        // The plan mode reports no height variance; the others do (the height mode its
        // a-priori value, the joint adjustment the near-zero spread of exact readings).
        if (!c.heightVariance) {
            EXPECT_EQ(out.varHeight, 0.0);
        } else if (c.mode == MATH_RESECT_MODE_HEIGHT) {
            EXPECT_GT(out.varHeight, 0.0);
        } else {
            EXPECT_NEAR(out.varHeight, 0.0, 1e-12);
        }
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(r0[i], 0.0, 1e-8);
            EXPECT_NEAR(r2[i], 0.0, 1e-6);
        }
    }
}

TEST(MathSolveRecords, EstimatesTheDistanceScale) {
    // Distances 20 ppm too long: the estimate finds -20 ppm and the station stays put.
    TRecordsFixture f(kStation, 1.6, 200.0, kTargets, true, 1.0 + 20e-6);
    double ppm = 99.0, orientation = 0.0;
    TMathResectSolution out;
    ASSERT_TRUE(math_solve_records(true, MATH_RESECT_MODE_PLAN, f.records, ppm, orientation, out));
    EXPECT_NEAR(ppm, -20.0 / (1.0 + 20e-6), 1e-4);
    EXPECT_NEAR(out.north, kStation.n, 1e-6);
    EXPECT_NEAR(out.east, kStation.e, 1e-6);
    // Without the estimate the ppm given is left alone.
    ppm = 7.0;
    ASSERT_TRUE(math_solve_records(false, MATH_RESECT_MODE_PLAN, f.records, ppm, orientation, out));
    EXPECT_EQ(ppm, 7.0);
}

TEST(MathSolveRecords, RefusesWhatCannotFixAStation) {
    {
        TRecordsFixture f(kStation, 1.6, 0.0, {kTargets[0], kTargets[1]}, false);
        double ppm = 0.0, o = 0.0;
        TMathResectSolution out;
        EXPECT_FALSE(math_solve_records(false, MATH_RESECT_MODE_PLAN, f.records, ppm, o, out)) << "two directions";
    }
    {
        // Every target on one spot: the equations are singular.
        TRecordsFixture f(kStation, 1.6, 0.0, {kTargets[0], kTargets[0], kTargets[0]}, true);
        double ppm = 0.0, o = 0.0;
        TMathResectSolution out;
        out.north = -1.0;
        EXPECT_FALSE(math_solve_records(false, MATH_RESECT_MODE_PLAN, f.records, ppm, o, out));
        EXPECT_EQ(out.north, -1.0) << "nothing written";
    }
    {
        TRecordsFixture f(kStation, 1.6, 0.0, kTargets, true);
        f.known.assign(4, 0);
        double ppm = 0.0, o = 0.0;
        TMathResectSolution out;
        EXPECT_FALSE(math_solve_records(false, MATH_RESECT_MODE_PLAN, f.records, ppm, o, out)) << "no known target";
    }
}

TEST(MathSolveRecords, HeightAloneIsTheWeightedMeanOfTheSightings) {
    TRecordsFixture f(kStation, 1.6, 0.0, kTargets, true);
    std::vector<double> w1(4), w2(4), res(4, 5.0);
    double h = 0.0, var = 0.0;
    ASSERT_TRUE(math_resection_height(f.records, w1.data(), w2.data(), res.data(), h, var));
    EXPECT_NEAR(h, kStation.h, 1e-9);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(w1[i], kStation.h, 1e-9);
        EXPECT_GT(w2[i], 0.0);
        EXPECT_NEAR(res[i], 0.0, 1e-9);
    }
    f.heightKnown.assign(4, 0);
    EXPECT_FALSE(math_resection_height(f.records, nullptr, nullptr, nullptr, h, var)) << "no known height";
}

TEST(MathPolar, PointAndInverseAgree) {
    TMathStationFrame frame{100.0, 200.0, 10.0, 45.0, 15.0, 1.5};
    TMathPoint3 p;
    ASSERT_TRUE(math_polar_point(frame, {60.0, 90.0, 10.0}, 1.0, p));
    // Azimuth 45 - 15 + 60 = 90: due east, level with the instrument.
    EXPECT_NEAR(p.north, 100.0, 1e-9);
    EXPECT_NEAR(p.east, 210.0, 1e-9);
    EXPECT_NEAR(p.height, 11.5, 1e-9);
    double ha = 0.0, va = 0.0, sd = 0.0;
    ASSERT_TRUE(math_polar_inverse(frame, {103.0, 204.0, 11.5 + 5.0}, ha, va, sd));
    TMathPoint3 back;
    ASSERT_TRUE(math_polar_point(frame, {ha, va, sd}, 1.0, back));
    EXPECT_NEAR(back.north, 103.0, 1e-9);
    EXPECT_NEAR(back.east, 204.0, 1e-9);
    EXPECT_NEAR(back.height, 16.5, 1e-9);
    EXPECT_FALSE(math_polar_inverse(frame, {100.0, 200.0, 11.5}, ha, va, sd)) << "the instrument itself";
}

TEST(MathPolar, ScaleDistanceKeepsTheHeightDifference) {
    double sd = 10.0, z = 60.0;
    ASSERT_TRUE(math_scale_distance(sd, z, 2.0));
    EXPECT_NEAR(sd * std::cos(z * kDeg), 5.0, 1e-12);
    EXPECT_NEAR(sd * std::sin(z * kDeg), 2.0 * 10.0 * std::sin(60.0 * kDeg), 1e-12);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        double d = 10.0, zz = 60.0;
        EXPECT_FALSE(math_scale_distance(d, zz, bad));
        EXPECT_EQ(d, 10.0);
    }
    EXPECT_EQ(math_azimuth_2d(1.0, 0.0), 90.0);
    EXPECT_EQ(math_azimuth_2d(0.0, -1.0), 180.0);
    EXPECT_EQ(math_azimuth_2d(0.0, 0.0), 0.0);
}

namespace {
// Readings from the frame to grid points (no target height).
TMathPolarValues Sight(const TMathStationFrame& f, double n, double e, double h) {
    TMathPolarValues v;
    math_polar_inverse(f, {n, e, h}, v.direction, v.zenith, v.distance);
    return v;
}
const TMathStationFrame kFrame{0.0, 0.0, 100.0, 30.0, 0.0, 1.5};
} // namespace

TEST(MathOffsets, LinesAndCorners) {
    // Line 1 along north = 10, line 2 along east = 5: they meet at (10, 5).
    const TMathPolarValues four[4] = {Sight(kFrame, 10, -3, 100), Sight(kFrame, 10, 1, 100),
                                      Sight(kFrame, 20, 5, 102), Sight(kFrame, 15, 5, 102)};
    TMathPoint3 p;
    ASSERT_TRUE(math_two_lines_offset(kFrame, 0.0, four, p));
    EXPECT_NEAR(p.north, 10.0, 1e-9);
    EXPECT_NEAR(p.east, 5.0, 1e-9);
    EXPECT_NEAR(p.height, 100.0, 1e-9);
    const TMathPolarValues parallel[4] = {four[0], four[1], Sight(kFrame, 12, -3, 100), Sight(kFrame, 12, 1, 100)};
    EXPECT_FALSE(math_two_lines_offset(kFrame, 0.0, parallel, p));

    const TMathPolarValues three[3] = {four[0], four[1], Sight(kFrame, 20, 10, 130)};
    ASSERT_TRUE(math_line_and_corner_offset(kFrame, 0.0, three, p));
    EXPECT_NEAR(p.north, 10.0, 1e-9);
    EXPECT_NEAR(p.east, 5.0, 1e-9);

    const TMathPolarValues two[2] = {Sight(kFrame, 0, 10, 100), Sight(kFrame, 10, 10, 100)};
    ASSERT_TRUE(math_ptl_offset(kFrame, 0.0, two, 4.0, 2.0, 0.5, p));
    EXPECT_NEAR(p.north, 4.0, 1e-9);
    EXPECT_NEAR(p.east, 12.0, 1e-9) << "across is to the right of the line";
    EXPECT_NEAR(p.height, 100.5, 1e-9);
}

TEST(MathOffsets, PlaneCornerHiddenPointAndSimpleOffsets) {
    // Plane x = 10 in the instrument frame; a sight at direction 0 meets it at 10 m level.
    const double dirs[4] = {0.0, 45.0, -30.0, 10.0};
    const double zens[4] = {90.0, 90.0, 60.0, 90.0};
    double dists[4] = {10.0, 10.0 / std::cos(45.0 * kDeg), 10.0 / (std::cos(30.0 * kDeg) * std::sin(60.0 * kDeg)),
                       0.0};
    ASSERT_TRUE(math_plane_and_corner_offset(dirs, zens, dists));
    EXPECT_NEAR(dists[3], 10.0 / std::cos(10.0 * kDeg), 1e-9);
    const double collinear[4] = {0.0, 0.0, 0.0, 10.0};
    double d2[4] = {1.0, 2.0, 3.0, 0.0};
    EXPECT_FALSE(math_plane_and_corner_offset(collinear, zens, d2));

    TMathPoint3 tip;
    ASSERT_TRUE(math_hidden_point({0, 0, 10}, {0, 0, 9}, 2.0, tip));
    EXPECT_NEAR(tip.height, 7.0, 1e-12);
    EXPECT_FALSE(math_hidden_point({0, 0, 10}, {0, 0, 10}, 2.0, tip));

    const TMathPolarValues ref = Sight(kFrame, 0.0, 10.0, 101.5); // due east, level
    TMathPoint3 p;
    ASSERT_TRUE(math_simple_offset(kFrame, ref, 3, 1.0, 2.0, 0.5, p));
    EXPECT_NEAR(p.north, -2.0, 1e-9) << "right of an eastward sight is south";
    EXPECT_NEAR(p.east, 11.0, 1e-9);
    EXPECT_NEAR(p.height, 102.0, 1e-9);
    ASSERT_TRUE(math_simple_offset(kFrame, ref, 1, -90.0, 0.0, 0.0, p));
    EXPECT_NEAR(p.north, 10.0, 1e-9);
    EXPECT_NEAR(p.east, 0.0, 1e-9);
    ASSERT_TRUE(math_simple_offset(kFrame, ref, 2, 0.0, -45.0, 0.0, p));
    EXPECT_NEAR(p.east, 10.0, 1e-9);
    EXPECT_NEAR(p.height, 111.5, 1e-9);
    EXPECT_FALSE(math_simple_offset(kFrame, ref, 4, 0, 0, 0, p));
}

TEST(MathRefLine, StationFromTwoKnownPoints) {
    // Station at (50, 20, 10), circle zero towards grid azimuth 30.
    const TMathStationFrame truth{50.0, 20.0, 10.0, 30.0, 0.0, 1.5};
    struct Case {
        int fixed;
    } cases[] = {{0}, {1}, {2}};
    for (const Case& c : cases) {
        CMathRefLineInput in;
        in.instrumentHeight = 1.5;
        in.fixedPoint = c.fixed;
        const TMathPoint3 known[2] = {{0.0, 0.0, 9.0}, {100.0, 0.0, 11.0}};
        CMathRefLinePoint* pts[2] = {&in.first, &in.second};
        for (int i = 0; i < 2; ++i) {
            const TMathPolarValues v = Sight(truth, known[i].north, known[i].east, known[i].height + 1.8);
            pts[i]->direction.SetDegrees(v.direction);
            pts[i]->zenith.SetDegrees(v.zenith);
            pts[i]->distance = v.distance;
            pts[i]->targetHeight = 1.8;
            pts[i]->coords = known[i];
            pts[i]->hasHeight = true;
        }
        CMathRefLineResult out;
        ASSERT_EQ(math_reference_line_setup(in, out), MATH_REFLINE_OK);
        EXPECT_NEAR(out.station.north, 50.0, 1e-9);
        EXPECT_NEAR(out.station.east, 20.0, 1e-9);
        EXPECT_NEAR(out.station.height, 10.0, 1e-9);
        EXPECT_NEAR(out.lineDirection.Degrees(), 0.0, 1e-12);
        EXPECT_NEAR(out.orientation, 30.0, 1e-9);
        in.second.coords = in.first.coords;
        EXPECT_EQ(math_reference_line_setup(in, out), MATH_REFLINE_BAD_GEOMETRY);
        in.Reset();
        EXPECT_EQ(math_reference_line_setup(in, out), MATH_REFLINE_BAD_INPUT);
    }
}
