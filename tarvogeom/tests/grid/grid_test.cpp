#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tarvogeom/grid/CGeoGrid.h"
#include "zultest/zultest.h"

namespace {

uint16_t U16(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + i]);
    return v;
}
void Put16(std::string& b, size_t at, uint16_t v) { b[at] = char(v & 0xFF), b[at + 1] = char(v >> 8); }
void Put32(std::string& b, size_t at, uint32_t v) { Put16(b, at, uint16_t(v)), Put16(b, at + 2, uint16_t(v >> 16)); }

struct DirEntry {
    uint16_t type;
    uint32_t size, offset;
};
std::vector<DirEntry> Directory(const std::string& file) {
    std::vector<DirEntry> out;
    for (int n = 0; n < U16(file, 96); ++n) {
        const size_t e = 98 + 10 * n;
        out.push_back({U16(file, e), U32(file, e + 2), U32(file, e + 6)});
    }
    return out;
}
uint32_t OffsetOf(const std::string& file, uint16_t type) {
    for (const DirEntry& e : Directory(file))
        if (e.type == type) return e.offset;
    return 0;
}
// The chunk headers of a chain: (offset, next, previous, count).
struct Chunk {
    uint32_t at, next, previous, count;
};
std::vector<Chunk> Chain(const std::string& file, uint32_t first) {
    std::vector<Chunk> out;
    for (uint32_t at = first; out.size() < 100;) {
        out.push_back({at, U32(file, at), U32(file, at + 4), U32(file, at + 8)});
        if (out.back().next == 0xFFFFFFFEu) break;
        at = out.back().next;
    }
    return out;
}

std::wstring Wide(const std::filesystem::path& p) { return p.wstring(); }

// Origin (E 1000, N 2000), interval 10, orientation 0, 3 x 4 nodes.
void SmallGrid(CGeoZGrid& g) { g.SetGrid(1000, 2000, 0.0, 10, 3, 4); }

TEST(GeoGrid, ExtentsReachOneIntervalBeyondTheLastNode) {
    CGeoZGrid g;
    SmallGrid(g);
    EXPECT_EQ(g.MinEasting(), 1000);
    EXPECT_EQ(g.MaxEasting(), 1030);
    EXPECT_EQ(g.MinNorthing(), 2000);
    EXPECT_EQ(g.MaxNorthing(), 2040);
    EXPECT_EQ(g.DataCount(), 0);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(g.MinRowDataIndex(j), 3);
        EXPECT_EQ(g.MaxRowDataIndex(j), -1);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.MinColDataIndex(i), 4);
        EXPECT_EQ(g.MaxColDataIndex(i), -1);
    }
    EXPECT_EQ(g.GridEasting(2, 3), 1020);
    EXPECT_EQ(g.GridNorthing(2, 3), 2030);
    EXPECT_TRUE(g.Boundary().IsClosed());
    EXPECT_EQ(g.Boundary().GetSize(), 4);
}

TEST(GeoGrid, NearestGridPoint) {
    CGeoZGrid g;
    SmallGrid(g);
    g.SetGrid(1000, 2000, 0.0, 10, 5, 5);
    struct Case {
        double x, y;
        int i, j;
        bool inside;
    } cases[] = {
        {2.5, 3.5, 2, 3, true}, {2.51, 3.49, 3, 3, true}, {-0.7, 0, -1, 0, false}, {-0.3, 0, 0, 0, true},
        {4.4, 4.6, 4, 5, false},
    };
    for (const Case& c : cases) {
        int i = 99, j = 99;
        const bool inside = g.FindNearestGridPoint(1000 + 10 * c.x, 2000 + 10 * c.y, i, j);
        EXPECT_EQ(inside, c.inside) << c.x << "," << c.y;
        EXPECT_EQ(i, c.i) << c.x << "," << c.y;
        EXPECT_EQ(j, c.j) << c.x << "," << c.y;
    }
    double e, n, fi, fj;
    g.FindNearestGridPoint2({2000 + 10 * 1.2, 1000 + 10 * 2.7, 0}, e, n, fi, fj);
    EXPECT_EQ(fi, 3.0);
    EXPECT_EQ(fj, 1.0);
    EXPECT_NEAR(e, 1030, 1e-9);
    EXPECT_NEAR(n, 2010, 1e-9);
}

TEST(GeoGrid, TransformsRotateOnlyBeyondTheThreshold) {
    CGeoGrid g;
    const gd3def_DataType f[1] = {gd3def_Elevation};
    g.SetGrid(0, 0, M_PI / 2, 2, 3, 3, 1, f);
    // Node (1, 0) one interval south of the origin, node (0, 1) one interval east.
    EXPECT_NEAR(g.GridEasting(1, 0), 0, 1e-12);
    EXPECT_NEAR(g.GridNorthing(1, 0), -2, 1e-12);
    EXPECT_NEAR(g.GridEasting(0, 1), 2, 1e-12);
    EXPECT_NEAR(g.GridNorthing(0, 1), 0, 1e-12);
    double x, y, e, n;
    g.TransformToGrid(3.3, -1.7, x, y);
    g.TransformFromGrid(x, y, e, n);
    EXPECT_NEAR(e, 3.3, 1e-12);
    EXPECT_NEAR(n, -1.7, 1e-12);
    g.SetGrid(0, 0, 1e-10, 2, 3, 3, 1, f);
    g.TransformToGrid(4, 6, x, y);
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 3.0);
}

TEST(GeoGrid, RecordsOverwriteDetachAndGrowByHundreds) {
    CGeoZGrid g;
    g.SetGrid(0, 0, 0, 1, 20, 20);
    const float a = 1.5f, b = 2.5f;
    ASSERT_TRUE(g.SetValue(2, 3, &a, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(g.SetValue(2, 3, &b, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.DataCount(), 1);
    EXPECT_EQ(g.GridElevation(2, 3), 2.5);
    EXPECT_TRUE(g.SetData(2, 3, nullptr));
    EXPECT_EQ(g.GridElevation(2, 3), GEO_NULL);
    EXPECT_EQ(g.DataCount(), 1);
    ASSERT_TRUE(g.SetValue(2, 3, &a, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.DataCount(), 2);
    EXPECT_EQ(g.RecordCapacity(), 100);
    for (int k = 2; k < 100; ++k) g.SetValue(k % 20, 5 + k / 20, &a, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(g.DataCount(), 100);
    EXPECT_EQ(g.RecordCapacity(), 100);
    g.SetValue(0, 19, &a, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(g.RecordCapacity(), 200);
    EXPECT_FALSE(g.SetValue(20, 0, &a, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(g.SetValue(-1, 0, &a, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.MinRowDataIndex(3), 2);
    EXPECT_EQ(g.MaxColDataIndex(2), 9);
    g.Empty();
    EXPECT_EQ(g.DataCount(), 0);
    EXPECT_EQ(g.MinRowDataIndex(3), 20);
}

TEST(GeoZGrid, ValuesTimesAndExtents) {
    CGeoZGrid g;
    SmallGrid(g);
    EXPECT_EQ(g.IsAUsefulSurface(), 0);
    EXPECT_EQ(static_cast<CGeoGrid&>(g).IsAUsefulSurface(), 1);
    ASSERT_TRUE(g.SetValue(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(g.GridElevation(0, 0), GEO_NULL);
    float z;
    unsigned flags, second;
    uint64_t time;
    float fifth;
    EXPECT_TRUE(g.GetValue(0, 0, &z, &flags, &second, &time, &fifth));
    EXPECT_EQ(z, FLT_MAX);
    EXPECT_EQ(fifth, FLT_MAX);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(g.IsAUsefulSurface(), 1);

    const uint64_t later = g.TimeBase() + 3000, earlier = g.TimeBase() - 5;
    const float z1 = 10.5f, z2 = 12.0f, z3 = 11.0f;
    const unsigned f = 7, s = 9;
    g.SetValue(1, 1, &z1, &f, &s, &later, &z3);
    g.SetValue(2, 1, &z2, nullptr, nullptr, &earlier, nullptr);
    EXPECT_TRUE(g.GetValue(1, 1, &z, &flags, &second, &time, &fifth));
    EXPECT_EQ(time, later);
    EXPECT_EQ(flags, 7u);
    EXPECT_EQ(second, 9u);
    EXPECT_EQ(fifth, 11.0f);
    EXPECT_EQ(g.GridFlags(1, 1), 7u);
    g.GetValue(2, 1, nullptr, nullptr, nullptr, &time, nullptr);
    EXPECT_EQ(time, g.TimeBase() + 0xFFFFFFFBull);
    g.SetValue(2, 1, &z3, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(g.MinElevation(), 10.5);
    EXPECT_EQ(g.MaxElevation(), 12.0);
    EXPECT_FALSE(g.GetValue(2, 2, &z, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(z, FLT_MAX);
    z = 1.0f;
    EXPECT_FALSE(g.GetValue(3, 0, &z, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(z, 1.0f);
}

TEST(GeoZGrid, CopiesAndTypes) {
    CGeoZGrid g;
    SmallGrid(g);
    g.SetName(L"Pad");
    g.SetType(static_cast<geogrid_GridType>(77));
    EXPECT_EQ(g.GetType(), 77);
    const float z = 4.0f;
    g.SetValue(1, 2, &z, nullptr, nullptr, nullptr, nullptr);
    CGeoZGrid copied(g);
    EXPECT_EQ(copied.GetType(), geogrid_Default);
    EXPECT_EQ(copied.GridElevation(1, 2), 4.0);
    CGeoZGrid assigned;
    assigned = g;
    EXPECT_EQ(assigned.GetType(), 77);
    EXPECT_EQ(assigned.DataCount(), 1);
    EXPECT_EQ(std::wstring(assigned.Name().c_str()), L"Pad");
    EXPECT_EQ(assigned.TimeBase(), g.TimeBase());
    // The base's name is another field than the grid's own.
    static_cast<CGeoSurfaceImpl&>(assigned).SetName(zul_text::CZulStringT<wchar_t>(L"Other"));
    EXPECT_EQ(std::wstring(assigned.Name().c_str()), L"Pad");
    CGeoZGridIterator it(&g, 0.5), copy(it);
    EXPECT_EQ(copy.Grid(), &g);
    EXPECT_EQ(copy.AdditionalOffset(), 0.5);
}

class GridFile : public ::testing::Test {
protected:
    std::filesystem::path dir = zultest::FreshDir("gd3");
    std::wstring Path(const char* name) { return Wide(dir / name); }
};

TEST_F(GridFile, CellIndexChunksAreLinked) {
    CGeoZGrid g;
    g.SetGrid(0, 0, 0, 1, 50, 50);
    const float z = 3.0f;
    g.SetValue(4, 7, &z, nullptr, nullptr, nullptr, nullptr);
    const std::wstring path = Path("big.gd3");
    ASSERT_TRUE(g.Write(path.c_str(), 1024));
    const std::string file = zultest::ReadFileBytes(dir / "big.gd3");
    const std::vector<DirEntry> d = Directory(file);
    ASSERT_EQ(d.size(), 20u);
    EXPECT_EQ(d[0].type, 1);
    EXPECT_EQ(d[0].size, 178u);
    EXPECT_EQ(d[0].offset, 298u);
    EXPECT_EQ(d[1].type, 3);
    EXPECT_EQ(d[2].type, 2);
    EXPECT_EQ(d[2].size, 12u);
    EXPECT_EQ(d[3].type, 10);
    EXPECT_EQ(d[3].size, 48u);
    EXPECT_EQ(d[4].type, 0);
    const std::vector<Chunk> cells = Chain(file, d[2].offset);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].count, 1024u);
    EXPECT_EQ(cells[1].count, 1024u);
    EXPECT_EQ(cells[2].count, 452u);
    EXPECT_EQ(cells[0].previous, 0xFFFFFFFEu);
    EXPECT_EQ(cells[1].previous, cells[0].at);
    EXPECT_EQ(cells[2].previous, cells[1].at);
    EXPECT_EQ(cells[1].at, cells[0].at + 12 + 4 * 1024);
    EXPECT_EQ(U32(file, 24), 1u); // the Z-grid's type
    CGeoZGrid back;
    ASSERT_TRUE(back.Read(path.c_str()));
    EXPECT_EQ(back.DataCount(), 1);
    EXPECT_EQ(back.GridElevation(4, 7), 3.0);
    EXPECT_EQ(back.TimeBase(), g.TimeBase());
    EXPECT_EQ(back.MinRowDataIndex(10), 0);
    EXPECT_EQ(back.MaxRowDataIndex(10), 49);
    EXPECT_EQ(back.MinElevation(), 1e308);
    EXPECT_EQ(std::wstring(back.FilePath().c_str()), path);
}

TEST_F(GridFile, GridWithoutRecordsWritesDefinitionAndCellIndexOnly) {
    CGeoGrid g;
    const gd3def_DataType f[2] = {gd3def_Elevation, gd3def_Flags};
    g.SetGrid(5, 6, 0.1, 2, 4, 3, 2, f);
    g.SetName(L"A name of forty characters for the grid.");
    const std::wstring path = Path("empty.gd3");
    ASSERT_TRUE(g.Write(path.c_str(), 5));
    const std::string file = zultest::ReadFileBytes(dir / "empty.gd3");
    const std::vector<DirEntry> d = Directory(file);
    EXPECT_EQ(d[0].type, 1);
    EXPECT_EQ(d[1].type, 2);
    for (size_t n = 2; n < d.size(); ++n) EXPECT_EQ(d[n].type, 0) << n;
    EXPECT_EQ(U32(file, 24), 0u);
    const std::vector<Chunk> cells = Chain(file, d[1].offset);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[2].count, 2u);
    // The unused type slots hold FF FF 00 00.
    EXPECT_EQ(U32(file, 298 + 50 + 4 * 2), 0x0000FFFFu);
    zul_text::CZulStringT<wchar_t> name;
    ASSERT_TRUE(geozgrid_GetInternalName(path.c_str(), name));
    EXPECT_EQ(std::wstring(name.c_str()), L"A name of forty characters for t");
    // A bare grid expects an empty signature and so cannot read the file.
    CGeoGrid bare;
    EXPECT_FALSE(bare.Read(path.c_str()));
    CGeoZGrid z;
    ASSERT_TRUE(z.Read(path.c_str()));
    EXPECT_EQ(z.DimensionX(), 4);
    EXPECT_EQ(z.DimensionY(), 3);
    EXPECT_EQ(z.Orientation(), 0.1);
    EXPECT_EQ(z.DataCount(), 0);
}

TEST_F(GridFile, VersionOneZeroTakesTheTimeBaseFromTheTimeOfReading) {
    CGeoZGrid g;
    SmallGrid(g);
    const float z = 7.0f;
    const unsigned flags = 3;
    g.SetValue(1, 1, &z, &flags, nullptr, nullptr, nullptr);
    g.SetStoredParameter(0, 2.5);
    g.SetStoredParameter(2, -1.0);
    const std::wstring path = Path("old.gd3");
    ASSERT_TRUE(g.Write(path.c_str(), 1024));
    std::string file = zultest::ReadFileBytes(dir / "old.gd3");
    // A time base far in the past: minor version 1 keeps it, minor 0 does not.
    const uint32_t def = OffsetOf(file, 1);
    Put32(file, def + 42, 1000), Put32(file, def + 46, 0);
    Put32(file, def + 50 + 4, 0x77); // a type code that version 1.0 ignores
    zultest::WriteFileBytes(dir / "new.gd3", file);
    Put32(file, 20, 0);
    zultest::WriteFileBytes(dir / "old.gd3", file);
    CGeoZGrid newer, older;
    ASSERT_TRUE(newer.Read(Path("new.gd3").c_str()));
    EXPECT_EQ(newer.TimeBase(), 1000u);
    EXPECT_EQ(newer.DataFields()[1], 0x77);
    EXPECT_EQ(newer.StoredParameter(0), 2.5);
    EXPECT_EQ(newer.StoredParameter(2), -1.0);
    EXPECT_EQ(newer.StoredParameter(1), 1.0);
    ASSERT_TRUE(older.Read(path.c_str()));
    EXPECT_GT(older.TimeBase(), 1000000000000ull);
    EXPECT_EQ(older.DataFields()[0], gd3def_Elevation);
    EXPECT_EQ(older.DataFields()[1], gd3def_Flags);
    EXPECT_EQ(older.GridElevation(1, 1), 7.0);
    EXPECT_EQ(older.GridFlags(1, 1), 3u);
}

// Every damage is refused with the read error and leaves the grid empty.
TEST_F(GridFile, DamagedFilesAreRefused) {
    CGeoZGrid g;
    SmallGrid(g);
    const float z = 1.0f;
    g.SetValue(0, 0, &z, nullptr, nullptr, nullptr, nullptr);
    g.SetValue(2, 3, &z, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(g.Write(Path("good.gd3").c_str(), 5));
    const std::string good = zultest::ReadFileBytes(dir / "good.gd3");
    const uint32_t def = OffsetOf(good, 1), cells = OffsetOf(good, 2), records = OffsetOf(good, 3);
    const std::vector<Chunk> chain = Chain(good, cells);
    ASSERT_EQ(chain.size(), 3u);
    ASSERT_EQ(chain[2].count, 2u);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"record wider than 32 fields", [&](std::string& f) { Put16(f, def + 40, 33 * 4); }},
        {"cell index beyond nx*ny", [&](std::string& f) { Put32(f, chain[2].at + 8, 14); }},
        {"record number out of range", [&](std::string& f) { Put32(f, chain[0].at + 12 + 4, 2); }},
        {"record number below -1", [&](std::string& f) { Put32(f, chain[0].at + 12 + 4, 0xFFFFFFF0u); }},
        {"nx*ny overflows", [&](std::string& f) { Put32(f, def + 32, 65536), Put32(f, def + 36, 65536); }},
        {"lattice larger than the file", [&](std::string& f) { Put32(f, def + 32, 3000); }},
        {"negative dimension", [&](std::string& f) { Put32(f, def + 36, 0xFFFFFFFFu); }},
        {"empty lattice with a long axis", [&](std::string& f) { Put32(f, def + 32, 100000), Put32(f, def + 36, 0); }},
        {"zero interval", [&](std::string& f) { std::memset(&f[def + 16], 0, 8); }},
        {"cell chain cycle", [&](std::string& f) { Put32(f, chain[2].at, chain[0].at); }},
        {"cell chain to itself", [&](std::string& f) { Put32(f, chain[0].at, chain[0].at); }},
        {"chain beyond the file", [&](std::string& f) { Put32(f, chain[1].at, 0x7FFFFFF0u); }},
        {"negative chunk count", [&](std::string& f) { Put32(f, records + 8, 0x80000000u); }},
        {"records beyond the file", [&](std::string& f) { Put32(f, records + 8, 100000); }},
        {"definition block too large", [&](std::string& f) { Put32(f, 98 + 2, 200); }},
        {"chunk header size", [&](std::string& f) { Put32(f, 98 + 10 * 2 + 2, 16); }},
        {"settings block too large", [&](std::string& f) { Put32(f, 98 + 10 * 3 + 2, 4000); }},
        {"truncated", [&](std::string& f) { f.resize(chain[1].at + 20); }},
        {"cell index before the definition", [&](std::string& f) { std::swap_ranges(&f[98], &f[108], &f[118]); }},
    };
    for (const Case& c : cases) {
        std::string file = good;
        c.damage(file);
        zultest::WriteFileBytes(dir / "bad.gd3", file);
        CGeoZGrid read;
        SmallGrid(read);
        EXPECT_FALSE(read.Read(Path("bad.gd3").c_str())) << c.what;
        EXPECT_EQ(read.DataCount(), 0) << c.what;
        EXPECT_EQ(read.DimensionX(), 0) << c.what;
        CGeoZGrid fromImage;
        EXPECT_FALSE(fromImage.ReadImage(reinterpret_cast<const uint8_t*>(file.data()), file.size())) << c.what;
    }
    struct HeaderCase {
        const char* what;
        size_t at;
        uint16_t value;
    } headers[] = {{"signature", 7, 'X'}, {"name capacity", 28, 34}, {"directory count", 96, 21}};
    for (const HeaderCase& c : headers) {
        std::string file = good;
        Put16(file, c.at, c.value);
        zultest::WriteFileBytes(dir / "bad.gd3", file);
        CGeoZGrid read;
        SmallGrid(read);
        EXPECT_FALSE(read.Read(Path("bad.gd3").c_str())) << c.what;
        // A bad header leaves the grid as it was.
        EXPECT_EQ(read.DimensionX(), 3) << c.what;
    }
    CGeoZGrid read;
    ASSERT_TRUE(read.Read(Path("good.gd3").c_str()));
    EXPECT_EQ(read.DataCount(), 2);
    EXPECT_EQ(read.GridElevation(2, 3), 1.0);
}

// The fuzz seeds are built byte by byte from the format, apart from the writer.
TEST(GridSeeds, FilesBuiltFromTheFormatRead) {
    const std::filesystem::path seeds = zultest::SourceDir() / "fuzz" / "gd3_read" / "corpus";
    CGeoZGrid full;
    ASSERT_TRUE(full.Read(Wide(seeds / "full.gd3").c_str()));
    EXPECT_EQ(std::wstring(full.Name().c_str()), L"Pad");
    EXPECT_EQ(full.TimeBase(), 1700000000000ull);
    EXPECT_EQ(full.OriginX(), 1000);
    EXPECT_EQ(full.OriginY(), 2000);
    CGeoZGridIterator it(&full, 0.0);
    CGeoPoint centre(2005, 1005, 0);
    EXPECT_NEAR(it.Elevation(centre), 11.5, 1e-9);
    struct Case {
        const char* file;
        int records, nx, ny;
        geogrid_GridType type;
    } cases[] = {{"small.gd3", 2, 3, 4, geogrid_Default}, {"empty.gd3", 0, 2, 3, geogrid_GridType(0)},
                 {"version10.gd3", 1, 2, 2, geogrid_Default}};
    for (const Case& c : cases) {
        CGeoZGrid g;
        ASSERT_TRUE(g.Read(Wide(seeds / c.file).c_str())) << c.file;
        EXPECT_EQ(g.DataCount(), c.records) << c.file;
        EXPECT_EQ(g.DimensionX(), c.nx) << c.file;
        EXPECT_EQ(g.DimensionY(), c.ny) << c.file;
        EXPECT_EQ(g.GetType(), c.type) << c.file;
    }
}

TEST_F(GridFile, CreateFailureLeavesNothing) {
    CGeoZGrid g;
    SmallGrid(g);
    g.SetModifiedFlag(1);
    EXPECT_FALSE(g.Write(Wide(dir / "missing" / "x.gd3").c_str(), 1024));
    EXPECT_EQ(g.IsModified(), 1);
    EXPECT_FALSE(g.Read(Wide(dir / "missing.gd3").c_str()));
    EXPECT_EQ(g.DimensionX(), 3);
}

// A 3 x 3 grid (nodes 0..2) with interval 2; z(i, j) as given, or none.
struct IteratorGrid {
    CGeoZGrid grid;
    explicit IteratorGrid(std::vector<std::vector<double>> z, double interval = 2.0) {
        grid.SetGrid(0, 0, 0, interval, static_cast<int>(z.size()), static_cast<int>(z[0].size()));
        for (size_t i = 0; i < z.size(); ++i)
            for (size_t j = 0; j < z[i].size(); ++j)
                if (z[i][j] != GEO_NULL) {
                    const float v = static_cast<float>(z[i][j]);
                    grid.SetValue(int(i), int(j), &v, nullptr, nullptr, nullptr, nullptr);
                }
    }
};

double At(CGeoZGridIterator& it, CGeoZGrid& g, double x, double y) {
    CGeoPoint p(y * g.Interval(), x * g.Interval(), 0.0);
    return it.Elevation(p);
}

TEST(GeoZGridIterator, BilinearTriangleAndEdges) {
    // z00 10, z10 12, z01 11, z11 13 in the first cell.
    IteratorGrid g({{10, 11, 12}, {12, 13, 14}, {14, 15, 16}});
    CGeoZGridIterator it(&g.grid, 0.0);
    struct Case {
        double x, y, z;
    } cases[] = {
        {0.5, 0.5, 11.5}, {0, 0, 10}, {2, 1, 15}, {2, 2, 16}, {1.5, 2, 15}, {-0.5, 0, 9}, {2.001, 1, GEO_NULL},
        {1, 2.001, GEO_NULL}, {-1.0, 0.5, GEO_NULL},
    };
    for (const Case& c : cases) {
        const double z = At(it, g.grid, c.x, c.y);
        if (c.z == GEO_NULL)
            EXPECT_EQ(z, GEO_NULL) << c.x << "," << c.y;
        else
            EXPECT_NEAR(z, c.z, 1e-9) << c.x << "," << c.y;
    }
    it.SetAdditionalOffset(0.25);
    EXPECT_NEAR(At(it, g.grid, 0.5, 0.5), 11.75, 1e-9);
    EXPECT_EQ(At(it, g.grid, 5, 5), GEO_NULL);
    CGeoZGridIterator none;
    CGeoPoint p(0, 0, 0);
    EXPECT_EQ(none.Elevation(p), GEO_NULL);

    // z00 missing: the half of the cell toward (i, j) has no surface.
    IteratorGrid h({{GEO_NULL, 11}, {12, 13}});
    CGeoZGridIterator hi(&h.grid, 0.0);
    EXPECT_EQ(At(hi, h.grid, 0.2, 0.2), GEO_NULL);
    EXPECT_NEAR(At(hi, h.grid, 0.8, 0.8), 13 + (11 - 13) * 0.2 + (12 - 13) * 0.2, 1e-9);
}

TEST(GeoZGridIterator, NearestNodeRoundsHalvesUp) {
    IteratorGrid g({{1, 1}, {1, 1}, {1, 1}}, 1.0);
    CGeoZGridIterator it(&g.grid, 0.0);
    int i = -5, j = -5;
    CGeoPoint inside(0.2, 3 - 0.4, 0);
    EXPECT_NE(it.FindNearestGridPoint(inside, i, j), 0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(j, 0);
    CGeoPoint half(0.5, 0.5, 0);
    EXPECT_NE(it.FindNearestGridPoint(half, i, j), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(j, 1);
    CGeoPoint outside(-1, 1, 0);
    i = j = 42;
    EXPECT_EQ(it.FindNearestGridPoint(outside, i, j), 0);
    EXPECT_EQ(i, 42);
}

TEST(GeoZGridIterator, SectionAlongAColumn) {
    IteratorGrid g({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}}, 2.0);
    CGeoZGridIterator it(&g.grid, 0.0);
    CGeoSection s(geo_nee{0.2 * 2, 0.5 * 2, 0}, geo_nee{3.7 * 2, 0.5 * 2, 0});
    it.Section(s);
    const double stations[] = {0, 0.8, 1.8, 2.8, 3.5};
    ASSERT_EQ(s.NumberOfSegments(), 5);
    for (int n = 0; n < 5; ++n) {
        EXPECT_NEAR(s.NthStation(n), stations[n] * 2, 1e-9) << n;
        EXPECT_NEAR(s.NthElevation(n), 0.2 + stations[n], 1e-6) << n;
        EXPECT_EQ(s.NthSegmentType(n), geosect_Surface) << n;
    }
    EXPECT_NEAR(s.Start().elevation, 0.2, 1e-6);
    EXPECT_EQ(s.End().elevation, GEO_NULL);

    CGeoSection point(geo_nee{1, 1, 0}, geo_nee{1, 1.00001, 0});
    it.Section(point);
    EXPECT_EQ(point.NumberOfSegments(), 1);
}

TEST(GeoZGridIterator, SectionMarksGaps) {
    // Row walk along y = 0.5 over x = 0..5; node column 2 has no elevations.
    IteratorGrid g({{1, 1}, {1, 1}, {GEO_NULL, GEO_NULL}, {1, 1}, {1, 1}, {1, 1}}, 1.0);
    CGeoZGridIterator it(&g.grid, 0.0);
    CGeoSection s(geo_nee{0.5, 0, 0}, geo_nee{0.5, 5, 0});
    it.Section(s);
    // Samples at x = 0; 1 and 2 (their cells lack corners: the first marks the gap); 3, 4, 5.
    ASSERT_EQ(s.NumberOfSegments(), 5);
    const geosect_SegmentType types[] = {geosect_Surface, geosect_Gap, geosect_Gap, geosect_Surface, geosect_Surface};
    const double stations[] = {0, 1, 3, 4, 5};
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(s.NthSegmentType(n), types[n]) << n;
        EXPECT_NEAR(s.NthStation(n), stations[n], 1e-9) << n;
    }
    EXPECT_EQ(s.NthElevation(1), GEO_NULL);
    EXPECT_EQ(s.NthElevation(2), 1.0);
}

TEST(GeoZGridIterator, IntersectionSlopes) {
    // Elevations rise by 1 per unit of easting.
    IteratorGrid g({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 1.0);
    CGeoZGridIterator it(&g.grid, 0.5);
    struct Case {
        double azimuth, along, across;
    } cases[] = {{M_PI / 2, std::atan(1.0), 0}, {3 * M_PI / 2, -std::atan(1.0), 0}, {0, 0, std::atan(1.0)}};
    for (const Case& c : cases) {
        CGeoPoint p(0.5, 0.5, 9), r;
        double along = 99, across = 99;
        it.Intersection(p, c.azimuth, r, along, across);
        EXPECT_NEAR(along, c.along, 1e-12) << c.azimuth;
        EXPECT_NEAR(across, c.across, 1e-12) << c.azimuth;
        EXPECT_NEAR(r.Elevation(), 1.0, 1e-9);
    }
    CGeoPoint off(0.5, 7, 9), r;
    double along = 99, across = 99;
    it.Intersection(off, 0, r, along, across);
    EXPECT_EQ(along, 99);
    EXPECT_EQ(r.Northing(), GEO_NULL);
}

} // namespace
