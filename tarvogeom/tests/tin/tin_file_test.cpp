#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tin_fixtures.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

namespace {

uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | uint32_t(U16(b, at + 2)) << 16; }
void Put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xFF), b[at + 1] = char(v >> 8); }
void Put32(std::string& b, size_t at, uint32_t v) { Put16(b, at, uint16_t(v)), Put16(b, at + 2, uint16_t(v >> 16)); }

// Offset of the first block header of the chain of this type, or 0.
uint32_t Chain(const std::string& b, uint16_t type) {
    for (int i = 0; i < 20; ++i)
        if (U16(b, 98 + 10 * i) == type) return U32(b, 98 + 10 * i + 6);
    return 0;
}

std::wstring Path(const std::filesystem::path& p) { return p.wstring(); }

TEST(TinFile, PointChainsOfThreeHundredPoints) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    std::vector<geo_nee> points;
    for (int i = 0; i < 300; ++i) points.push_back({double(i), double(i % 17), 0.5 * i});
    AddAll(tin, points);
    tin.NthPoint(5)->flags |= GEOTIN_PointSelected;
    const auto path = dir / "points.tn3";
    geotin_Error error = GEOTIN_NoError;
    ASSERT_EQ(tin.Write(Path(path).c_str(), &error, nullptr, nullptr), 1);
    EXPECT_EQ(tin.nthPoint(5).flags, 1);
    const std::string b = zultest::ReadFileBytes(path);
    EXPECT_EQ(std::string(b.c_str()), "Orvane TN3");
    EXPECT_EQ(U32(b, 16), 1u);
    EXPECT_EQ(U32(b, 20), 1u);
    EXPECT_EQ(U16(b, 28), 33);
    EXPECT_EQ(U16(b, 96), 20);
    EXPECT_EQ(U16(b, 98), 1);
    EXPECT_EQ(U16(b, 108), 6);
    for (int i = 2; i < 20; ++i) EXPECT_EQ(U16(b, 98 + 10 * i), 0) << i;
    uint32_t block = Chain(b, 1), previous = 0xFFFFFFFE;
    std::vector<uint32_t> counts;
    while (block != 0xFFFFFFFE) {
        EXPECT_EQ(U16(b, block), 1);
        EXPECT_EQ(U32(b, block + 2), 22u);
        EXPECT_EQ(U32(b, block + 10), 24u);
        EXPECT_EQ(U32(b, block + 18), previous);
        counts.push_back(U32(b, block + 6));
        previous = block;
        block = U32(b, block + 14);
    }
    EXPECT_EQ(counts, (std::vector<uint32_t>{128, 128, 44}));

    CGeoTIN back;
    ASSERT_EQ(back.Read(Path(path).c_str(), &error, nullptr, nullptr), 1);
    EXPECT_EQ(back.NumberOfPoints(), 300u);
    EXPECT_EQ(back.NumberOfTriangles(), 0u);
    EXPECT_EQ(back.nthPoint(299).elevation, 149.5);
    EXPECT_EQ(back.nthPoint(299).flags, 1);
    EXPECT_EQ(back.FilePath(), Path(path).c_str());
}

// A small triangulated surface with a breakline, written to a fresh file.
std::string WriteSurface(const std::filesystem::path& path, CGeoTIN& tin) {
    AddAll(tin, SkewedGrid());
    tin.AddSegment(0, 5, GEOTIN_BreakLineSegment);
    EXPECT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    tin.SetName(L"Ground");
    EXPECT_EQ(tin.Write(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    return zultest::ReadFileBytes(path);
}

std::set<std::pair<uint32_t, uint32_t>> EdgesWithFlags(const CGeoTIN& tin, uint16_t flags) {
    std::set<std::pair<uint32_t, uint32_t>> out;
    for (unsigned long e = 0; e < tin.NumberOfEdges(); ++e) {
        const geotin_Edge& edge = tin.nthEdge(e);
        if (edge.flags == flags) out.insert({std::min(edge.p1, edge.p2), std::max(edge.p1, edge.p2)});
    }
    return out;
}

TEST(TinFile, TriangulatedSurfaceReadsBackAsWritten) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    const std::string b = WriteSurface(dir / "ground.tn3", tin);
    // A hull triangle has a side without a neighbour: (2, 0xFFFE, 0xFFFE).
    const uint32_t triangles = Chain(b, 2);
    ASSERT_NE(triangles, 0u);
    bool sawNone = false;
    for (uint32_t t = 0; t < U32(b, triangles + 6); ++t)
        for (int k = 0; k < 3; ++k) {
            const size_t at = triangles + 22 + 36 * t + 18 + 6 * k;
            EXPECT_EQ(U16(b, at), 2);
            if (U16(b, at + 2) != 0xFFFE) continue;
            sawNone = true;
            EXPECT_EQ(U16(b, at + 4), 0xFFFE);
        }
    EXPECT_TRUE(sawNone);

    CGeoTIN back;
    geotin_Error error = GEOTIN_NoError;
    ASSERT_EQ(back.Read(Path(dir / "ground.tn3").c_str(), &error, nullptr, nullptr), 1);
    EXPECT_EQ(back.Name(), L"Ground");
    EXPECT_EQ(back.NumberOfTriangles(), tin.NumberOfTriangles());
    EXPECT_EQ(back.NumberOfEdges(), tin.NumberOfEdges());
    EXPECT_DOUBLE_EQ(back.Area(), tin.Area());
    EXPECT_EQ(EdgesWithFlags(back, 1), EdgesWithFlags(tin, 1));
    EXPECT_EQ(EdgesWithFlags(back, 2).size() + EdgesWithFlags(back, 6).size(),
              EdgesWithFlags(tin, 2).size() + EdgesWithFlags(tin, 6).size());
    ASSERT_EQ(back.NumberOfLineSegments(), 1u);
    EXPECT_EQ(back.NthSegment(0)->marker, GEOTIN_BreakLineSegment);
    EXPECT_EQ(back.numberOfComponents(), 1);
    EXPECT_EQ(back.MinElevation(), tin.MinElevation());
    for (unsigned long t = 0; t < back.NumberOfTriangles(); ++t) {
        EXPECT_EQ(back.nthTriangle(t).a, tin.nthTriangle(t).a);
        EXPECT_EQ(back.nthTriangle(t).c, tin.nthTriangle(t).c);
    }
}

TEST(TinFile, InsertionOrderedEdgeSlotsKeepTheirHull) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    WriteSurface(dir / "plain.tn3", tin);
    const auto hull = EdgesWithFlags(tin, 1);
    // Insertion keeps edge slot i opposite vertex i: the side from vertex i + 1 to i + 2.
    for (unsigned long t = 0; t < tin.NumberOfTriangles(); ++t) {
        geotin_Triangle* tri = tin.NthTriangle(t);
        const uint32_t e[3] = {tri->e[0], tri->e[1], tri->e[2]};
        for (int i = 0; i < 3; ++i) tri->e[i] = e[(i + 1) % 3];
    }
    const auto path = dir / "inserted.tn3";
    ASSERT_EQ(tin.Write(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    CGeoTIN back;
    ASSERT_EQ(back.Read(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(EdgesWithFlags(back, 1), hull);
    EXPECT_EQ(back.NumberOfEdges(), tin.NumberOfEdges());
}

TEST(TinFile, OldVersionFlagsAreMapped) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    AddAll(tin, {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const auto path = dir / "old.tn3";
    ASSERT_EQ(tin.Write(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    std::string b = zultest::ReadFileBytes(path);
    Put32(b, 20, 0);
    const uint32_t flags = Chain(b, 6) + 22;
    Put16(b, flags, 0);
    Put16(b, flags + 4, 3);
    Put16(b, flags + 8, 5);
    zultest::WriteFileBytes(path, b);
    CGeoTIN back;
    ASSERT_EQ(back.Read(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(back.nthPoint(0).flags, 1);
    EXPECT_EQ(back.nthPoint(1).flags, 2);
    EXPECT_EQ(back.nthPoint(2).flags, 0);
}

TEST(TinFile, NamesAreCutToThirtyTwoCharacters) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    const std::wstring name32(32, L'n');
    for (const std::wstring& given : {name32, name32 + L"xyz"}) {
        tin.SetName(given.c_str());
        const auto path = dir / "named.tn3";
        ASSERT_EQ(tin.Write(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
        wchar_t name[33];
        ASSERT_EQ(geotin_GetInternalName(Path(path).c_str(), name), 1);
        EXPECT_EQ(std::wstring(name), name32);
    }
}

TEST(TinFile, DamagedFilesAreRefusedAndLeaveTheSurfaceEmpty) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    const std::string good = WriteSurface(dir / "good.tn3", tin);
    const uint32_t points = Chain(good, 1), triangles = Chain(good, 2), segments = Chain(good, 3);
    ASSERT_NE(segments, 0u);
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
    } cases[] = {
        {"signature of another surface kind", [](std::string& b) { b[7] = 'C', b[8] = 'F', b[9] = '3'; }},
        {"header cut short", [](std::string& b) { b.resize(20); }},
        {"name field of 34", [](std::string& b) { Put16(b, 28, 34); }},
        {"21 directory entries", [](std::string& b) { Put16(b, 96, 21); }},
        {"vertex past the points", [&](std::string& b) { Put16(b, triangles + 22 + 4, 100); }},
        {"vertex slot past the block", [&](std::string& b) { Put16(b, triangles + 22 + 4, 200); }},
        {"neighbour past the triangles",
         [&](std::string& b) { Put16(b, triangles + 22 + 18 + 2, 3), Put16(b, triangles + 22 + 18 + 4, 1); }},
        {"segment end past the points", [&](std::string& b) { Put16(b, segments + 22 + 8, 1); }},
        {"129 records in a block", [&](std::string& b) { Put32(b, points + 6, 129); }},
        {"no records in a block", [&](std::string& b) { Put32(b, points + 6, 0); }},
        {"huge record size", [&](std::string& b) { Put32(b, points + 10, 0x10000000); }},
        {"record size too small", [&](std::string& b) { Put32(b, triangles + 10, 12); }},
        {"records beyond the end of the file", [&](std::string& b) { b.resize(segments + 22 + 6); }},
        {"chain that loops", [&](std::string& b) { Put32(b, points + 14, points); }},
        {"next block beyond the file", [&](std::string& b) { Put32(b, points + 14, 0x7FFFFFF0); }},
        {"block of the wrong type", [&](std::string& b) { Put16(b, triangles, 3); }},
        {"block header size below its fields", [&](std::string& b) { Put32(b, 98 + 2, 10); }},
    };
    for (const Damage& d : cases) {
        std::string b = good;
        d.apply(b);
        const auto path = dir / "damaged.tn3";
        zultest::WriteFileBytes(path, b);
        CGeoTIN back;
        AddAll(back, UnitSquare());
        geotin_Error error = GEOTIN_NoError;
        EXPECT_EQ(back.Read(Path(path).c_str(), &error, nullptr, nullptr), 0) << d.what;
        EXPECT_EQ(error, GEOTIN_FileReadError) << d.what;
        EXPECT_EQ(back.NumberOfPoints(), 0u) << d.what;
        EXPECT_EQ(back.NumberOfTriangles(), 0u) << d.what;
    }
    geotin_Error error = GEOTIN_NoError;
    CGeoTIN missing;
    EXPECT_EQ(missing.Read(Path(dir / "none.tn3").c_str(), &error, nullptr, nullptr), 0);
    EXPECT_EQ(error, GEOTIN_FileReadError);
}

TEST(TinFile, WriteFailsWhereNoFileCanBeMade) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    tin.SetModifiedFlag(1);
    geotin_Error error = GEOTIN_NoError;
    EXPECT_EQ(tin.Write(Path(dir / "no" / "such" / "x.tn3").c_str(), &error, nullptr, nullptr), 0);
    EXPECT_EQ(error, GEOTIN_FileWriteError);
    EXPECT_EQ(tin.IsModified(), 1);
}

TEST(TinFile, DeletedTrianglesBecomeUnusedSlots) {
    const auto dir = zultest::FreshDir("tn3");
    CGeoTIN tin;
    AddAll(tin, UnitSquare());
    ASSERT_EQ(tin.Triangulate(66, 0, 0, nullptr, nullptr), 1);
    zul_templ::CZulArray<unsigned long, const unsigned long&> one;
    one.Add(0);
    tin.DeleteTriangles(one);
    const auto path = dir / "deleted.tn3";
    ASSERT_EQ(tin.Write(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(tin.nthTriangle(0).v[0], GEOTIN_NONE);
    CGeoTIN back;
    ASSERT_EQ(back.Read(Path(path).c_str(), nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(back.NumberOfTriangles(), 2u);
    EXPECT_EQ(back.nthTriangle(0).flags, GEOTIN_TriangleDeleted);
    EXPECT_DOUBLE_EQ(back.Area(), 0.5);
    EXPECT_EQ(back.NumberOfEdges(), 3u);
}

} // namespace
