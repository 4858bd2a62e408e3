// The point index: its three orders, its refusals while walked, the search and the runs.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "jobstore/points/PointCache.h"
#include "jobstore/points/PointIndex.h"

using namespace Jox;
using zul_text::CZulString;

namespace {
std::string Narrow(const CZulString& s) {
    const std::wstring w(s.c_str());
    return std::string(w.begin(), w.end());
}

// Points with ids 1, 2, ... in the order given.
void Fill(CPointIndex& index, const std::vector<const wchar_t*>& names, int firstId = 1) {
    int id = firstId;
    for (const wchar_t* name : names)
        ASSERT_NE(index.Insert(CCachedPoint::Create(id++, name)), nullptr) << Narrow(name);
}

std::vector<CZulString> NameOrder(const CPointIndex& index) {
    std::shared_ptr<CPointIndexView> view;
    EXPECT_TRUE(index.CreateView(view));
    std::vector<CZulString> names;
    view->ForEachByName([&](CCachedPointPtr p, int, void*) { names.push_back(p->GetName()); }, nullptr);
    return names;
}
} // namespace

TEST(PointIndex, NamesThatDifferOnlyInCaseAreOneNameButLeadingZerosMatter) {
    CPointIndex index;
    CCachedPointPtr stored = CCachedPoint::Create(1, L"PT1");
    ASSERT_EQ(index.Insert(stored), stored);
    const int stamp = index.GetStamp();
    EXPECT_EQ(index.Insert(CCachedPoint::Create(2, L"pt1")), stored) << "the stored point comes back";
    EXPECT_EQ(index.GetStamp(), stamp);
    EXPECT_EQ(index.GetCount(), 1);
    CCachedPointPtr zero = CCachedPoint::Create(3, L"PT01");
    EXPECT_EQ(index.Insert(zero), zero) << "PT01 is another name";
    EXPECT_EQ(index.Insert(CCachedPoint::Create(3, L"New")), zero) << "a stored id gives its point";
    EXPECT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.Insert(nullptr), nullptr);
    EXPECT_EQ(index.FindByName(L"pT1"), stored);
}

TEST(PointIndex, NameOrderIsThePointNameOrder) {
    CPointIndex index;
    Fill(index, {L"P10", L"PT1", L"p2", L"PT01", L"P1a"});
    EXPECT_EQ(NameOrder(index), (std::vector<CZulString>{L"P1a", L"p2", L"P10", L"PT01", L"PT1"}));
    std::shared_ptr<CPointIndexView> view;
    ASSERT_TRUE(index.CreateView(view));
    EXPECT_EQ(view->GetNameOrderPosition(L"p10"), 2);
    EXPECT_EQ(view->GetAtNameOrder(4)->GetName(), CZulString(L"PT1"));
    EXPECT_EQ(view->GetAtNameOrder(5), nullptr);
    EXPECT_EQ(view->GetAtIdOrder(0)->GetName(), CZulString(L"P10"));
    EXPECT_EQ(view->GetIdOrderPosition(4), 3);
    EXPECT_EQ(view->GetIdOrderPosition(9), -1);
}

TEST(PointIndex, PositionsCloseUpAfterARemoval) {
    CPointIndex index;
    Fill(index, {L"A", L"B", L"C", L"D", L"E"});
    ASSERT_TRUE(index.RemoveById(3));
    EXPECT_EQ(index.GetIdAt(2), 4);
    EXPECT_EQ(index.GetIdAt(3), 5);
    EXPECT_EQ(index.GetPositionOfName(L"e"), 3);
    EXPECT_EQ(index.GetPositionOfId(3), -1);
    EXPECT_EQ(index.GetAt(-1), nullptr);
    EXPECT_EQ(index.GetAt(4), nullptr);
    EXPECT_EQ(index.GetPositionOfName(L"C"), -1);
    EXPECT_TRUE(index.RemoveByName(L"a"));
    EXPECT_FALSE(index.RemoveByName(L"a"));
    EXPECT_EQ(index.GetCount(), 3);
}

TEST(PointIndex, ChangesAreRefusedWhileAWalkRuns) {
    CPointIndex index;
    Fill(index, {L"A", L"B"});
    int calls = 0;
    index.ForEach(
        [&](CCachedPointPtr p, void*) {
            ++calls;
            EXPECT_EQ(index.Insert(CCachedPoint::Create(9, L"Z")), nullptr);
            EXPECT_FALSE(index.RemoveById(p->GetId()));
            EXPECT_FALSE(index.Rename(p->GetName(), L"Q"));
            EXPECT_FALSE(index.ChangeId(p->GetId(), 7));
            EXPECT_EQ(index.FindById(p->GetId()), p) << "lookups go on";
        },
        nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(index.Insert(CCachedPoint::Create(9, L"Z")), nullptr) << "accepted after the walk";
}

TEST(PointIndex, ACallbackThatThrowsEndsTheWalkQuietly) {
    CPointIndex index;
    Fill(index, {L"A", L"B", L"C"});
    std::shared_ptr<CPointIndexView> view;
    ASSERT_TRUE(index.CreateView(view));
    int calls = 0;
    EXPECT_NO_THROW(view->ForEachByName(
        [&](CCachedPointPtr, int, void*) {
            if (++calls == 2) throw std::runtime_error("stop");
        },
        nullptr));
    EXPECT_EQ(calls, 2);
    EXPECT_NE(index.Insert(CCachedPoint::Create(9, L"Z")), nullptr);
}

TEST(PointIndex, RenameAndChangeIdReKeyOrRollBack) {
    CPointIndex index;
    Fill(index, {L"A", L"B", L"C"});
    int stamp = index.GetStamp();
    EXPECT_FALSE(index.Rename(L"A", L"b")) << "B holds that name";
    EXPECT_EQ(index.FindById(1)->GetName(), CZulString(L"A"));
    EXPECT_EQ(index.GetStamp(), stamp);
    EXPECT_TRUE(index.Rename(L"A", L"Z"));
    EXPECT_EQ(index.GetPositionOfName(L"z"), 0) << "the sequence position stays";
    EXPECT_EQ(NameOrder(index), (std::vector<CZulString>{L"B", L"C", L"Z"}));
    EXPECT_FALSE(index.ChangeId(1, 2));
    EXPECT_EQ(index.FindByName(L"Z")->GetId(), 1);
    stamp = index.GetStamp();
    EXPECT_TRUE(index.ChangeId(1, 1));
    EXPECT_EQ(index.GetStamp(), stamp + 1);
    EXPECT_TRUE(index.ChangeId(1, 40));
    EXPECT_EQ(index.FindById(40)->GetName(), CZulString(L"Z"));
    EXPECT_EQ(index.FindById(1), nullptr);
}

TEST(PointIndex, FindMatchesLiteralTextRegardlessOfCase) {
    CPointIndex index;
    Fill(index, {L"AXB1", L"A.B1", L"x a.b", L"Q R", L"QR", L"a.b2"});
    struct Case {
        const wchar_t* pattern;
        int start;
        bool exact;
        int expected;
    } cases[] = {
        {L"a.b", -1, false, 1}, {L"a.b", 2, false, 2}, {L"a.b", 3, false, 5}, {L"a.b", 6, false, -1},
        {L"q r", 0, false, 3},  {L"", 3, false, 3},    {L"", 6, false, -1},   {L"", -4, false, 0},
        {L"qr", 0, true, 4},    {L"qr", 5, true, -1},  {L"A.B", 0, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(index.Find(c.pattern, c.start, c.exact), c.expected) << Narrow(c.pattern) << " from " << c.start;
}

TEST(PointIndex, ARenameBetweenSearchesRebuildsTheMatches) {
    CPointIndex index;
    Fill(index, {L"Tree1", L"Pole", L"Tree2"});
    EXPECT_EQ(index.Find(L"tree", 0, false), 0);
    ASSERT_TRUE(index.Rename(L"Pole", L"Tree9"));
    EXPECT_EQ(index.Find(L"tree", 1, false), 1);
    ASSERT_TRUE(index.Rename(L"Tree2", L"Bush"));
    EXPECT_EQ(index.Find(L"tree", 2, false), -1);
}

TEST(PointIndex, SplitPointNumberKeepsLeadingZerosWithThePrefix) {
    struct Case {
        const wchar_t* name;
        int prefix;
    } cases[] = {{L"PT0012", 4}, {L"PT100", 2}, {L"PT000", 5}, {L"1234", 0}, {L"ABC", 3}, {L"", 0}, {L"A1B2", 3}};
    for (const Case& c : cases) EXPECT_EQ(SplitPointNumber(c.name), c.prefix) << Narrow(c.name);
}

TEST(PointIndex, FindRunEndStepsOverNumberedNames) {
    struct Case {
        std::vector<const wchar_t*> stored;
        const wchar_t* from;
        int step;
        const wchar_t* expected;
    } cases[] = {
        {{L"PT1", L"PT2", L"PT3", L"PT5"}, L"PT1", 1, L"PT3"},
        {{L"PT1", L"PT2", L"PT3", L"PT5"}, L"PT1", 2, L"PT5"},
        {{L"PT1", L"PT2", L"PT3", L"PT5"}, L"PT5", -1, L"PT5"},
        {{L"PT1", L"PT2", L"PT3", L"PT4"}, L"pt1", 1, L"PT4"},
        {{L"PT3", L"PT4", L"PT5"}, L"PT5", -1, L"PT3"},
        {{L"PT9", L"PT10", L"PT11"}, L"PT9", 1, L"PT11"},
        {{L"PT08", L"PT09", L"PT10"}, L"PT08", 1, L"PT09"},
        {{L"A99999999999999999999998", L"A99999999999999999999999", L"A100000000000000000000000"},
         L"A99999999999999999999998",
         1,
         L"A100000000000000000000000"},
    };
    for (const Case& c : cases) {
        CPointIndex index;
        Fill(index, c.stored);
        CZulString name = c.from;
        bool found = false;
        EXPECT_TRUE(index.FindRunEnd(name, c.step, &found));
        EXPECT_TRUE(found);
        EXPECT_EQ(name, CZulString(c.expected)) << Narrow(c.from) << " step " << c.step;
    }
    CPointIndex index;
    Fill(index, {L"PT1"});
    CZulString name = L"PT7";
    bool found = true;
    EXPECT_FALSE(index.FindRunEnd(name, 0, &found));
    EXPECT_TRUE(found) << "untouched";
    EXPECT_TRUE(index.FindRunEnd(name, 1, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(name, CZulString(L"PT7"));
}

TEST(PointIndex, AViewOutlivesAReset) {
    CPointIndex index;
    Fill(index, {L"A", L"B"});
    std::shared_ptr<CPointIndexView> view;
    ASSERT_TRUE(index.CreateView(view));
    index.Reset();
    EXPECT_EQ(index.GetCount(), 0);
    EXPECT_EQ(index.GetStamp(), 0);
    EXPECT_EQ(view->GetCount(), 2);
    EXPECT_EQ(view->FindByName(L"b")->GetId(), 2);
    EXPECT_EQ(view->FindById(1)->GetName(), CZulString(L"A"));
}
