#include <algorithm>

#include <gtest/gtest.h>

#include "antenna/zul_antenna.h"

namespace {

namespace codes = zul_antenna::codes;

TEST(StylesAntenna, CatalogueKnowsEveryRoleAndUnknown) {
    const auto& all = zul_antenna::getAntennaCollection();
    for (const wchar_t* code : {codes::kUnknown, codes::kBrand2Integrated, codes::kBrand2Compact, codes::kHandheldA,
                                codes::kHandheldB, codes::kStandard, codes::kMapping, codes::kSmartAntenna}) {
        const auto* model = all.findByName(code);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->getName(), code);
    }
    EXPECT_EQ(all.findByName(L"no such antenna"), nullptr);
    EXPECT_EQ(all.findByName(nullptr), nullptr);
    EXPECT_EQ(all.getAt(all.getCount()), nullptr);
}

TEST(StylesAntenna, CompatibleAntennasPutTheGivenOneFirstAndFitTheReceiver) {
    const auto& all = zul_antenna::getAntennaCollection();
    const auto* mapping = all.findByName(codes::kMapping);
    const auto* brand2 = all.findByName(codes::kBrand2Compact);
    const auto* unknown = all.findByName(codes::kUnknown);

    auto list = zul_antenna::getCompatibleAntennas(mapping, 0, false, zul_df::RECEIVER_ORVANE, std::nullopt);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), mapping);
    EXPECT_EQ(std::count(list.begin(), list.end(), brand2), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), unknown), 0);

    list = zul_antenna::getCompatibleAntennas(mapping, 0, false, zul_df::RECEIVER_PEMORA, std::nullopt);
    EXPECT_EQ(std::count(list.begin(), list.end(), mapping), 0);
    EXPECT_EQ(std::count(list.begin(), list.end(), brand2), 1);

    // "UNKNOWN" stays when in use, and is never offered instead of another.
    list = zul_antenna::getCompatibleAntennas(unknown, 0, false, zul_df::RECEIVER_ORVANE, std::nullopt);
    EXPECT_EQ(list.front(), unknown);
    list = zul_antenna::getCompatibleAntennas(nullptr, 0, false, std::nullopt, std::nullopt);
    EXPECT_EQ(std::count(list.begin(), list.end(), unknown), 0);
    EXPECT_EQ(static_cast<int>(list.size()), all.getCount() - 1);
}

TEST(StylesAntenna, SlantAndVerticalHeightsConvertBothWays) {
    const auto* model = zul_antenna::getAntennaCollection().findByName(codes::kStandard);
    ASSERT_NE(model, nullptr);
    double vertical = 0, slant = 0;
    ASSERT_TRUE(model->slantToVertical(2.0, vertical));
    ASSERT_TRUE(model->verticalToSlant(vertical, slant));
    EXPECT_NEAR(slant, 2.0, 1e-12);
    EXPECT_LT(vertical, 2.0);
    EXPECT_FALSE(model->slantToVertical(model->getSlantRadius() / 2, vertical));
    EXPECT_FALSE(model->verticalToSlant(-1.0, slant));
}

TEST(StylesAntenna, HeightRecordEqualityAndModel) {
    AntennaHtInfo a, b;
    EXPECT_TRUE(a == b);
    EXPECT_NE(a.getAntModel(), nullptr); // "UNKNOWN" is in the catalogue
    b.setAntSerialNumber(L"123");
    EXPECT_FALSE(a == b);
    b = a;
    b.adapterHeight = 0.1;
    EXPECT_FALSE(a == b);
    b = a;
    b.setAntModel(zul_antenna::getAntennaCollection().findByName(codes::kMapping));
    EXPECT_EQ(b.antennaType, codes::kMapping);
    b.setAntModel(nullptr);
    EXPECT_EQ(b.antennaType, codes::kUnknown);
}

} // namespace
