#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tarvogeom/road/CGeoRoad.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace {

uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }
void Put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xFF), b[at + 1] = char(v >> 8); }
void Put32(std::string& b, size_t at, uint32_t v) { Put16(b, at, uint16_t(v)), Put16(b, at + 2, uint16_t(v >> 16)); }

TEST(RoadFile, EmptyRoadIsAHeaderOnly) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "empty.rd3";
    CGeoRoad road;
    ASSERT_EQ(road.Write(zultest::W(path), nullptr), 1);
    const std::string bytes = zultest::ReadFileBytes(path);
    ASSERT_EQ(bytes.size(), 218u);
    EXPECT_EQ(std::string(bytes.c_str()), "Orvane RD3");
    EXPECT_EQ(U32(bytes, 16), 2u);
    EXPECT_EQ(U16(bytes, 28), 33);
    EXPECT_EQ(U16(bytes, 96), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(U16(bytes, 98 + 6 * i), 0) << i;
        EXPECT_EQ(U32(bytes, 100 + 6 * i), 0u) << i;
    }
    CGeoRoad back;
    ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1);
    EXPECT_EQ(back.NumberHorizontalElements(), 0);
    EXPECT_EQ(back.NumberTemplates(), 0);
    EXPECT_EQ(back.IsModified(), 0);
}

TEST(RoadFile, TemplateBlockAndLongName) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "template.rd3";
    CGeoRoad road;
    road.SetName(L"0123456789012345678901234567890123456789");
    CGeoTemplate t;
    t.SetName(L"Main");
    double block[2] = {0.02, 3.0};
    for (int i = 0; i < 3; ++i) t.AddElement(geotemp_GradeWidth, block);
    t.SetElementFeatureName(2, L"EDGE");
    road.AddTemplate(&t);
    ASSERT_EQ(road.Write(zultest::W(path), nullptr), 1);
    const std::string bytes = zultest::ReadFileBytes(path);
    ASSERT_EQ(U16(bytes, 98), 5);
    const uint32_t at = U32(bytes, 100);
    EXPECT_EQ(at, 218u);
    EXPECT_EQ(U16(bytes, at), 21);
    EXPECT_EQ(U32(bytes, at + 6), 70u);
    EXPECT_EQ(U32(bytes, at + 10), 0xFFFFFFFEu);
    EXPECT_EQ(U16(bytes, at + 18 + 66), 3);
    EXPECT_EQ(U16(bytes, at + 18 + 68), 102);
    EXPECT_EQ(bytes.size(), 218u + 18 + 70 + 306);
    // The name field keeps 32 units, then zeros.
    EXPECT_EQ(U16(bytes, 30 + 2 * 31), '1');
    EXPECT_EQ(U16(bytes, 30 + 2 * 32), 0);

    CGeoRoad back;
    ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1);
    EXPECT_EQ(std::wstring(back.Name().c_str()), L"01234567890123456789012345678901");
    ASSERT_EQ(back.NumberTemplates(), 1);
    CGeoTemplate read;
    back.GetNthTemplate(0, &read);
    EXPECT_TRUE(read == t);
    zul_text::CZulString feature;
    read.GetElementFeatureName(2, feature);
    EXPECT_EQ(std::wstring(feature.c_str()), L"EDGE");
}

TEST(RoadFile, RoundTripOfAlignmentProfileAndApplications) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "road.rd3";
    CGeoRoad road;
    road.SetPOBInfo(1000, 500, 200, 20);
    CGeoLine line(CGeoPoint(500, 200, 0), 0.3, 100.0, 0.0);
    road.AddHorizontal(georoad_HorzLine, &line);
    CGeoArc arc(road.EndPtHorizontal(), 0.3, 200.0, 50.0, geodef_Clockwise, 0.0);
    road.AddHorizontal(georoad_HorzArc, &arc);
    road.AddVertical(georoad_VertPoint, 1000, 10, 0, nullptr);
    road.AddVertical(georoad_VertParabola, 1060, 12, 40, nullptr);
    road.AddVertical(georoad_VertPoint, 1150, 11, 0, nullptr);
    road.AddTemplateApplication(L"Main", 1000, geodef_BothSides);
    ASSERT_EQ(road.Write(zultest::W(path), nullptr), 1);
    EXPECT_EQ(road.IsModified(), 0);
    const std::string bytes = zultest::ReadFileBytes(path);
    // Chain kind 1: block 1 at 218, then the line block, linked both ways.
    EXPECT_EQ(U16(bytes, 98), 1);
    EXPECT_EQ(U32(bytes, 100), 218u);
    const uint32_t second = U32(bytes, 218 + 10);
    EXPECT_EQ(second, 218u + 18 + 48);
    EXPECT_EQ(U32(bytes, 218 + 14), 0xFFFFFFFEu);
    EXPECT_EQ(U32(bytes, second + 14), 218u);

    CGeoRoad back;
    ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1);
    ASSERT_EQ(back.NumberHorizontalElements(), 2);
    EXPECT_NEAR(back.EndStationHorizontal(), road.EndStationHorizontal(), 1e-9);
    EXPECT_NEAR(back.EndPtHorizontal().Northing(), road.EndPtHorizontal().Northing(), 1e-9);
    EXPECT_NEAR(back.EndPtHorizontal().Easting(), road.EndPtHorizontal().Easting(), 1e-9);
    ASSERT_EQ(back.NumberVerticalElements(), 3);
    EXPECT_EQ(back.NthVerticalType(1), georoad_VertParabola);
    ASSERT_EQ(back.NumberTemplateApplications(), 1);
    EXPECT_EQ(back.LeftApplications().size(), 1u);
    EXPECT_EQ(back.RightApplications().size(), 1u);
}

TEST(RoadFile, PlaneSignatureIsNotARoad) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "plane.pl3";
    std::string bytes(98, '\0');
    std::memcpy(bytes.data(), "Orvane PL3", 10);
    Put16(bytes, 28, 33);
    Put16(bytes, 30, 'P');
    Put16(bytes, 96, 0);
    zultest::WriteFileBytes(path, bytes);
    CGeoRoad road;
    georoad_Error error = georoad_ErrMemory;
    EXPECT_EQ(road.Read(zultest::W(path), &error), 0);
    EXPECT_EQ(error, georoad_ErrOpen);
    wchar_t name[33];
    EXPECT_EQ(geoplane_GetInternalName(zultest::W(path), name), 1);
    EXPECT_STREQ(name, L"P");
    EXPECT_EQ(georoad_GetInternalName(zultest::W(path), name), 0);
}

// Damaged files made from a good one: the reader refuses each, never reading past its
// buffers, and leaves the road empty.
TEST(RoadFile, DamagedFilesAreRefused) {
    const auto dir = zultest::FreshDir("rd3");
    const auto good = dir / "good.rd3";
    CGeoRoad road;
    road.SetPOBInfo(0, 0, 0, 20);
    CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 100.0, 0.0);
    road.AddHorizontal(georoad_HorzLine, &line);
    road.AddHorizontal(georoad_HorzLine, &line);
    ASSERT_EQ(road.Write(zultest::W(good), nullptr), 1);
    const std::string base = zultest::ReadFileBytes(good);
    const uint32_t first = 218, second = 218 + 18 + 48;

    struct Damage {
        const char* what;
        void (*apply)(std::string&, uint32_t, uint32_t);
        bool headerFails;
    };
    const Damage cases[] = {
        {"name length 40", [](std::string& b, uint32_t, uint32_t) { Put16(b, 28, 40); }, true},
        {"name length 2", [](std::string& b, uint32_t, uint32_t) { Put16(b, 28, 2); }, true},
        {"directory count 21", [](std::string& b, uint32_t, uint32_t) { Put16(b, 96, 21); }, true},
        {"line data larger than its record", [](std::string& b, uint32_t, uint32_t s) { Put32(b, s + 6, 5000); },
         false},
        {"block 1 shorter than 48", [](std::string& b, uint32_t f, uint32_t) { Put32(b, f + 6, 40); }, false},
        {"next block points back", [](std::string& b, uint32_t f, uint32_t s) { Put32(b, s + 10, f); }, false},
        {"next block points at itself", [](std::string& b, uint32_t f, uint32_t) { Put32(b, f + 10, f); }, false},
        {"next block past the end", [](std::string& b, uint32_t, uint32_t s) { Put32(b, s + 10, 1u << 30); }, false},
        {"cut inside a block", [](std::string& b, uint32_t, uint32_t s) { b.resize(s + 20); }, false},
        {"cut inside the header", [](std::string& b, uint32_t, uint32_t) { b.resize(60); }, true},
    };
    for (const Damage& c : cases) {
        std::string bytes = base;
        c.apply(bytes, first, second);
        const auto path = dir / "damaged.rd3";
        zultest::WriteFileBytes(path, bytes);
        CGeoRoad back;
        georoad_Error error = georoad_ErrMemory;
        EXPECT_EQ(back.Read(zultest::W(path), &error), 0) << c.what;
        EXPECT_EQ(error, c.headerFails ? georoad_ErrOpen : georoad_ErrMemory) << c.what;
        EXPECT_EQ(back.NumberHorizontalElements(), 0) << c.what;
        wchar_t name[33];
        EXPECT_EQ(georoad_GetInternalName(zultest::W(path), name), c.headerFails ? 0 : 1) << c.what;
    }
}

std::vector<std::pair<double, geodef_RoadSide>> SideList(const zul_list<CGeoTemplateApplication>& list) {
    std::vector<std::pair<double, geodef_RoadSide>> out;
    for (const CGeoTemplateApplication& a : list) out.emplace_back(a.station, a.side);
    return out;
}

// Version 1 files carried the last application of each side on to the end of the 3D
// centreline, which ends where the shorter of the two alignments ends.
TEST(RoadFile, VersionOneExtendsTheLastApplications) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "old.rd3";
    using Side = std::vector<std::pair<double, geodef_RoadSide>>;
    const struct {
        const char* what;
        uint32_t major;
        double lastLeft;
        Side left, right;
        int applications;
    } cases[] = {
        {"version 1", 1, 100, Side{{0, geodef_BothSides}, {100, geodef_LeftSide}, {400, geodef_LeftSide}},
         Side{{0, geodef_BothSides}, {400, geodef_RightSide}}, 4},
        {"version 2", 2, 100, Side{{0, geodef_BothSides}, {100, geodef_LeftSide}}, Side{{0, geodef_BothSides}}, 2},
        {"version 1, left already at the end", 1, 400, Side{{0, geodef_BothSides}, {400, geodef_LeftSide}},
         Side{{0, geodef_BothSides}, {400, geodef_RightSide}}, 3},
    };
    for (const auto& c : cases) {
        CGeoRoad road;
        CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 500.0, 0.0);
        road.AddHorizontal(georoad_HorzLine, &line);
        road.AddVertical(georoad_VertPoint, 0, 10, 0, nullptr);
        road.AddVertical(georoad_VertPoint, 400, 12, 0, nullptr);
        road.AddTemplateApplication(L"A", 0, geodef_BothSides);
        road.AddTemplateApplication(L"A", c.lastLeft, geodef_LeftSide);
        ASSERT_EQ(road.Write(zultest::W(path), nullptr), 1) << c.what;
        std::string bytes = zultest::ReadFileBytes(path);
        Put32(bytes, 16, c.major);
        zultest::WriteFileBytes(path, bytes);

        CGeoRoad back;
        ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1) << c.what;
        EXPECT_EQ(SideList(back.LeftApplications()), c.left) << c.what;
        EXPECT_EQ(SideList(back.RightApplications()), c.right) << c.what;
        EXPECT_EQ(back.NumberTemplateApplications(), c.applications) << c.what;
        for (const CGeoTemplateApplication& a : back.LeftApplications())
            EXPECT_EQ(std::wstring(a.templateName.c_str()), L"A");
        EXPECT_EQ(back.IsModified(), 0) << c.what;
    }
}

// Older writers left the trailing values off arc and spiral records; the reader fills them
// from the alignment read so far.
TEST(RoadFile, ShortArcAndSpiralRecords) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "short.rd3";
    const uint32_t second = 218 + 18 + 48; // the block after the start and the 16-byte line
    const uint32_t third = second + 18 + 16;
    const struct {
        const char* what;
        bool arc;
        uint32_t dataSize;
        double entryAzimuth, radius2;
    } cases[] = {
        {"arc of 28 bytes", true, 28, 0.5, 0},
        {"arc of 20 bytes", true, 20, 0.0, 0},
        {"spiral of 40 bytes", false, 40, 0.3, 1000.0},
        {"spiral of 32 bytes", false, 32, 0.3, GEO_INFINITE},
        {"spiral of 24 bytes", false, 24, 0.0, GEO_INFINITE},
        // Without radius or length there is no element to build: the file is refused.
        {"arc of 12 bytes", true, 12, GEO_NULL, 0},
        {"spiral of 16 bytes", false, 16, GEO_NULL, 0},
    };
    for (const auto& c : cases) {
        // A line north, then an element that starts on its own azimuth (a kink).
        CGeoRoad road;
        CGeoLine line(CGeoPoint(0, 0, 0), 0.0, 100.0, 0.0);
        road.AddHorizontal(georoad_HorzLine, &line);
        CGeoArc arc(CGeoPoint(0, 0, 0), 0.5, 100.0, 50.0, geodef_Clockwise, 0.0);
        CGeoEntrySpiral spiral(CGeoPoint(0, 0, 0), 0.3, geodef_Clockwise, 200.0, 40.0, 1000.0);
        if (c.arc) road.AddHorizontal(georoad_HorzArc, &arc);
        else road.AddHorizontal(georoad_HorzEntrySpiral, &spiral);
        ASSERT_EQ(road.Write(zultest::W(path), nullptr), 1) << c.what;
        std::string bytes = zultest::ReadFileBytes(path);
        ASSERT_EQ(U16(bytes, third), c.arc ? 4 : 3) << c.what;
        Put32(bytes, third + 6, c.dataSize);
        zultest::WriteFileBytes(path, bytes);

        CGeoRoad back;
        if (c.entryAzimuth == GEO_NULL) {
            EXPECT_EQ(back.Read(zultest::W(path), nullptr), 0) << c.what;
            EXPECT_EQ(back.NumberHorizontalElements(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1) << c.what;
        ASSERT_EQ(back.NumberHorizontalElements(), 2) << c.what;
        double station, azimuth;
        CGeoPoint start;
        if (c.arc) {
            CGeoArc read;
            ASSERT_EQ(back.GetNthHorizontal(1, georoad_HorzArc, station, start, azimuth, &read), 1) << c.what;
            EXPECT_NEAR(read.EntryAzimuth(), c.entryAzimuth, 1e-12) << c.what;
            EXPECT_NEAR(read.Radius(), 100.0, 1e-12) << c.what;
            EXPECT_NEAR(read.GridArcLength(), 50.0, 1e-9) << c.what;
            EXPECT_EQ(read.Direction(), geodef_Clockwise) << c.what;
            // Turning right by 0.5 rad from the line's end at (100, 0) on the entry azimuth.
            const double a0 = c.entryAzimuth, a1 = a0 + 0.5;
            EXPECT_NEAR(back.EndPtHorizontal().Northing(), 100 + 100 * (std::sin(a1) - std::sin(a0)), 1e-9) << c.what;
            EXPECT_NEAR(back.EndPtHorizontal().Easting(), 100 * (std::cos(a0) - std::cos(a1)), 1e-9) << c.what;
            EXPECT_NEAR(back.EndAzimuthHorizontal(), a1, 1e-12) << c.what;
        } else {
            CGeoEntrySpiral read;
            ASSERT_EQ(back.GetNthHorizontal(1, georoad_HorzEntrySpiral, station, start, azimuth, &read), 1) << c.what;
            EXPECT_NEAR(read.EntryAzimuth(), c.entryAzimuth, 1e-12) << c.what;
            EXPECT_EQ(read.Radius2(), c.radius2) << c.what;
            EXPECT_NEAR(read.Radius(), 200.0, 1e-12) << c.what;
            EXPECT_NEAR(read.Length(), 40.0, 1e-12) << c.what;
        }
    }
}

TEST(RoadFile, CountsBeyondSixteenBitsAreNotWritten) {
    const auto dir = zultest::FreshDir("rd3");
    const auto path = dir / "many.rd3";
    for (const size_t count : {size_t{65535}, size_t{65536}}) {
        CGeoRoad road;
        road.AddTemplateApplications(
            std::vector<CGeoTemplateApplication>(count, CGeoTemplateApplication(0.0, geodef_LeftSide, L"A", -1)));
        const bool fits = count <= 65535;
        EXPECT_EQ(road.Write(zultest::W(path), nullptr), fits ? 1 : 0) << count;
        EXPECT_EQ(std::filesystem::exists(path), fits) << count;
        if (!fits) continue;
        CGeoRoad back;
        ASSERT_EQ(back.Read(zultest::W(path), nullptr), 1);
        EXPECT_EQ(back.NumberTemplateApplications(), 65535);
        std::filesystem::remove(path);
    }
}

} // namespace
