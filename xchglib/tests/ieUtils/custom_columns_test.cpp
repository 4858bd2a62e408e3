#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "xchglib/ieUtils/IECustomColumns.h"

namespace {

std::vector<int> Ids(const TIECustomColumnList& list) {
    std::vector<int> ids;
    for (const auto& c : list) ids.push_back(c.id);
    return ids;
}

TIECustomColumnList List(std::initializer_list<int> ids) {
    TIECustomColumnList list;
    for (int id : ids) list.push_back({id, 0, 0});
    return list;
}

} // namespace

TEST(ColumnCatalogue, Shape) {
    const auto& table = CustomTextColumnTable();
    ASSERT_EQ(table.size(), 131u);
    std::set<int> ids;
    for (const auto& def : table) ids.insert(def.id);
    EXPECT_EQ(ids.size(), 131u);
    EXPECT_EQ(ids.count(19), 0u);
    EXPECT_EQ(*ids.rbegin(), 131);
    EXPECT_EQ(table[16].id, 17);
    EXPECT_EQ(table[17].id, 16);
    EXPECT_EQ(table[22].id, 126);
    EXPECT_EQ(table[25].id, 128);
}

TEST(ColumnCatalogue, CaptionsAndIds) {
    struct Case {
        const wchar_t* caption;
        int id;
    } cases[] = {{L"Cut", 29},  {L"Chainage", 46}, {L"Northing", 96}, {L"Code", 57},
                 {L"cut", 132}, {L"Unknown", 132}, {L"", 132},        {L"Lon", 92}};
    for (const auto& c : cases) EXPECT_EQ(IEUtils::GetColumnIdByName(c.caption), c.id) << c.caption;
    CZulString name;
    EXPECT_EQ(IEUtils::GetColumnName(name, 58), L"Cut");
    EXPECT_EQ(IEUtils::GetColumnName(name, 19), L"");
    EXPECT_EQ(IEUtils::GetColumnName(name, 132), L"");
    EXPECT_TRUE(IEUtils::IsColumnForDataType(58, IECK_TEMPLATE_POINTS));
    EXPECT_FALSE(IEUtils::IsColumnForDataType(29, IECK_TEMPLATE_POINTS));
    EXPECT_FALSE(IEUtils::IsColumnForDataType(19, 0));
    EXPECT_FALSE(IEUtils::IsColumnForDataType(0, -1));
    EXPECT_FALSE(IEUtils::IsColumnForDataType(0, 64));
}

TEST(ColumnCatalogue, ColumnsOfAKind) {
    TIECustomColumnList list;
    IEUtils::AddColumnsForDataType(list, IECK_POINT_QUALITY);
    EXPECT_EQ(Ids(list), (std::vector<int>{12, 13, 98, 99}));
    IEUtils::AddColumnsForDataType(list, IECK_NONE);
    EXPECT_EQ(list.size(), 4u);
    TIECustomColumnList only;
    IEUtils::AddColumnsForDataTypeOnly(only, IECK_POINTS_FULL, IECK_POINTS);
    EXPECT_EQ(Ids(only), (std::vector<int>{6, 8, 9, 10, 11}));
}

TEST(ColumnCatalogue, ParseNamesPicksTheEntryOfTheKind) {
    struct Case {
        const wchar_t* text;
        int kind;
        bool complete;
        std::vector<int> ids;
    } cases[] = {
        {L"Chainage", IECK_STAKEOUT, true, {46}},
        {L"Chainage", IECK_TEMPLATE_POINTS, true, {51}},
        {L"Template Name,Cut,Fill", IECK_TEMPLATE_POINTS, true, {49, 58, 59}},
        {L"Name,Bogus,Ht", IECK_POINTS, false, {0, 3}},
        {L"Name,,Ht", IECK_POINTS, false, {0, 3}},
        {L" Name , Ht\r\n", IECK_POINTS, true, {0, 3}},
        {L"", IECK_POINTS, false, {}},
    };
    for (const auto& c : cases) {
        TIECustomColumnList list = List({99});
        EXPECT_EQ(IEUtils::ParseColumnNames(c.text, list, c.kind), c.complete) << c.text;
        EXPECT_EQ(Ids(list), c.ids) << c.text;
    }
}

TEST(ColumnCatalogue, ParseIds) {
    struct Case {
        const wchar_t* text;
        std::vector<int> ids;
    } cases[] = {
        {L"0,96,19,132,5", {0, 96, 5}}, {L"3,,4", {3, 0, 4}}, {L"x,7,99999999999", {7}},
        {L" 96 ,7", {96, 7}},           {L"", {0}},
    };
    for (const auto& c : cases) {
        TIECustomColumnList list = List({1});
        IEUtils::ParseColumnIds(c.text, list);
        EXPECT_EQ(Ids(list), c.ids) << c.text;
    }
}

TEST(ColumnCatalogue, ListTextsAndComparison) {
    const TIECustomColumnList list = List({0, 19, 96, 200, 61});
    CZulString text;
    EXPECT_EQ(IEUtils::ColumnListToText(text, list, L';'), L"Name;Northing;Code");
    EXPECT_EQ(IEUtils::ColumnListToIdText(text, list), L"0,96,61");
    EXPECT_EQ(IEUtils::FindColumnIndex(96, list), 2);
    EXPECT_EQ(IEUtils::FindColumnIndex(5, list), -1);
    TIECustomColumnList wide = List({0, 19, 96, 200, 61});
    wide[0].width = 12;
    EXPECT_TRUE(IEUtils::AreColumnListsEqual(list, wide));
    EXPECT_FALSE(IEUtils::AreColumnListsEqual(list, List({0, 19, 96, 200})));
    EXPECT_FALSE(IEUtils::AreColumnListsEqual(list, List({0, 96, 19, 200, 61})));
}

TEST(ColumnCatalogue, FitToColumn) {
    struct Case {
        int width, left;
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {0, 0, L"  as is ", L"  as is "}, {6, 1, L" ab ", L"ab    "}, {6, 0, L" ab ", L"    ab"},
        {3, 1, L"abcdef", L"abc"},        {3, 0, L"abc", L"abc"},
    };
    for (const auto& c : cases) {
        CZulString out;
        TIECustomColumn column{1, c.width, c.left};
        EXPECT_EQ(IEUtils::FitTextToColumn(out, column, c.in), c.out) << c.in;
    }
}
