#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tarvogeom/geom/CGeoLine.h"
#include "tarvogeom/geom/CGeoSection.h"

namespace {

// A section of length 10 to the east with points (4, 104) and (10, 101), start elevation 100.
CGeoSection Profile(geosect_SegmentType second = geosect_Surface) {
    CGeoSection s(geo_nee{0, 0, 100}, geo_nee{0, 10, 0});
    s.AddSegment(4, 104, 1, L"a", geosect_Surface);
    s.AddSegment(10, 101, 2, L"b", second);
    return s;
}

TEST(GeoSection, ElevationAndGradeAlongTheProfile) {
    const CGeoSection s = Profile();
    struct Case {
        double station, elevation, grade;
    } cases[] = {
        {2, 102, std::atan(1.0)}, {7, 102.5, std::atan(-0.5)}, {0, 100, M_PI / 2}, {4, 104, std::atan(1.0)},
        {10, 101, std::atan(-0.5)}, {10.5, GEO_NULL, GEO_NULL}, {-0.1, GEO_NULL, GEO_NULL},
        // Right beyond a profile point the stretch reads as a vertical face, by the next point.
        {4.00005, 104 - 0.5 * 0.00005, -M_PI / 2},
    };
    for (const Case& c : cases) {
        if (c.elevation == GEO_NULL)
            EXPECT_EQ(s.Elevation(c.station), GEO_NULL) << c.station;
        else
            EXPECT_NEAR(s.Elevation(c.station), c.elevation, 1e-9) << c.station;
        if (c.grade == GEO_NULL)
            EXPECT_EQ(s.Grade(c.station), GEO_NULL) << c.station;
        else
            EXPECT_NEAR(s.Grade(c.station), c.grade, 1e-12) << c.station;
    }
    EXPECT_EQ(s.Azimuth(), M_PI / 2);
    geo_nee p;
    s.StationPt(7, p);
    EXPECT_NEAR(p.east, 7, 1e-12);
    EXPECT_NEAR(p.north, 0, 1e-12);
    EXPECT_NEAR(p.elevation, 102.5, 1e-12);
    EXPECT_NEAR(s.NthSegmentGrade(0), std::atan(1.0), 1e-12);
    EXPECT_NEAR(s.NthSegmentGrade(1), std::atan(-0.5), 1e-12);
    EXPECT_EQ(s.NthSegmentGrade(2), GEO_NULL);
    EXPECT_EQ(CGeoSection().Elevation(0), GEO_NULL);
}

TEST(GeoSection, GapStretchHasNoElevationOrGrade) {
    const CGeoSection s = Profile(geosect_Gap);
    EXPECT_EQ(s.Elevation(7), GEO_NULL);
    EXPECT_EQ(s.Grade(7), GEO_NULL);
    EXPECT_EQ(s.NthSegmentGrade(1), GEO_NULL);
    EXPECT_NEAR(s.Elevation(2), 102, 1e-12);
}

TEST(GeoSection, VerticalFaceAndLongNames) {
    CGeoSection s(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
    s.AddSegment(5, 0, 0, L"A name of forty characters for the grid.", geosect_Surface);
    s.AddSegment(5, 2, 0, L"", geosect_Surface);
    s.AddSegment(10, 4, 0, L"", geosect_Surface);
    EXPECT_EQ(std::wstring(s.NthName(0)), L"A name of forty characters for t");
    // Past both points at 5 the stretch starts at the upper one and the next point is higher.
    EXPECT_EQ(s.Grade(5.00001), M_PI / 2);
    EXPECT_NEAR(s.Grade(7.5), std::atan(0.4), 1e-12);
    EXPECT_EQ(s.Elevation(5), 0.0);
    CGeoSection down(geo_nee{0, 0, 3}, geo_nee{10, 0, 0});
    down.AddSegment(5, 3, 0, L"", geosect_Surface);
    down.AddSegment(5, 1, 0, L"", geosect_Surface);
    down.AddSegment(6, 0, 0, L"", geosect_Surface);
    EXPECT_EQ(down.Grade(5.00001), -M_PI / 2);
}

TEST(GeoSection, BestLineThroughAStraightProfile) {
    // z = 0.5 x + 100 along a 10 m section; the given line is 20 m long.
    CGeoSection s(geo_nee{0, 0, 100}, geo_nee{10, 0, 0});
    s.AddSegment(3, 101.5, 0, L"", geosect_Surface);
    s.AddSegment(10, 105, 0, L"", geosect_Surface);
    CGeoLine line(geo_nee{0, 0, 0}, geo_nee{20, 0, 0});
    s.BestLineThruProfile(&line);
    EXPECT_NEAR(line.StartPt().Elevation(), 100, 1e-9);
    EXPECT_NEAR(line.EndPt().Elevation(), 110, 1e-9);
    // Points every metre were added: 1, 2 (before 3) and 4 to 9.
    ASSERT_EQ(s.NumberOfSegments(), 2 + 2 + 6);
    const double added[] = {4, 5, 6, 7, 8, 9, 1, 2};
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(s.NthStation(2 + n), added[n]) << n;
        EXPECT_NEAR(s.NthElevation(2 + n), 100 + 0.5 * added[n], 1e-9) << n;
    }
    CGeoSection fixed(geo_nee{0, 0, 100}, geo_nee{10, 0, 0});
    fixed.AddSegment(10, 105, 0, L"", geosect_Surface);
    CGeoLine flat(geo_nee{0, 0, 0}, geo_nee{10, 0, 0});
    fixed.BestLineThruProfile(&flat, 0.0);
    // Mean of 100 and the points 100.5 ... 105 at every metre.
    EXPECT_NEAR(flat.StartPt().Elevation(), 102.5, 1e-9);
    EXPECT_NEAR(flat.EndPt().Elevation(), 102.5, 1e-9);
}

} // namespace
