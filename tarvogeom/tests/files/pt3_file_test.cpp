// The common header and chains, and the PT3 file: pools, blocks, coordinates relative to
// the layer reference, old versions, and the reader's refusal of damaged sizes.
#include <gtest/gtest.h>

#include <filesystem>

#include "baseutil/zul_string.h"
#include "pt3_test_util.h"
#include "zultest/zultest.h"

using namespace pt3test;
using WString = zul_text::CZulStringT<wchar_t>;

namespace {

enum : uint16_t { kPoint = 1, kGrid, kHVD, kWGS, kAttribute, kStr4, kStr8, kStr16, kStr32, kStr64, kLayer };

CGeoPoint At(double n, double e, double z) { return CGeoPoint(n, e, z); }

std::string Written(CPointFile& file, const std::string& hint = "pt3") {
    const auto dir = zultest::FreshDir(hint);
    const std::string path = (dir / "a.pt3").string();
    ptfile_Error error = ptfile_ErrorNone;
    EXPECT_EQ(file.Write(WString(std::wstring(path.begin(), path.end()).c_str()).c_str(), &error), 1);
    return zultest::ReadFileBytes(path);
}

// The pool type of the number and description texts of the first attribute record.
std::pair<uint16_t, uint16_t> AttributePools(const std::string& b) {
    const uint32_t at = FirstBlock(b, kAttribute);
    return {U16(b, at + 18), U16(b, at + 18 + 6)};
}

} // namespace

TEST(McFileHeader, VersionNumberAndNameCut) {
    EXPECT_DOUBLE_EQ(FileVersionNumber(1, 7), 1.07);
    EXPECT_DOUBLE_EQ(FileVersionNumber(2, 17), 2.17);
    EXPECT_DOUBLE_EQ(FileVersionNumber(1, 0), 1.0);

    CPointFile file;
    file.SetName(L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"); // 36 characters
    const std::string b = Written(file);
    EXPECT_EQ(b.substr(0, 11), std::string("Orvane PT3\0", 11));
    EXPECT_EQ(U32(b, 16), 1u);
    EXPECT_EQ(U32(b, 20), 7u);
    EXPECT_EQ(U16(b, 28), 33u);
    EXPECT_EQ(U16(b, 96), 20u);
    EXPECT_EQ(U16(b, 30 + 2 * 31), '5');
    EXPECT_EQ(U16(b, 30 + 2 * 32), 0u);
    CPointFile back;
    EXPECT_EQ(ReadBytes(back, b), 0);
    EXPECT_EQ(std::wstring(back.Name().c_str()), L"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
}

TEST(McFileHeader, EmptyKindsHaveNoDirectoryEntry) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    const std::string b = Written(file);
    ASSERT_EQ(b.size(), 350u + 18u + 186u); // header and one layer block
    EXPECT_EQ(U16(b, 98), kLayer);
    for (int n = 1; n < 20; ++n) EXPECT_EQ(U16(b, 98 + 10 * n), 0u) << n;
    for (uint16_t t = kPoint; t < kLayer; ++t) EXPECT_EQ(FirstBlock(b, t), 0u) << t;
    CPointFile back;
    EXPECT_EQ(ReadBytes(back, b), 0);
    EXPECT_EQ(back.NumberOfLayers(), 1);
    EXPECT_EQ(back.TotalNumberOfPoints(), 0u);
    EXPECT_EQ(back.SortedList()->Count(), 0);
}

TEST(McFileHeader, OtherKindsFailAtTheSignature) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    std::string b = Written(file);
    mcfile_Header header;
    const auto* data = reinterpret_cast<const uint8_t*>(b.data());
    EXPECT_FALSE(mc_chain::ReadHeader(data, b.size(), "Orvane LN3", header));
    EXPECT_TRUE(mc_chain::ReadHeader(data, b.size(), "Orvane PT3", header));
    std::memcpy(&b[7], "LN3", 3);
    CPointFile back;
    EXPECT_EQ(ReadBytes(back, b), 1);
    EXPECT_EQ(back.NumberOfLayers(), 0);
}

TEST(PT3Pools, NumbersAndDescriptionsGoToTheSmallestPool) {
    struct Case {
        int number;
        size_t descriptionLength;
        uint16_t numberPool, descriptionPool;
    };
    const Case cases[] = {
        {123, 0, kStr4, 0},           {12345, 4, kStr8, kStr4},     {-2147483647, 5, kStr16, kStr8},
        {1, 32, kStr4, kStr32},       {1, 33, kStr4, kStr64},       {PTFILE_UNSET, 16, 0, kStr16},
    };
    for (const Case& c : cases) {
        CPointFile file;
        file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
        const WString description(std::wstring(c.descriptionLength, L'd').c_str());
        ASSERT_EQ(file.AddPoint(c.number, description, At(1, 2, 3), 0, ptfile_Grid | ptfile_Attribute, 0, 0), 1);
        const std::string b = Written(file);
        const auto pools = AttributePools(b);
        EXPECT_EQ(pools.first, c.numberPool) << c.number;
        EXPECT_EQ(pools.second, c.descriptionPool) << c.descriptionLength;
        CPointFile back;
        ASSERT_EQ(ReadBytes(back, b), 0);
        EXPECT_EQ(back.PointNumber(0, 0), c.number);
        EXPECT_EQ(std::wstring(back.PointDescription(0, 0)), std::wstring(description.c_str()));
    }
}

TEST(PT3Blocks, PointsFillBlocksOf128Linked) {
    struct Case {
        int points;
        const char* blocks;
    };
    for (const Case& c : {Case{128, "128,"}, Case{129, "128,1,"}, Case{300, "128,128,44,"}}) {
        CPointFile file;
        file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
        for (int i = 0; i < c.points; ++i) file.AddPoint(i, L"", At(i, i, 0), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
        const std::string b = Written(file);
        EXPECT_EQ(BlockCounts(b, kPoint), c.blocks) << c.points;
        EXPECT_EQ(U32(b, 298), uint32_t(c.points));
        CPointFile back;
        ASSERT_EQ(ReadBytes(back, b), 0);
        ASSERT_EQ(back.NumberOfPoints(0, 1), uint32_t(c.points));
        EXPECT_EQ(back.PointNumber(0, uint32_t(c.points - 1)), c.points - 1);
        EXPECT_DOUBLE_EQ(back.PointNEZ(0, uint32_t(c.points - 1)).east, c.points - 1);
    }
}

TEST(PT3Coordinates, StoredRelativeToTheLayerReference) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    file.AddPoint(1, L"", At(10, 100, 5), 0, ptfile_Grid, 0, 0);
    file.AddPoint(2, L"", At(30, 300, 6), 0, ptfile_Grid, 0, 0);
    file.AddPoint(3, L"", At(20, 250, 7), 0, ptfile_Grid, 0, 0);
    const std::string b = Written(file);
    const uint32_t grid = FirstBlock(b, kGrid);
    EXPECT_DOUBLE_EQ(F64(b, grid + 18 + 2 * 24), 50.0);     // easting 250 - 200
    EXPECT_DOUBLE_EQ(F64(b, grid + 18 + 2 * 24 + 8), 0.0);  // northing 20 - 20
    EXPECT_DOUBLE_EQ(F64(b, grid + 18 + 2 * 24 + 16), 7.0); // elevation as is
    const uint32_t layer = FirstBlock(b, kLayer) + 18;
    EXPECT_DOUBLE_EQ(F64(b, layer + 138), 200.0);
    EXPECT_DOUBLE_EQ(F64(b, layer + 146), 20.0);
    CPointFile back;
    ASSERT_EQ(ReadBytes(back, b), 0);
    EXPECT_DOUBLE_EQ(back.PointNEZ(0, 2).east, 250.0);
    EXPECT_DOUBLE_EQ(back.PointNEZ(0, 2).north, 20.0);
}

TEST(PT3Coordinates, GridAndWgsPointWritesBothAndPointsAtWgs) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    CGeoPoint point;
    point.SetWGS84({0.5, 0.25, 10.0});
    file.AddPoint(1, L"", point, 0, ptfile_Grid | ptfile_WGS84, 0, 0);
    const std::string b = Written(file);
    EXPECT_EQ(U32(b, 302), 1u);
    EXPECT_EQ(U32(b, 310), 1u);
    EXPECT_EQ(U32(b, 318), 1u); // layers
    EXPECT_EQ(U16(b, FirstBlock(b, kPoint) + 18), kWGS);
}

// A version 1.0 file made by hand: eleven counters, 14-byte layer records naming their
// layer through a string pool, absolute coordinates northing first.
TEST(PT3Versions, Version10ReadsFlagsOneWhiteAndVisible) {
    std::string image(342, '\0');
    mcfile_DirEntry dir[MCFILE_DIR_ENTRIES];
    mc_chain::CChainWriter writer(image, dir, 128);
    const int grid = writer.AddKind(kGrid, 24, true), str = writer.AddKind(kStr4, 10, true),
              layer = writer.AddKind(kLayer, 14, false), point = writer.AddKind(kPoint, 30, false);
    uint8_t c[24];
    rd3_bytes::PutF64(c, 11.0);
    rd3_bytes::PutF64(c + 8, 22.0);
    rd3_bytes::PutF64(c + 16, 33.0);
    mcfile_Ref coord, name;
    ASSERT_TRUE(writer.Append(grid, c, &coord));
    uint8_t s[10];
    mc_chain::PutText(s, L"OLD", 5);
    ASSERT_TRUE(writer.Append(str, s, &name));
    uint8_t l[14] = {};
    mc_chain::PutRef(l + 2, name);
    rd3_bytes::PutU32(l + 8, 0x0000FF);
    rd3_bytes::PutU16(l + 12, 0x20);
    ASSERT_TRUE(writer.Append(layer, l, nullptr));
    uint8_t p[30] = {};
    mc_chain::PutRef(p, coord);
    mc_chain::PutRef(p + 6, mcfile_Ref{});
    p[14] = 0x25; // deleted, WGS and grid: version 1.0 keeps only grid
    ASSERT_TRUE(writer.Append(point, p, nullptr));
    for (int k : {grid, str, layer, point}) ASSERT_TRUE(writer.Flush(k));
    uint8_t* h = reinterpret_cast<uint8_t*>(image.data());
    mc_chain::PutHeader(h, "Orvane PT3", 1, 0, L"v10");
    mc_chain::PutDirectory(h, dir);
    rd3_bytes::PutU32(h + 298, 1);               // points
    rd3_bytes::PutU32(h + 302, 1);               // grid
    rd3_bytes::PutU32(h + 322, 1);               // 4-character strings
    rd3_bytes::PutU32(h + 318, 1);               // layers
    CPointFile back;
    ASSERT_EQ(ReadBytes(back, image), 0);
    ASSERT_EQ(back.NumberOfLayers(), 1);
    EXPECT_EQ(std::wstring(back.LayerName(0).c_str()), L"OLD");
    EXPECT_EQ(back.LayerColorIdx(0), 6);
    EXPECT_EQ(back.LayerState(0), 1);
    EXPECT_EQ(back.PointFlags(0, 0), 1u);
    EXPECT_DOUBLE_EQ(back.PointNEZ(0, 0).north, 11.0);
    EXPECT_DOUBLE_EQ(back.PointNEZ(0, 0).east, 22.0);
    std::vector<ptfile_LayerData> listed;
    const auto dir2 = zultest::FreshDir("pt3v10");
    zultest::WriteFileBytes(dir2 / "v.pt3", image);
    ASSERT_EQ(ptfile_GetLayerData((dir2 / "v.pt3").wstring().c_str(), listed), 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::wstring(listed[0].name.c_str()), L"OLD");
    EXPECT_EQ(listed[0].state, 1);
}

// Damaged sizes and references: every one is refused with error 1 and an empty model.
TEST(PT3Reader, RefusesDamagedSizesAndReferences) {
    CPointFile file;
    file.CreateNewLayer(L"A", 2, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"B", 3, PTFILE_UNSET, nullptr, 1);
    for (int i = 0; i < 130; ++i) file.AddPoint(i, L"desc", At(i, i, 0), 1, ptfile_Grid | ptfile_Attribute, 0, 0);
    const std::string good = Written(file);
    {
        CPointFile back;
        ASSERT_EQ(ReadBytes(back, good), 0);
    }
    const uint32_t points = FirstBlock(good, kPoint), layers = FirstBlock(good, kLayer);
    const uint32_t second = U32(good, points + 10);
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"name length 40", [](std::string& b) { Set16(b, 28, 40); }},
        {"directory count 21", [](std::string& b) { Set16(b, 96, 21); }},
        {"point counter above chain", [](std::string& b) { Set32(b, 298, 131); }},
        {"point counter below chain", [](std::string& b) { Set32(b, 298, 129); }},
        {"layer counter 401", [](std::string& b) { Set32(b, 318, 401); }},
        {"layer number 400", [&](std::string& b) { Set16(b, layers + 18, 400); }},
        {"layer number past counter", [&](std::string& b) { Set16(b, layers + 18 + 186, 2); }},
        {"point layer past counter", [&](std::string& b) { Set16(b, points + 18 + 12, 2); }},
        {"coordinate slot past pool", [&](std::string& b) { Set16(b, points + 18 + 2, 9); }},
        {"coordinate of a string kind", [&](std::string& b) { Set16(b, points + 18, kStr4); }},
        {"attribute past table", [&](std::string& b) { Set16(b, points + 18 + 8, 5); }},
        {"cyclic next", [&](std::string& b) { Set32(b, second + 10, points); }},
        {"next out of the file", [&](std::string& b) { Set32(b, points + 10, 0x7FFFFFF0u); }},
        {"block count zero", [&](std::string& b) { Set16(b, second + 6, 0); }},
        {"block count over capacity", [&](std::string& b) { Set16(b, points + 6, 129); }},
        {"record size too small", [&](std::string& b) { Set16(b, points + 8, 20); }},
        {"short file", [](std::string& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        c.damage(bad);
        CPointFile back;
        EXPECT_EQ(ReadBytes(back, bad), 1) << c.what;
        EXPECT_EQ(back.NumberOfLayers(), 0) << c.what;
        EXPECT_EQ(back.TotalNumberOfPoints(), 0u) << c.what;
    }
}

// A referenced kind holds at most 65,534 blocks; the writer refuses the next record
// rather than wrap the block number into the empty marker.
TEST(PT3Writer, RefusesMoreBlocksThanAReferenceCanName) {
    std::string image(350, '\0');
    mcfile_DirEntry dir[MCFILE_DIR_ENTRIES];
    mc_chain::CChainWriter writer(image, dir, 1);
    const int referenced = writer.AddKind(kGrid, 24, true), plain = writer.AddKind(kPoint, 30, false);
    const uint8_t record[30] = {};
    mcfile_Ref ref;
    for (uint32_t i = 0; i < MCFILE_MAX_BLOCKS; ++i) ASSERT_TRUE(writer.Append(referenced, record, &ref)) << i;
    EXPECT_EQ(ref.block, 65533);
    EXPECT_FALSE(writer.Append(referenced, record, &ref));
    EXPECT_EQ(writer.Count(referenced), MCFILE_MAX_BLOCKS);
    for (uint32_t i = 0; i <= MCFILE_MAX_BLOCKS; ++i) ASSERT_TRUE(writer.Append(plain, record, nullptr)) << i;
}

TEST(PT3Writer, UncreatableFileIsError2AndNothingChanges) {
    CPointFile file;
    file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
    const auto dir = zultest::FreshDir("pt3c");
    ptfile_Error error = ptfile_ErrorNone;
    EXPECT_EQ(file.Write((dir / "missing" / "a.pt3").wstring().c_str(), &error), 0);
    EXPECT_EQ(error, ptfile_ErrorCreate);
    EXPECT_TRUE(file.FilePath().IsEmpty());
    EXPECT_EQ(file.IsModified(), 1);
}

TEST(PT3Names, InternalNameAndLayerList) {
    CPointFile file;
    file.SetName(L"Job 7");
    file.CreateNewLayer(L"Kerbs", 4, PTFILE_UNSET, nullptr, 1);
    file.CreateNewLayer(L"Hidden", 2, PTFILE_UNSET, nullptr, 6);
    const auto dir = zultest::FreshDir("pt3n");
    const std::wstring path = (dir / "n.pt3").wstring();
    ptfile_Error error = ptfile_ErrorNone;
    ASSERT_EQ(file.Write(path.c_str(), &error), 1);
    wchar_t name[33] = L"untouched";
    EXPECT_EQ(ptfile_GetInternalName(path.c_str(), name), 1);
    EXPECT_EQ(std::wstring(name), L"Job 7");
    wchar_t kept[33] = L"untouched";
    EXPECT_EQ(ptfile_GetInternalName((dir / "none.pt3").wstring().c_str(), kept), 0);
    EXPECT_EQ(std::wstring(kept), L"untouched");
    std::vector<ptfile_LayerData> layers;
    ASSERT_EQ(ptfile_GetLayerData(path.c_str(), layers), 1);
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(std::wstring(layers[1].name.c_str()), L"Hidden");
    EXPECT_EQ(layers[0].color, 0x00FF0000u);
    EXPECT_EQ(layers[1].state, 6);
}

TEST(PT3Names, LastUsedFileIsRememberedAndReadBack) {
    const wchar_t* key = L"Software\\PointFiles\\LastUsedTest";
    const auto dir = zultest::FreshDir("pt3lu");
    const std::wstring path = (dir / "last.pt3").wstring();
    {
        CPointFile file(key); // nothing stored yet: an empty model
        EXPECT_EQ(file.NumberOfLayers(), 0);
        file.CreateNewLayer(L"L", 2, PTFILE_UNSET, nullptr, 1);
        file.AddPoint(9, L"", CGeoPoint(1, 2, 3), 0, ptfile_Grid | ptfile_Attribute, 0, 0);
        ptfile_Error error = ptfile_ErrorNone;
        ASSERT_EQ(file.Write(path.c_str(), &error), 1);
    }
    CPointFile reopened(key);
    EXPECT_EQ(std::wstring(reopened.FilePath().c_str()), path);
    ASSERT_EQ(reopened.NumberOfLayers(), 1);
    EXPECT_EQ(reopened.PointNumber(0, 0), 9);
    std::filesystem::remove(path);
    reopened.ResetFilePath();
}
