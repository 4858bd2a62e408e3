#include <gtest/gtest.h>

#include <cstring>

#include "baseutil/zul_file.h"
#include "baseutil/zul_paths.h"
#include "rtcm_test_files.h"
#include "zultest/zultest.h"
#include "zultest/zultext.h"

using namespace zul::cs::rtcm;
using namespace rtcmtest;
using zultest::W;

namespace {

class CKeyFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = zultest::FreshDir(); }
    std::filesystem::path dir;
};

std::vector<CZulString> AreaNames(const CZulString& path) {
    TCSInFileKey f(path);
    std::vector<CZulString> names;
    const TGenericRegistryKey entry = f.GetRootKey().GetChild(0);
    for (int i = 0; i < entry.GetCount(); ++i) names.push_back(entry.GetChild(i).GetName());
    return names;
}

const uint8_t kTwoDoubles[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

} // namespace

TEST(RtcmValues, NumbersAcceptOnlyTheirTypeAndSize) {
    const uint8_t eight[8] = {0x2A, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* what;
        uint32_t type;
        uint32_t size;
        bool int32, uint32, int8, boolean;
    };
    const Case cases[] = {
        {"int32", REG_TYPE_INT, 4, true, false, false, false},
        {"uint32", REG_TYPE_BLOCK, 4, false, true, false, false},
        {"int8", REG_TYPE_INT, 1, false, false, true, false},
        {"bool", REG_TYPE_BOOL, 1, false, false, false, true},
        {"int32 of 8 bytes", REG_TYPE_INT, 8, false, false, false, false},
        {"double", REG_TYPE_DOUBLE, 8, false, false, false, false},
    };
    for (const Case& c : cases) {
        RegValueInt32 i32;
        RegValueUInt32 u32;
        RegValueInt8 i8;
        RegValueBool b;
        EXPECT_EQ(i32.Accept(c.type, eight, c.size, false), c.int32) << c.what;
        EXPECT_EQ(u32.Accept(c.type, eight, c.size, false), c.uint32) << c.what;
        EXPECT_EQ(i8.Accept(c.type, eight, c.size, false), c.int8) << c.what;
        EXPECT_EQ(b.Accept(c.type, eight, c.size, false), c.boolean) << c.what;
        EXPECT_EQ(i32.GetType(), c.int32 ? REG_TYPE_INT : 0u) << c.what;
        EXPECT_EQ(i32.GetSize(), c.int32 ? 4u : 0u) << c.what;
        EXPECT_EQ(i32.Bytes() != nullptr, c.int32) << c.what;
    }
    // Type 0 is answered without setting anything.
    RegValueInt32 keep(7);
    EXPECT_TRUE(keep.Accept(0, nullptr, 0, false));
    EXPECT_EQ(keep.Get(), 7);
    EXPECT_EQ(keep.SetFrom({REG_TYPE_BOOL, 1, 1}, eight, false), zul_settings::ZUL_REG_E_REFUSED);
    EXPECT_FALSE(keep.IsSet());
    // Signed values survive the byte-wise storage.
    EXPECT_EQ(RegValueInt32(-123456).Get(), -123456);
    EXPECT_EQ(RegValueInt8(-5).Get(), -5);
    EXPECT_EQ(RegValueUInt32(0xFFFFFFF0u).Get(), 0xFFFFFFF0u);
}

TEST(RtcmValues, ReadFunctionsFallBackToTheirDefaults) {
    TGenericRegistryFile f(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    TGenericRegistryKey k(f.GetRootKey(), L"K", true);
    const uint8_t eight[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(k.SetValue(L"wide", RegValueBlock(REG_TYPE_INT, eight, 8)));
    ASSERT_TRUE(k.SetValue(L"int", RegValueInt32(-9)));
    ASSERT_TRUE(k.SetValue(L"text", RegValueString(L"Zürich \U0001F600")));
    EXPECT_EQ(ReadRegInt32(k, L"wide", 77), 77); // stored with size 8
    EXPECT_EQ(ReadRegInt32(k, L"int", 77), -9);
    EXPECT_EQ(ReadRegInt8(k, L"int", 3), 3);
    EXPECT_EQ(ReadRegUInt32(k, L"missing", 5u), 5u);
    EXPECT_TRUE(ReadRegBool(k, L"missing", true));
    CZulString text;
    ReadRegString(text, k, L"missing", L"default");
    EXPECT_EQ(text, CZulString(L"default"));
    ReadRegString(text, k, L"text", L"default");
    EXPECT_EQ(text, CZulString(L"Zürich \U0001F600"));
    // A text stores its UTF-16 units and the terminator; it declares size 0.
    EXPECT_EQ(k.GetElementSize(L"text"), (7u + 2u + 1u) * 2u);
    EXPECT_EQ(RegValueString(L"abc").GetSize(), 0u);
    EXPECT_EQ(RegValueString(L"abc").GetByteSize(), 8u);
}

TEST(RtcmValues, BlocksKeepSmallValuesInsideAndShareLargeCopies) {
    RegValueBlock small;
    ASSERT_TRUE(small.Accept(REG_TYPE_BLOCK, kTwoDoubles, 4, true));
    EXPECT_TRUE(small.IsInline());
    EXPECT_FALSE(small.IsSharedCopy());
    EXPECT_NE(small.Bytes(), static_cast<const void*>(kTwoDoubles));

    RegValueBlock copied;
    ASSERT_TRUE(copied.Accept(REG_TYPE_BLOCK, kTwoDoubles, 16, true));
    EXPECT_TRUE(copied.IsSharedCopy());
    EXPECT_NE(copied.Bytes(), static_cast<const void*>(kTwoDoubles));
    {
        RegValueBlock second = copied;
        EXPECT_EQ(copied.ShareCount(), 2);
        EXPECT_EQ(second.Bytes(), copied.Bytes());
    }
    EXPECT_EQ(copied.ShareCount(), 1);
    EXPECT_EQ(std::memcmp(copied.Bytes(), kTwoDoubles, 16), 0);

    RegValueBlock borrowed;
    ASSERT_TRUE(borrowed.Accept(REG_TYPE_BLOCK, kTwoDoubles, 16, false));
    EXPECT_FALSE(borrowed.IsSharedCopy());
    EXPECT_EQ(borrowed.Bytes(), static_cast<const void*>(kTwoDoubles));

    const double values[3] = {6378137.0, -0.5, 1e-300};
    const RegValueBlock doubles = RegValueBlock::FromDoubles(values, 3);
    ASSERT_EQ(doubles.DoubleCount(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(doubles.GetDouble(i), values[i]);
    EXPECT_EQ(doubles.GetDouble(3), 0.0);
    // Little-endian IEEE 754 whatever the host: 1.0 is 00 .. 00 F0 3F.
    const double one = 1.0;
    const RegValueBlock oneBlock = RegValueBlock::FromDoubles(&one, 1);
    const auto* b = static_cast<const uint8_t*>(oneBlock.Bytes());
    EXPECT_EQ(b[6], 0xF0);
    EXPECT_EQ(b[7], 0x3F);
}

TEST(RtcmNames, TitlesAreSanitised) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"DHDN 90 / Bessel", L"DHDN_90_Besel"},
        {L"ETRF2000", L"ETRF20"},
        {L"   ", L"_"},
        {L"AA11", L"A1"},
        {L"Zürich-Ost", L"Zürich_Ost"},
        {L"a\u00D7b\u00F7c", L"a_b_c"}, // multiplication and division signs are no letters
        {L"\u00AA\u00B5\u00BA\u00C0\u00FF", L"\u00AA\u00B5\u00BA\u00C0\u00FF"},
        {L"x\u00B2\u00BD", L"x_"}, // superscripts and fractions are no decimal digits
        {L"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(SanitizeRtcmName(c.in), CZulString(c.out)) << CZulString(c.in).GetString();
}

TEST(RtcmNames, BroadcastNamesAreLatin1) {
    const char bytes[] = {'Z', char(0xFC), 'r', 'i', 'c', 'h', char(0xA4), 0};
    EXPECT_EQ(Latin1ToWide(bytes), CZulString(L"Z\u00FCrich\u00A4")); // 0xA4 is the currency sign, not the euro
}

TEST(RtcmNames, SourceNamesAreNormalised) {
    struct Case {
        const wchar_t* in;
        const wchar_t* out;
    };
    const Case cases[] = {
        {L"ITRF2008 (epoch 2010)", L"ITRF"}, {L"WGS 84", L"WGS 84"}, {L"xWGS84 ETRS89", L"WGS84"},
        {L"ETRS89/ITRF", L"ETRS89"},         {L"DHDN", L"DHDN"},
    };
    for (const Case& c : cases) EXPECT_EQ(NormalizeSourceDatumName(c.in), CZulString(c.out));
}

TEST_F(CKeyFileTest, AreasAreWrittenOnceInTheirOrder) {
    const CZulString path = W(dir / "D.dff");
    TArea a{L"S_1_2", BesselArea(47, 5, 8, 10)};
    TArea b{L"S_3_4", BesselArea(50, 5, 5, 10)};
    ASSERT_EQ(WriteDatumFile(path, L"D", {a, b}), 0);
    EXPECT_EQ(AreaNames(path), (std::vector<CZulString>{L"S_1_2", L"S_3_4"}));
    const std::string before = zultest::ReadFileBytes(dir / "D.dff");

    TCSInFileKey file(path);
    int writes = 0;
    TRtcmDatumAreaValues other = BesselArea(0, 0, 1, 1);
    EXPECT_EQ(AddRtcmArea(file, ERtcmFileKind::Datum, L"S_1_2",
                          [&](TGenericRegistryKey& k) {
                              ++writes;
                              return WriteDatumAreaValues(k, other);
                          }),
              0);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "D.dff"), before);

    TCSInFileKey check(path);
    const TGenericRegistryKey entry = check.GetRootKey().GetChild(0);
    CZulString name;
    ReadRegString(name, entry, L"rtcm_datumName", L"");
    EXPECT_EQ(name, CZulString(L"D"));
    const TGenericRegistryKey area = entry.GetChild(0);
    EXPECT_EQ(area.GetCount(), 2);
    EXPECT_EQ(area.GetChild(0).GetName(), CZulString(keys::kStandardDatum));
    EXPECT_EQ(area.GetChild(1).GetName(), CZulString(keys::kTargetDatum));
    struct Expect {
        const wchar_t* key;
        const wchar_t* value;
        uint32_t type, size;
    };
    const Expect layout[] = {
        {keys::kStandardDatum, keys::kEllipsoid, 1, 16},
        {keys::kStandardDatum, keys::kStandardMethod, 1, 4},
        {keys::kStandardDatum, keys::kDatumStandardParameters, 1, 104},
        {keys::kStandardDatum, keys::kRefDatumName, 5, 14},
        {keys::kStandardDatum, keys::kRefEllipsoid, 1, 16},
        {keys::kStandardDatum, keys::kBoundariesStandardDatum, 1, 32},
        {keys::kStandardDatum, keys::kHtIndicator, 2, 1},
        {keys::kTargetDatum, keys::kNRows, 2, 4},
        {keys::kTargetDatum, keys::kNCols, 2, 4},
        {keys::kTargetDatum, keys::kBoundariesTargetDatum, 1, 48},
        {keys::kTargetDatum, keys::kApplyHorShifts, 3, 1},
        {keys::kTargetDatum, keys::kApplyVertShifts, 3, 1},
        {keys::kTargetDatum, keys::kHorInterpolation, 2, 1},
        {keys::kTargetDatum, keys::kVertInterpolation, 2, 1},
        {keys::kTargetDatum, keys::kMeanValue, 1, 24},
        {keys::kTargetDatum, keys::kLatData, 1, 128},
        {keys::kTargetDatum, keys::kLonData, 1, 128},
        {keys::kTargetDatum, keys::kHeightData, 1, 128},
    };
    for (const Expect& e : layout) {
        const TGenericRegistryKey k(area, e.key);
        EXPECT_EQ(k.GetTypeCode(e.value), e.type) << CZulString(e.value).GetString();
        EXPECT_EQ(k.GetElementSize(e.value), e.size) << CZulString(e.value).GetString();
    }
    EXPECT_EQ(ReadRegInt32(TGenericRegistryKey(area, keys::kTargetDatum), keys::kNRows, 0), 4);
}

TEST_F(CKeyFileTest, AFailedWriteOfANewFileIsReported) {
    const CZulString path = W(dir / "N.dff");
    {
        CFailingWrites failing;
        EXPECT_EQ(
            CreateRtcmKeyFile(path, ERtcmFileKind::Datum, L"N", L"S_0_0",
                              [](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, BesselArea(0, 0, 1, 1)); }),
            RTCM_E_VALUE);
    }
    EXPECT_FALSE(zul_util::IsFileExists(path));
}

TEST_F(CKeyFileTest, AFailedSaveOfAnAddedAreaIsReported) {
    const CZulString path = W(dir / "D.dff");
    ASSERT_EQ(WriteDatumFile(path, L"D", {{L"S_1_2", BesselArea(47, 5, 8, 10)}}), 0);
    TCSInFileKey file(path);
    {
        CFailingWrites failing;
        EXPECT_EQ(AddRtcmArea(file, ERtcmFileKind::Datum, L"S_9_9",
                              [](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, BesselArea(0, 0, 1, 1)); }),
                  RTCM_E_VALUE);
    }
    EXPECT_EQ(AreaNames(path), (std::vector<CZulString>{L"S_1_2"}));
}

TEST_F(CKeyFileTest, UnusableFilesTakeNoArea) {
    const CZulString path = W(dir / "bad.dff");
    zultest::WriteFileBytes(dir / "bad.dff", "not a key file");
    TCSInFileKey bad(path);
    auto writer = [](TGenericRegistryKey& k) { return WriteDatumAreaValues(k, BesselArea(0, 0, 1, 1)); };
    EXPECT_EQ(AddRtcmArea(bad, ERtcmFileKind::Datum, L"S_0_0", writer), RTCM_E_DATUM_FILE);
    EXPECT_EQ(AddRtcmArea(bad, ERtcmFileKind::Projection, L"S_0_0", writer), RTCM_E_PRJ_FILE);
    EXPECT_EQ(zultest::ReadFileBytes(dir / "bad.dff"), "not a key file");
    // A file without an entry under its root.
    TGenericRegistryFile empty(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    ASSERT_TRUE(empty.SaveAs(W(dir / "empty.dff")));
    TCSInFileKey noEntry(W(dir / "empty.dff"));
    EXPECT_EQ(AddRtcmArea(noEntry, ERtcmFileKind::Datum, L"S_0_0", writer), RTCM_E_DATUM_FILE);
    // The first value that cannot be written ends the area.
    TGenericRegistryFile f(L"", kRtcmRootName, 0, false, kRtcmFileMode);
    TGenericRegistryKey invalid;
    EXPECT_EQ(WriteDatumAreaValues(invalid, BesselArea(0, 0, 1, 1)), RTCM_E_VALUE);
}

TEST_F(CKeyFileTest, MergePutsNewAreasFirstAndSkipsKnownOnes) {
    const CZulString target = W(dir / "T.dff");
    const CZulString source = W(dir / "S.dff");
    ASSERT_EQ(WriteDatumFile(target, L"T", {{L"S_1_1", BesselArea(47, 5, 8, 10)}, {L"S_2_2", BesselArea(0, 0, 1, 1)}}),
              0);
    TRtcmDatumAreaValues changed = BesselArea(10, 10, 1, 1);
    changed.standardMethod = 1;
    ASSERT_EQ(
        WriteDatumFile(source, L"S",
                       {{L"S_3_3", BesselArea(1, 1, 1, 1)}, {L"S_1_1", changed}, {L"S_4_4", BesselArea(2, 2, 1, 1)}}),
        0);
    TCSInFileKey file(target);
    ASSERT_EQ(MergeRtcmKeyFiles(file, source, ERtcmFileKind::Datum), 0);
    EXPECT_EQ(AreaNames(target), (std::vector<CZulString>{L"S_3_3", L"S_4_4", L"S_1_1", L"S_2_2"}));
    TCSInFileKey check(target);
    const TGenericRegistryKey kept(TGenericRegistryKey(check.GetRootKey().GetChild(0), L"S_1_1"), keys::kStandardDatum);
    EXPECT_EQ(ReadRegUInt32(kept, keys::kStandardMethod, 9), 0u); // a known area is not replaced
    CZulString entryName;
    ReadRegString(entryName, check.GetRootKey().GetChild(0), L"rtcm_datumName", L"");
    EXPECT_EQ(entryName, CZulString(L"T"));

    // A source that cannot be read merges nothing and says so.
    EXPECT_EQ(MergeRtcmKeyFiles(file, W(dir / "none.dff"), ERtcmFileKind::Datum), RTCM_E_DATUM_FILE);
    EXPECT_EQ(MergeRtcmKeyFiles(file, W(dir / "none.prj"), ERtcmFileKind::Projection), RTCM_E_PRJ_FILE);
    TGenericRegistryKey invalid;
    EXPECT_EQ(MergeRtcmEntries(invalid, check.GetRootKey().GetChild(0), ERtcmFileKind::Datum), RTCM_E_DATUM_FILE);
}
