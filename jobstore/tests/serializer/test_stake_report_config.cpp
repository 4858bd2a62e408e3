// Stake report configurations: kinds by style type, default items and their store fields.
#include <gtest/gtest.h>

#include "jobstore/serializer/StakeReportConfig.h"
#include "serializer/serializer_test_stores.h"
#include "styles/styles_test_env.h"

using zul_text::CZulString;
using namespace serializer_test;

namespace {
class StakeReportConfigTest : public styles_test::StyleEnvTest {};
} // namespace

TEST_F(StakeReportConfigTest, StyleTypesPairWithTheirReportKinds) {
    const int pairs[][2] = {{5, 1}, {6, 2}, {7, 4}, {8, 16}, {9, 8}};
    for (const auto& p : pairs) {
        EXPECT_EQ(StkRepStyleTypeToReportType(p[0]), p[1]);
        EXPECT_EQ(ReportTypeToStkRepStyleType(p[1]), p[0]);
        EXPECT_EQ(StakeReportConfig::ForStyleType(p[0]).reportKind, p[1]);
    }
    EXPECT_EQ(StkRepStyleTypeToReportType(4), 0);
    EXPECT_EQ(ReportTypeToStkRepStyleType(3), 14);
    const StakeReportConfig none = StakeReportConfig::ForStyleType(4);
    EXPECT_EQ(none.reportKind, 0);
    EXPECT_TRUE(none.items.empty());
    StakeReportConfig c = StakeReportConfig::ForStyleType(5);
    EXPECT_FALSE(c.setStyleKind(10));
    EXPECT_EQ(c.reportKind, 1);
}

TEST_F(StakeReportConfigTest, DefaultItemsPutItem54AfterItem19AndNumberWithoutGaps) {
    for (int styleType = 5; styleType <= 9; ++styleType) {
        const StakeReportConfig c = StakeReportConfig::ForStyleType(styleType);
        ASSERT_FALSE(c.items.empty()) << styleType;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(c.items[i].position, static_cast<int>(i + 1)) << styleType;
            EXPECT_EQ(c.items[i].value & c.reportKind, c.reportKind) << styleType;
            EXPECT_NE(c.items[i].itemId, 49);
        }
        zul_serializer::StakeReportItem item;
        EXPECT_FALSE(c.getItemAt(static_cast<int>(c.items.size()), item));
        EXPECT_FALSE(c.getItemAt(-1, item));
        EXPECT_TRUE(c.getItemAt(0, item));
        EXPECT_EQ(item.itemId, 1);
    }
    const StakeReportConfig point = StakeReportConfig::ForStyleType(5);
    auto at = [&](int id) {
        for (size_t i = 0; i < point.items.size(); ++i)
            if (point.items[i].itemId == id) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(at(19), 0);
    EXPECT_EQ(at(54), at(19) + 1);
    EXPECT_EQ(at(20), at(54) + 1);
    zul_serializer::StakeReportItem item;
    ASSERT_TRUE(point.findItemById(54, item));
    EXPECT_EQ(item.caption, CZulString(L"dHz"));
    EXPECT_EQ(at(44), -1); // surface only
    // The surface kind has neither 19 nor 54.
    EXPECT_FALSE(StakeReportConfig::ForStyleType(9).findItemById(54, item));
}

TEST_F(StakeReportConfigTest, EditionsNarrowTheCatalogue) {
    EXPECT_EQ(StkRepItemKindMask(59), 31);
    EXPECT_EQ(StkRepItemKindMask(69), 0);
    setEnv(2, styles_test::Controller::Plain);
    EXPECT_EQ(StkRepItemKindMask(59), 0);
    setEnv(8, styles_test::Controller::Plain);
    EXPECT_EQ(StkRepItemKindMask(5), 29);
    EXPECT_EQ(StkRepItemKindMask(1), 28);
    EXPECT_EQ(StkRepItemKindMask(19), 23);
}

TEST_F(StakeReportConfigTest, StoredFieldsAndKindCheckOnRead) {
    StakeReportConfig c = StakeReportConfig::ForStyleType(9);
    c.name = L"My Surface Config";
    c.optional2 = {true, 1.25};
    CountingStore store;
    ASSERT_TRUE(SerializeToStore(c, store));
    EXPECT_EQ(store.rows().size(), 9u);
    const std::vector<uint8_t> blob = store.value(244);
    ASSERT_EQ(blob.size(), 8 + 232 * c.items.size());
    EXPECT_EQ(std::vector<uint8_t>(blob.begin(), blob.begin() + 8), Bytes({0x64, 0, 0, 0, 0xE8, 0, 0, 0}));
    EXPECT_EQ(store.value(1), Bytes({8, 0, 0, 0}));

    StakeReportConfig back;
    ASSERT_TRUE(ReadStakeReportConfig(9, store, back));
    EXPECT_EQ(back, c);
    StakeReportConfig other;
    EXPECT_FALSE(ReadStakeReportConfig(8, store, other)); // stored kind 8 is not slope
    EXPECT_TRUE(other.items.empty());

    store.setRow(1, 0, Bytes({16, 0, 0, 0})); // slope under the surface type
    EXPECT_FALSE(ReadStakeReportConfig(9, store, other));
    store.setRow(1, 2, TextBytes(u"x")); // malformed
    EXPECT_FALSE(ReadStakeReportConfig(9, store, other));

    StakeReportConfig empty;
    empty.reportKind = 4;
    CountingStore emptyStore;
    ASSERT_TRUE(SerializeToStore(empty, emptyStore));
    EXPECT_TRUE(emptyStore.value(244).empty());
    EXPECT_EQ(emptyStore.type(244), 3);
    ASSERT_TRUE(ReadStakeReportConfig(7, emptyStore, back));
    EXPECT_TRUE(back.items.empty());
}

TEST(MaybePairTest, AssignIfPresent) {
    MaybePair dest{true, 4.0};
    dest.assignIfPresent(MaybePair{false, 9.0});
    EXPECT_FALSE(dest.present);
    EXPECT_EQ(dest.value, 4.0);
    dest.assignIfPresent(MaybePair{true, 2.5});
    EXPECT_TRUE(dest.present);
    EXPECT_EQ(dest.value, 2.5);
    resetMaybePair(&dest);
    EXPECT_EQ(dest, MaybePair());
    resetMaybePair(nullptr);
}
