#include <clocale>

#include <gtest/gtest.h>

#include "jobstore/styles/PrismConstantInfo.h"

namespace {

TEST(PrismConstant, NewRecordDescribesTheZeroOffsetPrism) {
    PrismConstantInfo p;
    EXPECT_EQ(p.describe(), L"name{0 Offset}offset{0}.{0}type{Prism}enable{0}prismtoarp{0.000000}");
    EXPECT_FALSE(p.isBuiltIn);
}

TEST(PrismConstant, DescriptionKeepsTheSignOfBothOffsetParts) {
    struct Case {
        int32_t offset10;
        const wchar_t* part;
    };
    const Case cases[] = {
        {-25, L"offset{-2}.{-5}"}, {-20, L"offset{-2}.{0}"}, {-300, L"offset{-30}.{0}"},
        {-5, L"offset{0}.{-5}"},   {17, L"offset{1}.{7}"},   {0, L"offset{0}.{0}"},
    };
    for (const auto& c : cases) {
        PrismConstantInfo p;
        p.Offset10 = c.offset10;
        EXPECT_GE(p.describe().Find(c.part), 0) << c.offset10 << ": " << p.describe().c_str();
    }
    PrismConstantInfo a, b;
    a.Offset10 = -25;
    b.Offset10 = -20;
    EXPECT_NE(a.describe(), b.describe());
}

TEST(PrismConstant, DescriptionUsesTypeFlagAndSixDecimalsInEveryLocale) {
    PrismConstantInfo p(L"  Pole 360 ", -70, true, true, 0.055, false);
    const wchar_t* expected = L"name{Pole 360}offset{-7}.{0}type{Pemora 360 Prism}enable{1}prismtoarp{0.055000}";
    EXPECT_EQ(p.describe(), expected);
    // A decimal comma locale must not leak into the stored key.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
        EXPECT_EQ(p.describe(), expected);
        std::setlocale(LC_ALL, "C");
    }
}

TEST(PrismConstant, ConstructorTrimsAndEmptyNameTestIgnoresWhiteSpace) {
    PrismConstantInfo p(L"\t Mini \t", 0, false, false, 0.0, false);
    EXPECT_EQ(p.Name, L"Mini");
    PrismConstantInfo blank;
    blank.Name = L"   ";
    EXPECT_TRUE(blank.hasEmptyName());
    EXPECT_EQ(blank.Name, L"   "); // the test leaves the name alone
    EXPECT_FALSE(p.hasEmptyName());
}

TEST(PrismConstant, BuiltInPrismsInTableOrder) {
    const auto list = GetDefaultPrismConstants();
    ASSERT_EQ(list.size(), 6u);
    struct Row {
        const wchar_t* name;
        int32_t offset;
        bool p360;
        bool hybrid;
        double arp;
    };
    const Row rows[] = {
        {L"0 Offset", 0, false, false, 0.0},       {L"-30 Offset", -300, false, false, 0.0},
        {L"Orvane Kite 360", 0, true, false, 0.0}, {L"Orvane Falcon 360", -20, true, true, 0.032},
        {L"Egret 360", -70, true, true, 0.055},    {L"Osprey 360", -70, true, true, 0.055},
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i].Name, rows[i].name);
        EXPECT_EQ(list[i].Offset10, rows[i].offset);
        EXPECT_EQ(list[i].Pemora360Prism, rows[i].p360);
        EXPECT_EQ(list[i].EnableHybridPositioning, rows[i].hybrid);
        EXPECT_DOUBLE_EQ(list[i].PrismToARP, rows[i].arp);
        EXPECT_TRUE(list[i].isBuiltIn);
    }
    // A fresh list each call: changing one does not change the next.
    auto changed = GetDefaultPrismConstants();
    changed[0].Offset10 = 99;
    EXPECT_EQ(GetDefaultPrismConstants()[0].Offset10, 0);
}

} // namespace
