// Recent point names per point-type group.
#include <gtest/gtest.h>

#include "baseutil/zul_trace.h"
#include "jobstore/core/RecentPointNames.h"

using zul_text::CZulString;
using namespace zul_pointnames;

namespace {
CPointNameLists loaded(const TGroupTexts& texts = {}) {
    CPointNameLists lists;
    lists.rebuildPointNames(texts);
    return lists;
}

CZulString proposal(const CPointNameLists& lists, int type, const CZulString& proposed, bool* known = nullptr) {
    CZulString name;
    bool k = false;
    lists.getPointName(type, name, k, proposed);
    if (known) *known = k;
    return name;
}
} // namespace

TEST(PointNames, EmptyGroupsProposeTheirDefaultsAsKnown) {
    const CPointNameLists lists = loaded();
    struct Case {
        int type;
        const wchar_t* name;
    } cases[] = {
        {7, L"5000"},  {27, L"5000"}, {5, L"100"},  {26, L"100"},  {3, L"10000"}, {0, L"1000"},  {16, L"1000"},
        {99, L"1000"}, {-1, L"1000"}, {11, L"100"}, {4, L"Base1"}, {13, L"0001"}, {15, L"0001"},
    };
    for (const auto& c : cases) {
        bool known = false;
        EXPECT_EQ(proposal(lists, c.type, CZulString(), &known), CZulString(c.name)) << c.type;
        EXPECT_TRUE(known) << c.type;
    }
}

TEST(PointNames, GroupsOfPointTypes) {
    const int expected[28] = {3, 3, 3, 2, 5, 1, 1, 0, 1, 1, 4, 4, 4, 6, 6, 6, 3, 4, 3, 4, 4, 4, 4, 4, 4, 3, 1, 0};
    zul_trace::CLogCapture log;
    for (int type = 0; type < 28; ++type) EXPECT_EQ(groupOf(type), expected[type]) << type;
    EXPECT_EQ(log.Count(L"DezDbx_PointNames"), 1u); // only the line position is reported
}

TEST(PointNames, AddMovesDuplicatesAndTheHundredFirstEvictsTheOldest) {
    CPointNameLists lists = loaded();
    CZulString text;
    for (int i = 1; i <= 100; ++i) ASSERT_TRUE(lists.add(5, CZulString(std::to_wstring(i).c_str()), text));
    EXPECT_EQ(lists.list(1)->size(), 100);
    ASSERT_TRUE(lists.add(5, L"3", text)); // moves, does not grow
    EXPECT_EQ(lists.list(1)->size(), 100);
    EXPECT_EQ(lists.list(1)->names().front(), CZulString(L"1"));
    EXPECT_EQ(lists.list(1)->names().back(), CZulString(L"3"));
    ASSERT_TRUE(lists.add(6, L"P101", text));
    const auto names = lists.list(1)->names();
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names.front(), CZulString(L"2"));
    EXPECT_EQ(names.back(), CZulString(L"P101"));
    EXPECT_EQ(proposal(lists, 8, CZulString()), CZulString(L"P101"));
    EXPECT_EQ(lists.list(0)->size(), 0); // other groups untouched
}

TEST(PointNames, InvalidNamesAreRefusedAndNeverStored) {
    CPointNameLists lists = loaded();
    CZulString text = L"unchanged";
    zul_trace::CLogCapture log;
    for (const wchar_t* bad : {L"A,B", L"x=1", L"tab\t", L"0123456789012345678901234567890123456789012345678901234"})
        EXPECT_FALSE(lists.add(3, bad, text)) << bad;
    EXPECT_FALSE(lists.add(3, CZulString(), text));
    EXPECT_EQ(text, CZulString(L"unchanged"));
    EXPECT_EQ(lists.list(2)->size(), 0);
    EXPECT_TRUE(lists.add(3, L"012345678901234567890123456789012345678901234567890123", text)); // 54 characters
}

TEST(PointNames, StoredTextRoundTripsAndSkipsEmptyTokens) {
    TGroupTexts texts;
    texts[1] = L" A1 ,,B2,A1 ";
    zul_trace::CLogCapture log;
    CPointNameLists lists = loaded(texts);
    EXPECT_EQ(log.Count(L"empty point name"), 1u);
    EXPECT_EQ(lists.joinedText(1), CZulString(L"B2,A1"));
    bool known = false;
    EXPECT_EQ(proposal(lists, 5, L"  B2 ", &known), CZulString(L"B2"));
    EXPECT_TRUE(known);
    EXPECT_EQ(proposal(lists, 5, L"  b2 ", &known), CZulString(L"b2"));
    EXPECT_FALSE(known);
    CZulString text;
    ASSERT_TRUE(lists.add(9, L"C3", text));
    EXPECT_EQ(text, CZulString(L"B2,A1,C3"));
    texts[1] = text;
    EXPECT_EQ(loaded(texts).list(1)->names(), lists.list(1)->names());
}

TEST(PointNames, LongListsKeepTheNewestNamesThatFit) {
    CPointNameLists lists = loaded();
    CZulString text;
    // 100 names of 50 characters: only the newest 80 fit in 4096 units (80 * 51 - 1 = 4079).
    for (int i = 0; i < 100; ++i) {
        std::wstring name(47, L'N');
        wchar_t num[8];
        swprintf(num, 8, L"%03d", i);
        ASSERT_TRUE(lists.add(0, CZulString((name + num).c_str()), text));
    }
    EXPECT_LE(text.GetLength(), kMaxTextLength);
    TGroupTexts texts;
    texts[3] = text;
    const CPointNameLists reread = loaded(texts);
    const auto names = reread.list(3)->names();
    ASSERT_EQ(names.size(), 80u);
    EXPECT_EQ(names.front(), lists.list(3)->names()[20]);
    EXPECT_EQ(proposal(reread, 0, CZulString()), proposal(lists, 0, CZulString()));
}

TEST(PointNames, AdvanceRaisesEveryTrailingNumberInOrder) {
    TGroupTexts texts;
    texts[6] = L"ST009,A,12";
    CPointNameLists lists = loaded(texts);
    lists.advanceAll();
    EXPECT_EQ(lists.joinedText(6), CZulString(L"ST010,A1,13"));
}

// The stored text is asked for again and again between changes: every kind of change must
// show in the next one.
TEST(PointNames, StoredTextFollowsEveryChange) {
    TGroupTexts texts;
    texts[3] = L"A1,B2";
    CPointNameLists lists = loaded(texts);
    EXPECT_EQ(lists.joinedText(3), CZulString(L"A1,B2"));
    CZulString text;
    ASSERT_TRUE(lists.add(1, L"C3", text));
    EXPECT_EQ(lists.joinedText(3), CZulString(L"A1,B2,C3"));
    ASSERT_TRUE(lists.add(1, L"A1", text)); // moves up
    EXPECT_EQ(lists.joinedText(3), CZulString(L"B2,C3,A1"));
    {
        zul_trace::CLogCapture log;
        EXPECT_FALSE(lists.add(1, L"x=1", text));
    }
    EXPECT_EQ(lists.joinedText(3), CZulString(L"B2,C3,A1"));
    const CPointNameLists copy = lists;
    lists.advanceAll();
    EXPECT_EQ(lists.joinedText(3), CZulString(L"B3,C4,A2"));
    EXPECT_EQ(copy.joinedText(3), CZulString(L"B2,C3,A1"));
    texts[3] = L"Z9";
    lists.rebuildPointNames(texts);
    EXPECT_EQ(lists.joinedText(3), CZulString(L"Z9"));
    CPointNameList* list = lists.list(3);
    ASSERT_NE(list, nullptr);
    list->buildFrom(L"Q1", L"1000");
    EXPECT_EQ(lists.joinedText(3), CZulString(L"Q1"));
}
