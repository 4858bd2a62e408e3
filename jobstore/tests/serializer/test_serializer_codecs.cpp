// Binary fields: arrays of element records, byte groups, flag maps and the antenna mark.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/serializer/FieldCodecs.h"
#include "serializer/serializer_test_stores.h"

using namespace serializer_test;
using namespace zul_serializer;
using zul_text::CZulString;

static_assert(ElementImage<::RadioLinkEntry>::size == 42);
static_assert(ElementImage<EntryIntShort>::size == 8);
static_assert(ElementImage<EntryBytes8>::size == 8);
static_assert(ElementImage<PathFlagEntry>::size == 524);
static_assert(ElementImage<PathValuesEntry>::size == 540);
static_assert(ElementImage<zul_serializer::CasterLogin>::size == 1028);
static_assert(ElementImage<PathPairEntry>::size == 1046);
static_assert(ElementImage<StakeReportItem>::size == 232);

namespace {
std::vector<uint8_t> Slice(const std::vector<uint8_t>& v, size_t from, size_t n) {
    return std::vector<uint8_t>(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n));
}
template <class T>
size_t WrittenSize(const T& element) {
    CountingStore s;
    EXPECT_TRUE(putArray(s, 1, std::vector<T>{element}));
    return s.value(1).size() - 8;
}
} // namespace

TEST(FieldCodecs, ElementImagesHaveTheirStoredSizes) {
    EXPECT_EQ(WrittenSize(::RadioLinkEntry{}), 42u);
    EXPECT_EQ(WrittenSize(EntryIntShort{}), 8u);
    EXPECT_EQ(WrittenSize(EntryBytes8{}), 8u);
    EXPECT_EQ(WrittenSize(PathFlagEntry{}), 524u);
    EXPECT_EQ(WrittenSize(PathValuesEntry{}), 540u);
    EXPECT_EQ(WrittenSize(zul_serializer::CasterLogin{}), 1028u);
    EXPECT_EQ(WrittenSize(PathPairEntry{}), 1046u);
    EXPECT_EQ(WrittenSize(StakeReportItem{}), 232u);
}

TEST(FieldCodecs, RadioListBytesAndRoundTrip) {
    CountingStore s;
    std::vector<::RadioLinkEntry> list{{CZulString(L"Ch 1"), 5}, {CZulString(L"Ch 2"), 6}, {CZulString(L"Ch 3"), 7}};
    ASSERT_TRUE(ListCodec<::RadioLinkEntry>::write(s, 3006, list));
    const auto v = s.value(3006);
    ASSERT_EQ(v.size(), 8u + 126u);
    EXPECT_EQ(Slice(v, 0, 8), Bytes({0x64, 0, 0, 0, 0x2A, 0, 0, 0}));
    EXPECT_EQ(Slice(v, 8, 10), Bytes({'C', 0, 'h', 0, ' ', 0, '1', 0, 0, 0}));
    EXPECT_EQ(v[8 + 40], 5);
    EXPECT_EQ(v[8 + 41], 0); // padding
    EXPECT_EQ(v[8 + 42 + 40], 6);
    std::vector<::RadioLinkEntry> back{{CZulString(L"old"), 1}};
    ASSERT_TRUE(ListCodec<::RadioLinkEntry>::read(s, 3006, back));
    EXPECT_EQ(back, list);
    // 20 units hold 19 characters and the terminator.
    EXPECT_TRUE(putArray(s, 1, std::vector<::RadioLinkEntry>{{CZulString(std::wstring(19, L'a').c_str()), 0}}));
    EXPECT_FALSE(putArray(s, 2, std::vector<::RadioLinkEntry>{{CZulString(std::wstring(20, L'a').c_str()), 0}}));
    EXPECT_FALSE(s.hasField(2));
}

TEST(FieldCodecs, CasterLoginsAreFixedTextsAndAPort) {
    CountingStore s;
    zul_serializer::CasterLogin a;
    a.address = L"caster.example";
    a.port = 2101;
    a.login = L"user";
    a.password = L"pw";
    zul_serializer::CasterLogin b; // a new element has port -1
    ASSERT_TRUE(putArray(s, 4002, std::vector<zul_serializer::CasterLogin>{a, b}));
    const auto v = s.value(4002);
    ASSERT_EQ(v.size(), 2064u);
    EXPECT_EQ(Slice(v, 0, 8), Bytes({0x64, 0, 0, 0, 0x04, 0x04, 0, 0}));
    EXPECT_EQ(Slice(v, 8 + 512, 4), Bytes({0x35, 0x08, 0, 0}));
    EXPECT_EQ(Slice(v, 8 + 1028 + 512, 4), Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Slice(v, 8 + 516, 4), Bytes({'u', 0, 's', 0}));
    std::vector<zul_serializer::CasterLogin> back;
    ASSERT_TRUE(getArray(s, 4002, back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], a);
    EXPECT_EQ(back[1], b);
}

TEST(FieldCodecs, PaddingIsWrittenAsZero) {
    CountingStore s;
    PathValuesEntry e;
    e.path = L"\\Storage Card\\x";
    e.values = {1, -1, 3};
    e.flag = 0xFF;
    ASSERT_TRUE(putArray(s, 3336, std::vector<PathValuesEntry>{e}));
    const auto v = Slice(s.value(3336), 8, 540);
    EXPECT_EQ(Slice(v, 522, 2), Bytes({0, 0}));
    EXPECT_EQ(Slice(v, 524, 12), Bytes({1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}));
    EXPECT_EQ(v[536], 0xFF);
    EXPECT_EQ(Slice(v, 537, 3), Bytes({0, 0, 0}));
    StakeReportItem item;
    item.itemId = 19;
    item.caption = L"Cut";
    item.position = 2;
    ASSERT_TRUE(putArray(s, 244, std::vector<StakeReportItem>{item}));
    const auto w = Slice(s.value(244), 8, 232);
    EXPECT_EQ(Slice(w, 0, 4), Bytes({19, 0, 0, 0}));
    EXPECT_EQ(Slice(w, 220, 12), Bytes({0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
}

TEST(FieldCodecs, DamagedArraysReadEmptyWithOneReport) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"7 bytes", Bytes({0x64, 0, 0, 0, 0x2A, 0, 0})},
        {"tag 99", Bytes({0x63, 0, 0, 0, 0x2A, 0, 0, 0})},
        {"element size 40", Bytes({0x64, 0, 0, 0, 0x28, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CountingStore s;
        s.setRow(1, 3, c.bytes);
        std::vector<::RadioLinkEntry> list{{CZulString(L"x"), 1}};
        zul_trace::CLogCapture log;
        EXPECT_FALSE(getArray(s, 1, list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(log.Count(L"IFieldsStore"), 1u);
    }
    // Surplus bytes after whole elements are ignored; a missing field also empties.
    CountingStore s;
    std::vector<uint8_t> two = Bytes({0x64, 0, 0, 0, 0x2A, 0, 0, 0});
    two.resize(8 + 2 * 42 + 5, 0);
    s.setRow(1, 3, two);
    std::vector<::RadioLinkEntry> list(5);
    ASSERT_TRUE(getArray(s, 1, list));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_FALSE(getArray(s, 2, list));
    EXPECT_TRUE(list.empty());
    // An empty list is a zero-byte field and reads back empty.
    ASSERT_TRUE(putArray(s, 3, std::vector<EntryBytes8>{}));
    EXPECT_EQ(s.type(3), 3);
    EXPECT_TRUE(s.value(3).empty());
    std::vector<EntryBytes8> e(1);
    EXPECT_TRUE(getArray(s, 3, e));
    EXPECT_TRUE(e.empty());
    // A field of another type throws after the list was emptied.
    s.setRow(4, 0, Bytes({1, 0, 0, 0}));
    e.resize(1);
    EXPECT_THROW(getArray(s, 4, e), IFieldsStore::baddata_exception);
    EXPECT_TRUE(e.empty());
}

TEST(FieldCodecs, FlagMapPairsInKeyOrder) {
    CountingStore s;
    ASSERT_TRUE(FlagMapCodec::write(s, 662, {{121, false}, {120, true}}));
    EXPECT_EQ(s.value(662), Bytes({0x78, 0x01, 0x79, 0x00}));
    ASSERT_TRUE(FlagMapCodec::write(s, 1, {{3, true}, {1, false}}));
    EXPECT_EQ(s.value(1), Bytes({1, 0, 3, 1}));
    s.setRow(2, 3, Bytes({3, 1, 3, 0, 9}));
    std::map<uint8_t, bool> m{{7, true}};
    ASSERT_TRUE(FlagMapCodec::read(s, 2, m));
    EXPECT_EQ(m, (std::map<uint8_t, bool>{{3, false}}));
    EXPECT_FALSE(FlagMapCodec::read(s, 99, m)); // missing: unchanged
    EXPECT_EQ(m.size(), 1u);
}

TEST(FieldCodecs, FlagBytesTakeAtMostFour) {
    CountingStore s;
    std::array<uint8_t, 4> flags{1, 2, 3, 4};
    ASSERT_TRUE(Bytes4Codec::write(s, 36, flags));
    EXPECT_EQ(s.value(36), Bytes({1, 2, 3, 4}));
    s.setRow(1, 3, Bytes({9, 9, 9, 9, 9}));
    EXPECT_FALSE(Bytes4Codec::read(s, 1, flags));
    EXPECT_EQ(flags, (std::array<uint8_t, 4>{1, 2, 3, 4}));
    s.setRow(2, 3, Bytes({7, 8}));
    ASSERT_TRUE(Bytes4Codec::read(s, 2, flags));
    EXPECT_EQ(flags, (std::array<uint8_t, 4>{7, 8, 3, 4}));
}

TEST(FieldCodecs, AntennaFieldIsOnlyTheConvertedMark) {
    CountingStore s;
    ::LegacyAntennaRecord a;
    a.flag = 1;
    a.height = 1.8;
    a.antennaType = L"ANT";
    ASSERT_TRUE(AntennaCodec::write(s, 11, a));
    EXPECT_EQ(s.value(11), Bytes({0x67, 0, 0, 0}));
    ::LegacyAntennaRecord r;
    ASSERT_TRUE(AntennaCodec::read(s, 11, r));
    EXPECT_EQ(r.migrated, 1);
    s.setRow(1, 3, Bytes({0x67, 0}));
    ::LegacyAntennaRecord r2;
    EXPECT_FALSE(AntennaCodec::read(s, 1, r2));
    s.setRow(2, 3, Bytes({0x68, 0, 0, 0}));
    EXPECT_TRUE(AntennaCodec::read(s, 2, r2));
    EXPECT_EQ(r2.migrated, 0);
    EXPECT_FALSE(AntennaCodec::read(s, 3, r2)); // missing
    // Equal when the converted marks are equal, whatever else differs.
    EXPECT_TRUE(AntennaCodec::equal(a, ::LegacyAntennaRecord{}));
    EXPECT_FALSE(AntennaCodec::equal(a, r));
}
