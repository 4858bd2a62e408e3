#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "baseutil/zul_trace.h"
#include "tarvogeom/geom/CGeo7PTrans.h"
#include "tarvogeom/geom/geo_functions.h"
#include "tarvogeom/plane/CGeoPlane.h"
#include "zultest/zultest.h"

namespace {

void Put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xFF), b[at + 1] = char(v >> 8); }
void Put32(std::string& b, size_t at, uint32_t v) { Put16(b, at, uint16_t(v)), Put16(b, at + 2, uint16_t(v >> 16)); }
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}

// A sloping plane through (0, 0, 10) rising 2 % to the north.
CGeoPlane Rising() {
    CGeoPlane plane;
    plane.SetSlopingPlane({0, 0, 10}, 0.0, std::atan(0.02), 0.0);
    return plane;
}

TEST(GeoPlane, FlatPlaneEquation) {
    CGeoPlane plane;
    EXPECT_EQ(plane.IsAUsefulSurface(), 0);
    plane.SetFlatPlane({100, 200, 50});
    double a, b, c, d;
    plane.GetPlaneParameters(a, b, c, d);
    EXPECT_EQ(a, 0.0);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(c, -1.0);
    EXPECT_EQ(d, 50.0);
    EXPECT_EQ(plane.ElevationAt(-3, 7), 50.0);
    EXPECT_EQ(plane.SlopeAt(1.2), 0.0);
    EXPECT_EQ(plane.MaxFall(), 0.0);
    EXPECT_EQ(plane.IsModified(), 1);
}

TEST(GeoPlane, SlopingPlaneFallsSouth) {
    CGeoPlane plane = Rising();
    EXPECT_NEAR(plane.ElevationAt(100, 0), 12.0, 1e-9);
    EXPECT_NEAR(plane.MaxFallDirection(), GEO_PI, 1e-9);
    EXPECT_NEAR(plane.MaxFall(), -std::atan(0.02), 1e-9);
    EXPECT_NEAR(plane.SlopeAt(0.0), std::atan(0.02), 1e-9);
    // An undefined input keeps the old equation and makes the plane useless.
    plane.SetSlopingPlane({0, 0, 10}, 0.0, GEO_NULL, 0.0);
    EXPECT_EQ(plane.IsAUsefulSurface(), 0);
    EXPECT_NEAR(plane.ElevationAt(100, 0), 12.0, 1e-9);
}

TEST(GeoPlane, GridOrientationKeepsTheEquation) {
    CGeoPlane flat;
    flat.SetFlatPlane({0, 0, 5});
    flat.SetModifiedFlag(0);
    flat.SetGridOrientation(1.0);
    EXPECT_EQ(flat.IsModified(), 0);
    EXPECT_EQ(flat.MainfallOrientation(), 0.0);
    CGeoPlane plane = Rising();
    plane.SetGridOrientation(GEO_HALF_PI);
    EXPECT_NEAR(plane.Mainfall(), 0.0, 1e-12);
    EXPECT_NEAR(plane.Crossfall(), -std::atan(0.02), 1e-9);
    EXPECT_NEAR(plane.ElevationAt(100, 0), 12.0, 1e-9);
}

TEST(GeoPlane, GridTransformTurnsAFlatPlaneIntoASlopingOne) {
    CGeoPlane plane;
    plane.SetFlatPlane({10, 20, 30});
    CGeo7PTrans transform;
    transform.Set({0, 0, 0}, 0.0, 0.0, 0.3, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0);
    plane.GridTransform(transform);
    EXPECT_EQ(plane.Method(), geoplane_Sloping);
    EXPECT_EQ(plane.Mainfall(), 0.0);
    EXPECT_EQ(plane.Crossfall(), 0.0);
    EXPECT_NEAR(plane.MainfallOrientation(), 0.3, 1e-12);
    EXPECT_NEAR(plane.ElevationAt(-50, 80), 30.0, 1e-9);
}

TEST(GeoPlane, GridIntervalTakesTheIntervalForAnUnsetCross) {
    CGeoPlane plane;
    plane.SetGridInterval(5.0, GEO_NULL);
    EXPECT_EQ(plane.GridInterval(), 5.0);
    EXPECT_EQ(plane.GridIntervalCross(), 5.0);
}

TEST(PlaneFile, SlopingPlaneWithA250PointPerimeterReadsBack) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane = Rising();
    plane.SetName(L"A name longer than thirty-two characters");
    plane.SetGridInterval(4.0, 6.0);
    plane.SetCutFillRatio(1.25);
    plane.SetActive(0);
    CGeoPolyLine perimeter;
    for (int i = 0; i < 250; ++i) perimeter.Add(CGeoPoint(i * 0.5, std::sin(i * 0.1) * 20.0, 1.0 * i));
    plane.SetPerimeter(perimeter);
    const std::wstring path = (dir / "plane.pl3").wstring();
    geoplane_Error error = geoplane_ErrRead;
    ASSERT_EQ(plane.Write(path.c_str(), &error), 1);
    const std::string bytes = zultest::ReadFileBytes(dir / "plane.pl3");
    ASSERT_EQ(bytes.size(), 298u + 36 + 48 + 3 * 2412);
    const uint32_t first = U32(bytes, 98 + 20 + 6);
    EXPECT_EQ(U32(bytes, first + 8), 100u);
    EXPECT_EQ(U32(bytes, first + 2412 + 8), 100u);
    EXPECT_EQ(U32(bytes, first + 4824 + 8), 50u);
    EXPECT_EQ(U32(bytes, first + 2412 + 4), first);
    EXPECT_EQ(U32(bytes, first + 4824), 0xFFFFFFFEu);

    CGeoPlane read;
    ASSERT_EQ(read.Read(path.c_str(), &error), 1);
    EXPECT_EQ(read.Name(), L"A name longer than thirty-two ch");
    EXPECT_EQ(read.Method(), geoplane_Sloping);
    EXPECT_NEAR(read.ElevationAt(100, 0), 12.0, 1e-9);
    EXPECT_EQ(read.GridInterval(), 4.0);
    EXPECT_EQ(read.GridIntervalCross(), 6.0);
    EXPECT_EQ(read.CutFillRatio(), 1.25);
    EXPECT_EQ(read.IsActive(), 0);
    EXPECT_EQ(read.IsModified(), 0);
    ASSERT_EQ(read.Perimeter().GetSize(), 250);
    for (int i : {0, 99, 100, 249}) EXPECT_EQ(read.Perimeter()[i].Elevation(), 1.0 * i) << i;
}

TEST(PlaneFile, WithoutASettingsBlockBothIntervalsAre3048) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane;
    plane.SetFlatPlane({1, 2, 3});
    const std::wstring path = (dir / "flat.pl3").wstring();
    ASSERT_EQ(plane.Write(path.c_str(), nullptr), 1);
    std::string bytes = zultest::ReadFileBytes(dir / "flat.pl3");
    Put16(bytes, 98, 0); // the settings entry becomes empty
    zultest::WriteFileBytes(dir / "flat.pl3", bytes);
    CGeoPlane read;
    ASSERT_EQ(read.Read(path.c_str(), nullptr), 1);
    EXPECT_EQ(read.GridInterval(), 30.48);
    EXPECT_EQ(read.GridIntervalCross(), 30.48);
    EXPECT_EQ(read.Elevation(), 3.0);
}

TEST(PlaneFile, Version10TakesOnlyTheGridInterval) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane;
    plane.SetFlatPlane({1, 2, 3});
    plane.SetGridInterval(7.0, 9.0);
    plane.SetCutFillRatio(2.0);
    plane.SetValid(0);
    const std::wstring path = (dir / "old.pl3").wstring();
    ASSERT_EQ(plane.Write(path.c_str(), nullptr), 1);
    std::string bytes = zultest::ReadFileBytes(dir / "old.pl3");
    Put32(bytes, 20, 0);
    zultest::WriteFileBytes(dir / "old.pl3", bytes);
    CGeoPlane read;
    ASSERT_EQ(read.Read(path.c_str(), nullptr), 1);
    EXPECT_EQ(read.GridInterval(), 7.0);
    EXPECT_EQ(read.GridIntervalCross(), 7.0);
    EXPECT_EQ(read.CutFillRatio(), 1.0);
    EXPECT_NE(read.IsValid(), 0);
}

TEST(PlaneFile, DamagedFilesAreRefused) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane = Rising();
    CGeoPolyLine perimeter;
    for (int i = 0; i < 150; ++i) perimeter.Add(CGeoPoint(i, i % 7, 0));
    plane.SetPerimeter(perimeter);
    const auto file = dir / "base.pl3";
    ASSERT_EQ(plane.Write(file.wstring().c_str(), nullptr), 1);
    const std::string good = zultest::ReadFileBytes(file);
    const uint32_t chunk = U32(good, 98 + 20 + 6);
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    };
    const Damage damages[] = {
        {"truncated", [](std::string& b) { b.resize(b.size() - 10); }},
        {"signature", [](std::string& b) { b[7] = 'Q'; }},
        {"name size", [](std::string& b) { Put16(b, 28, 40); }},
        {"entry count", [](std::string& b) { Put16(b, 96, 21); }},
        {"sloping length", [](std::string& b) { Put32(b, 98 + 10 + 2, 40); }},
        {"settings length", [](std::string& b) { Put32(b, 98 + 2, 44); }},
        {"block beyond the file", [](std::string& b) { Put32(b, 98 + 10 + 6, 0x7FFFFFF0); }},
        {"chunk count", [chunk](std::string& b) { Put32(b, chunk + 8, 101); }},
        {"chain loop", [chunk](std::string& b) { Put32(b, chunk + 2412, chunk); }},
        {"chunk length", [](std::string& b) { Put32(b, 98 + 20 + 2, 3000); }},
    };
    for (const Damage& d : damages) {
        std::string bytes = good;
        d.apply(bytes);
        zultest::WriteFileBytes(dir / "bad.pl3", bytes);
        CGeoPlane read;
        geoplane_Error error = geoplane_ErrMemory;
        EXPECT_EQ(read.Read((dir / "bad.pl3").wstring().c_str(), &error), 0) << d.what;
        EXPECT_EQ(error, geoplane_ErrRead) << d.what;
        EXPECT_EQ(read.IsAUsefulSurface(), 0) << d.what;
    }
    CGeoPlane missing;
    geoplane_Error error = geoplane_ErrMemory;
    EXPECT_EQ(missing.Read((dir / "none.pl3").wstring().c_str(), &error), 0);
    EXPECT_EQ(error, geoplane_ErrRead);
}

TEST(PlaneFile, OnlyEmptyEntriesReadAsAnUndefinedPlane) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane;
    const auto file = dir / "empty.pl3";
    ASSERT_EQ(plane.Write(file.wstring().c_str(), nullptr), 1);
    std::string bytes = zultest::ReadFileBytes(file);
    Put16(bytes, 98, 0);
    zultest::WriteFileBytes(file, bytes);
    CGeoPlane read;
    ASSERT_EQ(read.Read(file.wstring().c_str(), nullptr), 1);
    EXPECT_EQ(read.Method(), geoplane_Undefined);
    EXPECT_EQ(read.IsAUsefulSurface(), 0);
    wchar_t name[33] = {};
    EXPECT_EQ(geoplane_GetInternalName(file.wstring().c_str(), name), 1);
}

TEST(GeoPlane, PlaneParametersGoToTheTraceNotToAFile) {
    zul_trace::CLogCapture capture;
    CGeoPlane plane;
    plane.SetFlatPlane({0, 0, 50});
    plane.WritePlaneParameters(1);
    EXPECT_EQ(capture.Count(L" 50.000000"), 1u);
}

// A square perimeter 10 on a side around the origin corner, on a flat plane at 5.
CGeoPlane SquarePlane() {
    CGeoPlane plane;
    plane.SetFlatPlane({5, 5, 5});
    CGeoPolyLine square;
    for (const geo_nee& p : {geo_nee{0, 0, 0}, geo_nee{0, 10, 0}, geo_nee{10, 10, 0}, geo_nee{10, 0, 0}})
        square.Add(CGeoPoint(p));
    square.Close(1);
    plane.SetPerimeter(square);
    return plane;
}

TEST(PlaneIterator, SectionsAcrossASquarePerimeter) {
    struct Case {
        const char* what;
        geo_nee start, end;
        std::vector<std::pair<double, geosect_SegmentType>> segments;
        double endElevation;
    };
    const Case cases[] = {
        {"outside to inside", {-5, 5, 0}, {5, 5, 0}, {{5.0, geosect_OffSurface}, {10.0, geosect_OnSurface}}, 5.0},
        {"through and out", {-5, 5, 0}, {15, 5, 0}, {{5.0, geosect_OffSurface}, {15.0, geosect_OnSurface}}, GEO_NULL},
        {"through a vertex", {-5, -5, 0}, {5, 5, 0}, {{hypot(5, 5), geosect_OffSurface}, {hypot(10, 10), geosect_OnSurface}}, 5.0},
        {"inside", {2, 2, 0}, {8, 2, 0}, {{6.0, geosect_OnSurface}}, 5.0},
    };
    CGeoPlane plane = SquarePlane();
    CGeoPlaneIterator iterator(&plane, 0.0);
    for (const Case& c : cases) {
        CGeoSection section(c.start, c.end);
        iterator.Section(section);
        ASSERT_EQ(section.NumberOfSegments(), static_cast<int>(c.segments.size())) << c.what;
        for (int i = 0; i < section.NumberOfSegments(); ++i) {
            EXPECT_NEAR(section.NthStation(i), c.segments[i].first, 1e-9) << c.what << " " << i;
            EXPECT_EQ(section.NthSegmentType(i), c.segments[i].second) << c.what << " " << i;
        }
        EXPECT_EQ(section.End().elevation, c.endElevation) << c.what;
    }
}

TEST(PlaneIterator, WithoutAPerimeterOneSegment) {
    CGeoPlane plane;
    plane.SetFlatPlane({0, 0, 50});
    CGeoPlaneIterator iterator(&plane, 0.0);
    CGeoSection section(geo_nee{0, 0, 0}, geo_nee{3, 4, 0});
    section.End().elevation = 77.0;
    iterator.Section(section);
    ASSERT_EQ(section.NumberOfSegments(), 1);
    EXPECT_EQ(section.NthUserDWORD(0), 0xFFFFFFFFul);
    EXPECT_EQ(section.NthStation(0), 5.0);
    EXPECT_EQ(section.End().elevation, 77.0);
}

TEST(PlaneIterator, OffsetAndPerimeter) {
    CGeoPlane plane = SquarePlane();
    struct Case {
        double offset;
        geo_nee at;
        double expected;
    };
    const Case cases[] = {
        {1.5, {5, 5, 0}, 6.5},   {0.0004, {5, 5, 0}, 5.0},      {0.0, {10, 5, 0}, 5.0},
        {0.0, {11, 5, 0}, GEO_NULL}, {0.0, {5, 5, GEO_NULL}, GEO_NULL},
    };
    for (const Case& c : cases) {
        CGeoPlaneIterator iterator(&plane, c.offset);
        CGeoPoint at(c.at);
        EXPECT_EQ(iterator.Elevation(at), c.expected) << c.offset << " " << c.at.north;
    }
}

TEST(PlaneIterator, IntersectionOnTheRisingPlane) {
    CGeoPlane plane = Rising();
    CGeoPlaneIterator iterator(&plane, 0.0);
    CGeoPoint start(100, 0, 3), result;
    double along = 0, across = 0;
    iterator.Intersection(start, 0.0, result, along, across);
    EXPECT_NEAR(result.Elevation(), 12.0, 1e-9);
    EXPECT_NEAR(along, std::atan(0.02), 1e-9);
    EXPECT_NEAR(across, 0.0, 1e-12);
}

} // namespace

namespace {

TEST(PlaneFile, AnUndefinedPlaneWritesItsPerimeterInTheSecondEntry) {
    const auto dir = zultest::FreshDir("pl3");
    CGeoPlane plane;
    CGeoPolyLine perimeter;
    perimeter.Add(CGeoPoint(1, 2, 3));
    plane.SetPerimeter(perimeter);
    const auto file = dir / "undefined.pl3";
    ASSERT_EQ(plane.Write(file.wstring().c_str(), nullptr), 1);
    const std::string bytes = zultest::ReadFileBytes(file);
    EXPECT_EQ(uint8_t(bytes[98 + 10]), 5);
    EXPECT_EQ(uint8_t(bytes[98 + 20]), 0);
    CGeoPlane copy;
    copy = plane;
    EXPECT_EQ(copy.IsModified(), 1);
    EXPECT_EQ(copy.Perimeter().GetSize(), 1);
}

TEST(GeoSection, ElevationAlongTheSegments) {
    CGeoSection section(geo_nee{0, 0, 10}, geo_nee{0, 30, 0});
    section.AddSegment(10, 20, 0, L"", geosect_OnSurface);
    section.AddSegment(20, 20, 0, L"", geosect_OffSurface);
    section.AddSegment(30, 40, 0, L"", geosect_OnSurface);
    struct Case {
        double station, elevation;
    };
    const Case cases[] = {{-1, GEO_NULL}, {0, 10}, {5, 15}, {10, 20}, {15, GEO_NULL}, {25, 30}, {31, GEO_NULL}};
    for (const Case& c : cases) EXPECT_EQ(section.Elevation(c.station), c.elevation) << c.station;
    geo_nee p;
    ASSERT_EQ(section.GetNthSegmentPoint(2, p), 1);
    EXPECT_NEAR(p.east, 30.0, 1e-12);
    EXPECT_EQ(section.GetNthSegmentPoint(3, p), 0);
}

} // namespace
